// The track commands' dialogs on offscreen windows, opened as the program opens them and
// answered by real clicks and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "CommandUiFixture.h"
#include "commands/TrackClone.h"
#include "commands/TrackDialogHooks.h"
#include "commands/TrackProperties.h"
#include "commands/TrackSort.h"
#include "commands/ui/TrackCommandDlgs.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WndWidget.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/resources.h"

namespace {

// How many pixels of colour cr the rectangle of pWnd's client area holds.
int CountPixels(CWnd* pWnd, const CRect& rc, COLORREF cr)
{
    // A device context on the window's own client area reads back what is painted there at this
    // moment, so the window must have been updated before the call.
    CClientDC dc(pWnd);
    int nCount = 0;
    // The right and bottom edges are left out, so rectangles that touch, such as two neighbouring
    // list lines, share no pixel and none is counted twice.
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            nCount += dc.GetPixel(x, y) == cr ? 1 : 0;
    return nCount;
}

// How many pixels of colour cr the named picture holds.
int PictureInk(const char* pszName, COLORREF cr)
{
    // The picture object owns the loaded handle and is declared before the device context below.
    // It is therefore destroyed after it.
    CBitmap picture;
    picture.Attach(LoadImage(nullptr, pszName, IMAGE_BITMAP, 0, 0, 0));
    BITMAP info{};
    // The answer for a picture that can't be loaded is -1. No pixel count equals it, so a missing
    // picture fails the comparison instead of matching a line without ink as 0 against 0.
    if (!picture.GetSafeHandle() || !picture.GetBitmap(&info))
        return -1;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&picture);
    int nCount = 0;
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            nCount += dc.GetPixel(x, y) == cr ? 1 : 0;
    // The bitmap has to leave the device context before either is destroyed, since GDI doesn't
    // delete a bitmap that is still selected.
    dc.SelectObject(pOld);
    return nCount;
}

// Fixture with a song of three tracks: track 0 holds a note event, tracks 1 and 2 are audio
// tracks. It connects the commands to the real dialog windows, so a test that runs a command gets
// a modal dialog. The steps that answer it must be queued first.
class TrackCommandDlgs : public CommandUiTest
{
protected:
    TrackCommandDlgs()
    {
        // A null device takes the place of the machine's sound hardware, so the audio outputs
        // offered don't depend on where the tests run.
        CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false, nullptr, 4));
        InstallTrackCommandDialogs();
        SetTrackDialogs(GetTrackDialogWindows());
        song.Notes(0, 0, {10});
        // A negative port marks an audio track. Output n is kept as -(n + 1), so -1 is the first
        // output and -2 the second.
        CTrack::Create(song.pSeq, 1, -1);
        CTrack::Create(song.pSeq, 2, -1);
    }
    ~TrackCommandDlgs() override
    {
        // The dialog hooks and the streamer's device are shared by the whole process. Both are
        // cleared here so that the next test starts without them.
        SetTrackDialogs(nullptr);
        CAudStreamer::Get().SetDevice(nullptr);
    }
};

}  // namespace

