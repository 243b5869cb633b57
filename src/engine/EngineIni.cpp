/*
 * Passes integer settings to and from one section of the engine INI, and keeps the counter by
 * which CEngineIniSnapshot notices that its kept settings are out of date.
 */
#include "engine/EngineIni.h"

#include <atomic>
#include <string>

#include "platform/base/PerTestReset.h"
#include "platform/base/Profile.h"

namespace {

constexpr const char* kOptions = "Options";

std::atomic<unsigned> g_nGeneration{0};

// The test runner calls it after it gave the next test a fresh configuration folder.
void StartGeneration()
{
    g_nGeneration.fetch_add(1, std::memory_order_relaxed);
}

// The comma expression registers StartGeneration during static initialisation; the constant exists
// only to make that call happen.
const bool g_bGenerationResetAdded = (AddPerTestReset(&StartGeneration), true);

}   // namespace

UINT ReadEngineIniInt(const char* pszKey, int nDefault)
{
    return GetPrivateProfileInt(kOptions, pszKey, nDefault, kEngineIniFile);
}

BOOL WriteEngineIniInt(const char* pszKey, int nValue)
{
    return WritePrivateProfileString(kOptions, pszKey, std::to_string(nValue).c_str(), kEngineIniFile);
}

unsigned GetEngineIniGeneration()
{
    return g_nGeneration.load(std::memory_order_relaxed);
}
