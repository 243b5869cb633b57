// The piano roll's track list pane driven by the mouse: its boxes, its rows dragged to a new
// place, the selection that makes a track current, and the document hints it follows.
#include "PianoRollFixture.h"

#include <array>

#include "editing/BaseDocument.h"
#include "midiviews/ui/PianoRollTrackList.h"
#include "model/TrackProps.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ColorTable.h"

namespace
{

using Box = CPianoRollTrackListBox::Box;

// Fixture for tests that drive the track list with real mouse events. Its helpers ask the list box
// itself where a row or box lies, so the tests carry no pixel positions of their own.
class PianoRollTrackList : public PianoRoll
{
protected:
    // A piano roll on tracks 0, 1 and 2, in that order.
    CPianoRollViewFrame* OpenOnThreeTracks()
    {
        CPianoRollViewFrame* pFrame = Open();
        if (!pFrame)
            return nullptr;
        ShowTrackList(pFrame);
        // Only 1 and 2 are added, because the frame returned by Open() already lists track 0. Each
        // gets a clip at time 0 before it is appended.
        for (int nTrack : {1, 2})
        {
            FindOrCreateClipAt(m_pSeq, nTrack, 0, FALSE, FALSE, nullptr);
            pFrame->GetTracks().Append(nTrack);
        }
        // Append() was called on the frame's track list, so the rows are filled again here, before
        // a test asks for their rectangles or item data.
        pFrame->GetTrackListView()->FillTrackList();
        PumpUiEvents();
        return pFrame;
    }
    static CPianoRollTrackListBox& ListOf(CPianoRollViewFrame* pFrame)
    {
        return pFrame->GetTrackListView()->GetListBox();
    }
    // Returns the centre of a box within a row, in the coordinates QTest expects for the list
    // widget. The drag tests pass Box::None, so that a press does not land on one of the toggling
    // boxes.
    static QPoint BoxPoint(CPianoRollViewFrame* pFrame, int nRow, Box box)
    {
        const CPoint pt = CPianoRollTrackListBox::BoxRect(ListOf(pFrame).RowRect(nRow), box).CenterPoint();
        return QPoint(pt.x, pt.y);
    }
    static void Click(CPianoRollViewFrame* pFrame, int nRow, Box box)
    {
        QTest::mouseClick(ListOf(pFrame).GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, BoxPoint(pFrame, nRow, box));
        PumpUiEvents();
    }
};

TEST_F(PianoRollTrackList, EachBoxTogglesTheViewOrTheTrack)
{
    CPianoRollViewFrame* pFrame = OpenOnThreeTracks();
    ASSERT_NE(nullptr, pFrame);
    CTrackProps& props = m_pSeq->GetTrack(1)->GetProps();
    const struct
    {
        Box box;
        // A callable rather than a value, since the state is read before the click, after it and
        // after the second click.
        std::function<bool()> isOn;
        bool bInitially;
        bool bSongChanges; // the track-properties hint marks the project modified
    } cases[] = {
        {Box::Show, [&] { return pFrame->GetTracks().IsShown(1); }, true, false},
        {Box::Mask, [&] { return pFrame->GetTracks().IsMasked(1); }, false, false},
        {Box::Mute, [&] { return (props.GetFlags() & CTrackProps::kMute) != 0; }, false, true},
        {Box::Solo, [&] { return props.IsSolo() != FALSE; }, false, true},
        {Box::Arm, [&] { return props.GetRecordArm() != FALSE; }, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.box));
        ASSERT_EQ(c.bInitially, c.isOn());
        // Cleared on every pass, so that the check below reflects this box's first click and not
        // an earlier case.
        m_pDoc->SetModifiedFlag(FALSE);
        Click(pFrame, 1, c.box);
        EXPECT_EQ(!c.bInitially, c.isOn());
        EXPECT_EQ(c.bSongChanges, m_pDoc->IsModified() != FALSE);
        EXPECT_EQ(0, pFrame->GetTracks().GetCurrent()) << "a box does not select its row";
        // The second click proves the box toggles both ways and puts track 1 back as it was for
        // the next case.
        Click(pFrame, 1, c.box);
        EXPECT_EQ(c.bInitially, c.isOn());
    }
}