// The output command opens its dialog through the runner; the second audio output picked from
// the dropped list goes to the selected audio tracks, the MIDI track keeps its port. Each line
// shows the audio picture and the "<Audio> " prefix.
TEST_F(TrackCommandDlgs, PortDialogSetsTheAudioTracksOutput)
{
    doc.SelectTracks({0, 1, 2});
    // The window is looked up by its caption at each use, because it doesn't exist until the
    // command below opens it.
    auto dialog = [] { return FindShownWindow("Вывод трека"); };
    BOOL bAudioEnabled = FALSE;
    BOOL bMidiEnabled = TRUE;
    int nLines = 0;
    int nSelectedAtStart = 0;
    std::vector<int> framePixels;
    std::vector<std::string> texts;
    // The steps are queued before the command runs, as the command doesn't return until its dialog
    // closes. They write into locals of the test, which stay alive through that call.
    RunStepsInLoop({[&] {
                        CWnd* pDlg = dialog();
                        // A failed ASSERT inside a step leaves only that step's lambda. The next
                        // step still runs and can close the dialog.
                        ASSERT_NE(nullptr, pDlg);
                        auto* pAudio = static_cast<CTrackPortCombo*>(pDlg->GetDlgItem(IDC_PORT_AUDIO));
                        bAudioEnabled = pAudio->IsWindowEnabled();
                        bMidiEnabled = pDlg->GetDlgItem(IDC_PORT_MIDI)->IsWindowEnabled();
                        nLines = pAudio->GetCount();
                        nSelectedAtStart = pAudio->GetCurSel();
                        for (int i = 0; i < nLines; ++i)
                            texts.emplace_back(pAudio->LineText(i).c_str());
                        QTest::mouseClick(pAudio->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
                        ASSERT_TRUE(pAudio->GetDroppedState());
                        // The dropped list holds the mouse capture while it is open, and that is
                        // how the test gets hold of its window.
                        CWnd* pDrop = CWnd::GetCapture();
                        ASSERT_NE(nullptr, pDrop);
                        // Painting is forced now, otherwise the pixels read below could be those
                        // from before the list was drawn.
                        pDrop->UpdateWindow();
                        const int h = pAudio->GetItemHeight(0);
                        for (int i = 0; i < nLines; ++i)
                            framePixels.push_back(CountPixels(pDrop, CRect(0, 1 + i * h, 20, 1 + (i + 1) * h),
                                                              kDestAudioFrame));
                        // The click lands in the middle of the second line: with a height of 16, y
                        // is 1 + 16 + 8 = 25.
                        QTest::mouseClick(pDrop->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier,
                                          QPoint(60, 1 + h + h / 2));
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdTrackPort));
    EXPECT_TRUE(bAudioEnabled);
    EXPECT_TRUE(bMidiEnabled);
    EXPECT_EQ(-1, nSelectedAtStart);
    ASSERT_EQ(4, nLines);
    // The loop below indexes by line, so a step that stopped early must end the test here.
    ASSERT_EQ(4u, framePixels.size());
    for (int i = 0; i < nLines; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0u, texts[i].find("<Audio> "));
        // Every ink pixel of the picture is on the line.
        EXPECT_EQ(PictureInk(kDestAudioBitmap, kDestAudioFrame), framePixels[i]);
    }
    // The line picked has index 1, which is stored as -(1 + 1) = -2.
    EXPECT_EQ(-2, song.pSeq->GetTrack(1)->GetProps().GetPort());
    EXPECT_EQ(-2, song.pSeq->GetTrack(2)->GetProps().GetPort());
    EXPECT_EQ(0, song.pSeq->GetTrack(0)->GetProps().GetPort());
}

// Only the kind the selection holds can be chosen; Cancel keeps nothing.
TEST_F(TrackCommandDlgs, PortDialogEnablesTheSelectionsKinds)
{
    doc.SelectTracks({1});
    BOOL bMidiEnabled = TRUE;
    RunStepsInLoop({[&] {
        bMidiEnabled = FindShownWindow("Вывод трека")->GetDlgItem(IDC_PORT_MIDI)->IsWindowEnabled();
        Click(FindShownWindow("Вывод трека")->GetDlgItem(IDCANCEL));
    }});
    EXPECT_FALSE(Run(new CCmdTrackPort));
    EXPECT_FALSE(bMidiEnabled);
    EXPECT_EQ(-1, song.pSeq->GetTrack(1)->GetProps().GetPort());
}

// The channel typed as 16 is stored as 15.
TEST_F(TrackCommandDlgs, ChannelDialogStoresTheChannelLessOne)
{
    doc.SelectTracks({0});
    RunStepsInLoop({[] { TypeInto(FindShownWindow("Каналы"), IDC_SINGLE_PROP_EDIT, "16"); },
                    [] { Click(FindShownWindow("Каналы")->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdTrackChan));
    EXPECT_EQ(15, song.pSeq->GetTrack(0)->GetProps().GetChannel());
}

// The sort dialog's buttons choose key and order; the next use opens with them.
TEST_F(TrackCommandDlgs, SortDialogChoosesKeyAndOrder)
{
    song.pSeq->GetTrack(0)->SetName("a");
    song.pSeq->GetTrack(1)->SetName("b");
    song.pSeq->GetTrack(2)->SetName("c");
    // Only track b is muted, so it comes first only when sorting by mute in descending order. By
    // name, a or c would lead, and by mute ascending b would be last.
    song.pSeq->GetTrack(1)->SetMute(TRUE);
    auto dialog = [] { return FindShownWindow("Сортировать треки"); };
    RunStepsInLoop({[&] {
                        Click(dialog()->GetDlgItem(IDC_SORT_MUTE));
                        Click(dialog()->GetDlgItem(IDC_SORT_DESCENDING));
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(SortTracks(&doc));
    EXPECT_STREQ("b", song.pSeq->GetTrack(0)->GetName().c_str());
    UINT nMuteChecked = BST_UNCHECKED;
    // The second opening only reads the button and cancels, which shows that the choice was kept
    // from the first use.
    RunStepsInLoop({[&] {
        nMuteChecked = dialog()->IsDlgButtonChecked(IDC_SORT_MUTE);
        Click(dialog()->GetDlgItem(IDCANCEL));
    }});
    EXPECT_FALSE(SortTracks(&doc));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), nMuteChecked);
    // The options outlive the dialog and the song, so they are set back by hand to keep this
    // choice out of other tests.
    GetSortTracksOptions().key.Set(ESortTracksBy::kName);
    GetSortTracksOptions().order.Set(ESortOrder::kAscending);
}

// The clone dialog's link box makes the new track share the source's events.
TEST_F(TrackCommandDlgs, CloneDialogLinksTheCopies)
{
    doc.m_nCurrentItem = 0;
    auto dialog = [] { return FindShownWindow("Клон"); };
    UINT nEventsChecked = BST_UNCHECKED;
    RunStepsInLoop({[&] {
                        // The box is read before anything is clicked, so this is the state in
                        // which the dialog opens.
                        nEventsChecked = dialog()->IsDlgButtonChecked(IDC_CLONE_EVENTS);
                        Click(dialog()->GetDlgItem(IDC_CLONE_LINK));
                        Click(dialog()->GetDlgItem(IDC_CLONE_EFFECTS));   // the tests host no effects
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(CloneCurrentTrack(&doc));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), nEventsChecked);
    // The song had tracks 0 to 2, so the copy is found at index 3.
    CTrack* pClone = song.pSeq->GetTrack(3);
    ASSERT_NE(nullptr, pClone);
    ASSERT_EQ(1, pClone->GetStreamArray().GetCount());
    // The buffers are compared as pointers: a copy with equal events but its own buffer would
    // fail.
    EXPECT_EQ(song.pSeq->GetTrack(0)->GetStreamArray().GetAt(0)->GetEventBuffer(),
              pClone->GetStreamArray().GetAt(0)->GetEventBuffer());
    // The dialog stored both changed boxes in the shared options. They are put back for later
    // tests.
    GetCloneOptions().link.Set(FALSE);
    GetCloneOptions().effects.Set(TRUE);
}

// The answer variable starts as audio, so MIDI at the end can only have come from the button. The
// hook is called directly, without a command around it.
TEST_F(TrackCommandDlgs, TrackKindDialogAnswersTheChosenKind)
{
    auto dialog = [] { return FindShownWindow("Выбрать тип трека"); };
    RunStepsInLoop({[&] { Click(dialog()->GetDlgItem(IDC_TRACK_TYPE_MIDI)); },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ENewTrackKind kind = ENewTrackKind::kAudio;
    ASSERT_TRUE(GetTrackDialogs()->AskNewTrackKind(kind));
    EXPECT_EQ(ENewTrackKind::kMidi, kind);
}
