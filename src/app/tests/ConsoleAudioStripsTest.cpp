// The program started on a song, an audio track added in the track view and the console opened
// from the View menu: the track's audio strip shows with its sends, and a volume fader moved with
// the mouse moves the track's volume, which the track view's audio strip of the same track shows.
// The strip's controls show their values in the console tool bar and are the console's control
// under the mouse while a button holds them. A track made for a file's sound shows the file's
// name on its strip.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "console/ui/AudioTrackStrip.h"
#include "console/ui/ConsoleViewFrames.h"
#include "console/ui/ZentConsoleView.h"
#include "foundation/FaderLaw.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/tests/SndfileWave.h"
#include "platform/audioengine/tests/TestVideo.h"
#include "platform/base/tests/TestFolder.h"
#include "platform/ui/CommonDialogScript.h"
#include "shell/EditCommandIds.h"
#include "platform/testing/SourceFolder.h"
#include "shell/ui/ZentrickDoc.h"
#include "trackview/TrackOperations.h"
#include "trackview/ui/TVAudioTrackStrip.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVHorizGradient.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"

namespace {

// The program with an audio track added after the song's tracks and the console open on it.
class ConsoleAudioStripReadout : public ::testing::Test
{
protected:
    // The program is a member with an initializer, so it has been started with its song before
    // SetUp runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_program.IsStarted());
        auto* pFrame = FindAppView<CTrackViewFrame>();
        ASSERT_NE(nullptr, pFrame);
        auto* pTrackView = dynamic_cast<CTrackView*>(pFrame->GetTrackStripsPane());
        ASSERT_NE(nullptr, pTrackView);
        // The number is taken before the insertion, while it still means the place of the new
        // track; the same number finds the track's strip in the console below.
        const int nTrack = pTrackView->GetTrackOperations().GetNumberAfterLastTrack();
        ASSERT_TRUE(pTrackView->InsertAudioTrack(nTrack, -1));
        PumpUiEvents();
        m_program.MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_CONSOLE, 0);
        PumpUiEvents();
        m_pConsole = FindAppView<CZentConsoleView>();
        ASSERT_NE(nullptr, m_pConsole);
        // The console lays out strips of several kinds. The cast keeps the audio tracks' strips
        // and the number picks the new track's; if there is none, m_pStrip stays null and the
        // ASSERT stops the test before its body.
        for (CBaseConsoleStrip* pLaidOut : m_pConsole->GetLaidOutStrips()) {
            if (auto* pFound = dynamic_cast<CAudioTrackStrip*>(pLaidOut); pFound && pFound->GetTrackNumber() == nTrack)
                m_pStrip = pFound;
        }
        ASSERT_NE(nullptr, m_pStrip);
        // A cast to a reference throws if the frame is of another type, so there is no null to
        // check for here.
        m_pBar = &dynamic_cast<CConsoleViewFrame&>(*m_pConsole->GetParentFrame()).GetConsoleToolBar();
        // The field starts out empty, so a value read later was put there by the test's own
        // actions.
        m_pBar->GetValueField().SetWindowText("");
    }
    // GoogleTest calls TearDown after a failed ASSERT too, so the program is closed and its exit
    // code checked in that case as well.
    void TearDown() override { EXPECT_EQ(0, m_program.Close()); }

    std::string Readout() const
    {
        CString text;
        m_pBar->GetValueField().GetWindowText(text);
        return std::string(text);
    }
    // What the read-out shows for a fader position in decibels.
    static std::string Decibels(float fPosition)
    {
        // Faders count from 0 to 127 and the fader law takes 0 to 1, so a position of 101 goes in
        // as about 0.795. The text comes from the program's own conversion and formatting
        // functions: the tests check that the read-out follows the control, not how decibels are
        // worked out.
        CString text;
        FormatGainDb(text, static_cast<float>(FaderPosToGain(fPosition / 127.0f)));
        return std::string(text);
    }

    CInProcessProgram m_program{SourcePath("src/app/tests/OneNote.mid")};
    // These three point at windows of the running program; the fixture does not own them, and they
    // are not to be used after Close.
    CZentConsoleView* m_pConsole = nullptr;
    CAudioTrackStrip* m_pStrip = nullptr;
    CToolBarConsole* m_pBar = nullptr;
};

}  // namespace

TEST_F(ConsoleAudioStripReadout, TheVolumeFaderShowsItsDecibelsAndIsUnderTheMouseWhileHeld)
{
    CZentConsoleFader& fader = m_pStrip->GetVolumeFader();
    QWidget* pWidget = fader.GetSafeWidget();
    const int nThumb = fader.GetThumbPos();
    // The press lands at the thumb's own height. The expected text is worked out from the fader's
    // value after the press, so the check holds even if pressing shifts it slightly.
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb));
    PumpUiEvents();
    EXPECT_EQ(&fader, m_pConsole->GetContextControl());
    EXPECT_EQ(Decibels(fader.GetValue()), Readout());
    QTest::mouseMove(pWidget, QPoint(8, nThumb + 40));
    PumpUiEvents();
    // Moving down lowers the value. This makes sure that the drag reached the fader; on an unmoved
    // one the next check would just repeat the one made after the press.
    ASSERT_LT(fader.GetValue(), 101.0f);
    EXPECT_EQ(Decibels(fader.GetValue()), Readout());
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb + 40));
    PumpUiEvents();
    // The release has to clear the context control, or the console would go on treating the fader
    // as the one under the mouse.
    EXPECT_EQ(nullptr, m_pConsole->GetContextControl());
}

