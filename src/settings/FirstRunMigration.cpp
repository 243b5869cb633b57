/*
 * Finds INI files of an earlier program, carries a chosen one into this program's configuration
 * and registry, and sets up user folders and factory presets. A search walks the root folders and
 * remembers the matches and the newest of them. The migration copies the chosen file and its
 * companions into the configuration folder first, then moves single values out of the copy,
 * deleting each value once it is stored. The moves therefore depend on the copies being in place.
 * Folder values leave through the caller's setFolder, and problems with the wave data folder come
 * back as a notice.
 */
#include "settings/FirstRunMigration.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "foundation/PathHelpers.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/SettingsKey.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kEarlierIniNames[] = {"ZENTRICK.INI", "WINZENT.INI", "ZENTHT.INI", "ZENTQK.INI"};
// Copied from the earlier program's folder after its application INI file, in this order.
constexpr const char* kCompanionFiles[] = {"MASTER.INS", "VMRSEQ.INI", "INSTRMAP.INI", "AUD.INI"};
constexpr const char* kAudIni = "AUD.INI";
constexpr const char* kApplicationSection = "Winzent";
constexpr const char* kMakerKey = "Software\\Zentrick Reruv Software";
// Buffer sizes in characters, the terminating zero included, so a number keeps at most 31
// characters and a text 259.
constexpr DWORD kIntValueSize = 32;
constexpr DWORD kTextValueSize = 260;

// Empty means that the roots are worked out from the home folder and the mounted disks; setting an
// empty list brings that back.
std::vector<std::string> g_searchRoots;

bool EqualsNoCase(std::string_view a, const char* pszB)
{
    return CString(std::string(a).c_str()).CompareNoCase(pszB) == 0;
}

