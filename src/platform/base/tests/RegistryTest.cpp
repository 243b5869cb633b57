/*
 * Exercises the Win32 registry calls over a tree that lives in memory and is saved to a text file
 * in the configuration folder. Tests write through key handles and check the outcome by reading
 * back through the same calls, by looking at the file's text, or by calling DiscardRegistryForTest
 * so that the next call has to load the file again. Closing or flushing a changed key is what
 * saves it, so keys are closed before the file is read or the memory dropped. The fixture's
 * helpers record a failed call with EXPECT and carry on, which means one early failure can bring
 * later ones with it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"
#include "platform/base/Registry.h"
#include "platform/base/tests/FileContents.h"

namespace {

// Used under both roots: a first run seeds this path under HKEY_LOCAL_MACHINE and leaves it absent
// under HKEY_CURRENT_USER.
const char* const kAppKey = "Software\\Zentrick Reruv Software\\Zentrick Tonvale\\2002.0";

// Adds no terminating zero and stops at the view's length, not at a zero, so data with zeros
// inside and deliberately unterminated strings can be built.
std::vector<BYTE> Bytes(std::string_view text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

// Counts the terminating zero as data, as REG_SZ values normally do: Text("10") is the three bytes
// '1', '0', 0.
std::vector<BYTE> Text(const char* psz)
{
    return std::vector<BYTE>(psz, psz + std::strlen(psz) + 1);
}

// Every test starts as a first run: no registry file, nothing in memory.
class Registry : public testing::Test
{
protected:
    // Dropping the memory and removing the file belong together: with either one left, the next
    // call would find old keys instead of seeding a first run. The ".damaged" copy goes too,
    // because the damaged-file test checks that none exists before its first save. Removing a file
    // that is not there is no error.
    void SetUp() override
    {
        DiscardRegistryForTest();
        const std::string path = GetConfigFolder() + "/registry.reg";
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".damaged");
    }
    // Also runs when an ASSERT has left a test early, so an unsaved tree does not stay in memory
    // after it.
    void TearDown() override { DiscardRegistryForTest(); }

    // Creates the key with the missing levels of its path, or opens it when it already exists. The
    // handle is the caller's to close. A failed call is recorded here, and the test goes on with
    // whatever hKey then holds, normally null.
    static HKEY Create(HKEY hParent, const char* pszPath, REGSAM sam = KEY_ALL_ACCESS)
    {
        HKEY hKey = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(hParent, pszPath, 0, nullptr, REG_OPTION_NON_VOLATILE, sam,
                                                nullptr, &hKey, nullptr));
        return hKey;
    }
    // Passes the exact byte count and does not look at the type, so a test can store a string
    // without its zero, a two-byte REG_DWORD or an empty value.
    static void Set(HKEY hKey, const char* pszName, DWORD dwType, const std::vector<BYTE>& data)
    {
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueEx(hKey, pszName, 0, dwType, data.data(), static_cast<DWORD>(data.size())));
    }
    // Stores the four bytes as they lie in memory; on a little-endian machine 10 becomes 10, 0, 0,
    // 0, which is why tests compare small numbers through byte 0 alone.
    static void SetDword(HKEY hKey, const char* pszName, DWORD dw)
    {
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueEx(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), 4));
    }
    // The value's type and bytes; type REG_NONE with "missing" bytes when it does not exist.
    static std::pair<DWORD, std::vector<BYTE>> Get(HKEY hKey, const char* pszName)
    {
        DWORD dwType = 0;
        DWORD cb = 0;
        // With no buffer the call answers only the type and the size, which then sizes the vector
        // for the second call.
        if (RegQueryValueEx(hKey, pszName, nullptr, &dwType, nullptr, &cb) != ERROR_SUCCESS)
            return {REG_NONE, Bytes("missing")};
        std::vector<BYTE> data(cb);
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, pszName, nullptr, &dwType, data.data(), &cb));
        return {dwType, data};
    }
    // Reads one string through a key opened just for it. Each failure has its own marker text, so
    // a failed comparison shows whether the key or the value was the problem. The last byte is
    // dropped as the terminating zero, so the value must have been stored with one.
    static std::string GetString(HKEY hRoot, const char* pszPath, const char* pszName)
    {
        HKEY hKey = nullptr;
        if (RegOpenKeyEx(hRoot, pszPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return "<no key>";
        const auto [dwType, data] = Get(hKey, pszName);
        RegCloseKey(hKey);
        if (dwType != REG_SZ || data.empty())
            return "<not a string>";
        return std::string(data.begin(), data.end() - 1);
    }
    // Asks for index 0, 1, 2 and so on until ERROR_NO_MORE_ITEMS, and returns the names in the
    // order the store lists them, which the tests rely on.
    static std::vector<std::string> SubKeys(HKEY hKey)
    {
        std::vector<std::string> names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            // Goes in as the buffer's capacity and comes back as the name's length without its
            // zero, so it must be set again for each key; otherwise a short name would shrink the
            // room for the next.
            DWORD cch = sizeof name;
            const LONG nResult = RegEnumKeyEx(hKey, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
            if (nResult == ERROR_NO_MORE_ITEMS)
                return names;
            EXPECT_EQ(ERROR_SUCCESS, nResult);
            EXPECT_EQ(std::strlen(name), cch);
            names.emplace_back(name);
        }
    }
};

}

// Nothing is created here: the first lookup meets an empty memory and no file, and that alone
// brings the seeded keys into being.
TEST_F(Registry, FirstRunSeedsWhatTheProgramNeedsToStart)
{
    EXPECT_EQ(GetDataFolder(), GetString(HKEY_LOCAL_MACHINE, "Software\\Zentrick Reruv Software\\Shared Utilities",
                                         "InstallDirectory"));
    EXPECT_EQ(GetConfigFolder() + "/Projects", GetString(HKEY_LOCAL_MACHINE, "Software\\Zentrick Reruv Software",
                                                         "ProjectDir"));
    // Seeding makes the folder on disk as well as naming it in the registry.
    EXPECT_TRUE(std::filesystem::is_directory(GetConfigFolder() + "/Projects"));
    EXPECT_EQ("Russian", GetString(HKEY_LOCAL_MACHINE, kAppKey, "Language"));
    HKEY hApp = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE, kAppKey, 0, KEY_READ, &hApp));
    DWORD dwCodePage = 0;
    DWORD cb = sizeof dwCodePage;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(hApp, "CodePage", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwCodePage), &cb));
    // 1251 is the Windows code page for Cyrillic, in keeping with the seeded language.
    EXPECT_EQ(1251u, dwCodePage);
    RegCloseKey(hApp);
    // Saved at once, so the next start finds them in the file.
    EXPECT_NE(std::string::npos, ReadFile(GetRegistryFilePath()).find("\"ProjectDir\"="));
    // The per-user settings root is not made: its absence tells the program it runs first.
    HKEY hUser = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &hUser));
}

// Writes each case, closes the keys so that the file is saved, drops the memory and compares what
// the file gives back. The cases are chosen to strain the text format: quotes and backslashes,
// line breaks, non-ASCII names, the unnamed default value, empty data, and data whose length does
// not suit its type.
TEST_F(Registry, ValuesKeepTypeAndBytesThroughAReloadFromDisk)
{
    // The cast keeps the low eight bits: i = 36 gives 252, i = 37 gives 259 and is stored as 3.
    // The hundred bytes thus range over low and high values, including ones that are not text.
    std::vector<BYTE> longBinary;
    for (int i = 0; i < 100; ++i)
        longBinary.push_back(static_cast<BYTE>(i * 7));
    struct CCase { const char* pszName; DWORD dwType; std::vector<BYTE> data; };
    // "Multi" needs its explicit length, since a plain literal would end at the first zero: 5 + 1
    // bytes for "first", 12 + 1 for six Cyrillic letters in UTF-8, and the list's closing zero
    // make 20. "Unterminated" must come back without a zero added, and "Quad" has a type given
    // only as a number, which must survive too.
    const std::vector<CCase> cases = {
        {"Count", REG_DWORD, {10, 0, 0, 0}},
        {"Громкость", REG_SZ, Text("Тихо \"очень\" C:\\Музыка\\")},
        {"", REG_SZ, Text("the default value")},
        {"Empty", REG_SZ, Text("")},
        {"Unterminated", REG_SZ, Bytes("no zero")},
        {"Two Lines", REG_SZ, Text("one\r\ntwo")},
        {"Expand", REG_EXPAND_SZ, Text("%HOME%/songs")},
        {"Placement", REG_BINARY, longBinary},
        {"Nothing", REG_BINARY, {}},
        {"Multi", REG_MULTI_SZ, Bytes(std::string_view("first\0второй\0\0", 20))},
        {"None", REG_NONE, {1, 2}},
        {"Short dword", REG_DWORD, {1, 2}},
        {"Quad", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    HKEY hKey = Create(HKEY_CURRENT_USER, "Software\\Test\\Types");
    for (const CCase& c : cases)
        Set(hKey, c.pszName, c.dwType, c.data);
    // A key with neither values nor sub-keys must still be written, or it would vanish on the
    // reload.
    HKEY hEmpty = Create(HKEY_CURRENT_USER, "Software\\Test\\Empty Key");
    RegCloseKey(hEmpty);
    RegCloseKey(hKey);

    // From here on the answers can come only from the saved file.
    DiscardRegistryForTest();
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test\\Types", 0, KEY_READ, &hKey));
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const auto [dwType, data] = Get(hKey, c.pszName);
        EXPECT_EQ(c.dwType, dwType);
        EXPECT_EQ(c.data, data);
    }
    // The loop above would not notice an extra value, so the count is compared as well: 13 cases,
    // 13 values.
    DWORD nValues = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKey(hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nValues,
                                             nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(cases.size(), nValues);
    RegCloseKey(hKey);
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test\\Empty Key", 0, KEY_READ, &hEmpty));
    RegCloseKey(hEmpty);
}

// Every name the store takes reads back from its file; a name the file cannot keep (control
// characters, broken UTF-8) is refused when set instead of being lost on the next load.
TEST_F(Registry, NamesReadBackOrAreRefused)
{
    // Each name holds something that has a meaning in the file: brackets enclose key paths, "="
    // ends a name, "@" stands for the default value, quotes delimit. The tab is a control
    // character that is kept, unlike those refused below.
    const char* const kKept[] = {"a]b", "=x", ";comment-like", " spaced ", "\"quoted\"", "[x]", "@", "tab\there"};
    HKEY hKey = Create(HKEY_CURRENT_USER, "Software\\Test\\Names ]=;");
    for (const char* pszName : kKept)
        SetDword(hKey, pszName, 7);
    // The same for a key name, which stands between brackets in the file and here ends in a space.
    HKEY hOdd = Create(hKey, ";[odd]=key ");
    RegCloseKey(hOdd);
    // A line feed, two other control characters, and a lone 0xC3, which begins a two-byte UTF-8
    // sequence that never gets its second byte.
    for (const char* pszName : {"line\nbreak", "bell\x07", "del\x7f", "broken\xC3"}) {
        SCOPED_TRACE(pszName);
        const DWORD dw = 1;
        // Value names and key names obey the same rule, so each bad name is tried as both.
        EXPECT_EQ(ERROR_INVALID_PARAMETER,
                  RegSetValueEx(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), 4));
        HKEY hRefused = nullptr;
        EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyEx(hKey, pszName, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                          KEY_ALL_ACCESS, nullptr, &hRefused, nullptr));
    }
    RegCloseKey(hKey);

    DiscardRegistryForTest();
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test\\Names ]=;", 0, KEY_READ, &hKey));
    for (const char* pszName : kKept) {
        SCOPED_TRACE(pszName);
        // Checking the type is enough to prove the name was found, because Get answers REG_NONE
        // for a missing value.
        EXPECT_EQ(REG_DWORD, Get(hKey, pszName).first);
    }
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(hKey, ";[odd]=key ", 0, KEY_READ, &hOdd));
    RegCloseKey(hOdd);
    RegCloseKey(hKey);
}

// Pins the file's text. Loading and saving could agree with each other on a changed format, and
// the round-trip tests would still pass; this one would not.
TEST_F(Registry, FileUsesTheRegistryExportFormat)
{
    HKEY hKey = Create(HKEY_CURRENT_USER, "Software\\Zentrick Reruv Software\\Zentrick Tonvale\\2002.0\\Undo");
    SetDword(hKey, "Count", 10);
    Set(hKey, "Path", REG_SZ, Text("C:\\Songs \"new\""));
    // The empty name is the key's default value, which the file writes as an unquoted @.
    Set(hKey, "", REG_BINARY, {1, 0xAB});
    // Five bytes: a, 0, b, 0 and the list's closing 0. The file shows them one by one as
    // 61,00,62,00,00, with no widening to 16-bit characters.
    Set(hKey, "Folders", REG_MULTI_SZ, Bytes(std::string_view("a\0b\0\0", 5)));
    RegCloseKey(hKey);
    const std::string text = ReadFile(GetRegistryFilePath());
    EXPECT_TRUE(text.starts_with("Windows Registry Editor Version 5.00\n")) << text;
    for (const char* pszLine : {
             "\n[HKEY_CURRENT_USER\\Software\\Zentrick Reruv Software\\Zentrick Tonvale\\2002.0\\Undo]\n",
             "\n\"Count\"=dword:0000000a\n",
             "\n\"Path\"=\"C:\\\\Songs \\\"new\\\"\"\n",
             "\n@=hex:01,ab\n",
             "\n\"Folders\"=hex(7):61,00,62,00,00\n",
         }) {
        EXPECT_NE(std::string::npos, text.find(pszLine)) << pszLine << "\nin\n" << text;
    }
}

// Uses Cyrillic names because folding only A to Z would pass with English ones.
TEST_F(Registry, NamesAreMatchedWithoutCaseAndKeepTheirSpelling)
{
    HKEY hKey = Create(HKEY_CURRENT_USER, "Software\\Тест\\Ключ");
    Set(hKey, "Громкость", REG_SZ, Text("10"));
    RegCloseKey(hKey);

    DWORD dwDisposition = 0;
    // The path differs from the created one in case and has a trailing backslash, yet must open
    // the same key and not make a twin.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\тест\\КЛЮЧ\\", 0, nullptr, 0, KEY_ALL_ACCESS,
                                            nullptr, &hKey, &dwDisposition));
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, dwDisposition);
    EXPECT_EQ(Text("10"), Get(hKey, "ГРОМКОСТЬ").second);
    // Changes the data of the existing value. Its name stays as first written, which the
    // enumeration below shows.
    Set(hKey, "громкость", REG_SZ, Text("11"));
    char name[64];
    DWORD cch = sizeof name;
    ASSERT_EQ(ERROR_SUCCESS, RegEnumValue(hKey, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ("Громкость", name);
    EXPECT_EQ(Text("11"), Get(hKey, "Громкость").second);
    RegCloseKey(hKey);

    HKEY hSoftware = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "software", 0, KEY_READ, &hSoftware));
    // A single sub-key, in its first spelling: the second create call added nothing.
    EXPECT_EQ(std::vector<std::string>{"Тест"}, SubKeys(hSoftware));
    RegCloseKey(hSoftware);
}

// Covers the calling convention for sizes: no buffer asks for the size, a buffer that is too small
// fails with the size needed, and an exact fit succeeds.
TEST_F(Registry, SmallBuffersGetMoreDataAndTheNeededSize)
{
    HKEY hKey = Create(HKEY_CURRENT_USER, "Software\\Test");
    Set(hKey, "Name", REG_SZ, Text("Zentrick"));
    DWORD cb = 0;
    DWORD dwType = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, "Name", nullptr, &dwType, nullptr, &cb));
    // Eight letters and the terminating zero.
    EXPECT_EQ(9u, cb);
    EXPECT_EQ(REG_SZ, dwType);
    char buffer[16] = "untouched";
    // Too small for the nine bytes. The call must report 9 and leave the buffer alone, not fill it
    // with the first four.
    cb = 4;
    EXPECT_EQ(ERROR_MORE_DATA, RegQueryValueEx(hKey, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &cb));
    EXPECT_EQ(9u, cb);
    EXPECT_STREQ("untouched", buffer);
    cb = 9;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &cb));
    EXPECT_STREQ("Zentrick", buffer);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(hKey, "Missing", nullptr, nullptr, nullptr, &cb));

    // One short: "Name" has four letters and needs five with its zero. On failure the count
    // includes that zero, while a successful enumeration reports the length without it.
    char name[4];
    DWORD cchName = sizeof name;
    cb = 2;
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumValue(hKey, 0, name, &cchName, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(5u, cchName);
    // Now the name fits, but cb still offers 2 bytes for 9 bytes of data, so the same error comes
    // from the data side.
    char longName[8];
    cchName = sizeof longName;
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumValue(hKey, 0, longName, &cchName, nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(buffer), &cb));
    EXPECT_EQ(9u, cb);
    RegCloseKey(hKey);

    // Opens the key that already exists. Its one sub-key "Test" also needs five characters, so the
    // four-character buffer fails here as well.
    HKEY hSoftware = Create(HKEY_CURRENT_USER, "Software");
    cchName = sizeof name;
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyEx(hSoftware, 0, name, &cchName, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(5u, cchName);
    RegCloseKey(hSoftware);
}

// Keys come back sorted by name, whatever order they were created in; values come back in the
// order they were first set.
TEST_F(Registry, EnumerationListsKeysByNameAndValuesInOrderSet)
{
    HKEY hKey = Create(HKEY_CURRENT_USER, "Software\\Enum");
    for (const char* pszName : {"beta", "Альфа", "Alpha", "gamma", "A_b"})
        RegCloseKey(Create(hKey, pszName));
    for (const char* pszName : {"Zulu", "alpha", "Mike"})
        SetDword(hKey, pszName, 1);
    // Replaces the type and data of the existing value without adding a fourth. Twelve characters
    // and a zero make it the longest data, 13 bytes, checked below.
    Set(hKey, "Mike", REG_SZ, Text("longer value"));

    // The order is that of names compared in upper case. "L" sorts before "_", so "Alpha" precedes
    // "A_b"; in lower case "_" would come before "l" and the two would swap. Cyrillic follows
    // Latin.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "A_b", "beta", "gamma", "Альфа"}), SubKeys(hKey));
    std::vector<std::string> values;
    char name[32];
    DWORD cch = sizeof name;
    for (DWORD i = 0; RegEnumValue(hKey, i, name, &cch, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i) {
        values.emplace_back(name);
        // The call has overwritten the capacity with the name's length, so it is restored for the
        // next round.
        cch = sizeof name;
    }
    EXPECT_EQ((std::vector<std::string>{"Zulu", "alpha", "Mike"}), values);

    // cchClass and className start out filled, so that the empty class name the call must answer
    // is visibly written.
    DWORD nSubKeys = 0, nMaxSubKey = 0, nValues = 0, nMaxValueName = 0, nMaxValue = 0, cchClass = 5;
    char className[8] = "xxxx";
    ASSERT_EQ(ERROR_SUCCESS, RegQueryInfoKey(hKey, className, &cchClass, nullptr, &nSubKeys, &nMaxSubKey, nullptr,
                                             &nValues, &nMaxValueName, &nMaxValue, nullptr, nullptr));
    EXPECT_EQ(5u, nSubKeys);
    // Name lengths are bytes of UTF-8 without the zero: "Альфа" is five letters but 10 bytes.
    EXPECT_EQ(std::strlen("Альфа"), nMaxSubKey);
    EXPECT_EQ(3u, nValues);
    EXPECT_EQ(5u, nMaxValueName);
    EXPECT_EQ(13u, nMaxValue);
    EXPECT_EQ(0u, cchClass);
    EXPECT_STREQ("", className);
    RegCloseKey(hKey);
}

// RegDeleteKey removes only a key without sub-keys, RegDeleteTree a whole branch. The test also
// follows what happens to handles still open on what was deleted.
TEST_F(Registry, KeysAreDeletedSinglyOrAsTrees)
{
    HKEY hTop = Create(HKEY_CURRENT_USER, "Software\\Tree");
    // One call creates all three levels, so "One" has a sub-key and the plain delete below must
    // refuse it.
    HKEY hDeep = Create(hTop, "One\\Two\\Three");
    SetDword(hDeep, "Level", 3);
    SetDword(hTop, "Kept", 1);

    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKey(hTop, "One"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTree(hTop, "ONE"));
    // The first call, despite its other spelling, removed "One" itself and not just its contents,
    // so the second finds nothing.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteTree(hTop, "One"));
    HKEY hGone = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(hTop, "One\\Two", 0, KEY_READ, &hGone));
    // A handle still open on a deleted key answers, but only with ERROR_KEY_DELETED.
    EXPECT_EQ(ERROR_KEY_DELETED, RegSetValueEx(hDeep, "Level", 0, REG_DWORD, reinterpret_cast<const BYTE*>("abcd"), 4));
    // The key is gone but the handle is not: it must still be closed, and closing it succeeds.
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hDeep));

    RegCloseKey(Create(hTop, "Leaf"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKey(hTop, "leaf"));
    EXPECT_EQ(std::vector<std::string>{}, SubKeys(hTop));
    // Deleting sub-keys leaves the parent's own values alone.
    EXPECT_EQ(1u, Get(hTop, "Kept").second[0]);

    RegCloseKey(Create(hTop, "A\\B"));
    // Without a sub-key name this empties the key, sub-keys and values alike, but hTop stays
    // usable, as the next calls show.
    EXPECT_EQ(ERROR_SUCCESS, SHDeleteKey(hTop, nullptr));
    EXPECT_EQ(std::vector<std::string>{}, SubKeys(hTop));
    EXPECT_EQ(REG_NONE, Get(hTop, "Kept").first);
    // The empty name means the key behind the handle itself. A root refuses that; an ordinary key
    // without sub-keys, on the next line, goes, and its handle then answers ERROR_KEY_DELETED.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKey(HKEY_CURRENT_USER, ""));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKey(hTop, ""));
    EXPECT_EQ(ERROR_KEY_DELETED, RegFlushKey(hTop));
    RegCloseKey(hTop);
}

// The destination starts with one value the source also has and one it lacks, which tells a merge
// from a replacement.
TEST_F(Registry, TreesAreCopiedAndMergedIntoTheDestination)
{
    HKEY hSource = Create(HKEY_CURRENT_USER, "Software\\Zentrick Reruv Software\\Zentrick Hearthtone\\9.0");
    SetDword(hSource, "Snap", 4);
    HKEY hChild = Create(hSource, "Track View\\Columns");
    Set(hChild, "Widths", REG_BINARY, {1, 2, 3});
    RegCloseKey(hChild);
    HKEY hDest = Create(HKEY_CURRENT_USER, kAppKey);
    SetDword(hDest, "Snap", 1);
    SetDword(hDest, "Own", 7);

    // A null sub-key copies the contents of hSource itself into hDest. "Snap" goes from 1 to the
    // source's 4, and "Own" keeps its 7.
    EXPECT_EQ(ERROR_SUCCESS, RegCopyTree(hSource, nullptr, hDest));
    EXPECT_EQ(4u, Get(hDest, "Snap").second[0]);
    EXPECT_EQ(7u, Get(hDest, "Own").second[0]);
    HKEY hCopied = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(hDest, "track view\\columns", 0, KEY_READ, &hCopied));
    EXPECT_EQ((std::pair<DWORD, std::vector<BYTE>>{REG_BINARY, {1, 2, 3}}), Get(hCopied, "Widths"));
    RegCloseKey(hCopied);

    // A copy into the source's own sub-tree copies the source as it was before.
    HKEY hInside = Create(hSource, "Backup");
    EXPECT_EQ(ERROR_SUCCESS, SHCopyKey(hSource, "", hInside, 0));
    // "Backup" already existed, empty, when the copy began, so it is copied along with "Track
    // View". Its copy must be empty too; a copy that read its own output would keep nesting.
    EXPECT_EQ((std::vector<std::string>{"Backup", "Track View"}), SubKeys(hInside));
    HKEY hBackupCopy = Create(hInside, "Backup");
    EXPECT_EQ(std::vector<std::string>{}, SubKeys(hBackupCopy));
    RegCloseKey(hBackupCopy);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegCopyTree(hSource, "Missing", hDest));
    RegCloseKey(hInside);
    RegCloseKey(hDest);
    RegCloseKey(hSource);
}

// Rights are fixed when a handle is opened: a read handle cannot write, and a write handle cannot
// read.
TEST_F(Registry, HandlesAllowOnlyWhatTheyWereOpenedFor)
{
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Rights"));
    HKEY hRead = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_READ, &hRead));
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegSetValueEx(hRead, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>(""), 1));
    HKEY hChild = nullptr;
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegCreateKeyEx(hRead, "Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hChild, nullptr));
    RegCloseKey(hRead);

    HKEY hWrite = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_WRITE, &hWrite));
    SetDword(hWrite, "x", 1);
    DWORD cb = 0;
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegQueryValueEx(hWrite, "x", nullptr, nullptr, nullptr, &cb));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hWrite));
    // Closing twice is reported as an error, and so is any later use of the closed handle.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(hWrite));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueEx(hWrite, "x", nullptr, nullptr, nullptr, &cb));

    HKEY hKey = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nowhere", 0, KEY_READ, &hKey));
    // A path is relative to its parent key and may not begin with a backslash, though a trailing
    // one is accepted elsewhere.
    EXPECT_EQ(ERROR_BAD_PATHNAME, RegOpenKeyEx(HKEY_CURRENT_USER, "\\Software", 0, KEY_READ, &hKey));
    // A root handle is used directly, without opening it, and its value names are checked like
    // those of other keys.
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegSetValueEx(HKEY_CURRENT_USER, "two\nlines", 0, REG_DWORD,
                                                     reinterpret_cast<const BYTE*>("abcd"), 4));
}

// A save that fails midway (a full disk) keeps the previous file, and the next start reads it.
TEST_F(Registry, FailedSaveLeavesThePreviousFile)
{
    HKEY hKey = Create(HKEY_CURRENT_USER, "Software\\Save");
    SetDword(hKey, "Value", 1);
    // Flushing saves at once and keeps the handle open, so a known good file exists before the
    // fault is set up.
    ASSERT_EQ(ERROR_SUCCESS, RegFlushKey(hKey));
    const std::string before = ReadFile(GetRegistryFilePath());

    SetDword(hKey, "Value", 2);
    testing::internal::CaptureStderr();
    {
        // Writes fail only while this object lives, so the scope must cover both the flush and the
        // close.
        CAtomicWriteFaultForTest fault(20);
        EXPECT_EQ(ERROR_CANTWRITE, RegFlushKey(hKey));
        // The flush reports the failed save, but the close still succeeds; the message on stderr
        // is then what tells of the loss.
        EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, errors.find("cannot save the registry")) << errors;
    EXPECT_EQ(before, ReadFile(GetRegistryFilePath()));

    // Drops the unsaved 2, so the value read below is the 1 from the file that was kept.
    DiscardRegistryForTest();
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Save", 0, KEY_READ, &hKey));
    EXPECT_EQ(1u, Get(hKey, "Value").second[0]);
    RegCloseKey(hKey);
}

TEST_F(Registry, DamagedLinesAreSkippedReportedOnceAndTheFileKept)
{
    const std::string path = GetConfigFolder() + "/registry.reg";
    const std::string damaged =
        "Windows Registry Editor Version 5.00\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\Good]\n"
        "\"Kept\"=dword:00000005\n"
        "\"Bad number\"=dword:xyz\n"
        "garbage \x01\x02\xff\xfe\n"
        "\"Also kept\"=hex:01,02,\\\n"
        "  03\n"
        "[HKEY_NOWHERE\\Software]\n"
        "\"Orphan\"=\"lost with its key\"\n"
        "[HKEY_CURRENT_USER\\Software\\Good\\Child]\n"
        "\"Text\"=\"ok\"\n";
    // Written before the test's first registry call, since the file is read when the tree is first
    // needed.
    ASSERT_TRUE(WriteFileAtomically(path, damaged));

    testing::internal::CaptureStderr();
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Good", 0, KEY_ALL_ACCESS, &hKey));
    EXPECT_EQ((std::vector<BYTE>{5, 0, 0, 0}), Get(hKey, "Kept").second);
    EXPECT_EQ((std::vector<BYTE>{1, 2, 3}), Get(hKey, "Also kept").second);
    EXPECT_EQ(REG_NONE, Get(hKey, "Bad number").first);
    EXPECT_EQ("ok", GetString(hKey, "Child", "Text"));
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, errors.find("skipped 4 damaged lines (5, 6, 9, 10)")) << errors;
    // The first "damaged" and the last "damaged lines" must be at the same place, so the report
    // appears once although several calls have read the tree.
    EXPECT_EQ(errors.find("damaged"), errors.rfind("damaged lines")) << "reported once: " << errors;
    // Reading alone makes no copy; the damaged file is still in place and nothing has replaced it
    // yet.
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));

    testing::internal::CaptureStderr();
    // The save that follows this change would lose the skipped lines, so the old file is first
    // kept under its new name, byte for byte.
    SetDword(hKey, "New", 1);
    RegCloseKey(hKey);
    errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, errors.find("kept as " + path + ".damaged")) << errors;
    EXPECT_EQ(damaged, ReadFile(path + ".damaged"));
    EXPECT_EQ(std::string::npos, ReadFile(path).find("garbage"));

    // Later saves have nothing more to keep.
    testing::internal::CaptureStderr();
    hKey = Create(HKEY_CURRENT_USER, "Software\\Good");
    SetDword(hKey, "Newer", 1);
    RegCloseKey(hKey);
    // The file is whole by now, so a further save must neither report anything nor make another
    // copy.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// Each close of a changed tree saves it, so the threads keep their keys open while they work.
TEST_F(Registry, ThreadsMayWorkOnTheTreeAtOnce)
{
    // Static, so the lambda can use it without capturing it, even where EXPECT_EQ binds it to a
    // reference.
    static constexpr DWORD kValues = 50;
    std::vector<std::thread> threads;
    for (int nThread = 0; nThread < 4; ++nThread) {
        // The thread number is captured by value because the loop changes it while earlier threads
        // are still running.
        threads.emplace_back([nThread] {
            const std::string path = "Software\\Threads\\T" + std::to_string(nThread);
            HKEY hKey = Create(HKEY_CURRENT_USER, path.c_str());
            for (DWORD i = 0; i < kValues; ++i)
                SetDword(hKey, ("V" + std::to_string(i)).c_str(), i);
            DWORD nValues = 0;
            RegQueryInfoKey(hKey, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &nValues, nullptr, nullptr,
                            nullptr, nullptr);
            // Counted while the other threads may still be writing; each works under its own key,
            // so their values must not show up here.
            EXPECT_EQ(kValues, nValues);
            RegCloseKey(hKey);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Only after the joins, when no thread holds a handle or writes any more.
    DiscardRegistryForTest();
    HKEY hThreads = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Threads", 0, KEY_READ, &hThreads));
    EXPECT_EQ((std::vector<std::string>{"T0", "T1", "T2", "T3"}), SubKeys(hThreads));
    for (int nThread = 0; nThread < 4; ++nThread) {
        HKEY hKey = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(hThreads, ("T" + std::to_string(nThread)).c_str(), 0, KEY_READ, &hKey));
        // The last value is 49 and fits in the first byte. Asking for "v49" finds "V49", since
        // names match without case.
        EXPECT_EQ((std::vector<BYTE>{kValues - 1, 0, 0, 0}), Get(hKey, ("v" + std::to_string(kValues - 1)).c_str()).second);
        RegCloseKey(hKey);
    }
    RegCloseKey(hThreads);
}

// A burst of writes inside a batch reaches the file once, when the batch ends, whole.
TEST_F(Registry, ABatchSavesOnceWhenItEnds)
{
    // Makes sure a file exists, so that "unchanged inside the batch" compares real contents.
    HKEY hSeed = Create(HKEY_CURRENT_USER, "Software\\Test\\Seed");
    RegCloseKey(hSeed);
    const std::string before = ReadFile(GetRegistryFilePath());
    {
        // While it lives, closing a changed key does not save. Its destructor does, so the file is
        // read again only after the scope ends.
        const CRegistrySaveBatch batch;
        for (const char* pszName : {"Software\\Test\\Batch\\One", "Software\\Test\\Batch\\Two"}) {
            HKEY hKey = Create(HKEY_CURRENT_USER, pszName);
            Set(hKey, "Value", REG_SZ, Text(pszName));
            RegCloseKey(hKey);
        }
        EXPECT_EQ(before, ReadFile(GetRegistryFilePath())) << "saved inside the batch";
    }
    const std::string after = ReadFile(GetRegistryFilePath());
    // The closing bracket ties the match to the end of a key's header line.
    EXPECT_NE(std::string::npos, after.find("Batch\\One]")) << after;
    EXPECT_NE(std::string::npos, after.find("Batch\\Two]")) << after;
}
