#pragma once
// The engine's integer settings: section "Options" of the engine INI (VMRSEQ.INI in the
// configuration folder). Each setting is read with its default where it is first needed and
// written back by its setter.
// Thread: any thread (the profile layer locks its files).
#include <mutex>
#include <optional>

#include "platform/base/Types.h"

// The leading decimal number of nKey, or nDefault when the key is missing or empty.
UINT ReadEngineIniInt(const char* pszKey, int nDefault);
// Writes nValue in decimal; FALSE when the file cannot be written.
BOOL WriteEngineIniInt(const char* pszKey, int nValue);

// The engine INI's file name, for the sections other than "Options".
inline constexpr const char* kEngineIniFile = "VMRSEQ.INI";

// Counts the fresh configuration folders the test runner gave its tests (0 for a whole run of
// the program, which has one folder): settings kept at another count are read again.
unsigned GetEngineIniGeneration();

// Settings read from the engine INI once a run, where first needed, and kept: later edits of
// the file do not reach them. TSettings reads its values when it is constructed. A test process
// gives every test a folder of its own, and the settings are read again from its INI.
// Thread: any thread; m_mutex guards the kept settings and their generation, held for a copy.
template <class TSettings>
class CEngineIniSnapshot
{
public:
    TSettings Get()
    {
        // Asked for every envelope a song makes: a counter, not the folder's name, tells
        // whether the kept settings still hold.
        const unsigned nGeneration = GetEngineIniGeneration();
        std::lock_guard lock(m_mutex);
        if (!m_settings || nGeneration != m_nGeneration) {
            m_settings.emplace();
            m_nGeneration = nGeneration;
        }
        return *m_settings;
    }
    // Keeps settings in place of those read (a setter that also writes them to the INI).
    void Set(const TSettings& settings)
    {
        const unsigned nGeneration = GetEngineIniGeneration();
        std::lock_guard lock(m_mutex);
        m_settings = settings;
        m_nGeneration = nGeneration;
    }

private:
    std::mutex m_mutex;
    unsigned m_nGeneration = 0;           // the generation m_settings were read in
    std::optional<TSettings> m_settings;  // empty until first needed
};