// A file's last-write time, on one scale for every file of the search.
long long LastWriteTime(const struct stat& st)
{
    // Seconds and nanoseconds are joined into one number, so a plain comparison also orders files
    // written within the same second: 5 s and 20 ns become 5000000020.
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The trailing separator is kept so that a file name can be appended directly: "/old/WINZENT.INI"
// gives "/old/". A path without a separator gives an empty string. Both kinds of slash count, and
// the later one wins.
std::string FolderOf(const CString& strPath)
{
    const int nSlash = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    return nSlash < 0 ? std::string() : std::string(strPath.Left(nSlash + 1).c_str());
}

// A file that is missing or cannot be examined counts as different, because equivalent() then sets
// the error and returns false.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// Copies strSource over strTarget through a file beside the target, so a failed copy leaves the
// target as it was.
bool ReplaceFile(const std::string& strSource, const std::string& strTarget)
{
    std::error_code error;
    // A missing source is an ordinary case, since an earlier folder need not hold every companion
    // file. A source that is the target itself is left alone, as there is nothing to replace.
    if (!fs::is_regular_file(strSource, error) || SameFile(strSource, strTarget))
        return false;
    const std::string strTemporary = strTarget + ".migrating";
    if (!fs::copy_file(strSource, strTemporary, fs::copy_options::overwrite_existing, error)) {
        fs::remove(strTemporary, error);
        return false;
    }
    // Being in the same folder keeps both names on one file system, where a rename can replace the
    // target in a single step; across file systems it would fail.
    fs::rename(strTemporary, strTarget, error);
    if (error) {
        fs::remove(strTemporary, error);
        return false;
    }
    return true;
}

// Keeps the configuration folder's file as a numbered backup and copies the earlier one over it.
void BackUpAndReplace(const std::string& strSource, const char* pszName)
{
    // The profile layer may hold the file; it must read the new one.
    WritePrivateProfileString(nullptr, nullptr, nullptr, pszName);
    const std::string strTarget = GetConfigFilePath(pszName);
    std::error_code error;
    // The backup is made before it is known whether there is a source. When the source is missing,
    // the target gains a backup and keeps its contents, since the result of ReplaceFile is not
    // used.
    if (fs::exists(strTarget, error))
        CopyToNumberedBackup(strTarget.c_str());
    ReplaceFile(strSource, strTarget);
    WritePrivateProfileString(nullptr, nullptr, nullptr, pszName);
}

// A key that exists with an empty value sets bPresent and returns an empty string, so the callers
// still move it. An absent key clears bPresent, and they leave the stored setting untouched.
CString ReadIniValue(LPCSTR pszSection, LPCSTR pszKey, DWORD nSize, bool& bPresent)
{
    // A value that is absent reads as the default; a marker no INI value holds tells them apart.
    static constexpr const char* kMissing = "\x01";
    std::vector<char> buffer(nSize, '\0');
    GetPrivateProfileString(pszSection, pszKey, kMissing, buffer.data(), nSize, kMigratedIniFile);
    bPresent = std::strcmp(buffer.data(), kMissing) != 0;
    return bPresent ? CString(buffer.data()) : CString();
}

// The application section loses its name and its values go directly under the key opened with an
// empty name; any other section keeps its name as the key's name.
CRegKey KeyForSection(LPCSTR pszSection)
{
    return CRegKey(EqualsNoCase(pszSection, kApplicationSection) ? "" : pszSection, TRUE);
}

enum class EMove
{
    kInt,
    kText,
};

// One INI section and the keys to move out of it. With bDeleteSection set, whatever the list does
// not name is discarded with the section; an empty list, as for "Window Placements", discards the
// section without moving anything.
struct CMoveRow
{
    const char* pszSection;
    std::vector<std::pair<const char*, EMove>> keys;
    bool bDeleteSection;
};

// The application section's settings, moved before its folders.
const std::vector<CMoveRow>& ApplicationSectionMoves()
{
    constexpr EMove I = EMove::kInt;
    constexpr EMove T = EMove::kText;
    static const std::vector<CMoveRow> s_rows = {
        {"Winzent",
         {{"RememberWindows", I}, {"WinAutoActivate", I}, {"WinEat1stClick", I}, {"DosViewKeys", I},
          {"RemoteControl", I}, {"AutoSaveMinutes", I}, {"AutoSaveChanges", I}, {"Wallpaper", T},
          {"AskSysxAutoSend", I}, {"MaxUndoSteps", I}, {"BaseOctave", I}},
         false},
    };
    return s_rows;
}

// After the folders: the sections of the views and bars.
const std::vector<CMoveRow>& ViewSectionMoves()
{
    constexpr EMove I = EMove::kInt;
    constexpr EMove T = EMove::kText;
    static const std::vector<CMoveRow> s_rows = {
        {"Window Placements", {}, true},
        {"Open Views",
         {{"Tempo", I}, {"Meter", I}, {"Marker", I}, {"BigTime", I}, {"Faders", I}, {"Sysx", I}, {"PlayList", I},
          {"Zel", I}, {"AudioMeters", I}},
         false},
        {"Recent Files List", {{"File0", T}, {"File1", T}, {"File2", T}, {"File3", T}}, false},
        {"Staff View",
         {{"BeamRests", I}, {"ShowPedalEvents", I}, {"ShowChordGrids", I}, {"PointSizeDisplay", I},
          {"RastralSizePrint", I}, {"SnapTo", I}, {"Resolution", I}, {"Fill", I}, {"Trim", I}},
         false},
        {"Control Bar", {{"State", I}, {"X", I}, {"Y", I}}, false},
        {"Play List view", {{"ShowFullPath", I}}, false},
        {"Big Time", {{"FontName", T}, {"FontSize", I}, {"FontColor", T}, {"SMPTE", I}}, false},
        {"Controllers View", {{"Xres", I}, {"Control", I}}, false},
        {"Lyrics view",
         {{"Font1Name", T}, {"Font1Size", I}, {"Font1Weight", I}, {"Font1Italic", I}, {"Font2Name", T},
          {"Font2Size", I}, {"Font2Weight", I}, {"Font2Italic", I}},
         false},
        {"Piano-roll View",
         {{"SnapAmount", I}, {"SnapPPQ", I}, {"Xres", I}, {"Yres", I}, {"VelCY", I}, {"ScanBack", I}},
         false},
        {"Track View",
         {{"ParamCX", I}, {"VerticalRules", I}, {"DrawClipNames", I}, {"DrawClipContents", I},
          {"SetNowOnRightClick", I}, {"ZoomX", I}, {"ZoomY", I}, {"SelectMode", I}},
         true},
        {"Tempo View", {{"Xres", I}, {"Yres", I}}, false},
        {"Audio View",
         {{"HUnits", I}, {"HZoomNumer", I}, {"HZoomDenom", I}, {"VZoomNumer", I}, {"VZoomDenom", I},
          {"SnapNumer", I}, {"SnapDenom", I}},
         false},
    };
    // The table is built on the first call and lives until the program ends, so the returned
    // reference stays valid.
    return s_rows;
}

// The earlier "WinzentFileDir" keys and the user paths they become.
constexpr std::pair<const char*, const char*> kFolderMoves[] = {
    {"WorkFileDir", "WrkFolder"},         {"GrooveFileDir", "GrooveFolder"}, {"SetFileDir", "PlayListFolder"},
    {"PanelorixFileDir", "PanelFolder"},  {"LayoutFileDir", "LayoutFolder"}, {"WaveFileDir", "WavFileFolder"},
    {"ZELFileDir", "ZelFolder"},          {"SysxFileDir", "SysxFileFolder"},
};

void RunMoveRows(const std::vector<CMoveRow>& rows)
{
    for (const CMoveRow& row : rows) {
        for (const auto& [pszKey, kind] : row.keys) {
            if (kind == EMove::kInt)
                MoveIniIntToRegistry(row.pszSection, pszKey);
            else
                MoveIniStringToRegistry(row.pszSection, pszKey);
        }
        // A null key removes the whole section. This has to follow the loop over the keys, which
        // would otherwise find nothing left to move.
        if (row.bDeleteSection)
            WritePrivateProfileString(row.pszSection, nullptr, nullptr, kMigratedIniFile);
    }
}

// The wave data folder the earlier AUD.INI names stays in use; the user is told to keep it, or
// that it cannot be used.
CIniMigrationNotice KeepEarlierDataFolder(const std::string& strEarlierAudIni)
{
    char szFolder[kTextValueSize] = {};
    // The path has to name the earlier file in its own folder. Without a DataDir there the text is
    // empty and so is the notice.
    GetPrivateProfileString("Aud", "DataDir", "", szFolder, sizeof szFolder, strEarlierAudIni.c_str());
    if (!szFolder[0])
        return {};
    // A folder that is gone is created first. Only if that fails is DataDir blanked, in this
    // program's AUD.INI and not in the earlier file, and the notice then names the folder that
    // failed.
    if (!IsExistingFolder(szFolder) && CreateFolderPath(szFolder, -1) != S_OK) {
        WritePrivateProfileString("Aud", "DataDir", "", kAudIni);
        return {IDS_MIGRATED_DATA_FOLDER_INVALID, szFolder};
    }
    return {IDS_MIGRATED_DATA_FOLDER_KEPT, szFolder};
}

// Lays out each item as a two-byte type followed by its value, both low byte first, and appends
// the tail unchanged. {3, 64} becomes 03 00 40 00 00 00.
std::vector<BYTE> TypedItems(std::initializer_list<std::pair<int, int>> items, std::initializer_list<BYTE> tail = {})
{
    std::vector<BYTE> bytes;
    for (const auto& [nType, nValue] : items) {
        bytes.push_back(static_cast<BYTE>(nType));
        bytes.push_back(static_cast<BYTE>(nType >> 8));
        // Type 11 carries a value of two bytes and the other types four, so {11, 0} takes four
        // bytes in all and {3, 0} six.
        const int nSize = nType == 11 ? 2 : 4;
        for (int i = 0; i < nSize; ++i)
            bytes.push_back(static_cast<BYTE>(static_cast<unsigned>(nValue) >> (8 * i)));
    }
    bytes.insert(bytes.end(), tail);
    return bytes;
}

// Gives the layout of TypedItems with type 3 for every value. Negative numbers keep their two's
// complement bytes: -4 becomes 03 00 FC FF FF FF.
std::vector<BYTE> Int32Items(std::initializer_list<int> values)
{
    std::vector<BYTE> bytes;
    for (int nValue : values)
        bytes.insert(bytes.end(), {3, 0, static_cast<BYTE>(nValue), static_cast<BYTE>(nValue >> 8),
                                   static_cast<BYTE>(nValue >> 16), static_cast<BYTE>(static_cast<unsigned>(nValue) >> 24)});
    return bytes;
}

} // namespace

