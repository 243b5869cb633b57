#pragma once
// The clean-disk dialog: finds the files of the engine's wave-file folder that no project or
// template on the local disks refers to any more, plays them, and deletes the chosen ones
// through the engine. Before a search the open projects are saved (when the user agrees) and,
// after a warning, every undo history and the song clipboard are emptied, so that audio only
// they kept counts as unused.
// Thread: user-interface thread; made on the stack and run modally.
#include <memory>
#include <vector>

#include "audio/UnusedAudioSearch.h"
#include "platform/audioengine/AudPreviewPlayer.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

class CPercentDoneDlg;

class CCleanAudioDiskDlg : public CGenDialog, private IUnusedAudioSearchReport
{
public:
    explicit CCleanAudioDiskDlg(CWnd* pParent = nullptr);
    ~CCleanAudioDiskDlg() override;

    BOOL OnInitDialog() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The player Play listens with, made on its first use: the configured output.
    virtual std::unique_ptr<CAudPreviewPlayer> MakePreviewPlayer();
    // Where the search looks for projects: the local disks, less as many as the setting
    // "DriveScanStart" of section "CleanAudioDisk" says (default 0).
    virtual std::vector<CString> GetSearchRoots();

private:
    void OnFind();
    void OnPlay();
    void OnDelete();
    void OnDeleteAll();
    // The preview ended: the player closes and the buttons come back.
    void EndPreview();
    // Play, Delete and Delete all.
    void EnableFileButtons(bool bEnable);
    // Find, Delete and Delete all while a file plays.
    void EnableWhilePlaying(bool bEnable);
    // Deletes the list's entry nIndex through the engine; FALSE, after saying so, on failure.
    BOOL DeleteEntry(int nIndex);
    CListBox* List() { return &m_list; }

    BOOL OnFolder(const char* pszFolder) override;
    void OnCannotOpen(const char* pszPath) override;
    void OnUnreadable(const char* pszPath) override;

    CListBox m_list;    // the template's list, subclassed when the dialog starts
    std::unique_ptr<CAudPreviewPlayer> m_pPlayer;
    CPercentDoneDlg* m_pProgress = nullptr;     // while a search runs
    int m_nRoot = 0;
    int m_nRoots = 0;
};

// The main frame's command: runs the dialog; TRUE when it ended with OK.
BOOL RunCleanAudioDiskDialog();
