#include "platform/base/Paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/base/TextCase.h"

namespace {

std::string GetEnv(const char* pszName)
{
    const char* pszValue = std::getenv(pszName);
    return pszValue ? std::string(pszValue) : std::string();
}

std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string GetHomeFolder()
{
    std::string home = GetEnv("HOME");
    if (!home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* pResult = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &pResult) == 0 && pResult)
        return pResult->pw_dir;
    return "/tmp";
}

bool Exists(const std::string& path)
{
    struct stat info{};
    return lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name equals name ignoring case; the smallest such name when
// several differ only in case, so the choice does not depend on the directory's order.
bool FindEntryNoCase(const std::string& folder, const std::string& name, std::string& found)
{
    DIR* pDir = opendir(folder.empty() ? "." : folder.c_str());
    if (!pDir)
        return false;
    bool bFound = false;
    while (const dirent* pEntry = readdir(pDir)) {
        const std::string_view entry = pEntry->d_name;
        if (!NamesEqualNoCase(entry, name))
            continue;
        if (!bFound || entry < found) {
            found = entry;
            bFound = true;
        }
    }
    closedir(pDir);
    return bFound;
}

// Walks the path one component at a time, taking the exact name when it exists and else a
// name that differs only in case. Once a component exists in no case, the rest is kept.
std::string ResolveCase(const std::string& path)
{
    if (path.empty())
        return path;
    const bool bAbsolute = path.front() == '/';
    const bool bTrailing = path.size() > 1 && path.back() == '/';
    std::string resolved = bAbsolute ? "/" : "";
    bool bResolving = true;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        const std::string folder = resolved;
        if (!resolved.empty() && resolved.back() != '/')
            resolved += '/';
        if (bResolving && component != "." && component != ".." && !Exists(resolved + component)) {
            std::string found;
            if (FindEntryNoCase(folder, component, found))
                component = found;
            else
                bResolving = false;
        }
        resolved += component;
    }
    if (bTrailing && resolved.back() != '/')
        resolved += '/';
    return resolved;
}

bool IsDriveLetter(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// $TONVALE_CONFIG_DIR holds everything when set (each test has one of its own); else the XDG
// base folder named by the variable, or its default below the home folder, with tonvale in it.
std::string UserFolderName(const char* pszXdgVariable, const char* pszDefault)
{
    std::string folder = GetEnv("TONVALE_CONFIG_DIR");
    if (folder.empty()) {
        const std::string xdg = GetEnv(pszXdgVariable);
        folder = (xdg.empty() ? GetHomeFolder() + pszDefault : xdg) + "/tonvale";
    }
    return StripTrailingSlashes(folder);
}

std::string MadeFolder(std::string folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

} // namespace

std::string GetConfigFolder()
{
    return MadeFolder(GetConfigFolderName());
}

std::string GetUserDataFolder()
{
    return MadeFolder(UserFolderName("XDG_DATA_HOME", "/.local/share"));
}

std::string GetCacheFolder()
{
    return MadeFolder(UserFolderName("XDG_CACHE_HOME", "/.cache"));
}

bool ConfigFolderExists()
{
    std::error_code ignored;
    return std::filesystem::is_directory(GetConfigFolderName(), ignored);
}

std::string GetConfigFolderName()
{
    return UserFolderName("XDG_CONFIG_HOME", "/.config");
}

namespace {

// The folder given by the environment variable, else the installed one (a path from the
// executable's prefix) when it exists, else the build's own.
std::string InstalledOrBuildFolder(const char* pszVariable, const std::filesystem::path& fromPrefix,
                                   const char* pszBuildFolder)
{
    const std::string fromEnv = GetEnv(pszVariable);
    if (!fromEnv.empty())
        return StripTrailingSlashes(fromEnv);
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / fromPrefix;
        if (std::filesystem::is_directory(installed, error))
            return installed.string();
    }
    return pszBuildFolder;
}

} // namespace

std::string GetDataFolder()
{
    return InstalledOrBuildFolder("TONVALE_DATA_DIR", std::filesystem::path("share") / "tonvale", ZK_SOURCE_DATA_DIR);
}

std::string GetModuleFolder()
{
    return InstalledOrBuildFolder("TONVALE_MODULE_DIR", std::filesystem::path("lib") / "tonvale", ZK_BUILD_MODULE_DIR);
}

std::string GetWindowsDriveRoot()
{
    const std::string fromEnv = GetEnv("TONVALE_DRIVES_DIR");
    if (!fromEnv.empty())
        return StripTrailingSlashes(fromEnv);
    return GetConfigFolder() + "/drives";
}

std::string MapWindowsPath(std::string_view path)
{
    std::string local(path);
    for (char& ch : local) {
        if (ch == '\\')
            ch = '/';
    }
    if (local.size() >= 2 && local[1] == ':' && IsDriveLetter(local[0])) {
        const char letter = static_cast<char>(local[0] | 0x20);
        size_t rest = 2;
        while (rest < local.size() && local[rest] == '/')
            ++rest;
        std::string mapped = GetWindowsDriveRoot() + "/" + letter;
        if (rest < local.size())
            mapped += "/" + local.substr(rest);
        else if (rest > 2)
            mapped += "/";
        local = std::move(mapped);
    } else if (local.starts_with("//")) {
        return local;
    }
    return ResolveCase(local);
}

std::string GetConfigFilePath(std::string_view strName)
{
    return ResolveCase(GetConfigFolder() + "/" + std::string(strName));
}

int FindFileExtension(std::string_view path)
{
    const std::size_t nDot = path.find_last_of('.');
    const std::size_t nSlash = path.find_last_of("/\\");
    if (nDot == std::string_view::npos || (nSlash != std::string_view::npos && nDot < nSlash))
        return -1;
    return static_cast<int>(nDot);
}