bool IsEarlierIniFileName(std::string_view name)
{
    return std::any_of(std::begin(kEarlierIniNames), std::end(kEarlierIniNames),
                       [name](const char* pszName) { return EqualsNoCase(name, pszName); });
}

// Adds to what earlier calls found, and the newest file is judged over all of them; Clear starts
// afresh. Files directly in strSkippedFolder are passed over, but its sub-folders are still
// searched.
void CEarlierIniFiles::Search(const std::vector<std::string>& roots, const std::string& strSkippedFolder)
{
    struct stat skipped {};
    // The skipped folder is recognised by device and inode, so another spelling of its path still
    // matches. If it cannot be read, no folder is skipped.
    const bool bHasSkipped = !strSkippedFolder.empty() && lstat(strSkippedFolder.c_str(), &skipped) == 0;
    // Keeps a folder from being searched twice when roots overlap, as when the home folder lies
    // below another root.
    std::set<std::pair<dev_t, ino_t>> visited;
    // Depth first with an explicit stack, so deep trees never exhaust the call stack. A search
    // stays on its root's volume: other volumes are roots of their own, and the system's virtual
    // file systems are none.
    struct CPending
    {
        std::string strFolder;
        dev_t device;
        bool bRoot;
    };
    std::vector<CPending> pending;
    // The stack gives back its last entry first, so the roots are pushed in reverse to be searched
    // in the order given. Their device of 0 is a placeholder that bRoot keeps from being compared.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        pending.push_back({*it, 0, true});
    while (!pending.empty()) {
        const CPending next = pending.back();
        pending.pop_back();
        struct stat folder {};
        // lstat does not follow symbolic links, so a linked folder is not a folder here and cannot
        // lead the walk in circles. The insert must stay last: a folder turned away for lying on
        // another volume is then not marked as visited and can still be searched as a root of its
        // own.
        if (lstat(next.strFolder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)
            || (!next.bRoot && folder.st_dev != next.device) || !visited.insert({folder.st_dev, folder.st_ino}).second)
            continue;
        const bool bSkipFiles = bHasSkipped && folder.st_dev == skipped.st_dev && folder.st_ino == skipped.st_ino;
        std::error_code error;
        fs::directory_iterator entries(next.strFolder, fs::directory_options::skip_permission_denied, error);
        // A folder that cannot be listed is passed over and the search goes on with the rest of
        // the stack.
        if (error)
            continue;
        std::vector<std::string> subFolders;
        for (auto entry = fs::begin(entries); entry != fs::end(entries); entry.increment(error)) {
            if (error)
                break;
            const std::string strPath = entry->path().string();
            struct stat st {};
            if (lstat(strPath.c_str(), &st) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                subFolders.push_back(strPath);
                continue;
            }
            if (!S_ISREG(st.st_mode) || bSkipFiles || !IsEarlierIniFileName(entry->path().filename().string()))
                continue;
            m_found.emplace_back(strPath.c_str());
            // The strict comparison keeps the first file found among those of equal time. The test
            // for an empty name lets the first file in even when its time is not above the
            // starting value.
            if (LastWriteTime(st) > m_nNewestTime || m_strNewest.IsEmpty()) {
                m_nNewestTime = LastWriteTime(st);
                m_strNewest = strPath.c_str();
            }
        }
        // The first sub-folder listed is searched first.
        for (auto it = subFolders.rbegin(); it != subFolders.rend(); ++it)
            pending.push_back({*it, folder.st_dev, false});
    }
}

