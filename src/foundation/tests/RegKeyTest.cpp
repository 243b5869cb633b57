/*
 * Exercises registry access on several levels: typed reads and writes through the key classes,
 * deleting and copying whole trees, and taking over settings from earlier versions. The fixture
 * empties the user hive before each test, and the tests then plant keys with MakeKey and look at
 * the outcome with Exists and ReadString. The import tests plant keys below EarlierRoot paths and
 * expect them to turn up below GetVersionedRootPath. Some checks go through the raw registry
 * calls, so that they do not depend on the classes under test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/RegKey.h"
#include "platform/base/CString.h"
#include "platform/base/Registry.h"

namespace {

// No test stores this number, so a read that returns it must have fallen back to the default.
constexpr int kDefault = -5;

// The result is relative to HKEY_CURRENT_USER, as Exists, MakeKey and ReadString expect.
std::string SettingsPath(const char* pszSubKey)
{
    return std::string(GetVersionedRootPath()) + "\\" + pszSubKey;
}

// Opens rather than creates, so the probe leaves no key behind. Any failure to open counts as
// absent.
bool Exists(const std::string& strPath)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, strPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

// Creates HKEY_CURRENT_USER\path with one string value.
void MakeKey(const std::string& strPath, const char* pszName = "Mark", const char* pszText = "x")
{
    // The 1 asks for the key to be created and -2 selects the user hive. Missing parent levels are
    // created too, so one call can plant a deep path.
    CRegKeyBase key(strPath.c_str(), nullptr, 1, -2);
    // A fatal assertion in a helper leaves only the helper; the calling test carries on.
    ASSERT_EQ(ERROR_SUCCESS, key.SetString(pszName, pszText));
}

// The key is opened without creating it, so a missing key and a missing value both read as
// "(none)".
std::string ReadString(const std::string& strPath, const char* pszName)
{
    CString str;
    CRegKeyBase(strPath.c_str(), nullptr, 0, -2).GetString(pszName, "(none)", str);
    return str.str();
}

// Earlier versions are told apart by an edition level and a version level, the same layout as the
// current root.
std::string EarlierRoot(const char* pszEdition, const char* pszVersion)
{
    return std::string("Software\\Zentrick Reruv Software\\") + pszEdition + "\\" + pszVersion;
}

// Each test starts from an empty user hive, also when the tests share one process.
class CleanUserHive : public ::testing::Test
{
protected:
    // A null subkey name clears the contents of the hive but keeps the hive itself. If this fails,
    // gtest skips the test body.
    void SetUp() override { ASSERT_EQ(ERROR_SUCCESS, RegDeleteTree(HKEY_CURRENT_USER, nullptr)); }
};
using RegKey = CleanUserHive;
using RegistryTree = CleanUserHive;
using SettingsImport = CleanUserHive;

}  // namespace

TEST_F(RegKey, FixedNames)
{
    // Settings are stored under these literal names, so changing one would hide the settings
    // already there.
    EXPECT_STREQ("Software\\Zentrick Reruv Software\\Zentrick Tonvale\\2002.0", GetVersionedRootPath());
    EXPECT_STREQ("Zentrick Reruv Software\\Zentrick Tonvale", GetRegistryProductKey());
    EXPECT_STREQ("2002.0", GetProfileVersionName());
}

TEST_F(RegKey, IntegerReadsOnlyADword)
{
    // Lambdas without captures convert to plain function pointers, which lets each row bring its
    // own way of storing the value.
    struct CCase { const char* szName; void (*store)(CRegKey&); int nExpected; };
    // The type decides, not the size or the text: four binary bytes are as long as a DWORD and "7"
    // is a number, yet both give the default.
    const CCase kCases[] = {
        {"stored integer", [](CRegKey& key) { key.SetInt("N", -7); }, -7},
        {"integer stored as string", [](CRegKey& key) { key.SetString("N", "7"); }, kDefault},
        {"four binary bytes", [](CRegKey& key) { key.SetBinary("N", "\x07\0\0\0", 4); }, kDefault},
        {"missing", [](CRegKey&) {}, kDefault},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The case name is also the subkey name, so no row finds the value N of another.
        CRegKey key(c.szName, 1);
        ASSERT_NE(nullptr, key.GetKey());
        c.store(key);
        EXPECT_EQ(c.nExpected, key.GetInt("N", kDefault));
    }
}

TEST_F(RegKey, StringReadsFallBackToTheDefault)
{
    // szBuf and szString are the expected results of the two read methods, which differ only when
    // the text does not fit the buffer.
    struct CCase { const char* szName; void (*store)(CRegKey&); const char* szBuf; const char* szString; };
    const CCase kCases[] = {
        {"fits the buffer", [](CRegKey& key) { key.SetString("S", "Гро"); }, "Гро", "Гро"},
        {"exactly fills it", [](CRegKey& key) { key.SetString("S", "1234567"); }, "1234567", "1234567"},
        {"too long", [](CRegKey& key) { key.SetString("S", "12345678"); }, "dflt", "12345678"},
        {"integer", [](CRegKey& key) { key.SetInt("S", 1); }, "dflt", "dflt"},
        {"missing", [](CRegKey&) {}, "dflt", "dflt"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CRegKey key(c.szName, 1);
        c.store(key);
        // Eight bytes hold seven characters and the closing zero. "12345678" needs nine, so
        // GetStringBuf gives the whole default instead of a cut text, while GetString returns the
        // value in full.
        char buffer[8];
        // The return value is the length of the text placed in the buffer, without its zero, also
        // when that text is the default.
        EXPECT_EQ(static_cast<int>(std::strlen(c.szBuf)), key.GetStringBuf("S", "dflt", buffer, sizeof buffer));
        EXPECT_STREQ(c.szBuf, buffer);
        CString str;
        key.GetString("S", "dflt", str);
        EXPECT_EQ(c.szString, str.str());
    }
}

TEST_F(RegKey, BinaryReadsOnlyTheExpectedSize)
{
    CRegKey key("Window Placements", 1);
    const std::vector<BYTE> forty(40, 0x11);
    const std::vector<BYTE> fortyFour(44, 0x22);
    key.SetBinary("Short", forty.data(), 40);
    key.SetBinary("Exact", fortyFour.data(), 44);
    // 43 characters and the closing zero make 44 bytes, so the size matches exactly and only the
    // type can rule this value out.
    key.SetString("Text", std::string(43, 'a').c_str());

    // The fill pattern shows whether a rejected read has written anything.
    std::vector<BYTE> buffer(44, 0xCC);
    // A block of another size reports its real size, 40, but copies nothing. A caller must
    // therefore compare the result with the size it asked for; a result above zero is not enough.
    EXPECT_EQ(40, key.GetBinary("Short", buffer.data(), 44));
    EXPECT_EQ(std::vector<BYTE>(44, 0xCC), buffer);
    // A value of the wrong type looks the same as a missing one: size zero and an untouched
    // buffer.
    EXPECT_EQ(0, key.GetBinary("Text", buffer.data(), 44));
    EXPECT_EQ(0, key.GetBinarySize("Text"));
    EXPECT_EQ(0, key.GetBinary("Missing", buffer.data(), 44));
    EXPECT_EQ(std::vector<BYTE>(44, 0xCC), buffer);
    EXPECT_EQ(44, key.GetBinary("Exact", buffer.data(), 44));
    EXPECT_EQ(fortyFour, buffer);
}

TEST_F(RegKey, EmptySubKeyOpensTheRootItself)
{
    for (const char* pszSubKey : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(pszSubKey ? "empty" : "null");
        // The two passes store different numbers, so the second cannot succeed on what the first
        // left behind.
        EXPECT_EQ(ERROR_SUCCESS, CRegKey(pszSubKey, 1).SetInt("Probe", pszSubKey ? 2 : 1));
        DWORD dwValue = 0;
        DWORD cbData = sizeof dwValue;
        HKEY hRoot = nullptr;
        // Reads back through the raw call at the versioned root, which shows where the value
        // really went.
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, GetVersionedRootPath(), 0, KEY_READ, &hRoot));
        EXPECT_EQ(ERROR_SUCCESS,
                  RegQueryValueEx(hRoot, "Probe", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwValue), &cbData));
        RegCloseKey(hRoot);
        EXPECT_EQ(pszSubKey ? 2u : 1u, dwValue);
    }
}

TEST_F(RegKey, OpensBelowAHiveOrAnOpenKey)
{
    // The installer's values live under HKEY_LOCAL_MACHINE from the first run on.
    const CRegKeyBase maker("Software\\Zentrick Reruv Software", "Shared Utilities", 0, -1);
    CString strFolder;
    maker.GetString("InstallDirectory", "", strFolder);
    EXPECT_FALSE(strFolder.IsEmpty());

    // The path given here is complete below the hive; the versioned root is not put in front of
    // it.
    const CRegKey app = CRegKey::CRegKeyAt("Software\\Zentrick Reruv Software", 0, HKEY_LOCAL_MACHINE);
    // The path is relative to app's handle, so app must still be open at this point.
    const CRegKey child = CRegKey::CRegKeyAt("Zentrick Tonvale\\2002.0", 0, app.GetKey());
    EXPECT_EQ(1251, child.GetInt("CodePage", kDefault));

    const CRegKeyBase made = CRegKeyBase::CRegKeyBaseAt("Tools Menu\\Editor", 1, HKEY_CURRENT_USER);
    EXPECT_NE(nullptr, made.GetKey());
    EXPECT_TRUE(Exists("Tools Menu\\Editor"));
}

TEST_F(RegKey, DeletedValueStaysGoneAfterASaveAndReloadAndAMissingOneFails)
{
    {
        // The inner block ends this key's life before the registry is discarded and opened again.
        CRegKey key("Patch Browser", 1);
        ASSERT_EQ(ERROR_SUCCESS, key.SetString("MRU000", "PIANO"));
        ASSERT_EQ(ERROR_SUCCESS, key.SetString("MRU001", "BASS"));
        EXPECT_EQ(ERROR_SUCCESS, key.DeleteValue("MRU001"));
        // Deleting a value that is not there is reported, unlike a delete on an object without a
        // key, which reports success.
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.DeleteValue("MRU009"));
        // The flush has to come before the discard, because the reads below rely on what it saved.
        ASSERT_EQ(ERROR_SUCCESS, RegFlushKey(key.GetKey()));
    }
    DiscardRegistryForTest();
    CRegKey key("Patch Browser", 0);
    CString str;
    key.GetString("MRU000", "(none)", str);
    EXPECT_EQ("PIANO", str.str());
    key.GetString("MRU001", "(none)", str);
    EXPECT_EQ("(none)", str.str());
    char szName[16];
    // The call takes the buffer size here and overwrites it with the name's length, so it must be
    // set again before the next call.
    DWORD cchName = sizeof szName;
    // One value at index 0 and none at index 1 shows that the deleted value is also gone from the
    // enumeration, not just from reads by name.
    EXPECT_EQ(ERROR_SUCCESS, RegEnumValue(key.GetKey(), 0, szName, &cchName, nullptr, nullptr, nullptr, nullptr));
    cchName = sizeof szName;
    EXPECT_EQ(ERROR_NO_MORE_ITEMS,
              RegEnumValue(key.GetKey(), 1, szName, &cchName, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(RegKey, WithoutAKeyReadsGiveDefaultsAndWritesNothing)
{
    struct CCase { const char* szName; int nCreate; int nHive; };
    // Three ways to end up without a key: two hive selectors that match no hive, and a key that is
    // missing while creation is not asked for.
    const CCase kCases[] = {
        {"hive selector 0", 1, 0}, {"unknown hive selector", 1, -4}, {"missing key, not created", 0, -2},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CRegKey key("Keyless", c.nCreate, c.nHive);
        EXPECT_EQ(nullptr, key.GetKey());
        // Writes and deletes report success although nothing is stored. Code that needs to know
        // must test GetKey.
        EXPECT_EQ(ERROR_SUCCESS, key.SetInt("N", 3));
        EXPECT_EQ(ERROR_SUCCESS, key.SetString("S", "t"));
        EXPECT_EQ(ERROR_SUCCESS, key.SetBinary("B", "b", 1));
        EXPECT_EQ(ERROR_SUCCESS, key.DeleteValue("N"));
        EXPECT_EQ(kDefault, key.GetInt("N", kDefault));
        char buffer[8];
        // The result is the length of "dflt", as for any other fallback to the default.
        EXPECT_EQ(4, key.GetStringBuf("S", "dflt", buffer, sizeof buffer));
        EXPECT_STREQ("dflt", buffer);
        BYTE byte = 0;
        EXPECT_EQ(0, key.GetBinary("B", &byte, 1));
        EXPECT_EQ(0, key.GetBinarySize("B"));
    }
    // None of the writes above may have created the versioned root on the side.
    EXPECT_FALSE(CurrentSettingsExist());
}

TEST_F(RegistryTree, DeleteRemovesEveryLevel)
{
    // Creates A, B and C in one go, so the delete has to descend several levels; a registry key
    // with subkeys cannot be removed by a plain delete.
    MakeKey("Tree\\A\\B\\C", "Deep");
    MakeKey("Tree\\A\\B2");
    MakeKey("Tree\\Other");
    CRegKeyBase tree("Tree", nullptr, 0, -2);
    EXPECT_EQ(ERROR_SUCCESS, DeleteRegistryTree(tree.GetKey(), "A"));
    EXPECT_FALSE(Exists("Tree\\A"));
    EXPECT_TRUE(Exists("Tree\\Other"));

    struct CCase { const char* szName; const char* pszName; LONG nResult; };
    // Names that would mean the open key itself are refused with ERROR_BADKEY, so a blank name
    // cannot wipe the whole tree. "A" is missing here because it was deleted above.
    const CCase kCases[] = {
        {"empty", "", ERROR_BADKEY}, {"null", nullptr, ERROR_BADKEY},
        {"separator only", "\\", ERROR_BADKEY}, {"missing", "A", ERROR_FILE_NOT_FOUND},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nResult, DeleteRegistryTree(tree.GetKey(), c.pszName));
        EXPECT_TRUE(Exists("Tree\\Other"));
    }
}

TEST_F(RegistryTree, CopyCarriesTypedValuesAndSubKeys)
{
    {
        CRegKeyBase source("Source", nullptr, 1, -2);
        source.SetInt("N", 12);
        source.SetBinary("B", "\x01\x02\x03", 3);
        MakeKey("Source\\Sub\\Leaf", "Text", "leaf");
        // The target already has a value of its own, which the copy must leave in place.
        MakeKey("Dest", "Kept", "yes");
    }
    const CRegKeyBase source("Source", nullptr, 0, -2);
    const CRegKeyBase dest("Dest", nullptr, 0, -2);
    // A complete copy returns ERROR_NO_MORE_ITEMS, the code that ends an enumeration. Comparing
    // the result with ERROR_SUCCESS would take a good copy for a failure.
    EXPECT_EQ(static_cast<LONG>(ERROR_NO_MORE_ITEMS), CopyRegistryTree(source.GetKey(), dest.GetKey()));

    // GetInt gives the default for anything but a DWORD, so 12 shows that the type was copied
    // along with the data.
    EXPECT_EQ(12, dest.GetInt("N", kDefault));
    BYTE bytes[3] = {};
    EXPECT_EQ(3, dest.GetBinary("B", bytes, 3));
    EXPECT_EQ(0, std::memcmp(bytes, "\x01\x02\x03", 3));
    EXPECT_EQ("yes", ReadString("Dest", "Kept"));
    EXPECT_EQ("leaf", ReadString("Dest\\Sub\\Leaf", "Text"));
    EXPECT_TRUE(Exists("Source\\Sub\\Leaf"));
}

TEST_F(SettingsImport, TakesTheNewestVersionThenTheFirstListedEdition)
{
    struct CCase { const char* szName; std::vector<std::string> present; std::string expected; };
    // In the second row Hearthtone is created first but Fretmoor is expected, so the order of
    // creation does not decide.
    const CCase kCases[] = {
        {"9.0 over 8.0",
         {EarlierRoot("Zentrick Brightline", "8.0"), EarlierRoot("Zentrick Quickset", "9.0")},
         EarlierRoot("Zentrick Quickset", "9.0")},
        {"first-listed edition within a version",
         {EarlierRoot("Zentrick Hearthtone", "9.0"), EarlierRoot("Zentrick Fretmoor", "9.0")},
         EarlierRoot("Zentrick Fretmoor", "9.0")},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Removes what the previous row planted and imported. The result is ignored because in the
        // first pass there is nothing to delete.
        DeleteRegistryTree(HKEY_CURRENT_USER, "Software");
        EXPECT_FALSE(EarlierSettingsExist());
        // Each root stores its own path under "From", so the imported value tells which root it
        // came from.
        for (const std::string& strPath : c.present)
            MakeKey(strPath, "From", strPath.c_str());
        EXPECT_TRUE(EarlierSettingsExist());
        // Looking for earlier settings must not create the current ones.
        EXPECT_FALSE(CurrentSettingsExist());
        EXPECT_TRUE(ImportEarlierSettings());
        EXPECT_TRUE(CurrentSettingsExist());
        EXPECT_EQ(c.expected, ReadString(GetVersionedRootPath(), "From"));
    }
}

TEST_F(SettingsImport, LeavesTheWindowLayoutBehindAndRenamesRecentFiles)
{
    const std::string strOld = EarlierRoot("Zentrick Masterline", "7.0");
    std::vector<std::string> layout = {"Open Views", "Control Bar", "Window Placements", "TipOfTheDay",
                                       "Tech Bulletins", "ToolBars0.92-Summary", "Track View", "Colors"};
    // Bars 0 to 20 belong to the layout that stays behind. Bar 21, planted below, is the first
    // outside that span and must be imported.
    for (int nBar = 0; nBar <= 20; ++nBar)
        layout.push_back("ToolBars0.92-Bar" + std::to_string(nBar));
    for (const std::string& strName : layout)
        MakeKey(strOld + "\\" + strName + "\\Inner");
    MakeKey(strOld + "\\ToolBars0.92-Bar21");
    MakeKey(strOld + "\\Recent Files List", "File1", "song.wrk");
    MakeKey(strOld, "Level", "kept");

    EXPECT_TRUE(ImportEarlierSettings());
    for (const std::string& strName : layout) {
        SCOPED_TRACE(strName);
        EXPECT_FALSE(Exists(SettingsPath(strName.c_str())));
        // The old version keeps its layout: the import leaves keys out of the copy and does not
        // remove them from the source.
        EXPECT_TRUE(Exists(strOld + "\\" + strName));
    }
    EXPECT_TRUE(Exists(SettingsPath("ToolBars0.92-Bar21")));
    EXPECT_EQ("kept", ReadString(GetVersionedRootPath(), "Level"));
    // The list arrives under "Recent File List", without the s in "Files", and the old name must
    // not remain beside it.
    EXPECT_FALSE(Exists(SettingsPath("Recent Files List")));
    EXPECT_EQ("song.wrk", ReadString(SettingsPath("Recent File List"), "File1"));
}

TEST_F(SettingsImport, OnlyWhenThereIsSomethingToImport)
{
    EXPECT_FALSE(ImportEarlierSettings());
    // A failed import must not leave an empty root, which would look like existing settings later.
    EXPECT_FALSE(CurrentSettingsExist());

    MakeKey(EarlierRoot("Zentrick Quickset", "5.0"), "Old", "1");
    MakeKey(GetVersionedRootPath(), "Current", "1");
    // With current settings present the call returns TRUE but copies nothing, so TRUE does not
    // prove that an import took place.
    EXPECT_TRUE(ImportEarlierSettings());
    EXPECT_EQ("(none)", ReadString(GetVersionedRootPath(), "Old"));
}

TEST_F(SettingsImport, MoveSubKeyRenamesOnlyToAFreeName)
{
    MakeKey(SettingsPath("Old\\Inner"), "Value", "old");
    // The result shows in the registry only: a move takes the subkeys along and leaves no old key.
    MoveSettingsSubKey("Old", "New");
    EXPECT_FALSE(Exists(SettingsPath("Old")));
    EXPECT_EQ("old", ReadString(SettingsPath("New\\Inner"), "Value"));

    MakeKey(SettingsPath("Old"), "Value", "old");
    MakeKey(SettingsPath("Taken"), "Value", "taken");
    // When the target exists, neither key changes; the two are not merged.
    MoveSettingsSubKey("Old", "Taken");
    EXPECT_EQ("old", ReadString(SettingsPath("Old"), "Value"));
    EXPECT_EQ("taken", ReadString(SettingsPath("Taken"), "Value"));

    // An empty target name must leave the old key where it is.
    MoveSettingsSubKey("Old", "");
    EXPECT_TRUE(Exists(SettingsPath("Old")));
}
