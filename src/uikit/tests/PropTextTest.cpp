/*
 * Pins down how text-like properties turn typed text into stored content and back. The tests start
 * from a known value, pass text through Parse or a variant through SetValue, and read the outcome
 * with Shown, GetValue, GetCount or Get. A refused text has to leave the old content alone, so
 * starting values are chosen to differ from accepted results. Lyrics also depend on language and
 * character set settings held outside the property, which a scope object sets before the property
 * is built and resets afterwards.
 */
#include "uikit/PropText.h"

#include <gtest/gtest.h>

#include <string>

#include "PropTestSupport.h"
#include "platform/base/Variant.h"
#include "uikit/InterfaceCharSet.h"

namespace {

TEST(PropText, RejectsTextLongerThanTheMaximum)
{
    CPropText text("old", 8);
    EXPECT_TRUE(text.Parse("abcdefgh", nullptr));
    EXPECT_FALSE(text.Parse("abcdefghi", nullptr));
    EXPECT_EQ("abcdefgh", Shown(text));
    // Characters count, not bytes.
    EXPECT_TRUE(text.Parse("Громкост", nullptr));
    // Nine letters against a limit of eight. The eight-letter word before it already takes 16
    // bytes in UTF-8, so a byte count would have refused that one too.
    EXPECT_FALSE(text.Parse("Громкость", nullptr));

    VARIANT var;
    ASSERT_EQ(S_OK, InitVariantFromUtf8(&var, "123456789"));
    // SetValue keeps the same limit as Parse: nine characters are refused and the last accepted
    // word stays.
    EXPECT_FALSE(text.SetValue(var));
    VariantClear(&var);
    EXPECT_EQ("Громкост", Shown(text));
    ASSERT_EQ(S_OK, InitVariantFromUtf8(&var, "short"));
    EXPECT_TRUE(text.SetValue(var));
    VariantClear(&var);
    text.GetValue(var);
    EXPECT_EQ("short", Utf8FromVariant(var));
    VariantClear(&var);

    EXPECT_FALSE(text.IsNumeric());
    EXPECT_TRUE(text.IsText());
    EXPECT_TRUE(text.IsValidChar('%'));
    std::unique_ptr<CProperty> pMin, pMax;
    EXPECT_FALSE(text.GetRange(pMin, pMax));
}

struct CHexCase
{
    const char* szText;
    BOOL bAccepted;
    const char* szShown;   // after the parse; "01" (the old bytes) when rejected
};

// A lone digit makes a byte of its own, while three digits in a row keep only the last two: "123
// a" gives 23 and 0A. Empty text is accepted and leaves no bytes, unlike a refusal, which keeps
// 01.
const CHexCase kHexCases[] = {
    {"  f0 7e 7f 09 01 f7  ", TRUE, "F0 7E 7F 09 01 F7"},
    {"f0 7g", FALSE, "01"},
    {"", TRUE, ""},
    {"123 a", TRUE, "23 0A"},
    {"\tF0\n41", TRUE, "F0 41"},
};

TEST(PropHexText, ReadsHexadecimalBytes)
{
    for (const CHexCase& c : kHexCases) {
        SCOPED_TRACE(c.szText);
        const BYTE old = 1;
        CPropHexText hex(1, &old);
        EXPECT_EQ(c.bAccepted, hex.Parse(c.szText, nullptr));
        EXPECT_EQ(c.szShown, Shown(hex));
    }
}

// A rejected text leaves the bytes, and SetValue says so.
TEST(PropHexText, SetValueReportsTheParse)
{
    // A null source with a count of 2 gives two zero bytes.
    CPropHexText hex(2, nullptr);
    EXPECT_EQ("00 00", Shown(hex));
    VARIANT var;
    ASSERT_EQ(S_OK, InitVariantFromUtf8(&var, "zz"));
    EXPECT_FALSE(hex.SetValue(var));
    VariantClear(&var);
    EXPECT_EQ(2, hex.GetCount());
    // The byte count is not fixed at construction: three lone digits turn the two bytes into
    // three.
    ASSERT_EQ(S_OK, InitVariantFromUtf8(&var, "1 2 3"));
    EXPECT_TRUE(hex.SetValue(var));
    VariantClear(&var);
    hex.GetValue(var);
    EXPECT_EQ("01 02 03", Utf8FromVariant(var));
    VariantClear(&var);
}

std::string Repeated(const char* pszByte, int nCount)
{
    std::string strText;
    for (int i = 0; i < nCount; ++i)
        strText += std::string(pszByte) + " ";
    return strText;
}

// The text is a std::string because Repeated returns a temporary; a plain pointer into it would
// dangle once the table is built.
struct CSysxCase
{
    const char* szName;
    std::string strText;
    BOOL bAccepted;
    int nCount;   // bytes after the parse (2 when rejected)
};

TEST(PropSysx, MakesOneSystemExclusiveMessage)
{
    // The limit is 255 bytes with the frame included: 253 typed bytes plus F0 and F7 fill it
    // exactly. A typed F0 or F7 is not doubled, so "F0 43 F7" stays at three bytes.
    const CSysxCase kCases[] = {
        {"the frame is added", "43 10 4C", TRUE, 5},
        {"a complete message stays", "F0 43 F7", TRUE, 3},
        {"two ends", "F0 43 F7 F7", FALSE, 2},
        {"an end inside", "43 F7 10", FALSE, 2},
        {"two starts", "F0 43 F0 10", FALSE, 2},
        {"a start after the one put in front", "43 F0 10", FALSE, 2},
        {"nothing", "", TRUE, 0},
        {"253 bytes fill the buffer with their frame", Repeated("01", 253), TRUE, 255},
        {"255 bytes leave no room for the end", Repeated("01", 255), FALSE, 2},
        {"300 bytes are cut and leave no room for the end", Repeated("01", 300), FALSE, 2},
    };
    for (const CSysxCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Two bytes to start with, a count that no accepted case ends on, so 2 afterwards means
        // the old content was kept.
        CPropSysx sysx(2, nullptr);
        EXPECT_EQ(c.bAccepted, sysx.Parse(c.strText.c_str(), nullptr));
        EXPECT_EQ(c.nCount, sysx.GetCount());
    }
    CPropSysx sysx(0, nullptr);
    ASSERT_TRUE(sysx.Parse("43 10 4C", nullptr));
    EXPECT_EQ("F0 43 10 4C F7", Shown(sysx));
    ASSERT_TRUE(sysx.Parse(Repeated("01", 253).c_str(), nullptr));
    EXPECT_EQ(0xF0, sysx.GetBytes()[0]);
    EXPECT_EQ(0xF7, sysx.GetBytes()[254]);
    // Strict mode limits the bytes inside the frame to seven bits: 7F is the highest accepted and
    // 80 is refused.
    sysx.SetStrict(TRUE);
    EXPECT_FALSE(sysx.Parse("43 80", nullptr));
    EXPECT_TRUE(sysx.Parse("43 7F", nullptr));
}

// The interface language and character sets the lyric rules key on, put back afterwards.
class CLanguageScope
{
public:
    CLanguageScope(int nLanguage, BYTE nInterfaceCharSet, BYTE nTextCharSet)
    {
        SetInterfaceLanguageCode(nLanguage);
        SetInterfaceCharSet(nInterfaceCharSet);
        SetTextCharSet(nTextCharSet);
    }
    // All three settings go to 0, not to the values found on entry, so these scopes must not be
    // nested: the inner one would clear the outer one's settings.
    ~CLanguageScope()
    {
        SetInterfaceLanguageCode(0);
        SetInterfaceCharSet(0);
        SetTextCharSet(0);
    }
};

struct CLyricCase
{
    const char* szName;
    int nLanguage;
    BYTE nInterfaceCharSet;
    BYTE nTextCharSet;
    const char* szStored;
    const char* szShown;
    const char* szTyped;
    const char* szRead;
};

// C2 B6 is the paragraph mark in UTF-8. The literals are split before a b or c because a hex
// escape would otherwise swallow that letter as another digit. In the Japanese case that drops
// spaces, a single typed space vanishes and a double one leaves one, so "a b" reads "ab" and "c
// d" reads "c d".
const CLyricCase kLyricCases[] = {
    {"English shows the mark", 0, 0, 0, "la\nla", "la\xC2\xB6la", "la\xC2\xB6la", "la\nla"},
    {"German too", 2, 0, 0, "a\nb", "a\xC2\xB6" "b", "a\xC2\xB6" "b c", "a\nb c"},
    {"Japanese without Shift-JIS keeps the line feed and drops typed spaces", 1, 0, 0, "a\nb", "a\nb",
     "a b\xC2\xB6" "c  d", "ab\nc d"},
    {"Japanese with Shift-JIS everywhere shows the mark", 1, 128, 128, "a\nb", "a\xC2\xB6" "b",
     "a\xC2\xB6" "b c", "a\nb c"},
    {"Japanese interface in Shift-JIS, text editors not", 1, 128, 0, "a\nb", "a\nb", "a\xC2\xB6" "b",
     "a\xC2\xB6" "b"},
};

TEST(PropLyric, LineBreaksShowAsTheMark)
{
    for (const CLyricCase& c : kLyricCases) {
        SCOPED_TRACE(c.szName);
        const CLanguageScope language(c.nLanguage, c.nInterfaceCharSet, c.nTextCharSet);
        CPropLyric lyric(c.szStored, 64);
        EXPECT_EQ(c.szShown, Shown(lyric));
        ASSERT_TRUE(lyric.Parse(c.szTyped, nullptr));
        EXPECT_EQ(c.szRead, lyric.Get().str());
    }
    const CLanguageScope english(0, 0, 0);
    // The mark counts as one character although it takes two bytes, so a, mark, b just fits the
    // limit of 3 and one more letter does not.
    CPropLyric lyric("", 3);
    EXPECT_TRUE(lyric.Parse("a\xC2\xB6" "b", nullptr));
    EXPECT_FALSE(lyric.Parse("a\xC2\xB6" "bc", nullptr));
    EXPECT_EQ("a\nb", lyric.Get().str());
}

} // namespace
