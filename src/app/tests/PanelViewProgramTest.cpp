// A panel opened on the song in the program as main() installs it: the command builds the
// track panel in its window, with the skins drawn, and the mouse plays its controls.
#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <string>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "model/Seq.h"
#include "panels/Cluster.h"
#include "panels/Controls.h"
#include "panels/Panel.h"
#include "panels/Widget.h"
#include "panels/ui/PanelView.h"
#include "panels/ui/PanelWnd.h"
#include "platform/base/Paths.h"
#include "platform/ui/CDC.h"
#include "uikit/ui/AppView.h"

namespace {

// Two tracks, named, with a note each.
std::string WriteTwoTrackSong()
{
    const std::string strPath = GetConfigFolder() + "/panel-two-tracks.mid";
    EXPECT_TRUE(WriteFile(QString::fromStdString(strPath), NamedNoteTracksSmf({"Piano", "Bass"})));
    return strPath;
}

CPanelView* FindPanelView()
{
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pPanelView = dynamic_cast<CPanelView*>(pView))
            return pPanelView;
    return nullptr;
}

}   // namespace

TEST(PanelViewProgram, TheOpenPanelCommandShowsATrackPanelThatTheMousePlays)
{
    CInProcessProgram program(WriteTwoTrackSong());
    ASSERT_TRUE(program.IsStarted());
    program.MainFrame()->SendMessage(WM_COMMAND, 32877, 0);
    PumpUiEvents();
    CPanelView* pView = FindPanelView();
    ASSERT_NE(nullptr, pView);
    CPanel* pPanel = pView->GetPanel();
    CPanelWnd* pWnd = pView->GetPanelWindow();
    ASSERT_TRUE(pPanel && pWnd && pWnd->GetSafeHwnd());
    ASSERT_GE(pPanel->GetRoot()->GetChildCount(), 1);
    auto* pCluster = static_cast<CWCluster*>(pPanel->GetRoot()->GetChild(0));
    CWidget* pVolume = pCluster->GetChild(pCluster->GetChildCount() - 1);
    auto* pSlider = dynamic_cast<CWSlider*>(pVolume->GetControl());
    ASSERT_NE(nullptr, pSlider);
    // The program draws the sliders with their thumb skin.
    EXPECT_TRUE(pSlider->DrawsForegroundImage());
    pWnd->MoveWindow(0, 0, 600, 400);
    pWnd->UpdateWindow();
    PumpUiEvents();

    const RECT track = pSlider->GetTrack();
    const int x = (track.left + track.right) / 2 - pWnd->GetScrollX();
    const RECT oldThumb = pSlider->ThumbRect(pVolume->GetValue());
    COLORREF before = 0;
    {
        CClientDC dc(pWnd);
        before = dc.GetPixel(x, oldThumb.top + 6 - pWnd->GetScrollY());
    }
    QWidget* pWidget = pWnd->GetSafeWidget();
    const QPoint press(x, track.top + 2 - pWnd->GetScrollY());
    const QPoint bottom(x, track.bottom - pWnd->GetScrollY());
    QTest::mouseMove(pWidget, press);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(pWidget, bottom);
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, bottom);
    PumpUiEvents();
    EXPECT_EQ(0, pVolume->GetValue());
    // The thumb left its old place.
    CClientDC dc(pWnd);
    EXPECT_NE(before, dc.GetPixel(x, oldThumb.top + 6 - pWnd->GetScrollY()));
    EXPECT_EQ(0, program.Close());
}
