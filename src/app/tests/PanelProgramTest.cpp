// The panels as the program installs them: the screen's text metrics, the program's texts in a
// panel built on tracks, widgets through the clipboard, keystroke macros typed into the
// program's own focus window, and the save flow and the undo history with the program's
// dialogs and clipboard.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

#include <unistd.h>

#include <filesystem>

#include "app/ProgramInstall.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelDisplay.h"
#include "panels/PanelSystemHooks.h"
#include "panels/PanelUndoActions.h"
#include "panels/PanelUndoHistory.h"
#include "panels/PanelorixHost.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "panels/ui/PanelClipboard.h"
#include "panels/ui/PanelDialogKit.h"
#include "panels/ui/PanelDialogResources.h"
#include "platform/base/VirtualKeys.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

// A panel view's host as far as keystroke macros ask it: the hardware mode (none attached).
class CHardwareModeHost final : public IPanelorixHostApp
{
public:
    void TrackChanged(int) override {}
    void TitleChanged() override {}
    void RestoreView() override {}
    int GetCurrentTrack() override { return 1; }
    int IsTrackUsable(int) override { return 1; }
    void SetDocumentModified() override {}
    std::string GetPendingPanelName() override { return {}; }
    std::string GetPanelFolder() override { return m_strPanelFolder; }
    int GetMaxPanelUndoSteps() override { return 128; }
    int GetBaseOctave() override { return 0; }
    int GetShowWidgetBitmaps() override { return 1; }
    int IsPlaying() override { return 0; }
    int IsRecording() override { return 0; }
    void SetPanelRecording(int) override {}
    void RecordTakes(CWidgetTakes&) override {}
    void RunCommand(UINT) override {}
    int RunScript(const char*, const char*, int*) override { return 0; }
    int GetHardwareMode() override { return 0; }
    void SendHardwareCommand(const char*, int) override {}

    // Empty until a test sets it; the save test points it at a temporary folder, which
    // GetPanelFolder() then hands out.
    std::string m_strPanelFolder;
};

class PanelProgramTest : public ::testing::Test
{
protected:
    // The song gets one track, and the tests' BuildTrackPanel({0}) calls mean that one.
    void SetUp() override
    {
        InitUiForTesting();
        InstallProgram();
        m_pSeq = CSeq::Create();
        CTrack::Create(m_pSeq, 0);
    }
    // The panels are locals of the test bodies, so they are gone before the song they were built
    // on is destroyed here. A panel kept as a fixture member would outlive its song.
    void TearDown() override
    {
        CSeq::Destroy(m_pSeq);
        SetPanelTextMetrics(nullptr);
        PumpUiEvents();
    }

    // Owned by the fixture from SetUp() to TearDown(); the panels get it as a plain pointer.
    CSeq* m_pSeq = nullptr;
    CHardwareModeHost m_host;
};

TEST_F(PanelProgramTest, ATrackPanelIsLaidOutWithTheScreensMetricsAndTheProgramsTexts)
{
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().height(),
              GetPanelTextMetrics().GetScreenHeight());
    CPanel panel(m_pSeq);
    ASSERT_TRUE(panel.BuildTrackPanel({0}));
    auto* pCluster = static_cast<CWCluster*>(panel.GetRoot()->GetChild(0));
    ASSERT_NE(nullptr, pCluster);
    EXPECT_EQ("Track 1", pCluster->GetCaption());
    ASSERT_EQ(5, pCluster->GetChildCount());
    EXPECT_EQ("Mute", pCluster->GetChild(0)->GetCaption());
    // Tracks are passed counting from 0 but shown counting from 1: track 0 gives the caption
    // "Track 1" and the source "Track1Volume". Index 4 is the last of the five children.
    EXPECT_STREQ("Track1Volume", pCluster->GetChild(4)->GetValueSourceText());
}

TEST_F(PanelProgramTest, WidgetsCopiedToTheClipboardPasteBack)
{
    CPanel panel(m_pSeq);
    ASSERT_TRUE(panel.BuildTrackPanel({0}));
    // Selecting the cluster alone is enough: its children travel with it, as the count of five
    // after the paste shows.
    panel.ToggleSelect(panel.GetRoot()->GetChild(0));
    ASSERT_TRUE(CPanelClipboard::CopySelection(panel, nullptr));
    ASSERT_TRUE(CPanelClipboard::Paste(panel, nullptr));
    ASSERT_EQ(2, panel.GetRoot()->GetChildCount());
    // The copy is found through the selection, so this relies on the paste leaving the new cluster
    // selected in place of the original.
    auto* pPasted = static_cast<CWCluster*>(panel.GetSelectedAt(0));
    EXPECT_EQ(5, pPasted->GetChildCount());
    EXPECT_EQ("Mute", pPasted->GetChild(0)->GetCaption());
}

