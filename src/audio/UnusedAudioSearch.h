#pragma once
// The files of the engine's wave-file folder that no project or template on the local disks
// refers to: what the clean-disk dialog offers to delete. Project files (*.wrk) and templates
// (*.tpl, skipped silently unless they are work files) are found under every search root, each
// walked without following links or leaving the root's file system; the audio files each
// names are read through the work file's audio index. Paths are compared ignoring case, so
// files whose paths differ only in case count as one, but each is kept as the file system
// spells it, since that is the only spelling that deletes it.
// Thread: user-interface thread (the search runs there, reporting each folder it enters).
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

// What the search tells the user while it runs.
class IUnusedAudioSearchReport
{
public:
    // The search enters pszFolder; FALSE cancels it.
    virtual BOOL OnFolder(const char* pszFolder) = 0;
    // A project file that cannot be opened: the search ends with nothing found.
    virtual void OnCannotOpen(const char* pszPath) = 0;
    // A work file whose audio cannot be read: its audio may then be listed.
    virtual void OnUnreadable(const char* pszPath) = 0;

protected:
    ~IUnusedAudioSearchReport() = default;
};

// The search roots: the mount points of the local disk file systems in the system's mount
// table (network and pseudo file systems left out), without the first nSkip.
std::vector<CString> GetLocalSearchRoots(int nSkip);

class CUnusedAudioSearch
{
public:
    // strActiveProject: the active project's file, whose saved paths count as used too.
    CUnusedAudioSearch(std::vector<CString> roots, CString strActiveProject, IUnusedAudioSearchReport& report);

    // The unused files of pszWaveFolder (non-empty files only), sorted ignoring case. FALSE,
    // unused empty, when the search was cancelled or a project file could not be opened.
    BOOL Run(const char* pszWaveFolder, std::vector<CString>& unused);

private:
    // FALSE aborts the search.
    BOOL SearchTree(const CString& strRoot);
    BOOL ReadProjectFile(const CString& strPath, bool bTemplate);

    std::vector<CString> m_roots;
    CString m_strActiveProject;
    IUnusedAudioSearchReport& m_report;
    std::vector<CString> m_used;   // lower case
};