void CEarlierIniFiles::Clear()
{
    m_found.clear();
    m_strNewest.Empty();
    m_nNewestTime = 0;
}

std::vector<std::string> GetEarlierIniSearchRoots()
{
    if (!g_searchRoots.empty())
        return g_searchRoots;
    std::vector<std::string> roots;
    // The home folder comes first in the list and is therefore searched before the disks.
    if (const char* pszHome = std::getenv("HOME"); pszHome && *pszHome)
        roots.emplace_back(pszHome);
    // Volumes on block devices are the local disks; the system's virtual file systems, memory
    // and network mounts are left out.
    std::ifstream mounts("/proc/self/mounts");
    std::string strDevice, strMountPoint, strRest;
    // Two fields are read by word and getline takes the rest of the line, so the next round starts
    // at a new mount.
    while (mounts >> strDevice >> strMountPoint && std::getline(mounts, strRest)) {
        if (strDevice.rfind("/dev/", 0) != 0)
            continue;
        // Blanks in mount points are written as octal escapes.
        std::string strDecoded;
        for (size_t i = 0; i < strMountPoint.size(); ++i) {
            // In "My\040Disk" the digits 040 are octal for 32, a blank. Adding 3 here and 1 in the
            // loop passes the whole escape, and the length test makes sure that three characters
            // follow the backslash.
            if (strMountPoint[i] == '\\' && i + 3 < strMountPoint.size()) {
                strDecoded += static_cast<char>(std::strtol(strMountPoint.substr(i + 1, 3).c_str(), nullptr, 8));
                i += 3;
            } else {
                strDecoded += strMountPoint[i];
            }
        }
        // A disk mounted in several places stays in the list once for each place; only equal paths
        // are dropped.
        if (std::find(roots.begin(), roots.end(), strDecoded) == roots.end())
            roots.push_back(strDecoded);
    }
    return roots;
}

