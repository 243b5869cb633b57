#pragma once
// One remembered folder per kind of file (projects, templates, scripts, layouts, audio ...),
// kept in the registry under "UserPaths" by its value name. A record knows the folder the user
// configured (saved) and the current one (where the next file dialog of that kind opens), and
// never hands out a folder that does not exist: it falls back to the user's home folder, the
// writable stand-in for the program's own folder, which is read-only here.
// Thread: user-interface thread. The application owns the records for the whole run.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CUserPath
{
public:
    // Starts from pDefault's configured folder (the fallback folder without one), then reads
    // the stored value.
    CUserPath(int nTag, const char* pszValueName, const CUserPath* pDefault);

    // The registry value the folder is stored under ("WrkFolder" ...).
    const CString& GetValueName() const { return m_strValueName; }
    const CString& GetFolder() const { return m_strFolder; }
    const CString& GetCurrentFolder() const { return m_strCurrentFolder; }
    // Both folders become the checked text (a file path gives its folder); bSave stores it.
    void SetFolder(const char* pszFolder, BOOL bSave);
    // Where the next dialog opens; not stored.
    void SetCurrentFolder(const char* pszFolder);
    // The current folder, the name and the extension (without its dot) joined.
    CString MakeFilePath(const char* pszFileName, const char* pszExtension) const;

    void Load();
    void Save() const;

private:
    int m_nTag;
    CString m_strValueName;
    CString m_strFolder;
    CString m_strCurrentFolder;
};

// Blanks trimmed and a trailing separator dropped (a root keeps its own); a text naming no
// folder is taken as a file path and reduced to its folder. Whether the result is a folder.
BOOL NormalizeFolder(CString& strFolder);
// The checked text, or the fallback folder when it names no existing folder. Whether the text
// was kept.
BOOL CheckFolder(CString& strFolder);
