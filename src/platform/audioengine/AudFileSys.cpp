/*
 * Finds the engine's audio folder from the settings, reports the free space of its disk, and lists
 * folders and deletes files. GetDiskFree goes through GetWaveFileDir, so asking for the space also
 * creates the folder when it is absent. Filesystem calls take an error_code, so their failures
 * come back as FALSE instead of exceptions.
 */
#include "platform/audioengine/AudFileSys.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/Paths.h"
#include "platform/base/Profile.h"

namespace {

// The folder the engine records and imports into: "WaveFileDir" when set; else the "Audio"
// folder of the configuration folder where earlier versions put it and it exists, so that
// their projects find their audio; else the audio data folder the settings name ("DataDir"),
// else "Audio" of the user's data folder.
std::string AudioFolder()
{
    char szSetting[1024] = {};
    GetPrivateProfileString("Aud", "WaveFileDir", "", szSetting, sizeof szSetting, "AUD.INI");
    if (*szSetting)
        return MapWindowsPath(szSetting);
    std::error_code error;
    const std::string strEarlier = GetConfigFolder() + "/Audio";
    if (std::filesystem::is_directory(strEarlier, error))
        return strEarlier;
    GetPrivateProfileString("Aud", "DataDir", "", szSetting, sizeof szSetting, "AUD.INI");
    return *szSetting ? MapWindowsPath(szSetting) : GetUserDataFolder() + "/Audio";
}

} // namespace

BOOL CAudFileSys::GetWaveFileDir(LPSTR pszBuffer, int nSize)
{
    if (!pszBuffer || nSize <= 0)
        return FALSE;
    *pszBuffer = '\0';
    std::string strFolder = AudioFolder();
    // Trailing slashes go, but a lone "/" stays, as an empty path would no longer name the root.
    while (strFolder.size() > 1 && strFolder.back() == '/')
        strFolder.pop_back();
    std::error_code error;
    // The result is not used, because it is also false for a folder that already exists; the
    // is_directory test below decides.
    std::filesystem::create_directories(strFolder, error);
    // The length must stay below nSize to leave room for the terminator: a 10-character path needs
    // nSize 11.
    if (!std::filesystem::is_directory(strFolder, error)
        || strFolder.size() >= static_cast<size_t>(nSize))
        return FALSE;
    std::memcpy(pszBuffer, strFolder.c_str(), strFolder.size() + 1);
    return TRUE;
}

BOOL CAudFileSys::GetDiskFree(ULONGLONG* pnFree, ULONGLONG* pnTotal)
{
    if (!pnFree || !pnTotal)
        return FALSE;
    *pnFree = *pnTotal = 0;
    char szFolder[4096] = {};
    if (!GetWaveFileDir(szFolder, sizeof szFolder))
        return FALSE;
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(szFolder, error);
    if (error)
        return FALSE;
    *pnFree = space.available;
    *pnTotal = space.capacity;
    return TRUE;
}

BOOL CAudFileSys::ListFolder(LPCSTR pszFolder, std::vector<AudFileEntry>& entries)
{
    entries.clear();
    std::error_code error;
    std::filesystem::directory_iterator it(pszFolder ? pszFolder : "", error);
    if (error)
        return FALSE;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return FALSE;
        AudFileEntry entry;
        entry.strName = it->path().filename().string().c_str();
        // is_directory follows links, so the link test comes first; a link to a folder is listed
        // as neither a folder nor with a size.
        const bool bLink = it->is_symlink(error);
        entry.bFolder = !bLink && it->is_directory(error);
        if (!bLink && !entry.bFolder) {
            const std::uintmax_t nSize = it->file_size(error);
            // On failure file_size returns the largest value of its type, so the size is stored as
            // 0 instead.
            entry.nSize = error ? 0 : nSize;
        }
        entries.push_back(std::move(entry));
    }
    return TRUE;
}

BOOL CAudFileSys::Delete(LPCSTR pszPath)
{
    std::error_code error;
    // symlink_status looks at the link itself, so a link to a folder passes and only the link is
    // removed. Real folders are refused, even empty ones.
    if (!pszPath || std::filesystem::is_directory(std::filesystem::symlink_status(pszPath, error)))
        return FALSE;
    // remove gives false without an error when nothing exists at the path, so a missing file also
    // returns FALSE.
    return std::filesystem::remove(pszPath, error) && !error;
}
