#pragma once
// The quick start a plain start offers: open a project, open one of the recent projects, start a
// new one, or read the getting-started help. Each choice closes the dialog and posts its command
// to the main window, which carries it out once the dialog is gone. The recent projects come
// from the application (CBaseApp::GetRecentFileNames). The check box says whether the dialog
// shows at the next start; the caller reads it after the dialog closes and stores it.
// Thread: user-interface thread.
#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "uikit/ui/GenDialog.h"

// Posted to the main window to open a project: lParam is its path (LPCTSTR), kept valid until
// the next quick start posts one.
constexpr UINT WM_OPEN_PROJECT_FILE = 0x8071;
// Posted to the main window to show the help page whose context is lParam.
constexpr UINT WM_COMMANDHELP = 0x0365;

class CQuickStartDlg : public CGenDialog
{
public:
    // nTitleId names a string shown before the dialog's own title (none when no string has
    // that id); nNewCommand starts a new project; dwHelpContext is the getting-started page.
    CQuickStartDlg(UINT nTitleId, UINT nNewCommand, DWORD dwHelpContext, CWnd* pParent = nullptr);
    ~CQuickStartDlg() override;

    BOOL OnInitDialog() override;
    int GetShowAtStartup() const { return m_nShowAtStartup; }
    void SetShowAtStartup(int nShow) { m_nShowAtStartup = nShow; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    class CPictureButton;
    static void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_nTitleId;
    UINT m_nNewCommand;
    DWORD m_dwHelpContext;
    int m_nShowAtStartup = 1;
    std::vector<CString> m_recentPaths;         // in the order of the combo box
    std::vector<std::unique_ptr<CPictureButton>> m_buttons;
};
