/*
 * Keeps one registry record per plug-in class, valid as long as the stamp stored in it equals the
 * stamp the caller passes. Lookups go through OpenRecord and writes through MakeRecord, so the
 * scan's values and the check's result share a record, and whichever is written first under a new
 * stamp clears both. The constructor drops the whole tree when the program file's stamp has
 * changed. Nothing is held in memory between calls; the registry is the shared state.
 */
#include "plugins/PlugInChecks.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/base/Guid.h"
#include "platform/base/Registry.h"
#include "platform/base/SettingsKey.h"
#include "platform/base/CString.h"

namespace {

constexpr const char* kChecksKey = "Plug-in Checks";
constexpr const char* kProgramValue = "Program";
constexpr const char* kStampValue = "Stamp";
constexpr const char* kResultValue = "Result";
constexpr const char* kRunningValue = "Running";
constexpr const char* kKindValue = "Kind";
constexpr const char* kNameValue = "Name";

// Size, seconds and unpadded nanoseconds: 4096 bytes changed at second 1700000000 plus 5 ns gives
// "4096:1700000000.5". Stamps are compared for equality, not order.
std::string StampText(long long llSize, const struct timespec& modified)
{
    return std::to_string(llSize) + ":" + std::to_string(modified.tv_sec) + "." + std::to_string(modified.tv_nsec);
}

std::string ClassKey(const CLSID& clsid)
{
    return std::string(kChecksKey) + "\\" + GuidToString(clsid);
}

void DeleteBelowRoot(const char* pszKey)
{
    const CRegKeyBase root(GetVersionedRootPath(), nullptr, FALSE, kHiveCurrentUser);
    if (root.GetKey())
        RegDeleteTree(root.GetKey(), pszKey);
}

// The class's record when it was made with strStamp; null otherwise.
std::unique_ptr<CRegKeyBase> OpenRecord(const CLSID& clsid, const std::string& strStamp)
{
    auto pRecord = std::make_unique<CRegKeyBase>(GetVersionedRootPath(), ClassKey(clsid).c_str(), FALSE, kHiveCurrentUser);
    CString strStored;
    pRecord->GetString(kStampValue, "", strStored);
    // A missing stamp value reads as an empty string, so an empty strStamp must be refused
    // separately or it would match such a record.
    if (!pRecord->GetKey() || strStamp.empty() || strStamp != strStored.c_str())
        return nullptr;
    return pRecord;
}

// The class's record for strStamp: the one there, else a new one (what an older stamp had
// recorded goes).
std::unique_ptr<CRegKeyBase> MakeRecord(const CLSID& clsid, const std::string& strStamp)
{
    if (std::unique_ptr<CRegKeyBase> pRecord = OpenRecord(clsid, strStamp))
        return pRecord;
    const std::string strKey = ClassKey(clsid);
    // The old key goes first; otherwise a kind, result or running mark from the older files would
    // count for the new stamp.
    DeleteBelowRoot(strKey.c_str());
    auto pRecord = std::make_unique<CRegKeyBase>(GetVersionedRootPath(), strKey.c_str(), TRUE, kHiveCurrentUser);
    pRecord->SetString(kStampValue, strStamp.c_str());
    return pRecord;
}

} // namespace

CPlugInChecks::CPlugInChecks()
{
    // The running program's file: a rebuilt host may judge an effect otherwise.
    const std::string strProgram = StampFile("/proc/self/exe");
    CString strStored;
    CRegKeyBase(GetVersionedRootPath(), kChecksKey, FALSE, kHiveCurrentUser).GetString(kProgramValue, "", strStored);
    if (strProgram == strStored.c_str())
        return;
    // The class records are subkeys of this key and the program stamp is a value in it, so the new
    // stamp has to be written after the delete.
    DeleteBelowRoot(kChecksKey);
    CRegKeyBase(GetVersionedRootPath(), kChecksKey, TRUE, kHiveCurrentUser).SetString(kProgramValue, strProgram.c_str());
}

bool CPlugInChecks::FindScan(const CLSID& clsid, const std::string& strStamp, int& nKind, std::string& strName) const
{
    const std::unique_ptr<CRegKeyBase> pRecord = OpenRecord(clsid, strStamp);
    if (!pRecord)
        return false;
    constexpr int kNoKind = -1;
    const int nStoredKind = pRecord->GetInt(kKindValue, kNoKind);
    // A record that Check made holds a stamp but no kind; it counts as not scanned, and the
    // outputs are still untouched here.
    if (nStoredKind == kNoKind)
        return false;
    CString strStored;
    pRecord->GetString(kNameValue, "", strStored);
    nKind = nStoredKind;
    strName = strStored.c_str();
    return true;
}

