/*
 * Checks the Win32 profile (INI) functions against real files: lookup rules, truncation, edits
 * that keep the rest of the text, refused values, failed writes, damaged lines, threads and ANSI
 * files. The fixture gives a test its own file in the configuration folder; samples are written
 * straight to disk, then read or changed through the profile functions, and the result is compared
 * by value or as the whole file text. Profile calls get the bare file name, while direct file
 * access uses the full path, so both must lead to the same file.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/tests/FileContents.h"

namespace {

// Holds the awkward cases on purpose: a key repeated in another case, a section repeated in
// another case, quotes, blanks around '=', an empty value, numbers with text after them, and
// Cyrillic names.
const char* const kSampleProfile =
    "; settings of the test\n"
    "[Settings]\n"
    "Name =  \"Quoted Value\"  \n"
    "Count=42\n"
    "count=7\n"
    "Negative=-15\n"
    "Junk=12abc\n"
    "Hex=0x10\n"
    "Single='x'\n"
    "Empty=\n"
    "\n"
    "[settings]\n"
    "Other=1\n"
    "\n"
    "[Пути]\n"
    "Папка = C:\\Музыка\n";

// A literal with embedded zeros, its terminator left out.
template <size_t N>
std::string Zeros(const char (&text)[N])
{
    // The length is passed because building from a bare pointer would stop at the first embedded
    // zero.
    return std::string(text, N - 1);
}

// Each test writes its own file of the configuration folder, fresh.
class Profile : public testing::Test
{
protected:
    void SetUp() override
    {
        // Named after the running test, so tests do not see one another's settings.
        m_name = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".INI";
        m_path = GetConfigFolder() + "/" + m_name;
        std::filesystem::remove(m_path);
        // A copy kept by an earlier run would upset the checks on whether and when one is made.
        std::filesystem::remove(m_path + ".damaged");
    }
    // Bypasses the profile functions, so the file holds exactly these bytes, damaged or not.
    void WriteSample(const std::string& text) { ASSERT_TRUE(WriteFileAtomically(m_path, text)); }
    std::string Read(const char* pszSection, const char* pszKey, const char* pszDefault = "<default>")
    {
        char buffer[256];
        const DWORD n = GetPrivateProfileString(pszSection, pszKey, pszDefault, buffer, sizeof buffer, m_name.c_str());
        // The returned count leaves out the terminator, so it equals the string's length.
        EXPECT_EQ(std::strlen(buffer), n);
        return buffer;
    }
    // A zero-separated list, the final zero left out.
    std::string ReadList(const char* pszSection, DWORD nSize = 256)
    {
        // Filled with 'x' so that the zero checked below must have been written by the call.
        std::vector<char> buffer(nSize, 'x');
        const DWORD n = GetPrivateProfileString(pszSection, nullptr, "", buffer.data(), nSize, m_name.c_str());
        EXPECT_EQ('\0', buffer[n]);
        return std::string(buffer.data(), n);
    }

    std::string m_name;
    std::string m_path;
};

}

TEST_F(Profile, ReadsFollowTheWin32Rules)
{
    WriteSample(kSampleProfile);
    struct CCase { const char* pszSection; const char* pszKey; const char* pszExpected; };
    // The first match decides: "count" gives 42 and not the later 7, and "Other" is not found
    // because it stands in the second [settings] section. One pair of matching quotes is removed,
    // and case is ignored for Cyrillic too.
    const CCase cases[] = {
        {"Settings", "Name", "Quoted Value"},
        {"SETTINGS", "count", "42"},
        {"Settings", "Single", "x"},
        {"Settings", "Empty", ""},
        {"Settings", "Other", "<default>"},
        {"Settings", "Missing", "<default>"},
        {"Missing", "Name", "<default>"},
        {"пути", "ПАПКА", "C:\\Музыка"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.pszSection) + "/" + c.pszKey);
        EXPECT_EQ(c.pszExpected, Read(c.pszSection, c.pszKey));
    }
    // Blanks at the end of a default are cut off.
    EXPECT_EQ("trailing", Read("Settings", "Missing", "trailing   "));
    // A null default reads as an empty string.
    EXPECT_EQ("", Read("Settings", "Missing", nullptr));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(Profile, NamesAreListedWithTwoZerosAndCutToFit)
{
    WriteSample(kSampleProfile);
    // A null section lists the sections and a null key lists a section's keys. Names repeated in
    // another case are listed once, in their first spelling.
    EXPECT_EQ(Zeros("Settings\0Пути\0"), ReadList(nullptr));
    EXPECT_EQ(Zeros("Name\0Count\0Negative\0Junk\0Hex\0Single\0Empty\0"), ReadList("settings"));
    EXPECT_EQ(std::string(), ReadList("Missing"));

    char buffer[8];
    // A list needs two zeros at its end, so 8 bytes leave room for 6 characters: "Name", its zero
    // and "C". The count returned is the size less 2.
    EXPECT_EQ(6u, GetPrivateProfileString("Settings", nullptr, "", buffer, sizeof buffer, m_name.c_str()));
    EXPECT_EQ(Zeros("Name\0C\0\0"), std::string(buffer, 8));
    // A single value needs one zero, so 5 bytes hold 4 characters and the count is the size less
    // 1.
    EXPECT_EQ(4u, GetPrivateProfileString("Settings", "Name", "", buffer, 5, m_name.c_str()));
    EXPECT_STREQ("Quot", buffer);
}

TEST_F(Profile, IntegersTakeTheLeadingNumber)
{
    WriteSample(kSampleProfile);
    struct CCase { const char* pszKey; UINT nExpected; };
    // Digits are read up to the first other character: "12abc" gives 12 and "0x10" gives 0. Text
    // without a number gives 0, whereas an empty value gives the default, like a missing key. A
    // negative number comes back as its unsigned wrap-around.
    const CCase cases[] = {
        {"Count", 42}, {"Negative", static_cast<UINT>(-15)}, {"Junk", 12}, {"Hex", 0},
        {"Name", 0}, {"Empty", 99}, {"Missing", 99},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszKey);
        EXPECT_EQ(c.nExpected, GetPrivateProfileInt("Settings", c.pszKey, 99, m_name.c_str()));
    }
    EXPECT_EQ(static_cast<UINT>(-1), GetPrivateProfileInt("Missing", "Missing", -1, m_name.c_str()));
}

TEST_F(Profile, WritesChangeOnlyTheirLines)
{
    // The line ends are CR LF, and added lines must use them too.
    WriteSample("; top comment\r\n[Audio]\r\nRate=44100\r\n; rate comment\r\nBits=16\r\n\r\n[Midi]\r\nPort=1\r\n");
    EXPECT_TRUE(WritePrivateProfileString("audio", "BITS", "24", m_name.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Audio", "Channels", "2", m_name.c_str()));
    // A null value deletes the key; deleting one that is not there succeeds as well and changes
    // nothing.
    EXPECT_TRUE(WritePrivateProfileString("Midi", "Port", nullptr, m_name.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Midi", "Absent", nullptr, m_name.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Новый", "Ключ", "Значение", m_name.c_str()));
    // "Bits" keeps its old spelling though it was written as "BITS". The new key goes after the
    // section's last entry, before the blank line, and a new section goes to the end of the file
    // with a blank line ahead of it.
    EXPECT_EQ("; top comment\r\n[Audio]\r\nRate=44100\r\n; rate comment\r\nBits=24\r\nChannels=2\r\n\r\n"
              "[Midi]\r\n\r\n[Новый]\r\nКлюч=Значение\r\n",
              ReadFile(m_path));
    EXPECT_EQ("24", Read("AUDIO", "bits"));

    // A null key deletes the section with its heading and the blank line after it.
    EXPECT_TRUE(WritePrivateProfileString("Midi", nullptr, nullptr, m_name.c_str()));
    EXPECT_EQ("; top comment\r\n[Audio]\r\nRate=44100\r\n; rate comment\r\nBits=24\r\nChannels=2\r\n\r\n"
              "[Новый]\r\nКлюч=Значение\r\n",
              ReadFile(m_path));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "Key", "Value", m_name.c_str()));
    // A line break in a value would start a new line, here a section heading, so the write is
    // refused and the old rate stays.
    EXPECT_FALSE(WritePrivateProfileString("Audio", "Rate", "1\n[Evil]", m_name.c_str()));
    EXPECT_EQ("44100", Read("Audio", "Rate"));
}

// Whatever a write takes reads back the same; what the file cannot keep is refused.
TEST_F(Profile, WrittenValuesReadBackOrTheWriteIsRefused)
{
    // Reading trims blanks and removes a pair of quotes, so values with either at their edges come
    // back whole only if the write protects them.
    for (const char* pszValue : {"  padded  ", "\"quoted\"", "'single'", "a=b;c]", "; not a comment", "\ttab"}) {
        SCOPED_TRACE(pszValue);
        ASSERT_TRUE(WritePrivateProfileString("Values", "Key", pszValue, m_name.c_str()));
        EXPECT_EQ(pszValue, Read("Values", "Key"));
    }
    struct CCase { const char* pszSection; const char* pszKey; const char* pszValue; };
    // These would be read back differently or not at all: a bracket that ends the heading early,
    // blanks that get trimmed, a '=' inside a key, a key that looks like a comment or heading,
    // control characters, and a UTF-8 lead byte with nothing after it.
    const CCase kRefused[] = {
        {"Sec]tion", "Key", "v"}, {" Padded", "Key", "v"}, {"Bell\x07", "Key", "v"},
        {"Values", "K=ey", "v"}, {"Values", ";Key", "v"}, {"Values", "[Key", "v"}, {"Values", "Key ", "v"},
        {"Values", "Key\x01", "v"}, {"Values", "Key", "v\x1b"}, {"Values", "Key", "broken \xC3"},
    };
    for (const CCase& c : kRefused) {
        SCOPED_TRACE(std::string(c.pszSection) + "/" + c.pszKey + "/" + c.pszValue);
        // Reset so that the error code seen below comes from this write.
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileString(c.pszSection, c.pszKey, c.pszValue, m_name.c_str()));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    }
    // The list ends with two zeros: the one written in the literal and the literal's own
    // terminator. One bad pair is enough to refuse the call.
    EXPECT_FALSE(WritePrivateProfileSection("Values", ";Key=1\0", m_name.c_str()));
    EXPECT_FALSE(WritePrivateProfileSection("Values", "Key=\x02\0", m_name.c_str()));
    EXPECT_FALSE(WritePrivateProfileSection("Sec]tion", "Key=1\0", m_name.c_str()));
    // The last accepted value is still there, so the refused writes changed nothing.
    EXPECT_EQ("\ttab", Read("Values", "Key"));
}

TEST_F(Profile, WholeSectionsAreReadAndReplaced)
{
    WriteSample("[Ports]\nIn = 1\n; keep me\nOut=\"2\"\n[Other]\nX=1\n");
    char buffer[64];
    const DWORD n = GetPrivateProfileSection("ports", buffer, sizeof buffer, m_name.c_str());
    // Blanks around '=' go and comments are left out, but quotes stay, unlike when a single value
    // is read.
    EXPECT_EQ(Zeros("In=1\0Out=\"2\"\0"), std::string(buffer, n));
    EXPECT_EQ('\0', buffer[n]);

    EXPECT_TRUE(WritePrivateProfileSection("Ports", "A=1\0not a pair\0B=2\0", m_name.c_str()));
    // The old keys are replaced, the entry without '=' is dropped, and the comment survives below
    // the new keys.
    EXPECT_EQ("[Ports]\nA=1\nB=2\n; keep me\n[Other]\nX=1\n", ReadFile(m_path));
    EXPECT_TRUE(WritePrivateProfileSection("Fresh", "K=V\0", m_name.c_str()));
    // A null list removes the section.
    EXPECT_TRUE(WritePrivateProfileSection("Other", nullptr, m_name.c_str()));
    // A section goes with the blank lines that follow it.
    EXPECT_EQ("[Ports]\nA=1\nB=2\n; keep me\n[Fresh]\nK=V\n", ReadFile(m_path));
}

TEST_F(Profile, BareNamesLiveInTheConfigFolderAndPathsAreUsedAsGiven)
{
    EXPECT_EQ(GetConfigFolder() + "/" + m_name, GetProfileFilePath(m_name.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Aud", "DataDir", "/songs/Audio Data", m_name.c_str()));
    EXPECT_TRUE(std::filesystem::exists(m_path));
    char buffer[64];
    std::string lower = m_name;
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Asks for the file by its lower-case name, which must find the file written under the
    // mixed-case one.
    GetPrivateProfileString("aud", "datadir", "", buffer, sizeof buffer, lower.c_str());
    EXPECT_STREQ("/songs/Audio Data", buffer);

    const std::string folder = GetConfigFolder() + "/elsewhere";
    std::filesystem::create_directories(folder);
    const std::string absolute = folder + "/MASTER.INI";
    ASSERT_TRUE(WritePrivateProfileString("Names", "Piano", "0", absolute.c_str()));
    EXPECT_EQ("[Names]\nPiano=0\n", ReadFile(absolute));
    // A missing folder is not created; the write fails and says that the path was not found.
    EXPECT_FALSE(WritePrivateProfileString("Names", "Piano", "0", (folder + "/missing/X.INI").c_str()));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
}

TEST_F(Profile, ApplicationProfileIsZentrickIni)
{
    const std::string path = GetConfigFolder() + "/ZENTRICK.INI";
    // This file is shared and not the fixture's own, so SetUp does not remove it.
    std::filesystem::remove(path);
    EXPECT_TRUE(WriteProfileString("WINZENT", "MultipleInstance", "1"));
    EXPECT_EQ("[WINZENT]\nMultipleInstance=1\n", ReadFile(path));
    EXPECT_EQ(1u, GetProfileInt("winzent", "multipleinstance", 0));
    char buffer[16];
    EXPECT_EQ(1u, GetProfileString("WINZENT", "MultipleInstance", "", buffer, sizeof buffer));
    EXPECT_STREQ("1", buffer);
}

// Another program (or a restore from a backup) may replace the file; reads see the new one.
TEST_F(Profile, ChangesOnDiskAreSeen)
{
    WriteSample("[A]\nKey=old\n");
    EXPECT_EQ("old", Read("A", "Key"));
    // Replaces the file behind the profile functions' back; contents remembered from the first
    // read would still give "old".
    WriteSample("[A]\nKey=replaced\n");
    EXPECT_EQ("replaced", Read("A", "Key"));
    // In Win32 the call with three nulls flushes the cached file, and it reports FALSE even so.
    EXPECT_FALSE(WritePrivateProfileString(nullptr, nullptr, nullptr, m_name.c_str()));
    std::filesystem::remove(m_path);
    EXPECT_EQ("<default>", Read("A", "Key"));
}

TEST_F(Profile, FailedWriteLeavesThePreviousFile)
{
    WriteSample("[A]\nKey=old value\n");
    {
        // Writes to disk fail while this object is in scope, for the key and for the whole section
        // alike.
        CAtomicWriteFaultForTest fault(5);
        EXPECT_FALSE(WritePrivateProfileString("A", "Key", "new value", m_name.c_str()));
        EXPECT_FALSE(WritePrivateProfileSection("A", "Key=section value\0", m_name.c_str()));
    }
    EXPECT_EQ(ERROR_WRITE_FAULT, GetLastError());
    // Both file and reads must show the old value, so a failed change may not linger in memory
    // either.
    EXPECT_EQ("[A]\nKey=old value\n", ReadFile(m_path));
    EXPECT_EQ("old value", Read("A", "Key"));
}

TEST_F(Profile, DamagedLinesAreSkippedReportedOnceAndTheFileKept)
{
    const std::string damaged = "; comment\n[Good]\nKey=1\nbinary \x01\x02\xff junk\n[Broken\nno pair here\nLast=2\n";
    WriteSample(damaged);

    testing::internal::CaptureStderr();
    EXPECT_EQ("1", Read("Good", "Key"));
    EXPECT_EQ("2", Read("Good", "Last"));
    EXPECT_EQ(Zeros("Key\0Last\0"), ReadList("Good"));
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, errors.find(m_path + ": skipped 3 damaged lines (4, 5, 6)")) << errors;
    // The first and last places found are the same when the word occurs once. The file name
    // carries the test's name with a capital D, so it does not match.
    EXPECT_EQ(errors.find("damaged"), errors.rfind("damaged")) << "reported once: " << errors;
    // Reading alone makes no copy.
    EXPECT_FALSE(std::filesystem::exists(m_path + ".damaged"));

    testing::internal::CaptureStderr();
    // The first write keeps the damaged original as a copy and drops the bad lines; the second
    // finds a clean file and must leave that copy alone.
    EXPECT_TRUE(WritePrivateProfileString("Good", "Key", "3", m_name.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Good", "Key", "4", m_name.c_str()));
    errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, errors.find("kept as " + m_path + ".damaged")) << errors;
    EXPECT_EQ(errors.find("kept as"), errors.rfind("kept as")) << errors;
    EXPECT_EQ(damaged, ReadFile(m_path + ".damaged"));
    EXPECT_EQ("; comment\n[Good]\nKey=4\nLast=2\n", ReadFile(m_path));
}

TEST_F(Profile, ThreadsMayWriteAtOnce)
{
    std::vector<std::thread> threads;
    for (int nThread = 0; nThread < 4; ++nThread) {
        // The threads add different keys to one section of one file, so a write that worked from
        // an outdated text would lose another thread's key.
        threads.emplace_back([this, nThread] {
            for (int i = 0; i < 4; ++i) {
                const std::string key = "K" + std::to_string(nThread) + "_" + std::to_string(i);
                WritePrivateProfileString("Threads", key.c_str(), std::to_string(i).c_str(), m_name.c_str());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int nThread = 0; nThread < 4; ++nThread) {
        for (int i = 0; i < 4; ++i) {
            const std::string key = "K" + std::to_string(nThread) + "_" + std::to_string(i);
            // A lost key would give the default, -1, which matches none of the expected 0 to 3.
            EXPECT_EQ(static_cast<UINT>(i), GetPrivateProfileInt("Threads", key.c_str(), -1, m_name.c_str()));
        }
    }
}

// Files written on Windows hold ANSI (Windows-1251) text; their Cyrillic names and values
// must come through as text, not be dropped as damaged lines.
TEST_F(Profile, AnsiFileFromWindowsIsReadInTheAnsiCodePage)
{
    // The bytes are not valid UTF-8. The section is then asked for in capitals, so ignoring case
    // must work on the converted text.
    WriteSample("[\xCC\xE8\xEA\xF8\xE5\xF0]\r\nName=\xC3\xF0\xEE\xEC\xEA\xEE\xF1\xF2\xFC\r\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ("Громкость", Read("МИКШЕР", "name", ""));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}
