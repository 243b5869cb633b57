#include "plugins/PlugInChecks.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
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

std::string StampText(long long llSize, const struct timespec& modified)
{
    return std::to_string(llSize) + ":" + std::to_string(modified.tv_sec) + "." + std::to_string(modified.tv_nsec);
}

// The running program's file: a rebuilt host may judge an effect otherwise.
std::string ProgramStamp()
{
    struct stat st = {};
    return stat("/proc/self/exe", &st) == 0 ? StampText(st.st_size, st.st_mtim) : std::string();
}

std::string ClassKey(const CLSID& clsid)
{
    return std::string(kChecksKey) + "\\" + GuidToString(clsid);
}

} // namespace

CPlugInChecks::CPlugInChecks()
{
    const std::string strProgram = ProgramStamp();
    CString strStored;
    CRegKeyBase(GetVersionedRootPath(), kChecksKey, FALSE, kHiveCurrentUser).GetString(kProgramValue, "", strStored);
    if (strProgram == strStored.c_str())
        return;
    CRegKeyBase root(GetVersionedRootPath(), nullptr, TRUE, kHiveCurrentUser);
    if (root.GetKey())
        RegDeleteTree(root.GetKey(), kChecksKey);
    CRegKeyBase(GetVersionedRootPath(), kChecksKey, TRUE, kHiveCurrentUser).SetString(kProgramValue, strProgram.c_str());
}

HRESULT CPlugInChecks::Check(const CLSID& clsid, const std::string& strStamp, const PFNCHECK& check)
{
    if (strStamp.empty())
        return check(clsid);
    const std::string strKey = ClassKey(clsid);
    {
        const CRegKeyBase stored(GetVersionedRootPath(), strKey.c_str(), FALSE, kHiveCurrentUser);
        CString strStored;
        stored.GetString(kStampValue, "", strStored);
        if (stored.GetKey() && strStamp == strStored.c_str())
            return stored.GetInt(kRunningValue, 0) != 0 ? E_ABORT : static_cast<HRESULT>(stored.GetInt(kResultValue, E_FAIL));
    }
    CRegKeyBase record(GetVersionedRootPath(), strKey.c_str(), TRUE, kHiveCurrentUser);
    record.SetString(kStampValue, strStamp.c_str());
    record.SetInt(kRunningValue, 1);
    // On disk before the effect runs: the mark must outlive a check that ends the process.
    RegFlushKey(HKEY_CURRENT_USER);
    const HRESULT hr = check(clsid);
    record.SetInt(kResultValue, static_cast<int>(hr));
    record.DeleteValue(kRunningValue);
    return hr;
}

std::string CPlugInChecks::StampFolder(const std::string& strFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(strFolder, error), end; !error && it != end; it.increment(error)) {
        struct stat st = {};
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
    return std::to_string(files.size()) + "-" + std::to_string(std::hash<std::string>()(strAll));
}