// A window that keeps the key and character messages it receives, as "down 16", "up 9",
// "char 97".
class CKeyLogWnd final : public CWnd
{
public:
    std::vector<std::string> m_log;

protected:
    // Logs a message before the base class handles it, so the log keeps the order of arrival. The
    // WM_SYS variants, which Windows uses while Alt is held, are logged like the plain ones.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // For the key messages this is a virtual key code, for WM_CHAR a character code, so the
        // prefix is needed to tell them apart.
        const std::string strKey = std::to_string(wParam);
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
            m_log.push_back("down " + strKey);
        else if (message == WM_KEYUP || message == WM_SYSKEYUP)
            m_log.push_back("up " + strKey);
        else if (message == WM_CHAR)
            m_log.push_back("char " + strKey);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(PanelProgramTest, AKeystrokeMacroTypesIntoTheFocusWindowInOrder)
{
    const CPanelSystemHooks& hooks = GetPanelSystemHooks();
    ASSERT_TRUE(hooks.pfnKeyEvent && hooks.pfnTypeCharacter && hooks.pfnBeep);
    CKeyLogWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "keys", WS_POPUP | WS_VISIBLE, CRect(40, 30, 240, 130), nullptr, 0));
    wnd.SetFocus();
    PumpUiEvents();
    // Whatever arrived while the window was shown and focused is dropped, so that the log holds
    // the macro's messages alone.
    wnd.m_log.clear();

    CPanel hosted(m_pSeq, &m_host);
    CWidget* pHosted = CreateWidget(kControlSlider, &hosted, hosted.GetRoot());
    pHosted->GetControl()->SetRange(0, 127, 0, FALSE);
    pHosted->SetPortText("0");
    pHosted->Invalidate();
    // {+Shift} presses the key and holds it, {Tab} presses and releases, {-Shift} lets go, and the
    // bare x is typed as a character.
    pHosted->GetAction1().SetAction(kActionKeystrokes, nullptr, "{+Shift}{Tab}{-Shift}x", nullptr, 0, 0);
    pHosted->SetValue(1, TRUE, nullptr, FALSE);
    EXPECT_TRUE(wnd.m_log.empty()) << "posted, not sent";
    // GetKeyState() sets the high bit of its SHORT while a key is down, which makes it negative;
    // zero or more means up.
    EXPECT_TRUE(GetKeyState(VK_SHIFT) >= 0) << "Shift released again";
    PumpUiEvents();
    // 16 is VK_SHIFT and 9 is VK_TAB. The x arrives as a single character message, 120, with no
    // key down or up around it.
    EXPECT_EQ((std::vector<std::string>{"down 16", "down 9", "up 9", "up 16", "char 120"}), wnd.m_log);
    wnd.DestroyWindow();
}

}   // namespace

// Saving a locked panel asks for the author's password, then for the name, in the program's
// dialogs, and writes the panel file into the host's panel folder.
TEST_F(PanelProgramTest, SavingALockedPanelAsksThePasswordAndTheName)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("panel-program-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    m_host.m_strPanelFolder = folder.string();
    CPanel panel(m_pSeq, &m_host);
    ASSERT_TRUE(panel.BuildTrackPanel({0}));
    panel.SetPassword("Key");
    panel.SetUnlocked(FALSE);
    // Makes a step that fills in the open dialog and presses OK. The password and the name go into
    // the same control id, so one helper serves both dialogs. The step keeps only the pointer to
    // the text, so pass string literals or text that outlives the loop.
    auto answer = [](const char* pszName) {
        return [=] {
            CPanelDialog* pDlg = GetOpenPanelDialog();
            ASSERT_NE(nullptr, pDlg);
            pDlg->SetDlgItemText(IDC_PANEL_NAME, pszName);
            Click(pDlg->GetDlgItem(IDOK));
        };
    };
    // The steps are set up before SaveAs(), which does not return until its dialogs are answered.
    // The empty step stands between the two answers, as the second belongs to the next dialog.
    // "kEY" is accepted for "Key", so the password check ignores case.
    RunStepsInLoop({answer("kEY"), [] {}, answer("Desk")});
    EXPECT_TRUE(panel.SaveAs());
    // The name is typed without an extension; saving adds it.
    EXPECT_TRUE(std::filesystem::exists(folder / "Desk.ZentrickPanelorix"));
    std::filesystem::remove_all(folder);
}

// Redoing a cut puts the widgets on the clipboard again.
TEST_F(PanelProgramTest, ARedoneCutReachesTheClipboard)
{
    CPanel panel(m_pSeq);
    ASSERT_TRUE(panel.BuildTrackPanel({0}));
    panel.ToggleSelect(panel.GetRoot()->GetChild(0));
    // Declared after the panel, so it is destroyed first, while the panel its actions point to
    // still exists.
    CPanelUndoHistory history;
    // The action brackets the cut: it is created while the cluster is still in the panel and
    // completed once it is gone.
    auto* pCut = new CPanelUndoCut(&panel);
    ASSERT_TRUE(CPanelClipboard::CutSelection(panel, nullptr));
    pCut->Complete();
    // The test does not delete the action; from here on it belongs to the history.
    history.Add(pCut);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(1, panel.GetRoot()->GetChildCount());
    // The first cut already filled the clipboard. Emptying it here means that what can be pasted
    // at the end was put there by the redo.
    QGuiApplication::clipboard()->clear();
    ASSERT_FALSE(CPanelClipboard::CanPaste());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(0, panel.GetRoot()->GetChildCount());
    EXPECT_TRUE(CPanelClipboard::CanPaste());
}