TEST_F(ConsoleAudioStripReadout, ThePanShowsItsValueAsThePanControllerWhenItTakesTheFocus)
{
    CZentConsolePanFader& pan = m_pStrip->GetPanSlider();
    // No mouse is involved: taking the focus must be enough to fill the field emptied in SetUp.
    pan.SetFocus();
    PumpUiEvents();
    const std::string strShown = Readout();
    CString strValue;
    // The value is rounded up to a whole number, so 63.2 is expected as "=64". The equals sign
    // keeps a shorter number from matching the end of a longer one: "=4" is not the tail of "=64".
    strValue.Format("=%d", static_cast<int>(std::ceil(pan.GetValue())));
    // The tail is cut with an unsigned subtraction, which would wrap around for a read-out shorter
    // than the expected text and make substr throw. What stands before the equals sign is not
    // compared.
    ASSERT_GE(strShown.size(), std::string(strValue).size());
    EXPECT_EQ(std::string(strValue), strShown.substr(strShown.size() - std::string(strValue).size()));
}

TEST_F(ConsoleAudioStripReadout, ASendLevelShowsItsDecibelsWhilePressedDraggedAndMarked)
{
    // Without a send there would be no index 0 to ask for in the next line.
    ASSERT_GT(m_pStrip->GetSendCount(), 0);
    CAudioTrackStrip::CAuxSendCluster* pSend = m_pStrip->GetSend(0);
    // The mouse events for a send level go to the strip's widget, not to one of its own, so the
    // points are worked out from the level's rectangle: a cell with its corner at (10, 200) is
    // pressed at (18, 204).
    const CRect rcCell = pSend->level.GetRect();
    QWidget* pWidget = m_pStrip->GetSafeWidget();
    const QPoint press(rcCell.left + 8, rcCell.top + 4);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, press);
    PumpUiEvents();
    // Although the strip's widget got the press, the console must name the level itself as the
    // control.
    EXPECT_EQ(&pSend->level, m_pConsole->GetContextControl());
    EXPECT_EQ(Decibels(pSend->level.GetValue()), Readout());
    // This level is dragged sideways, unlike the volume fader, which is dragged up and down.
    QTest::mouseMove(pWidget, press + QPoint(6, 0));
    PumpUiEvents();
    EXPECT_EQ(Decibels(pSend->level.GetValue()), Readout());
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, press + QPoint(6, 0));
    PumpUiEvents();
    EXPECT_EQ(nullptr, m_pConsole->GetContextControl());

    // The key steps move the marked level, and the mark reached by Tab shows it too.
    const float fBefore = pSend->level.GetValue();
    QTest::keyClick(pWidget, Qt::Key_BracketLeft);
    PumpUiEvents();
    // The level must really have changed; otherwise the read-out left by the drag would satisfy
    // the next check.
    ASSERT_NE(fBefore, pSend->level.GetValue());
    EXPECT_EQ(Decibels(pSend->level.GetValue()), Readout());
    // The field already shows this level's value, so it is emptied to prove that marking the level
    // writes it again.
    m_pBar->GetValueField().SetWindowText("");
    // Stepping back from the send's pre/post control puts the mark on the level.
    m_pStrip->FocusPrevious(pSend->PrePostId());
    PumpUiEvents();
    EXPECT_EQ(Decibels(pSend->level.GetValue()), Readout());
}