void CPlugInChecks::RememberScan(const CLSID& clsid, const std::string& strStamp, int nKind, const std::string& strName)
{
    if (strStamp.empty())
        return;
    // With an unchanged stamp this is the existing record, so a check result already stored in it
    // survives.
    const std::unique_ptr<CRegKeyBase> pRecord = MakeRecord(clsid, strStamp);
    pRecord->SetInt(kKindValue, nKind);
    pRecord->SetString(kNameValue, strName.c_str());
}

HRESULT CPlugInChecks::Check(const CLSID& clsid, const std::string& strStamp, const PFNCHECK& check)
{
    if (strStamp.empty())
        return check(clsid);
    if (const std::unique_ptr<CRegKeyBase> pStored = OpenRecord(clsid, strStamp)) {
        // The mark is removed after a check returns, so finding it means that an earlier check did
        // not get that far.
        if (pStored->GetInt(kRunningValue, 0) != 0)
            return E_ABORT;
        constexpr int kUnchecked = 1;   // no failure code, and S_FALSE is never stored
        if (const int nResult = pStored->GetInt(kResultValue, kUnchecked); nResult != kUnchecked)
            return static_cast<HRESULT>(nResult);
    }
    // Reached for a new class, a changed stamp, or a record that holds scan values alone; in the
    // last case kind and name stay.
    const std::unique_ptr<CRegKeyBase> pRecord = MakeRecord(clsid, strStamp);
    pRecord->SetInt(kRunningValue, 1);
    // On disk before the effect runs: the mark must outlive a check that ends the process.
    RegFlushKey(HKEY_CURRENT_USER);
    const HRESULT hr = check(clsid);
    // The engine's answers are S_OK or failures; any other success counts as S_OK.
    pRecord->SetInt(kResultValue, FAILED(hr) ? static_cast<int>(hr) : S_OK);
    // Removed after the result is stored: a process that ends between the two steps leaves the
    // effect marked, and the mark is tested before the result.
    pRecord->DeleteValue(kRunningValue);
    return hr;
}

void CPlugInChecks::ForgetAllBut(const std::vector<CLSID>& present)
{
    const CRegKeyBase checks(GetVersionedRootPath(), kChecksKey, FALSE, kHiveCurrentUser);
    if (!checks.GetKey())
        return;
    // Names are collected first because deleting a subkey during the enumeration would shift the
    // indexes of those that follow.
    std::vector<std::string> gone;
    char szName[128];
    DWORD cch = sizeof szName;
    // RegEnumKeyEx overwrites cch with the length of the name it returns, so the buffer size is
    // set again before each call.
    for (DWORD i = 0; RegEnumKeyEx(checks.GetKey(), i, szName, &cch, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, cch = sizeof szName) {
        CLSID clsid;
        // Subkeys whose names are not class ids are left alone.
        if (GuidFromString(szName, clsid) && std::find(present.begin(), present.end(), clsid) == present.end())
            gone.push_back(szName);
    }
    for (const std::string& strKey : gone)
        RegDeleteTree(checks.GetKey(), strKey.c_str());
}

std::string CPlugInChecks::StampFile(const std::string& strPath)
{
    struct stat st = {};
    return stat(strPath.c_str(), &st) == 0 ? StampText(st.st_size, st.st_mtim) : std::string();
}

std::string CPlugInChecks::StampFolder(const std::string& strFolder)
{
    namespace fs = std::filesystem;
    // With an error_code the iterator reports failures here instead of throwing; one error
    // anywhere in the walk voids the whole stamp.
    std::error_code error;
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(strFolder, error), end; !error && it != end; it.increment(error)) {
        struct stat st = {};
        // Paths are taken relative to the folder, so moving it with its files and times intact
        // keeps the stamp. Directories themselves are not listed.
        if (stat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            files.push_back(it->path().lexically_relative(strFolder).string() + "=" + StampText(st.st_size, st.st_mtim));
    }
    if (error)
        return {};
    // The folder's listing order is the file system's own.
    std::sort(files.begin(), files.end());
    std::string strAll;
    for (const std::string& strFile : files)
        strAll += strFile + "\n";
    // A readable folder without files still gives a stamp starting with "0-", which keeps it apart
    // from the empty string for an unreadable one.
    return std::to_string(files.size()) + "-" + std::to_string(std::hash<std::string>()(strAll));
}