TEST_F(PianoRollTrackList, RowsDrawTheirShowAndMaskBoxesAndCarryTheirTips)
{
    CPianoRollViewFrame* pFrame = OpenOnThreeTracks();
    ASSERT_NE(nullptr, pFrame);
    CPianoRollTrackListBox& list = ListOf(pFrame);
    const auto boxPixel = [&](Box box) {
        const QPoint pt = BoxPoint(pFrame, 1, box);
        // Forces a repaint so the pixel shows the state after the latest click.
        list.Invalidate();
        return Pixel(&list, pt.x(), pt.y());
    };
    EXPECT_EQ(GetTrackColor(1), boxPixel(Box::Show));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), boxPixel(Box::Mask));
    Click(pFrame, 1, Box::Show);
    Click(pFrame, 1, Box::Mask);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), boxPixel(Box::Show));
    EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), boxPixel(Box::Mask));
    // Rows are numbered from 0, so the index GetCount() is one past the last row and gives the
    // empty area beneath it.
    const CRect rcBelow = list.RowRect(list.GetCount());
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE) & 0xFFFFFF, Pixel(&list, rcBelow.left + 2, rcBelow.top + 2)) << "below the rows";

    ASSERT_EQ(6, list.GetTips().GetToolCount());
    CString strShow;
    CString strMask;
    list.GetTips().GetText(strShow, &list, 3);
    list.GetTips().GetText(strMask, &list, 4);
    EXPECT_STREQ("Show/Hide Track", strShow);
    EXPECT_STREQ("Enable/Disable Track Editing", strMask);
}

TEST_F(PianoRollTrackList, ArmIsRefusedWhilePlayingAndTheClickSelectsTheRow)
{
    CPianoRollViewFrame* pFrame = OpenOnThreeTracks();
    ASSERT_NE(nullptr, pFrame);
    // The flag is up only for the click. Click() pumps the events before returning, so the list
    // has handled it by the time the flag drops.
    m_pStarted->app.m_bPlaying = true;
    Click(pFrame, 2, Box::Arm);
    m_pStarted->app.m_bPlaying = false;
    EXPECT_FALSE(m_pSeq->GetTrack(2)->GetProps().GetRecordArm());
    // Unlike a box that toggles, the refused click acts as a click on the row: the frame, the
    // document and the list selection all move from track 0 to track 2.
    EXPECT_EQ(2, pFrame->GetTracks().GetCurrent());
    EXPECT_EQ(2, m_pDoc->GetCurrentItem());
    EXPECT_EQ(2, ListOf(pFrame).GetCurSel());
}

TEST_F(PianoRollTrackList, ARowDroppedOnAnotherReordersTheFrameList)
{
    // A dropped row goes in front of the row it lands on. For 0 onto 2, taking out 0 leaves {1,
    // 2}, and inserting before 2 gives {1, 0, 2}. Row 3 is the end row after the three tracks, so
    // dropping there appends.
    const struct
    {
        int nFrom;
        int nOnto;
        std::vector<int> expected;
    } cases[] = {
        {0, 0, {0, 1, 2}},
        {0, 1, {0, 1, 2}}, // onto the row below: no move
        {0, 2, {1, 0, 2}},
        {0, 3, {1, 2, 0}}, // onto the end row
        {2, 0, {2, 0, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nFrom << " onto " << c.nOnto);
        CPianoRollViewFrame* pFrame = OpenOnThreeTracks();
        ASSERT_NE(nullptr, pFrame);
        QWidget* pWidget = ListOf(pFrame).GetSafeWidget();
        QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, BoxPoint(pFrame, c.nFrom, Box::None));
        QTest::mouseMove(pWidget, BoxPoint(pFrame, c.nOnto, Box::None));
        QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, BoxPoint(pFrame, c.nOnto, Box::None));
        PumpUiEvents();
        EXPECT_EQ(c.expected, pFrame->GetTracks().GetList());
        EXPECT_EQ(4, ListOf(pFrame).GetCount());
        EXPECT_EQ(c.expected.front(), static_cast<int>(ListOf(pFrame).GetItemData(0)));
        // Each case closes its piano roll, so the next one opens afresh with the order 0, 1, 2.
        pFrame->GetOwner()->SendMessage(WM_CLOSE);
        PumpUiEvents();
    }
}