void SetEarlierIniSearchRoots(std::vector<std::string> roots)
{
    g_searchRoots = std::move(roots);
}

CIniMigrationNotice MigrateIniFiles(const CString& strChosenFile, const FolderSetter& setFolder)
{
    const std::string strEarlierFolder = FolderOf(strChosenFile);
    // This copy has to come before all the moves below, which read and delete in the configuration
    // folder's file and so leave the chosen file as it was.
    BackUpAndReplace(strChosenFile.c_str(), kMigratedIniFile);
    // The earlier audio back end is not this program's.
    WritePrivateProfileString(kMigratedIniSection, "AudExtDLL", nullptr, kMigratedIniFile);
    for (const char* pszName : kCompanionFiles)
        BackUpAndReplace(strEarlierFolder + pszName, pszName);
    // Runs after the loop so that it prunes the AUD.INI just copied.
    PruneAudIni();

    CIniMigrationNotice notice;
    const std::string strEarlierAudIni = strEarlierFolder + kAudIni;
    // If the chosen file's folder is the configuration folder, both paths are one file and there
    // is no earlier data folder to report. The call must follow the copying, which would otherwise
    // bring back a DataDir blanked here.
    if (!SameFile(strEarlierAudIni, GetConfigFilePath(kAudIni)))
        notice = KeepEarlierDataFolder(strEarlierAudIni);

    RunMoveRows(ApplicationSectionMoves());
    for (const auto& [pszKey, pszUserPath] : kFolderMoves)
        MoveIniFolderToUserPath(pszKey, pszUserPath, setFolder);
    RunMoveRows(ViewSectionMoves());
    return notice;
}

void MoveIniIntToRegistry(LPCSTR pszSection, LPCSTR pszKey)
{
    bool bPresent = false;
    const CString strValue = ReadIniValue(pszSection, pszKey, kIntValueSize, bPresent);
    if (!bPresent)
        return;
    // The value is stored before the INI key is deleted, so an interruption between the two leaves
    // it in the INI file. atoi reads leading digits and gives 0 for text without a number.
    KeyForSection(pszSection).SetInt(pszKey, std::atoi(strValue.c_str()));
    WritePrivateProfileString(pszSection, pszKey, nullptr, kMigratedIniFile);
}

