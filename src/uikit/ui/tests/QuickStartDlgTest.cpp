/*
 * Runs the quick start dialog modally and checks what it shows, how it closes and what it sends to
 * the main window. The steps are queued before DoModal, which runs them in its loop. The choices
 * reach the main window as posted messages, so the tests pump the queue after the dialog has
 * closed and then read the window's record. The recent files come from an application object whose
 * list a test fills before it opens the dialog.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/QuickStartDlg.h"
#include "uikit/ui/resources.h"

namespace {

constexpr UINT kTitleId = 59001;
constexpr UINT kNewCommand = 32947;
constexpr DWORD kHelpContext = 98870;

class CRecentFilesApp : public CBaseApp
{
public:
    std::vector<CRecentFileName> GetRecentFileNames(const CString&) const override { return m_recent; }
    std::vector<CRecentFileName> m_recent;
};

// Keeps what is posted to it: the message, wParam and, for the project message, the path.
class CMainWindow : public CWnd
{
public:
    struct CPosted
    {
        UINT message;
        WPARAM wParam;
        // The path is copied while the message is being handled, so the record does not depend on
        // how long the sender's buffer lives.
        std::string strText;
        LPARAM lParam;
    };
    std::vector<CPosted> m_posted;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // These three messages are recorded and answered with 0 here; the others go on to the base
        // class.
        if (message == WM_COMMAND || message == WM_COMMANDHELP || message == WM_OPEN_PROJECT_FILE) {
            // A null pointer counts as no text. When there is a path, lParam is stored as 0,
            // because the address itself could not be compared with an expected value.
            const bool bText = message == WM_OPEN_PROJECT_FILE && lParam;
            m_posted.push_back({message, wParam, bText ? reinterpret_cast<LPCTSTR>(lParam) : "", bText ? 0 : lParam});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class QuickStartDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        // Being static, the table stays valid after SetUp returns.
        static const CStringResource kTitle[] = {{kTitleId, "Tonvale"}};
        GetResources().RegisterStrings("quick start test", kTitle);
        ASSERT_TRUE(m_main.Create(nullptr, "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        m_app.m_pMainWnd = &m_main;
    }
    void TearDown() override
    {
        // Cleared before the window is destroyed, so the application does not point to a dead
        // window.
        m_app.m_pMainWnd = nullptr;
        m_main.DestroyWindow();
    }

    CRecentFilesApp m_app;
    CMainWindow m_main;
};

} // namespace

TEST_F(QuickStartDlg, WithoutRecentFilesTheRecentChoiceIsOffAndCloseKeepsTheCheckBox)
{
    CQuickStartDlg dlg(kTitleId, kNewCommand, kHelpContext);
    RunStepsInLoop({[&] {
        CString strTitle;
        dlg.GetWindowText(strTitle);
        // The registered string goes in front of the dialog's own title, with a space between
        // them.
        EXPECT_EQ("Tonvale Быстрый старт", strTitle.str());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_QS_RECENT)->IsWindowEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_QS_RECENT_LIST)->IsWindowEnabled());
        // An empty list has no row to select, so the combo box reports CB_ERR.
        EXPECT_EQ(CB_ERR, static_cast<CComboBox*>(dlg.GetDlgItem(IDC_QS_RECENT_LIST))->GetCurSel());
        EXPECT_TRUE(dlg.GetDlgItem(IDC_QS_OPEN)->IsWindowEnabled());
        // The box starts out checked: this one click clears it, which is why 0 is expected after
        // OK.
        Click(dlg.GetDlgItem(IDC_QS_SHOW_AT_STARTUP));
        Click(dlg.GetDlgItem(IDOK));
    }});
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, dlg.GetShowAtStartup());
    // Gives a wrongly posted message the chance to arrive; without it the empty record would prove
    // nothing.
    PumpUiEvents();
    EXPECT_TRUE(m_main.m_posted.empty());

    // A title id without a string leaves the dialog's own title.
    CQuickStartDlg plain(kTitleId + 1, kNewCommand, kHelpContext);
    RunStepsInLoop({[&] {
        CString strTitle;
        plain.GetWindowText(strTitle);
        EXPECT_EQ("Быстрый старт", strTitle.str());
        Click(plain.GetDlgItem(IDOK));
    }});
    EXPECT_EQ(IDOK, plain.DoModal());
}

TEST_F(QuickStartDlg, EachChoiceClosesTheDialogAndPostsItsCommandToTheMainWindow)
{
    m_app.m_recent = {{"/songs/First.wrk", "First.wrk"}, {"/songs/old/Second.wrk", "old/Second.wrk"}};
    struct CChoiceCase
    {
        int nButton;
        UINT message;
        WPARAM wParam;
        const char* pszPath;
        LPARAM lParam;
    };
    // The command id sits in the low word of wParam and 1 in the high word, so 32947 is expected
    // as 65536 + 32947 = 98483. The recent file is checked by its path and the help request by the
    // context in lParam.
    const CChoiceCase kCases[] = {
        {IDC_QS_NEW, WM_COMMAND, MAKEWPARAM(static_cast<int>(kNewCommand), 1), "", 0},
        {IDC_QS_OPEN, WM_COMMAND, MAKEWPARAM(57601, 1), "", 0},
        {IDC_QS_RECENT, WM_OPEN_PROJECT_FILE, 0, "/songs/old/Second.wrk", 0},
        {IDC_QS_HELP, WM_COMMANDHELP, 0, "", static_cast<LPARAM>(kHelpContext)},
    };
    for (const CChoiceCase& c : kCases) {
        SCOPED_TRACE(c.nButton);
        // The window is shared by all the cases, so its record is emptied for the count of one
        // below to hold.
        m_main.m_posted.clear();
        CQuickStartDlg dlg(kTitleId, kNewCommand, kHelpContext);
        RunStepsInLoop({[&] {
            auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_QS_RECENT_LIST));
            ASSERT_EQ(2, pCombo->GetCount());
            EXPECT_EQ(0, pCombo->GetCurSel());
            CString strName;
            pCombo->GetLBText(1, strName);
            EXPECT_EQ("old/Second.wrk", strName.str());
            // Moves off the preselected first row, so that the posted path must follow the
            // selection. The list shows "old/Second.wrk", but the full path is what gets posted.
            pCombo->SetCurSel(1);
            Click(dlg.GetDlgItem(c.nButton));
        }});
        // The choice button closes the dialog with IDOK by itself; no step presses OK.
        EXPECT_EQ(IDOK, dlg.DoModal());
        PumpUiEvents();
        ASSERT_EQ(1u, m_main.m_posted.size());
        EXPECT_EQ(c.message, m_main.m_posted[0].message);
        EXPECT_EQ(c.wParam, m_main.m_posted[0].wParam);
        EXPECT_EQ(c.pszPath, m_main.m_posted[0].strText);
        EXPECT_EQ(c.lParam, m_main.m_posted[0].lParam);
    }
}

// The buttons show the pictures their texts name.
TEST_F(QuickStartDlg, TheButtonsDrawTheirPictures)
{
    CQuickStartDlg dlg(kTitleId, kNewCommand, kHelpContext);
    RunStepsInLoop({[&] {
        CWnd* pHelp = dlg.GetDlgItem(IDC_QS_HELP);
        CString strName;
        pHelp->GetWindowText(strName);
        EXPECT_EQ("QS_HELP", strName.str());
        pHelp->Invalidate();
        // Forces the repaint now, since Invalidate only marks the area and the pixel is read
        // straight afterwards.
        pHelp->UpdateWindow();
        CRect rc;
        pHelp->GetClientRect(&rc);
        CClientDC dc(pHelp);
        // The middle of the help picture is its blue disc, not the button face.
        EXPECT_NE(GetSysColor(COLOR_BTNFACE), dc.GetPixel(rc.Width() / 2 - 10, rc.Height() / 2));
        Click(dlg.GetDlgItem(IDOK));
    }});
    EXPECT_EQ(IDOK, dlg.DoModal());
}
