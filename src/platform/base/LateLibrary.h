#pragma once
// A shared module of ours that the program loads the first time a command needs it, so that
// the large libraries the module links (FFmpeg's codecs, aubio) cost nothing when the program
// starts and a machine without them still runs everything else. Each module exports one
// function, ZkLateLibraryEntry, that returns the object its callers reach it through (an
// interface declared in the module's header on the program's side), so calls stay typed.
// Modules are opened by full path from the module folder (GetModuleFolder in Paths.h), never by
// a bare name that the library search path could redirect.
// When a module does not load, the user is told once, by a message box naming the library and
// what it is needed for; the caller gets null and fails as it does for an unreadable file.
// Thread: any; the first caller loads, callers meanwhile wait for it.
#include <mutex>
#include <string>

class CLateLibrary
{
public:
    // pszModule: the module's file name; pszLibrary: the outside library as the user knows it;
    // the two texts: what it is needed for, in the interface's two languages.
    CLateLibrary(const char* pszModule, const char* pszLibrary, const char* pszNeededForRussian,
                 const char* pszNeededForEnglish);
    ~CLateLibrary();
    CLateLibrary(const CLateLibrary&) = delete;
    CLateLibrary& operator=(const CLateLibrary&) = delete;

    // The module's entry object; null when the module or a library it needs does not load.
    void* GetEntry();
    // The message the user was shown; empty while nothing failed.
    std::string GetMessage() const;

private:
    friend struct CLateLibraryReset;
    void Load();     // caller holds m_mutex
    void Forget();   // the next GetEntry looks again

    const char* m_pszModule;
    const char* m_pszLibrary;
    const char* m_pszNeededForRussian;
    const char* m_pszNeededForEnglish;
    // Guards the fields below, held for the whole load so that a second caller finds it done.
    mutable std::mutex m_mutex;
    bool m_bTried = false;
    void* m_pEntry = nullptr;
    std::string m_strMessage;
};
