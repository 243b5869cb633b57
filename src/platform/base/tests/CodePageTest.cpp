/*
 * Checks code page conversions both through the Windows-style calls and through the std::string
 * helpers for the ANSI and OEM pages. Many tests go through NarrowOf and WideOf, which ask for the
 * size first and then convert into a buffer of exactly that size, so the two uses of a call must
 * agree. The ANSI and OEM choices are shared by the whole process; a test may change them because
 * the fixture puts them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/CodePage.h"

namespace {

// Every test leaves the process-wide choice as it found it.
class CodePage : public ::testing::Test
{
protected:
    // Restores the values that the defaults test expects, so the tests can run in whatever order.
    void TearDown() override
    {
        SetAnsiCodePage(1251);
        SetOemCodePage(866);
    }
};

// Converts with an explicit length, so no terminator is counted or written. Both calls get
// pUsedDefault, and the caller sees what the second one stored. A size of 0 gives an empty string.
std::string NarrowOf(UINT nCodePage, const std::u16string& wide, BOOL* pUsedDefault = nullptr,
                     const char* pszDefault = nullptr)
{
    const int n = WideCharToMultiByte(nCodePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      pszDefault, pUsedDefault);
    std::string out(static_cast<size_t>(n), '\0');
    EXPECT_EQ(n, WideCharToMultiByte(nCodePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                                     pszDefault, pUsedDefault));
    return out;
}

// Counterpart of NarrowOf for the other direction. A size query that answers 0, for empty or
// refused input, skips the second call and returns an empty string.
std::u16string WideOf(UINT nCodePage, const std::string& bytes, DWORD dwFlags = 0)
{
    const int n = MultiByteToWideChar(nCodePage, dwFlags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    if (n > 0) {
        EXPECT_EQ(n, MultiByteToWideChar(nCodePage, dwFlags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n));
    }
    return out;
}

} // namespace

TEST_F(CodePage, DefaultsAreWindows1251AndCp866)
{
    EXPECT_EQ(1251u, GetACP());
    EXPECT_EQ(866u, GetOEMCP());
}

struct CCyrillicCase { const char* szUtf8; UINT nCodePage; std::string bytes; };

TEST_F(CodePage, CyrillicBytesBothWays)
{
    // The same text has different bytes in each page: "Г" is 0xC3 in 1251 and 0x83 in 866.
    // Literals are split before "1" so that the digit does not join the hex escape.
    const CCyrillicCase kCases[] = {
        {"Громкость", 1251, "\xC3\xF0\xEE\xEC\xEA\xEE\xF1\xF2\xFC"},
        {"Громкость", 866, "\x83\xE0\xAE\xAC\xAA\xAE\xE1\xE2\xEC"},
        {"Ёё №1", 1251, "\xA8\xB8 \xB9" "1"},
        {"Ёё №1", 866, "\xF0\xF1 \xFC" "1"},
        {"ЯяАа", 1251, "\xDF\xFF\xC0\xE0"},
        {"ЯяАа", 866, "\x9F\xEF\x80\xA0"},
        {"Трек €", 1251, "\xD2\xF0\xE5\xEA \x88"},
    };
    for (const CCyrillicCase& c : kCases) {
        SCOPED_TRACE(std::string(c.szUtf8) + " in " + std::to_string(c.nCodePage));
        const std::u16string wide = WideOf(CP_UTF8, c.szUtf8);
        // Starts as TRUE so that the check below proves the call cleared it.
        BOOL bUsedDefault = TRUE;
        EXPECT_EQ(c.bytes, NarrowOf(c.nCodePage, wide, &bUsedDefault));
        EXPECT_FALSE(bUsedDefault);
        EXPECT_EQ(wide, WideOf(c.nCodePage, c.bytes));
        const bool bAnsi = c.nCodePage == 1251;
        EXPECT_EQ(c.bytes, bAnsi ? Utf8ToAnsi(c.szUtf8) : Utf8ToOem(c.szUtf8));
        EXPECT_EQ(c.szUtf8, bAnsi ? AnsiToUtf8(c.bytes) : OemToUtf8(c.bytes));
        // CP_ACP and CP_OEMCP must lead to the same bytes as the page numbers, which holds while
        // the defaults of 1251 and 866 are in force.
        EXPECT_EQ(c.bytes, NarrowOf(bAnsi ? CP_ACP : CP_OEMCP, wide));
    }
}

TEST_F(CodePage, EveryDefinedAnsiByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 1; b < 256; ++b) {
        if (b != 0x98)                  // the one byte Windows-1251 leaves undefined
            all += static_cast<char>(b);
    }
    BOOL bUsedDefault = TRUE;
    EXPECT_EQ(all, Utf8ToAnsi(AnsiToUtf8(all), &bUsedDefault));
    EXPECT_FALSE(bUsedDefault);
    std::string oem;
    // No byte is left out here: each 866 byte from 1 to 255 has a character of its own and comes
    // back unchanged.
    for (int b = 1; b < 256; ++b)
        oem += static_cast<char>(b);
    EXPECT_EQ(oem, Utf8ToOem(OemToUtf8(oem)));
    EXPECT_EQ("", AnsiToUtf8(""));
    EXPECT_EQ("", Utf8ToOem(""));
}

TEST_F(CodePage, MissingCharactersBecomeTheDefaultCharacter)
{
    // One missing character gives one default character, even when it takes two UTF-16 units: the
    // emoji is a surrogate pair but yields a single '?'. The default is '?' unless the caller
    // passes another, as the last case does with '*'.
    const struct { const char* szName; UINT nCodePage; const char* szUtf8; const char* szDefault; std::string expected; } kCases[] = {
        {"CJK in 1251", 1251, "a中b", nullptr, "a?b"},
        {"accent in 1251", 1251, "café", nullptr, "caf?"},
        {"emoji in 866", 866, "Г😀", nullptr, "\x83?"},
        {"box drawing in 1251", 1251, "─Я", nullptr, "?\xDF"},
        {"own default", 1251, "x中", "*", "x*"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        BOOL bUsedDefault = FALSE;
        EXPECT_EQ(c.expected, NarrowOf(c.nCodePage, WideOf(CP_UTF8, c.szUtf8), &bUsedDefault, c.szDefault));
        EXPECT_TRUE(bUsedDefault);
    }
    BOOL bUsedDefault = FALSE;
    EXPECT_EQ("Ok ?", Utf8ToAnsi("Ok 中", &bUsedDefault));
    EXPECT_TRUE(bUsedDefault);
    EXPECT_EQ("?", Utf8ToOem("é", &bUsedDefault));
    EXPECT_TRUE(bUsedDefault);
}

TEST_F(CodePage, TerminatorSizeQueryAndSmallBuffers)
{
    const char* pszText = "Пан";
    // With length -1 the input runs to its NUL and the terminator is counted: three letters and
    // the NUL make 4. A null buffer of size 0 just asks for that number.
    EXPECT_EQ(4, MultiByteToWideChar(CP_UTF8, 0, pszText, -1, nullptr, 0));
    WCHAR wide[8];
    std::fill(std::begin(wide), std::end(wide), u'#');
    EXPECT_EQ(4, MultiByteToWideChar(CP_UTF8, 0, pszText, -1, wide, 8));
    // The length of 4 takes the terminator into the comparison, so a missing NUL would show as
    // '#'.
    EXPECT_EQ(std::u16string(u"Пан", 4), std::u16string(wide, 4));

    std::fill(std::begin(wide), std::end(wide), u'#');
    SetLastError(ERROR_SUCCESS);
    // Room for 3 units is one short. The call fails as a whole and leaves the buffer untouched,
    // which the '#' filled in beforehand makes visible.
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, 0, pszText, -1, wide, 3));
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ(u'#', wide[0]);

    // The same rules in the other direction: one byte per letter in 1251 plus the NUL gives 4, so
    // 3 fails and 4 is an exact fit.
    EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, u"Пан", -1, nullptr, 0, nullptr, nullptr));
    char narrow[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, u"Пан", -1, narrow, 3, nullptr, nullptr));
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ('#', narrow[0]);
    EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, u"Пан", -1, narrow, 4, nullptr, nullptr));
    EXPECT_EQ(std::string("\xCF\xE0\xED", 4), std::string(narrow, 4));
}

TEST_F(CodePage, BadArgumentsFailWithInvalidParameter)
{
    WCHAR wide[4];
    char narrow[4];
    // The calls run while the table is built, one after another, so the loop can check just their
    // results and not the error each one left.
    const struct { const char* szName; int nResult; } kCases[] = {
        {"null input", MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, wide, 4)},
        {"zero length", MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 4)},
        {"length below -1", MultiByteToWideChar(CP_UTF8, 0, "a", -2, wide, 4)},
        {"null output", MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 4)},
        {"unknown code page", MultiByteToWideChar(54321, 0, "a", 1, wide, 4)},
        {"wide null input", WideCharToMultiByte(CP_ACP, 0, nullptr, 1, narrow, 4, nullptr, nullptr)},
        {"wide negative output", WideCharToMultiByte(CP_ACP, 0, u"a", 1, narrow, -1, nullptr, nullptr)},
        {"wide unknown code page", WideCharToMultiByte(54321, 0, u"a", 1, narrow, 4, nullptr, nullptr)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(0, c.nResult);
    }
    // Cleared first so that the code read below must come from this call and not from one in the
    // table.
    SetLastError(ERROR_SUCCESS);
    MultiByteToWideChar(54321, 0, "a", 1, wide, 4);
    EXPECT_EQ(ERROR_INVALID_PARAMETER, GetLastError());
}

TEST_F(CodePage, InvalidInputIsReplacedOrRefusedOnRequest)
{
    // Without flags each bad piece becomes U+FFFD and the conversion goes on: the overlong pair C0
    // AF gives two of them. With MB_ERR_INVALID_CHARS the same input is refused with a result of
    // 0. The rule covers 1251 as well, through its undefined byte 0x98.
    const struct { const char* szName; UINT nCodePage; std::string bytes; std::u16string expected; } kCases[] = {
        {"stray continuation", CP_UTF8, "a\x80" "b", u"a\uFFFDb"},
        {"truncated at end", CP_UTF8, "Г\xD0", u"Г\uFFFD"},
        {"overlong", CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"invalid lead", CP_UTF8, "\xFF" "x", u"\uFFFDx"},
        {"undefined 1251 byte", 1251, "\xC0\x98\xC1", u"А\uFFFDБ"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.expected, WideOf(c.nCodePage, c.bytes));
        WCHAR wide[8];
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(0, MultiByteToWideChar(c.nCodePage, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                         static_cast<int>(c.bytes.size()), wide, 8));
        EXPECT_EQ(ERROR_NO_UNICODE_TRANSLATION, GetLastError());
    }
    BOOL bUsedDefault = FALSE;
    // "Ж" is 0xC6 in 1251. The cut-off sequence F0 9F yields two question marks and counts as use
    // of the default character.
    EXPECT_EQ("\xC6??", Utf8ToAnsi("Ж\xF0\x9F", &bUsedDefault));
    EXPECT_TRUE(bUsedDefault);
}

TEST_F(CodePage, Utf16RoundTripWithSurrogates)
{
    const char* kTexts[] = {"", "Громкость", "ASCII only", "tab\t\x7F end", "Pan é", "ёЁ€—…", "😀 Гр 𝄞"};
    for (const char* pszText : kTexts) {
        SCOPED_TRACE(pszText);
        const std::u16string wide = Utf8ToUtf16(pszText);
        EXPECT_EQ(wide, WideOf(CP_UTF8, pszText));
        EXPECT_EQ(pszText, Utf16ToUtf8(wide));
        EXPECT_EQ(pszText, NarrowOf(CP_UTF8, wide));
    }
    // U+1F600 lies above 0xFFFF and so takes the surrogate pair D83D DE00, while the two letters
    // take one unit each.
    EXPECT_EQ((std::u16string{0x0413, 0x0440, 0xD83D, 0xDE00}), Utf8ToUtf16("Гр😀"));
}

TEST_F(CodePage, LoneSurrogates)
{
    // The high surrogate is followed by a letter and the low one has nothing before it to pair
    // with, so neither forms a character. In UTF-8 each becomes EF BF BD, the encoding of U+FFFD.
    const std::u16string wide{u'a', 0xD800, u'b', 0xDC00};
    EXPECT_EQ("a\xEF\xBF\xBD" "b\xEF\xBF\xBD", Utf16ToUtf8(wide));
    BOOL bUsedDefault = TRUE;
    EXPECT_EQ("a\xEF\xBF\xBD" "b\xEF\xBF\xBD", NarrowOf(CP_UTF8, wide, &bUsedDefault));
    // U+FFFD can be written in UTF-8, so the replacement does not count as the default character;
    // in 1251 below it becomes '?' and does.
    EXPECT_FALSE(bUsedDefault);
    char narrow[16];
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), 4, narrow, 16, nullptr, nullptr));
    EXPECT_EQ(ERROR_NO_UNICODE_TRANSLATION, GetLastError());
    EXPECT_EQ("a?b?", NarrowOf(1251, wide, &bUsedDefault));
    EXPECT_TRUE(bUsedDefault);
}

TEST_F(CodePage, SettingChoosesWhatAnsiAndOemMean)
{
    // The new choice must reach GetACP, the helpers and CP_ACP alike, so all three are asked.
    ASSERT_TRUE(SetAnsiCodePage(20866));
    EXPECT_EQ(20866u, GetACP());
    EXPECT_EQ("\xFA\xD2", Utf8ToAnsi("Зр"));
    EXPECT_EQ("\xFA\xD2", NarrowOf(CP_ACP, u"Зр"));
    ASSERT_TRUE(SetOemCodePage(1251));
    EXPECT_EQ("Зр", OemToUtf8("\xC7\xF0"));

    // An unknown page and the symbolic CP_OEMCP are both refused, and the earlier choice of 20866
    // stays in force.
    EXPECT_FALSE(SetAnsiCodePage(54321));
    EXPECT_FALSE(SetAnsiCodePage(CP_OEMCP));
    EXPECT_EQ(20866u, GetACP());
}

// The converters are kept open between calls: a conversion refused halfway through leaves
// nothing behind for the next one, and threads converting at once each get whole answers.
TEST_F(CodePage, KeptConvertersServeEveryCallAndThreadAlike)
{
    WCHAR wide[8];
    // D0 93 is a complete letter and the last D0 is a lead byte without its second half, so the
    // refusal comes after some input was already taken. If that D0 stayed pending, the next
    // conversion would come out wrong.
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xD0\x93\xD0", 3, wide, 8));
    EXPECT_EQ(u"б", WideOf(CP_UTF8, "\xD0\xB1"));

    const struct { UINT nCodePage; std::string narrow; std::string utf8; } kTexts[] = {
        {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
        {866, "\x8F\xE0\xA8\xA2\xA5\xE2", "Привет"},
        {1252, "caf\xE9", "café"},
    };
    std::vector<std::thread> threads;
    // Atomic because several threads may count a mismatch at once.
    std::atomic<int> nWrong{0};
    for (int t = 0; t < 4; ++t) {
        // t is captured by value since the loop changes it while threads run. The rest is captured
        // by reference, which holds because the threads are joined before those variables go out
        // of scope.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Each step moves to another code page, and threads 0, 1 and 2 start on different
                // texts, so different pages are in use side by side.
                const auto& text = kTexts[(t + i) % std::size(kTexts)];
                const std::u16string expected = Utf8ToUtf16(text.utf8);
                if (WideOf(text.nCodePage, text.narrow) != expected || NarrowOf(text.nCodePage, expected) != text.narrow)
                    ++nWrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, nWrong.load());
}