TEST(ConsoleAudioStrips, AnAudioTracksStripShowsInTheConsoleAndSharesItsVolumeWithTheTrackView)
{
    // This test starts its own program instead of using the fixture, as it also needs the track
    // view's strip and the song's track.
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
    // An audio track's strip has one send for every aux bus of the audio engine.
    EXPECT_EQ(CAudChannels::GetAuxBusCount(), pStrip->GetSendCount());
    CZentConsoleFader& fader = pStrip->GetVolumeFader();
    ASSERT_TRUE(fader.IsConnected());
    EXPECT_TRUE(fader.GetSafeWidget()->isVisible());

    CTVAudioTrackStrip* pTrackViewStrip = nullptr;
    auto* pPane = dynamic_cast<CTVBaseView*>(pTrackView);
    // The count and the lookup are given the same flag, so that the index runs over the same set
    // of strips. If the cast gave null, the loop does not run and the ASSERT after it reports the
    // missing strip.
    for (int i = 0; pPane && i < pPane->GetStripCount(true); ++i) {
        auto* pFound = dynamic_cast<CTVAudioTrackStrip*>(pPane->GetStrip(i, true));
        if (pFound && pFound->GetObjectNumber() == nTrack)
            pTrackViewStrip = pFound;
    }
    ASSERT_NE(nullptr, pTrackViewStrip);
    ASSERT_NE(nullptr, pTrackViewStrip->GetVolumeControl());

    QWidget* pWidget = fader.GetSafeWidget();
    const int nThumb = fader.GetThumbPos();
    // The whole drag is sent to the console's fader; the track view's strip is not touched, so its
    // new value can only have come through the program.
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb));
    QTest::mouseMove(pWidget, QPoint(8, nThumb + 60));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb + 60));
    PumpUiEvents();
    ASSERT_LT(fader.GetValue(), 101.0f);
    CTrack* pTrack = pSeq->GetTrack(nTrack);
    ASSERT_NE(nullptr, pTrack);
    // The fader counts to 127 while the track and the track view's control count to 1: a fader at
    // 63.5 stands for a volume of 0.5. The small tolerance allows for rounding in the division.
    EXPECT_NEAR(fader.GetValue() / 127.0, pTrack->GetProps().GetVolume(), 1e-6);
    EXPECT_NEAR(fader.GetValue() / 127.0, pTrackViewStrip->GetVolumeControl()->GetValue(), 1e-6);

    EXPECT_EQ(0, program.Close());
}

// With the console open, a file's sound comes in on a new track named after the file (as a file
// dropped on the track view does, or a video's sound): its strip shows that name, as the track
// view does.
TEST(ConsoleAudioStrips, ATrackMadeForAFilesSoundShowsTheFilesNameOnItsStrip)
{
    const std::filesystem::path folder = MakeTestFolder();
    const std::string strWave = (folder / "Tone.wav").string();
    WriteSndfileWave(strWave, 1, 44100, 44100);
    const std::string strVideo = (folder / "Scene.mkv").string();
    CTestVideoSound sound;
    sound.samples.assign(44100, 1000);
    ASSERT_TRUE(MakeTestVideo(strVideo, 64, 48, 20, 20, ETestVideoCodec::kLossless, &sound));
    // One way of bringing in a sound: a label for failure messages, the menu command, the file its
    // dialog is answered with and the track name expected, which is the file's name without folder
    // and extension.
    struct CImport
    {
        const char* pszName;
        UINT nCommand;
        std::string strFile;
        CString strTrackName;
    };
    const CImport kImports[] = {
        {"an audio file", ID_INSERT_AUDIO_FILE, strWave, "Tone"},
        {"a video's sound", ID_IMPORT_VIDEO, strVideo, "Scene"},
    };

    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CMainFrame* pMain = program.MainFrame();
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    // The console is opened before the imports, so the new strips have to appear in a console that
    // is already showing.
    pMain->SendMessage(WM_COMMAND, ID_VIEW_CONSOLE, 0);
    PumpUiEvents();
    auto* pConsole = FindAppView<CZentConsoleView>();
    ASSERT_NE(nullptr, pConsole);
    for (const CImport& import : kImports) {
        SCOPED_TRACE(import.pszName);
        // The count is taken anew in each round, as the second import meets a song that already
        // has the first one's track.
        const int nTracks = pDoc->GetSeq()->GetTrackDict().GetCount();
        {
            // The script answers the file dialog with OK and this file. It must exist before the
            // command is sent, because SendMessage returns only after the command has been
            // handled; the block ends it before the checks and the next import.
            CCommonDialogScript files({{IDOK, {import.strFile}}});
            pMain->SendMessage(WM_COMMAND, import.nCommand, 0);
        }
        PumpUiEvents();
        ASSERT_EQ(nTracks + 1, pDoc->GetSeq()->GetTrackDict().GetCount());
        // The new track is expected to be the current item; the name check below would show if
        // another one were.
        const int nTrack = pDoc->GetCurrentItem();
        CTrack* pTrack = pDoc->GetSeq()->GetTrack(nTrack);
        ASSERT_NE(nullptr, pTrack);
        ASSERT_EQ(import.strTrackName, pTrack->GetName());
        CAudioTrackStrip* pStrip = nullptr;
        // The strips are looked up again for each import, since the new track's strip did not
        // exist when the console was opened.
        for (CBaseConsoleStrip* pLaidOut : pConsole->GetLaidOutStrips())
            if (auto* pFound = dynamic_cast<CAudioTrackStrip*>(pLaidOut); pFound && pFound->GetTrackNumber() == nTrack)
                pStrip = pFound;
        ASSERT_NE(nullptr, pStrip);
        EXPECT_EQ(import.strTrackName, pStrip->GetName());
    }
    // The imports changed the project; with the flag cleared it is closed as one that has nothing
    // to save.
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, program.Close());
}
