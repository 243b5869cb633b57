#include "platform/audioengine/AudFileSys.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/Paths.h"
#include "platform/base/Profile.h"

BOOL CAudFileSys::GetWaveFileDir(LPSTR pszBuffer, int nSize)
{
    if (!pszBuffer || nSize <= 0)
        return FALSE;
    *pszBuffer = '\0';
    char szSetting[1024] = {};
    GetPrivateProfileString("Aud", "WaveFileDir", "", szSetting, sizeof szSetting, "AUD.INI");
    std::string strFolder = *szSetting ? MapWindowsPath(szSetting) : GetConfigFolder() + "/Audio";
    while (strFolder.size() > 1 && strFolder.back() == '/')
        strFolder.pop_back();
    std::error_code error;
    std::filesystem::create_directories(strFolder, error);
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
