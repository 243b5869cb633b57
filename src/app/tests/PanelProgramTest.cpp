// The panels as the program installs them: the screen's text metrics, the program's texts in a
// panel built on tracks, widgets through the clipboard, and keystroke macros typed into the
// program's own focus window.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "app/ProgramInstall.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelDisplay.h"
#include "panels/PanelSystemHooks.h"
#include "panels/PanelorixHost.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "panels/ui/PanelClipboard.h"
#include "platform/base/VirtualKeys.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/UiTesting.h"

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
};

class PanelProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        InstallProgram();
        m_pSeq = CSeq::Create();
        CTrack::Create(m_pSeq, 0);
    }
    void TearDown() override
    {
        CSeq::Destroy(m_pSeq);
        SetPanelTextMetrics(nullptr);
        PumpUiEvents();
    }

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
    EXPECT_STREQ("Track1Volume", pCluster->GetChild(4)->GetValueSourceText());
}

TEST_F(PanelProgramTest, WidgetsCopiedToTheClipboardPasteBack)
{
    CPanel panel(m_pSeq);
    ASSERT_TRUE(panel.BuildTrackPanel({0}));
    panel.ToggleSelect(panel.GetRoot()->GetChild(0));
    ASSERT_TRUE(CPanelClipboard::CopySelection(panel, nullptr));
    ASSERT_TRUE(CPanelClipboard::Paste(panel, nullptr));
    ASSERT_EQ(2, panel.GetRoot()->GetChildCount());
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
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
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
    wnd.m_log.clear();

    CPanel hosted(m_pSeq, &m_host);
    CWidget* pHosted = CreateWidget(kControlSlider, &hosted, hosted.GetRoot());
    pHosted->GetControl()->SetRange(0, 127, 0, FALSE);
    pHosted->SetPortText("0");
    pHosted->Invalidate();
    pHosted->GetAction1().SetAction(kActionKeystrokes, nullptr, "{+Shift}{Tab}{-Shift}x", nullptr, 0, 0);
    pHosted->SetValue(1, TRUE, nullptr, FALSE);
    EXPECT_TRUE(wnd.m_log.empty()) << "posted, not sent";
    EXPECT_TRUE(GetKeyState(VK_SHIFT) >= 0) << "Shift released again";
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::string>{"down 16", "down 9", "up 9", "up 16", "char 120"}), wnd.m_log);
    wnd.DestroyWindow();
}

}   // namespace
