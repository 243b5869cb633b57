#include "engine/EngineIni.h"

#include <string>

#include "platform/base/Profile.h"

namespace {

constexpr const char* kOptions = "Options";

}   // namespace

UINT ReadEngineIniInt(const char* pszKey, int nDefault)
{
    return GetPrivateProfileInt(kOptions, pszKey, nDefault, kEngineIniFile);
}

BOOL WriteEngineIniInt(const char* pszKey, int nValue)
{
    return WritePrivateProfileString(kOptions, pszKey, std::to_string(nValue).c_str(), kEngineIniFile);
}
