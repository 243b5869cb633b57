#pragma once
// The engine's integer settings: section "Options" of the engine INI (VMRSEQ.INI in the
// configuration folder). Each setting is read with its default where it is first needed and
// written back by its setter.
// Thread: any thread (the profile layer locks its files).
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/base/Paths.h"
#include "platform/base/Types.h"

// The leading decimal number of nKey, or nDefault when the key is missing or empty.
UINT ReadEngineIniInt(const char* pszKey, int nDefault);
// Writes nValue in decimal; FALSE when the file cannot be written.
BOOL WriteEngineIniInt(const char* pszKey, int nValue);

// The engine INI's file name, for the sections other than "Options".
inline constexpr const char* kEngineIniFile = "VMRSEQ.INI";

// Settings read from the engine INI once a run, where first needed, and kept: later edits of
// the file do not reach them. TSettings reads its values when it is constructed. A run has one
// configuration folder; should the folder change (a test process gives every test its own), the
// settings are read again from the new folder's INI.
// Thread: any thread; m_mutex guards the kept settings and their folder, held for a copy.
template <class TSettings>
class CEngineIniSnapshot
{
public:
    TSettings Get()
    {
        // Asked for every envelope a song makes: the folder's name tells it, without a look at
        // the file system each time.
        std::string folder = GetConfigFolderName();
        std::lock_guard lock(m_mutex);
        if (!m_settings || folder != m_folder) {
            m_settings.emplace();
            m_folder = std::move(folder);
        }
        return *m_settings;
    }
    // Keeps settings in place of those read (a setter that also writes them to the INI).
    void Set(const TSettings& settings)
    {
        std::string folder = GetConfigFolderName();
        std::lock_guard lock(m_mutex);
        m_settings = settings;
        m_folder = std::move(folder);
    }

private:
    std::mutex m_mutex;
    std::string m_folder;                 // the configuration folder m_settings came from
    std::optional<TSettings> m_settings;  // empty until first needed
};
