#pragma once
// The first start's carrying over of an earlier program's settings, without its windows: the
// search for the earlier program's INI files, their copy into the configuration folder (the
// program's own folder is read-only here) with numbered backups of what they replace, the move
// of the settings that now live in the registry out of the copied INI file, the user folders
// and the factory presets. The dialogs that ask the user and the order of the steps are in
// settings/ui/FirstRunMigrationDlgs.h.
// Thread: user-interface thread, during start-up, before the engine runs.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

// The notices MigrateIniFiles asks for, each with the earlier wave data folder for its %s.
constexpr UINT IDS_MIGRATED_DATA_FOLDER_KEPT = 16935;
constexpr UINT IDS_MIGRATED_DATA_FOLDER_INVALID = 18091;

// The application's INI file and section, and the four INI files an earlier program kept.
constexpr const char* kMigratedIniFile = "ZENTRICK.INI";
constexpr const char* kMigratedIniSection = "WINZENT";

// Sets the user path named pszUserPath ("WrkFolder" ...) to strFolder and stores it. The
// program keeps records of its folders, which the setter must update too.
using FolderSetter = std::function<void(const char* pszUserPath, const CString& strFolder)>;

// Whether the file name is one an earlier program's INI file had (letter case ignored).
bool IsEarlierIniFileName(std::string_view name);

// The earlier INI files found on the machine: every one outside the configuration folder, in
// the order found, and the one written last, which the migration proposes. Kept for the run.
class CEarlierIniFiles
{
public:
    // Searches each root depth first, each folder's files before its sub-folders. Symbolic
    // links are never followed and a folder is visited once however it is reached, so a link
    // loop ends the search; folders that cannot be read are skipped. Files in strSkippedFolder
    // are left out. Adds to what earlier searches found.
    void Search(const std::vector<std::string>& roots, const std::string& strSkippedFolder);
    const std::vector<CString>& GetFound() const { return m_found; }
    // Empty when nothing was found.
    const CString& GetNewest() const { return m_strNewest; }
    void Clear();

private:
    std::vector<CString> m_found;
    CString m_strNewest;
    long long m_nNewestTime = 0;
};

// Where the search looks: the user's home folder (which holds any Windows-compatibility
// prefixes, with their drives) and the mounted local volumes, in place of a machine's fixed
// drives. A test names its own roots; an empty list brings back these.
std::vector<std::string> GetEarlierIniSearchRoots();
void SetEarlierIniSearchRoots(std::vector<std::string> roots);

// What MigrateIniFiles asks the user to read: nothing (0) or one of the notices above.
struct CIniMigrationNotice
{
    UINT nStringId = 0;
    CString strFolder;
};

// Replaces the configuration folder's INI files with the earlier ones from strChosenFile's
// folder (each replaced file kept as a numbered backup first; a missing earlier file leaves its
// target as it was), prunes AUD.INI, keeps the earlier wave data folder, and moves the settings
// that now live in the registry out of the application's INI file.
CIniMigrationNotice MigrateIniFiles(const CString& strChosenFile, const FolderSetter& setFolder);
// Each moves one setting of the application's INI file: into the program's registry key (the
// section "Winzent" is the key itself, any other section its sub-key of that name), or into a
// user path; then deletes it from the INI file. A setting the INI file lacks is left alone.
void MoveIniIntToRegistry(LPCSTR pszSection, LPCSTR pszKey);
void MoveIniStringToRegistry(LPCSTR pszSection, LPCSTR pszKey);
void MoveIniFolderToUserPath(LPCSTR pszKey, LPCSTR pszUserPath, const FolderSetter& setFolder);
// Deletes every section of the configuration folder's AUD.INI but "Aud" and "Debug".
void PruneAudIni();

// Gives every user path a folder that exists: its stored one, else the projects folder the
// installation names. FALSE, with nothing set, when the installation names no projects folder.
BOOL InitUserPaths(const FolderSetter& setFolder);

// The program's own presets that come with it: the fretboard tunings, equalisers and the
// percussion map, stored where the preset store reads its owners' presets.
struct CFactoryPreset
{
    const char* pszOwnerKey;        // the owner's class id as the registry key names it
    const char* pszName;
    std::vector<BYTE> bytes;
};
const std::vector<CFactoryPreset>& GetFactoryPresets();
// Writes each of them, replacing a preset of the same name.
void WriteFactoryPresets();