void MoveIniStringToRegistry(LPCSTR pszSection, LPCSTR pszKey)
{
    bool bPresent = false;
    const CString strValue = ReadIniValue(pszSection, pszKey, kTextValueSize, bPresent);
    if (!bPresent)
        return;
    // The text is stored as read, and an empty one is stored as well.
    KeyForSection(pszSection).SetString(pszKey, strValue);
    WritePrivateProfileString(pszSection, pszKey, nullptr, kMigratedIniFile);
}

void MoveIniFolderToUserPath(LPCSTR pszKey, LPCSTR pszUserPath, const FolderSetter& setFolder)
{
    bool bPresent = false;
    const CString strFolder = ReadIniValue(kApplicationSection, pszKey, kTextValueSize, bPresent);
    if (!bPresent)
        return;
    // The folder is handed on without a check that it exists. The key is always looked up in the
    // application section, whatever the user path is called.
    setFolder(pszUserPath, strFolder);
    WritePrivateProfileString(kApplicationSection, pszKey, nullptr, kMigratedIniFile);
}

void PruneAudIni()
{
    std::error_code error;
    // Without the file there is nothing to prune.
    if (!fs::exists(GetConfigFilePath(kAudIni), error))
        return;
    char szSections[1024] = {};
    // A null section name asks for the names of all sections, each ended by a zero and the list by
    // an empty name, which is what stops the loop below.
    GetPrivateProfileString(nullptr, nullptr, "", szSections, sizeof szSections, kAudIni);
    std::vector<std::string> doomed;
    for (const char* psz = szSections; *psz; psz += std::strlen(psz) + 1)
        if (!EqualsNoCase(psz, "Aud") && !EqualsNoCase(psz, "Debug"))
            doomed.emplace_back(psz);
    // The names were copied out first, so the deletions do not disturb the list being read.
    for (const std::string& strSection : doomed)
        WritePrivateProfileString(strSection.c_str(), nullptr, nullptr, kAudIni);
}

BOOL InitUserPaths(const FolderSetter& setFolder)
{
    CString strProjects;
    // The project folder is read from the machine-wide hive and stands in for each user folder
    // that is unset or gone. Without it the function returns before setFolder is called at all.
    CRegKeyBase(kMakerKey, nullptr, FALSE, kHiveLocalMachine).GetString("ProjectDir", "", strProjects);
    if (strProjects.IsEmpty())
        return FALSE;
    const CRegKey stored("UserPaths", FALSE);
    for (const char* pszName : {"WrkFolder", "TplFolder", "ZelFolder", "LayoutFolder", "WavFileFolder",
                                "VideoFileFolder", "SysxFileFolder", "PlayListFolder", "GrooveFolder", "PanelFolder"}) {
        CString strFolder;
        stored.GetString(pszName, "", strFolder);
        const int nLength = strFolder.GetLength();
        // A trailing separator is dropped, so "/home/songs/" becomes "/home/songs". Paths of up to
        // three characters are spared because in "C:\" the separator is part of the root.
        if (nLength > 3 && (strFolder[nLength - 1] == '\\' || strFolder[nLength - 1] == '/'))
            strFolder = strFolder.Left(nLength - 1);
        // The user's own files go where they can be written: the program's folder is read-only.
        if (strFolder.IsEmpty() || !IsExistingFolder(strFolder))
            strFolder = strProjects;
        setFolder(pszName, strFolder);
    }
    return TRUE;
}