TEST_F(PianoRollTrackList, TheFirstListedTrackIsDrawnOnTopAfterADrop)
{
    // Both notes cover the same ticks at the same pitch, so they overlap exactly and the pixel
    // shows which track is painted last.
    InsertNote(0, 0, 960, 60);
    InsertNote(1, 0, 960, 60);
    CPianoRollViewFrame* pFrame = OpenOnThreeTracks();
    ASSERT_NE(nullptr, pFrame);
    // With equal colours the pixel checks could not tell the two tracks apart.
    ASSERT_NE(GetTrackColor(0) & 0xFFFFFF, GetTrackColor(1) & 0xFFFFFF);
    CPianoRollView* pNotes = pFrame->GetNoteView();
    // Must come before y is computed, because scrolling changes GetTopPitch().
    pFrame->CenterOnPitch(60);
    const int h = pNotes->NoteHeight();
    // Pitches run downwards from the top one, and h / 2 aims at the middle of the row. With a top
    // pitch of 72 and a height of 8, y is 12 * 8 + 4 = 100.
    const int y = (pNotes->GetTopPitch() - 60) * h + h / 2;
    const int x = pNotes->XOfTicks(480);
    pNotes->Invalidate();
    EXPECT_EQ(GetTrackColor(0) & 0xFFFFFF, Pixel(pNotes, x, y));
    QWidget* pWidget = ListOf(pFrame).GetSafeWidget();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, BoxPoint(pFrame, 1, Box::None));
    QTest::mouseMove(pWidget, BoxPoint(pFrame, 0, Box::None));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, BoxPoint(pFrame, 0, Box::None));
    PumpUiEvents();
    ASSERT_EQ((std::vector<int>{1, 0, 2}), pFrame->GetTracks().GetList());
    EXPECT_EQ(GetTrackColor(1) & 0xFFFFFF, Pixel(pNotes, x, y));
}

TEST_F(PianoRollTrackList, TrackHintsRemoveRenumberAndMakeCurrent)
{
    // Indexed by old track number, holding the new one. It is the identity except that 0 and 2
    // trade places, which turns {0, 1, 2} into {2, 1, 0} and moves the current track from 0 to 2.
    // The hint carries a raw pointer to it, so it must outlive the loop.
    std::array<WORD, 2048> swapped{};
    for (int n = 0; n < 2048; ++n)
        swapped[n] = static_cast<WORD>(n);
    swapped[0] = 2;
    swapped[2] = 0;
    const struct
    {
        const char* pszName;
        int nHint;
        // Holds a track number, two packed 16-bit halves or a pointer, depending on the hint. For
        // the shift, (3 << 16) | 1 adds 3 to tracks from 1 upwards: 1 and 2 become 4 and 5 while 0
        // stays. For the current-track hint, the high half is the track that becomes current.
        intptr_t nObject;
        std::vector<int> list;
        int nCurrent;
    } cases[] = {
        {"name", CBaseDocument::kHintTrackName, 1, {0, 1, 2}, 0},
        {"props", CBaseDocument::kHintTrackProps, 1, {0, 1, 2}, 0},
        {"removed", CBaseDocument::kHintTrackRemoved, 1, {0, 2}, 0},
        {"current removed", CBaseDocument::kHintTrackRemoved, 0, {1, 2}, 1},
        {"shifted from 1", CBaseDocument::kHintTracksShifted, (3 << 16) | 1, {0, 4, 5}, 0},
        {"remapped", CBaseDocument::kHintTracksRemapped, reinterpret_cast<intptr_t>(swapped.data()), {2, 1, 0}, 2},
        {"current", kHintCurrentTrack, (2 << 16) | 0, {0, 1, 2}, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CPianoRollViewFrame* pFrame = OpenOnThreeTracks();
        ASSERT_NE(nullptr, pFrame);
        // Only the notification is sent; the test does not alter the sequence's tracks, so the
        // results come from how the views follow the hint.
        m_pDoc->NotifyViews(nullptr, c.nHint, reinterpret_cast<void*>(c.nObject));
        PumpUiEvents();
        EXPECT_EQ(c.list, pFrame->GetTracks().GetList());
        EXPECT_EQ(c.nCurrent, pFrame->GetTracks().GetCurrent());
        CPianoRollTrackListBox& list = ListOf(pFrame);
        // One more than the tracks, for the end row. This is an ASSERT because the loop below
        // indexes the rows.
        ASSERT_EQ(static_cast<int>(c.list.size()) + 1, list.GetCount());
        for (std::size_t i = 0; i < c.list.size(); ++i)
            EXPECT_EQ(c.list[i], static_cast<int>(list.GetItemData(static_cast<int>(i))));
        EXPECT_EQ(c.nCurrent, static_cast<int>(list.GetItemData(list.GetCurSel())));
        pFrame->GetOwner()->SendMessage(WM_CLOSE);
        PumpUiEvents();
    }
}

// Here the roll has track 0 alone, so removing it empties the list. pFrame must not be used after
// the hint, since the view closes.
TEST_F(PianoRollTrackList, RemovingTheLastTrackClosesThePianoRoll)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackRemoved, CBaseDocument::NumberHint(0));
    PumpUiEvents();
    // The cast gives null both when no view has the focus and when the focused one is of another
    // type.
    EXPECT_EQ(nullptr, dynamic_cast<CPianoRollViewFrame*>(GetFocusedAppView()));
}

} // namespace
