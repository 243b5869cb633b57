// The program started on a song, an audio track added in the track view and the console opened
// from the View menu: the track's audio strip shows with its sends, and a volume fader moved with
// the mouse moves the track's volume, which the track view's audio strip of the same track shows.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "console/ui/AudioTrackStrip.h"
#include "console/ui/ZentConsoleView.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/testing/SourceFolder.h"
#include "shell/ui/ZentrickDoc.h"
#include "trackview/TrackOperations.h"
#include "trackview/ui/TVAudioTrackStrip.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVHorizGradient.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"

TEST(ConsoleAudioStrips, AnAudioTracksStripShowsInTheConsoleAndSharesItsVolumeWithTheTrackView)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CMainFrame* pMain = program.MainFrame();
    ASSERT_NE(nullptr, pMain);
    CSeq* pSeq = GetActiveProjectDoc()->GetSeq();
    auto* pFrame = FindAppView<CTrackViewFrame>();
    ASSERT_NE(nullptr, pFrame) << "the project opens in the track view";
    auto* pTrackView = dynamic_cast<CTrackView*>(pFrame->GetTrackStripsPane());
    ASSERT_NE(nullptr, pTrackView);
    const int nTrack = pTrackView->GetTrackOperations().GetNumberAfterLastTrack();
    ASSERT_TRUE(pTrackView->InsertAudioTrack(nTrack, -1));
    PumpUiEvents();

    pMain->SendMessage(WM_COMMAND, ID_VIEW_CONSOLE, 0);
    PumpUiEvents();
    auto* pConsole = FindAppView<CZentConsoleView>();
    ASSERT_NE(nullptr, pConsole);
    CAudioTrackStrip* pStrip = nullptr;
    for (CBaseConsoleStrip* pLaidOut : pConsole->GetLaidOutStrips()) {
        if (auto* pFound = dynamic_cast<CAudioTrackStrip*>(pLaidOut); pFound && pFound->GetTrackNumber() == nTrack)
            pStrip = pFound;
    }
    ASSERT_NE(nullptr, pStrip);
    EXPECT_TRUE(pStrip->GetSafeWidget()->isVisible());
    EXPECT_EQ(CAudChannels::GetAuxBusCount(), pStrip->GetSendCount());
    CZentConsoleFader& fader = pStrip->GetVolumeFader();
    ASSERT_TRUE(fader.IsConnected());
    EXPECT_TRUE(fader.GetSafeWidget()->isVisible());

    CTVAudioTrackStrip* pTrackViewStrip = nullptr;
    auto* pPane = dynamic_cast<CTVBaseView*>(pTrackView);
    for (int i = 0; pPane && i < pPane->GetStripCount(true); ++i) {
        auto* pFound = dynamic_cast<CTVAudioTrackStrip*>(pPane->GetStrip(i, true));
        if (pFound && pFound->GetObjectNumber() == nTrack)
            pTrackViewStrip = pFound;
    }
    ASSERT_NE(nullptr, pTrackViewStrip);
    ASSERT_NE(nullptr, pTrackViewStrip->GetVolumeControl());

    QWidget* pWidget = fader.GetSafeWidget();
    const int nThumb = fader.GetThumbPos();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb));
    QTest::mouseMove(pWidget, QPoint(8, nThumb + 60));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb + 60));
    PumpUiEvents();
    ASSERT_LT(fader.GetValue(), 101.0f);
    CTrack* pTrack = pSeq->GetTrack(nTrack);
    ASSERT_NE(nullptr, pTrack);
    EXPECT_NEAR(fader.GetValue() / 127.0, pTrack->GetProps().GetVolume(), 1e-6);
    EXPECT_NEAR(fader.GetValue() / 127.0, pTrackViewStrip->GetVolumeControl()->GetValue(), 1e-6);

    EXPECT_EQ(0, program.Close());
}