// Each preset pairs the key of its owner with a name and the bytes to store. Ten equaliser values
// make 60 bytes and six filter values 36, at six bytes a value; the first fretboard preset comes
// to 88 bytes plus its tail of 4.
const std::vector<CFactoryPreset>& GetFactoryPresets()
{
    constexpr const char* kFretboard = "{D6E03380-E062-11D2-89BC-006008C4F4C8}";
    constexpr const char* kEqualiser = "{93CDCBC0-FBF9-11CF-953F-00AA00A76449}";
    constexpr const char* kFilter = "{93CDCBC1-FBF9-11CF-953F-00AA00A76449}";
    constexpr const char* kPercussion = "{5B525600-39B9-11D0-BBF3-00AA00A864A5}";
    static const std::vector<CFactoryPreset> s_presets = {
        {kFretboard, "Guitar - Standard 6 String",
         TypedItems({{3, 2}, {3, 4}, {3, 0}, {3, 11}, {11, 0}, {3, 21}, {3, 6}, {3, 64}, {3, 59}, {3, 55}, {3, 50},
                     {3, 45}, {3, 40}, {3, 0}, {3, 0}},
                    {0xBC, 0xF8, 0xD8, 0x00})},
        {kFretboard, "Bass - Standard 4 String",
         TypedItems({{3, 2}, {3, 4}, {3, 0}, {3, 11}, {11, 0}, {3, 21}, {3, 4}, {3, 43}, {3, 38}, {3, 33}, {3, 28},
                     {3, 28}, {3, 28}, {3, 28}, {3, 28}})},
        {kFretboard, "MIDI Guitar (Chan 11-16) ",
         TypedItems({{3, 3}, {3, 4}, {3, 0}, {3, 11}, {11, 0}, {3, 21}, {3, 6}, {3, 64}, {3, 59}, {3, 55}, {3, 50},
                     {3, 45}, {3, 40}, {3, 0}, {3, 0}})},
        {kEqualiser, "High Freq Boost", Int32Items({0, 0, 0, 0, 0, 0, 3, 6, 6, 6})},
        {kEqualiser, "Bass Boost at 130Hz", Int32Items({0, 2, 6, 2, 0, 0, 0, 0, 0, 0})},
        {kEqualiser, "Mid Range Cut", Int32Items({0, 0, 0, 0, -4, -6, -4, 0, 0, 0})},
        {kEqualiser, "High Shelving", Int32Items({0, 0, 0, 0, 0, 0, 0, 0, 6, 6})},
        {kEqualiser, "<Bypass>", Int32Items({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {kFilter, "1930s Radio", Int32Items({1150, 2100, 2, 2, 0, -76})},
        {kFilter, "Add Breath", Int32Items({13500, 18000, 2, 2, 0, 4})},
        {kFilter, "Rumble Removal", Int32Items({25, 25, 2, 0, 0, -90})},
        {kPercussion, "GM Standard Percussion",
         {0x70, 0x00, 0x00, 0x00, 0x3A, 0x3C, 0x02, 0x00, 0x00, 0x15, 0x00, 0x23, 0x40, 0x00, 0x00, 0x00, 0x24,
          0x41, 0x00, 0x00, 0x00, 0x26, 0x48, 0x00, 0x00, 0x00, 0x28, 0x48, 0x00, 0x00, 0x00, 0x29, 0x43, 0x00,
          0x00, 0x00, 0x2A, 0x4F, 0x01, 0x00, 0x00, 0x2B, 0x45, 0x00, 0x00, 0x00, 0x2C, 0x3E, 0x01, 0x00, 0x00,
          0x2D, 0x47, 0x00, 0x00, 0x00, 0x2E, 0x4F, 0x01, 0x00, 0x01, 0x2F, 0x4A, 0x00, 0x00, 0x00, 0x30, 0x4C,
          0x00, 0x00, 0x00, 0x31, 0x51, 0x01, 0x00, 0x00, 0x32, 0x4D, 0x00, 0x00, 0x00, 0x33, 0x4D, 0x01, 0x00,
          0x00, 0x34, 0x56, 0x01, 0x00, 0x00, 0x35, 0x4A, 0x01, 0x00, 0x00, 0x37, 0x54, 0x01, 0x00, 0x00, 0x38,
          0x4C, 0x02, 0x00, 0x00, 0x39, 0x53, 0x01, 0x00, 0x00, 0x3B, 0x4A, 0x01, 0x00, 0x00}},
    };
    return s_presets;
}

void WriteFactoryPresets()
{
    for (const CFactoryPreset& preset : GetFactoryPresets()) {
        // Presets of one owner share a key below "Presets" and are told apart by their value
        // names, so two with the same owner and name would collide.
        CRegKey key(CString("Presets\\") + preset.pszOwnerKey, TRUE);
        key.SetBinary(preset.pszName, preset.bytes.data(), static_cast<int>(preset.bytes.size()));
    }
}
