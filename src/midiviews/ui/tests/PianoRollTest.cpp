/*
 * Drives a live piano roll through commands, window messages and simulated mouse and keyboard
 * input, then checks the view's state, its painted pixels, the project's events and the message
 * boxes shown. Every test gets its window from the fixture's Open, and commands are sent to the
 * frame's owner window, where they take the normal routing. Dialogs and popup menus block the call
 * that opens them, so their answers are queued or hooked beforehand. Layout and focus changes are
 * followed by PumpUiEvents before they are read. Tests that install a snap dialog hook or an edit
 * transport take it out again at their end, because both are set globally.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "commands/ui/resources.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "editing/tests/UndoDataFakes.h"
#include "engine/Recorder.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoList.h"
#include "midiviews/PianoRollState.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/PianoRollTrackList.h"
#include "midiviews/ui/PianoRollView.h"
#include "midiviews/ui/resources.h"
#include "midiviews/ui/tests/PianoRollFixture.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/DocumentAutomation.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ColorTable.h"
#include "uikit/SnapGrid.h"
#include "uikit/ui/TimeRulerView.h"

namespace {

// What the update handlers along pTarget's route say of a command.
class CStateProbe : public CCmdUI
{
public:
    // Only a call to Enable turns m_bEnabled on, so a command whose update handler never calls it
    // reads as disabled.
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        m_bEnabled = bOn != FALSE;
    }
    // Keeps the raw number and changes no control, since the probe stands for no menu item or
    // button.
    void SetCheck(int nCheck) override { m_nCheck = nCheck; }
    bool m_bEnabled = false;
    int m_nCheck = 0;
};

// The id must be set before DoUpdate, which routes the update by it. The probe is returned by
// value with what the handlers told it.
CStateProbe ProbeCommand(CCmdTarget* pTarget, UINT nID)
{
    CStateProbe probe;
    probe.m_nID = nID;
    probe.DoUpdate(pTarget, FALSE);
    return probe;
}

bool IsCommandEnabledFor(CCmdTarget* pTarget, UINT nID)
{
    return ProbeCommand(pTarget, nID).m_bEnabled;
}

bool IsCommandCheckedFor(CCmdTarget* pTarget, UINT nID)
{
    // Any state other than 0 counts as checked, so an indeterminate mark would too.
    return ProbeCommand(pTarget, nID).m_nCheck != 0;
}

}  // namespace

TEST_F(PianoRoll, OpensOnTheCurrentTrackWithItsCaption)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    EXPECT_EQ(std::vector<int>{0}, pFrame->GetTracks().GetList());
    EXPECT_EQ(0, pFrame->GetTracks().GetCurrent());
    ASSERT_NE(nullptr, pFrame->GetNoteView());
    ASSERT_NE(nullptr, pFrame->GetTimeRuler());
    // The same limit shows in the zoom automation test, where 401 is refused.
    EXPECT_EQ(400, pFrame->GetTimeRuler()->GetMaxZoom());
    CString strCaption;
    pFrame->GetCaption(strCaption);
    CString strEnd;
    // The caption counts tracks from 1, so track index 0 appears as 1. The text is searched for
    // within the caption, which may have more before it.
    strEnd.Format("Ролики Пианино - Трек 1 %s", m_pSeq->GetTrack(0)->GetName().c_str());
    EXPECT_NE(std::string::npos, strCaption.str().find(strEnd.str())) << strCaption.c_str();
}

TEST_F(PianoRoll, VerticalZoomStepsFaderAndHistoryKeepTheMiddlePitch)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CPianoRollView* pNotes = pFrame->GetNoteView();
    // Fader value 10 gives the largest row height, 12, so the loop below passes through every
    // smaller step.
    pFrame->GetVerticalFader().SetValue(10.0f, TRUE);
    PumpUiEvents();
    ASSERT_EQ(12, pFrame->GetVerticalZoom());
    CRect rc;
    pNotes->GetClientRect(&rc);
    // Measures the pitch at half the pane's height afresh on each call, because the row height and
    // the top pitch both change with the zoom.
    const auto middlePitch = [&] { return pNotes->YToPitch(rc.Height() / 2); };
    const int nTopAt12 = pNotes->GetTopPitch();
    std::vector<int> zooms;
    int nChecked = 0;
    // The loop ends when the update handler disables the command, which is itself part of the
    // check: zooming in must become unavailable at the last step, 2.
    while (IsCommandEnabledFor(pFrame->GetOwner(), ID_PR_ZOOM_IN_VERT))
    {
        // Taken before the command, so the comparison is between the two sides of one step and
        // small shifts do not add up over the loop.
        const int nMiddle = middlePitch();
        Command(pFrame, ID_PR_ZOOM_IN_VERT);
        zooms.push_back(pFrame->GetVerticalZoom());
        // Scrolling ends where the lowest row shows pitch 0: a top held there moves the middle.
        if (pNotes->GetTopPitch() > pNotes->VisibleRows())
        {
            EXPECT_NEAR(nMiddle, middlePitch(), 1) << "the middle pitch stays in the middle at " << zooms.back();
            ++nChecked;
        }
    }
    // The middle is compared only where scrolling leaves it free to stay put; this makes sure that
    // the condition has not skipped nearly all of the steps.
    EXPECT_GE(nChecked, 3);
    EXPECT_EQ((std::vector<int>{8, 6, 4, 3, 2}), zooms);
    // One key press for each recorded zoom: five presses lead from 2 through 3, 4, 6 and 8 back to
    // 12. The top pitch must return exactly, without the one pitch of tolerance allowed above.
    for (size_t i = 0; i < zooms.size(); ++i)
        pNotes->SendMessage(WM_KEYDOWN, 'U', 0);
    EXPECT_EQ(12, pFrame->GetVerticalZoom()) << "U steps back through every zoom";
    EXPECT_EQ(nTopAt12, pNotes->GetTopPitch());

    // The fader does not round to the nearest step: 9.9 gives 8 and only the full 10 gives 12. At
    // the low end 2.4 gives 2, not 3.
    const std::pair<float, int> kFader[] = {{9.9f, 8}, {10.0f, 12}, {2.4f, 2}};
    for (const auto& [fValue, nZoom] : kFader)
    {
        pFrame->GetVerticalFader().SetValue(fValue, TRUE);
        PumpUiEvents();
        EXPECT_EQ(nZoom, pFrame->GetVerticalZoom()) << fValue;
    }

    pFrame->GetVerticalFader().SetValue(10.0f, TRUE);
    PumpUiEvents();
    // The command itself carries no modifier, so Shift is held down as a real key press around
    // both commands. It is released at the end so that no later input is taken as shifted.
    QTest::keyPress(pNotes->GetSafeWidget(), Qt::Key_Shift);
    Command(pFrame, ID_PR_ZOOM_IN_VERT);
    EXPECT_EQ(2, pFrame->GetVerticalZoom()) << "Shift zooms all the way in";
    Command(pFrame, ID_PR_ZOOM_OUT_VERT);
    EXPECT_EQ(12, pFrame->GetVerticalZoom()) << "and all the way out";
    QTest::keyRelease(pNotes->GetSafeWidget(), Qt::Key_Shift);
}

TEST_F(PianoRoll, NotesPaintInTheirTrackColourSelectedShadedMaskedGrey)
{
    InsertNote(0, 0, 960, 60);
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CPianoRollView* pNotes = pFrame->GetNoteView();
    pFrame->CenterOnPitch(60);
    pNotes->Invalidate();
    const int h = pNotes->NoteHeight();
    const int y = (pNotes->GetTopPitch() - 60) * h;
    // Tick 480 is the middle of a note running from 0 to 960, well away from both of its ends.
    const int x = pNotes->XOfTicks(480);
    // The bevel is read one pixel below the row's top and the body at half its height. A row of
    // more than 5 pixels keeps these two apart: at 6 they are pixels 1 and 3.
    ASSERT_GT(h, 5);
    EXPECT_EQ(GetTrackColor(0) & 0xFFFFFF, Pixel(pNotes, x, y + h / 2));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF, Pixel(pNotes, x, y + 1)) << "the bevel";

    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(m_pDoc->GetCommandSelection());
    ASSERT_NE(nullptr, pSelection);
    ASSERT_TRUE(pSelection->SelectEvent(m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0), 0));
    pNotes->Invalidate();
    // Neighbouring pixels of a checkerboard alternate, so four in a row hold exactly two black
    // ones whichever colour comes first. Counting them avoids depending on where the pattern
    // starts.
    int nBlack = 0;
    for (int dx = 0; dx < 4; ++dx)
        nBlack += Pixel(pNotes, x + dx, y + h / 2) == 0 ? 1 : 0;
    EXPECT_EQ(2, nBlack) << "a checkerboard over the selected note";

    // The selection is cleared along with the masking, since the selected note's shading would
    // otherwise put black pixels where the plain grey is read.
    pFrame->SetTrackMasked(0, true);
    pSelection->Clear();
    pNotes->Invalidate();
    EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), Pixel(pNotes, x, y + h / 2));
}

TEST_F(PianoRoll, AClickWithAMaskedCurrentTrackBeepsAndWarns)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    pFrame->SetTrackMasked(0, true);
    // The beep count is compared as a difference, so beeps from earlier tests in the same process
    // do not matter.
    const int nBeeps = GetMessageBeepCount();
    pFrame->GetNoteView()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    // Exactly one box is expected, so a click that warned twice would fail here.
    const auto calls = m_boxes.GetCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(IDS_PR_MASKED_CURRENT_TRACK, calls[0].nIDPrompt);
}

TEST_F(PianoRoll, TheNowHintMovesOnlyTheNowLine)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CPianoRollView* pNotes = pFrame->GetNoteView();
    CRect rc;
    pNotes->GetClientRect(&rc);
    // The pane is fully painted before the first grab, so a difference found later comes from the
    // hint and not from a paint still pending.
    pNotes->Invalidate();
    pNotes->UpdateWindow();
    PumpUiEvents();
    // Reads one row of pixels across the whole width, a third of the way down. The now line is
    // vertical and must cross that row, so one row is enough to find it.
    const auto grab = [&] {
        std::vector<COLORREF> pixels;
        CClientDC dc(pNotes);
        for (int x = 0; x < rc.Width(); x += 1)
            pixels.push_back(dc.GetPixel(x, rc.Height() / 3));
        return pixels;
    };
    const std::vector<COLORREF> before = grab();
    // The time 100 pixels from the left edge: XToTicks turns the distance into ticks and the left
    // time is added, so the line lands inside the visible part.
    const int nNew = pNotes->GetLeftTime() + pNotes->XToTicks(100);
    // The hint carries the time as a number cast into the object pointer, so it is never to be
    // followed as a pointer. The second row is grabbed straight after this call, with no
    // invalidation or event pump between.
    m_pDoc->UpdateAllViews(nullptr, 13, reinterpret_cast<CObject*>(static_cast<intptr_t>(nNew)));
    const std::vector<COLORREF> after = grab();
    // The line's old column belongs to time 0 and the new one to nNew. Only these two columns may
    // differ; a change in any other would mean that more than the line was repainted differently.
    const int xOld = pNotes->XOfTicks(0);
    const int xNew = pNotes->XOfTicks(nNew);
    for (int x = 0; x < static_cast<int>(before.size()); ++x)
    {
        if (x != xOld && x != xNew)
        {
            EXPECT_EQ(before[static_cast<size_t>(x)], after[static_cast<size_t>(x)]) << "x " << x;
        }
    }
    EXPECT_NE(before[static_cast<size_t>(xNew)], after[static_cast<size_t>(xNew)]);
    EXPECT_EQ(nNew, pNotes->GetNowTime());
}

TEST_F(PianoRoll, DurationButtonsDotAndTriplet)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CPianoRollView* pNotes = pFrame->GetNoteView();
    // The duration commands follow one another from the whole note, so + 1 is the half and + 2 the
    // quarter.
    Command(pFrame, kNoteWholeCmd + 2);
    Command(pFrame, kNoteDotCmd);
    // A quarter is 960 ticks and the dot adds half of it: 960 + 480 = 1440. The second dot command
    // takes the 480 off again.
    EXPECT_EQ(1440, pNotes->GetDurations().Get());
    EXPECT_TRUE(IsCommandCheckedFor(pFrame->GetOwner(), kNoteWholeCmd + 2)) << "the quarter note stays checked";
    Command(pFrame, kNoteDotCmd);
    EXPECT_EQ(960, pNotes->GetDurations().Get());
}

TEST_F(PianoRoll, RemovingTheLastTrackClosesIt)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    // RemoveTrack returns false when no track is left to show. The window closes as a result, so
    // pFrame must not be used after the events are pumped.
    EXPECT_FALSE(pFrame->RemoveTrack(0));
    PumpUiEvents();
    EXPECT_EQ(nullptr, dynamic_cast<CPianoRollViewFrame*>(GetFocusedAppView()));
}

TEST_F(PianoRoll, AWindowTooShortHidesTheVerticalControls)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CRect rc;
    pFrame->GetLassoButton()->GetWindowRect(&rc);
    // Proves that the button has an area at the height Open gives the window, so the empty
    // rectangles below really come from the shorter window.
    EXPECT_FALSE(rc.IsRectEmpty());
    pFrame->GetOwner()->MoveWindow(CRect(0, 0, 800, 150));
    PumpUiEvents();
    // Runs the splitter's layout directly, so the rectangles read next belong to the new height.
    pFrame->GetInnerSplitter().RecalcLayout();
    pFrame->GetLassoButton()->GetWindowRect(&rc);
    EXPECT_TRUE(rc.IsRectEmpty());
    pFrame->GetVerticalFader().GetWindowRect(&rc);
    EXPECT_TRUE(rc.IsRectEmpty());
}

TEST_F(PianoRoll, TheZoomAutomationMembersAnswerAndTheZoomFollows)
{
    constexpr EExternalViewKind kRoll = EExternalViewKind::kPianoRoll;
    // The calls report through their result: 1 for a zoom that was set, -1 when no such view is
    // open and -3 for a value out of range. The -1 cases must therefore come before Open.
    EXPECT_EQ(-1, SetViewZoom(m_pDoc, kRoll, EZoomAxis::kHorizontal, 20)) << "no piano roll";
    EXPECT_EQ(-1, GetViewZoom(m_pDoc, kRoll, EZoomAxis::kVertical));
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    EXPECT_EQ(1, SetViewZoom(m_pDoc, kRoll, EZoomAxis::kHorizontal, 20));
    // One above the horizontal limit of 400; the vertical 13 below is one above its limit of 12.
    EXPECT_EQ(-3, SetViewZoom(m_pDoc, kRoll, EZoomAxis::kHorizontal, 401));
    EXPECT_EQ(1, SetViewZoom(m_pDoc, kRoll, EZoomAxis::kVertical, 6));
    EXPECT_EQ(-3, SetViewZoom(m_pDoc, kRoll, EZoomAxis::kVertical, 13));
    PumpUiEvents();
    // Still 20 and 6, the last accepted values: the refused calls for 401 and 13 have left the
    // zooms alone.
    EXPECT_EQ(20, pFrame->GetTimeRuler()->GetZoom());
    EXPECT_EQ(6, pFrame->GetVerticalZoom());
    EXPECT_EQ(20, GetViewZoom(m_pDoc, kRoll, EZoomAxis::kHorizontal));
    EXPECT_EQ(6, GetViewZoom(m_pDoc, kRoll, EZoomAxis::kVertical));
    // Both sides are made into strings so that the text is compared.
    EXPECT_EQ(std::string(pFrame->GetNoteView()->GetTipText()), std::string(GetViewReadout(m_pDoc, kRoll)));
}

TEST_F(PianoRoll, SaveThenLoadGivesTheStateBack)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    // The track list is first brought to a known shown state, since ToggleTrackPane only flips it.
    // The toggle just before the save then surely hides it.
    ShowTrackList(pFrame);
    FindOrCreateClipAt(m_pSeq, 3, 0, FALSE, FALSE, nullptr);
    pFrame->GetTracks().Append(3);
    pFrame->GetTimeRuler()->SetZoom(44);
    pFrame->SetVerticalZoom(6);
    pFrame->SelectTool(kToolErase);
    pFrame->GetTimeRuler()->GetSnapGrid().SetResolution(480);
    pFrame->ToggleTrackPane();
    const std::vector<BYTE> saved = pFrame->MakeState().ToBytes();

    CPianoRollState state;
    // The state goes through bytes and back, so the test covers the stored form and not just a
    // copy of the object in memory.
    ASSERT_TRUE(state.FromBytes(kPianoRollViewGuid, saved.data(), saved.size()));
    // The tracks, both zooms, the tool and the track pane are moved away from the saved values, so
    // finding them again after ApplyState shows that it restored them.
    pFrame->GetTracks().Remove(3);
    pFrame->GetTimeRuler()->SetZoom(10);
    pFrame->SetVerticalZoom(2);
    pFrame->SelectTool(kToolDraw);
    pFrame->ToggleTrackPane();
    ASSERT_TRUE(pFrame->ApplyState(state, FALSE));
    EXPECT_EQ((std::vector<int>{0, 3}), pFrame->GetTracks().GetList());
    EXPECT_EQ(44, pFrame->GetTimeRuler()->GetZoom());
    EXPECT_EQ(6, pFrame->GetVerticalZoom());
    EXPECT_EQ(kToolErase, pFrame->GetToolType());
    EXPECT_EQ(480, pFrame->GetTimeRuler()->GetSnapGrid().GetResolution());
    int cx = 0;
    int cxMin = 0;
    pFrame->GetOuterSplitter().GetColumnInfo(1, cx, cxMin);
    EXPECT_EQ(0, cx) << "a hidden track list loads hidden";

    // A record naming a track the project does not have changes nothing.
    state.SetTracks({0, 77});
    // The state still holds zoom 44, so 10 tells the two outcomes apart: a record refused only
    // after some of it was applied would leave 44 behind. Track 0 in the list is valid, and the
    // unknown 77 alone must be enough to refuse it.
    pFrame->GetTimeRuler()->SetZoom(10);
    EXPECT_FALSE(pFrame->ApplyState(state, FALSE));
    EXPECT_EQ((std::vector<int>{0, 3}), pFrame->GetTracks().GetList());
    EXPECT_EQ(10, pFrame->GetTimeRuler()->GetZoom());
}

TEST_F(PianoRoll, AProjectSavedWithItOpenReopensItInPlace)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    pFrame->SetVerticalZoom(4);
    const CRect rcPlace(30, 20, 630, 420);
    pFrame->GetOwner()->MoveWindow(&rcPlace);
    PumpUiEvents();
    const std::string strPath = GetConfigFolder() + "/piano-roll.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
    // Closing ends the life of the document and its views. pFrame and m_pSeq belong to the closed
    // project and are not used past this point, while m_pDoc is set to the reopened one.
    m_pDoc->OnCloseDocument();
    PumpUiEvents();
    m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, m_pDoc);
    PumpUiEvents();
    CPianoRollViewFrame* pReopened = nullptr;
    // Searches all open views instead of asking for the focused one, so the check does not depend
    // on which window has the focus after loading.
    for (CBaseAppView* pView : GetAppViews())
    {
        if (auto* pPianoRoll = dynamic_cast<CPianoRollViewFrame*>(pView))
            pReopened = pPianoRoll;
    }
    ASSERT_NE(nullptr, pReopened);
    EXPECT_EQ(4, pReopened->GetVerticalZoom());
    WINDOWPLACEMENT placement;
    pReopened->GetFramePlacement(&placement);
    EXPECT_EQ(rcPlace, CRect(placement.rcNormalPosition));
}

TEST_F(PianoRoll, PickedTracksAreListedAndShiftStepsThem)
{
    for (int nTrack : {1, 2, 3})
        FindOrCreateClipAt(m_pSeq, nTrack, 0, FALSE, FALSE, nullptr);
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    // The steps run inside the dialog's own modal loop, so they are queued before the command that
    // opens it; the command returns only once the dialog is closed. The focus is on the dialog's
    // list box, and its parent is the dialog that gets IDOK.
    RunStepsInLoop({[&] {
        CWnd* pFocus = CWnd::GetFocus();
        ASSERT_NE(nullptr, pFocus);
        auto* pList = dynamic_cast<CListBox*>(pFocus);
        ASSERT_NE(nullptr, pList);
        // Track 0 starts out selected because it is the one already listed, so it has to be
        // deselected to leave just 1 and 3.
        pList->SetSel(0, FALSE);
        pList->SetSel(1, TRUE);
        pList->SetSel(3, TRUE);
        pFocus->GetParent()->SendMessage(WM_COMMAND, IDOK);
    }});
    Command(pFrame, ID_PR_PICK_TRACKS);
    EXPECT_EQ((std::vector<int>{1, 3}), pFrame->GetTracks().GetList());
    // The old current track, 0, is no longer listed, so the first listed track takes its place.
    EXPECT_EQ(1, pFrame->GetTracks().GetCurrent());
    Command(pFrame, ID_EVENT_NEXT_TRACKS);
    EXPECT_EQ((std::vector<int>{2, 4}), pFrame->GetTracks().GetList());
    EXPECT_NE(nullptr, m_pSeq->GetTrack(4)) << "a shift makes the tracks it lists";
    // Each step lowers every listed track by one and drops those that would fall below 0: {2, 4}
    // gives {1, 3}, then {0, 2}, then {1} as 0 drops out, then {0}. Stepping back from 0 alone
    // wraps to the end. The table is built after track 4 was made, so its count includes that
    // track.
    const std::vector<std::vector<int>> kBack = {{1, 3}, {0, 2}, {1}, {0}, {m_pSeq->GetTrackDict().GetCount() - 2}};
    for (const std::vector<int>& expected : kBack)
    {
        Command(pFrame, ID_EVENT_PREVIOUS_TRACKS);
        EXPECT_EQ(expected, pFrame->GetTracks().GetList()) << "none below 0; from 0 alone, the track count - 2";
    }
}

TEST_F(PianoRoll, TheContextMenuEditsANoteUndoablyOrOffersTheEditCommands)
{
    InsertNote(0, 0, 960, 60);
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CPianoRollView* pNotes = pFrame->GetNoteView();
    pFrame->CenterOnPitch(60);
    // One pixel into the note's row, and at tick 100 of its 960, so the point hits the note.
    const int y = (pNotes->GetTopPitch() - 60) * pNotes->NoteHeight() + 1;
    const int x = pNotes->XOfTicks(100);
    // Queued before the right click, because the click's message does not return while the note
    // dialog is open.
    RunStepsInLoop({[&] {
        CWnd* pFocus = CWnd::GetFocus();
        ASSERT_NE(nullptr, pFocus);
        CWnd* pDlg = pFocus->GetParent();
        pDlg->SetDlgItemText(IDC_NOTE_VELOCITY, "77");
        pDlg->SetDlgItemText(IDC_NOTE_DURATION, "480");
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    pNotes->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    CStream* pStream = m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
    ASSERT_EQ(1, pStream->GetEventCount());
    EXPECT_EQ(77, pStream->GetChild(0)->GetVelocity());
    EXPECT_EQ(480, pStream->GetChild(0)->GetDuration());
    EXPECT_EQ(480, pNotes->GetDurations().Get()) << "new notes take the dialog's duration";
    EXPECT_EQ(77, pNotes->GetNoteVelocity());
    // A single Undo must take back the whole dialog edit and return to InsertNote's velocity of
    // 100.
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(100, pStream->GetChild(0)->GetVelocity());

    std::vector<UINT> shown;
    // The timer fires in the popup menu's own event loop, while the message that opened it is
    // still waiting. The menu must be closed there, or SendMessage would not return; that wait
    // also keeps the captured vector alive.
    QTimer::singleShot(0, [&shown] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, pMenu);
        for (QAction* pAction : pMenu->actions())
        {
            // Separators and submenu entries are left out, so the list holds just the direct
            // commands in menu order.
            if (!pAction->isSeparator() && !pAction->menu())
                shown.push_back(pAction->data().toUInt());
        }
        pMenu->close();
    });
    // Rows run downwards from the top pitch, so five rows further down is pitch 55, where there is
    // no note. The same message then brings up the command menu instead of the note dialog.
    pNotes->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(x, y + 5 * pNotes->NoteHeight()));
    EXPECT_EQ((std::vector<UINT>{32835, 32865, 32866, 32867, 32868, 32874, 32869, 32870, 32871, 32872, 32873}), shown)
        << "the commands the program offers";
}

TEST_F(PianoRoll, FloatingAndDockingKeepTheState)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    pFrame->SetVerticalZoom(6);
    pFrame->GetTimeRuler()->SetZoom(87);
    CRect rcFloat(100, 100, 700, 500);
    // The rectangle travels as a pointer in the message. SendMessage finishes before it returns,
    // so the local variable lives long enough.
    ASSERT_TRUE(pFrame->GetOwner()->SendMessage(WM_MAKEFLOATING, 0, reinterpret_cast<LPARAM>(&rcFloat)));
    PumpUiEvents();
    // Floating and docking each put the view into a frame of another class, so the old pointer is
    // dropped and the view is looked up again after each change.
    const auto findPianoRoll = [] {
        CPianoRollViewFrame* pFound = nullptr;
        for (CBaseAppView* pView : GetAppViews())
        {
            if (auto* pPianoRoll = dynamic_cast<CPianoRollViewFrame*>(pView))
                pFound = pPianoRoll;
        }
        return pFound;
    };
    CPianoRollViewFrame* pFloating = findPianoRoll();
    ASSERT_NE(nullptr, dynamic_cast<CPianoRollViewFloatingFrame*>(pFloating));
    EXPECT_EQ(6, pFloating->GetVerticalZoom());
    EXPECT_EQ(87, pFloating->GetTimeRuler()->GetZoom());
    EXPECT_EQ(std::vector<int>{0}, pFloating->GetTracks().GetList());

    pFloating->GetOwner()->SendMessage(WM_SYSCOMMAND, SC_DOCKFRAME, 0);
    PumpUiEvents();
    CPianoRollViewFrame* pDocked = findPianoRoll();
    ASSERT_NE(nullptr, dynamic_cast<CPianoRollViewMDIFrame*>(pDocked));
    EXPECT_EQ(6, pDocked->GetVerticalZoom());
}

TEST_F(PianoRoll, AllNoneAndInvertTracksShowOrWithShiftMask)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    const CPianoRollTracks& tracks = pFrame->GetTracks();
    // A copy of the listed tracks to compare with, whereas tracks refers to the live object and
    // shows each command's effect at once.
    const std::set<int> listed(tracks.GetList().begin(), tracks.GetList().end());
    Command(pFrame, ID_PR_NO_TRACKS);
    EXPECT_TRUE(tracks.GetShown().empty());
    // Inverting an empty choice must show exactly the listed tracks.
    Command(pFrame, ID_PR_INVERT_TRACKS);
    EXPECT_EQ(listed, tracks.GetShown());
    QWidget* pWidget = pFrame->GetNoteView()->GetSafeWidget();
    QTest::keyPress(pWidget, Qt::Key_Shift);
    Command(pFrame, ID_PR_ALL_TRACKS);
    QTest::keyRelease(pWidget, Qt::Key_Shift);
    EXPECT_EQ(listed, tracks.GetMasked()) << "Shift masks every track";
    // Shift is already up, so this is a plain click. The current track is among the masked ones,
    // so the click must bring the same warning as a track masked by SetTrackMasked.
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    const auto calls = m_boxes.GetCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(IDS_PR_MASKED_CURRENT_TRACK, calls[0].nIDPrompt);
}

namespace {

// The answers are plain functions installed as a hook and can capture nothing, so they leave the
// run count and the requested position here for the test to read.
int g_nSnapDialogRuns = 0;
POINT g_snapDialogAt{};
BOOL AnswerSnapDialogWithCancel(CSnapDialogRequest& request)
{
    ++g_nSnapDialogRuns;
    // A request without a position is recorded as (-1, -1), which keeps it apart from a position
    // at the screen's origin.
    g_snapDialogAt = request.pPosition ? *request.pPosition : POINT{-1, -1};
    return FALSE;
}
BOOL AnswerSnapDialogWithAHalfNote(CSnapDialogRequest& request)
{
    ++g_nSnapDialogRuns;
    g_snapDialogAt = request.pPosition ? *request.pPosition : POINT{-1, -1};
    // Stands for the user's choice: a half note is 1920 ticks, twice the quarter's 960. Returning
    // TRUE plays the part of OK.
    request.nResolution = 1920;
    return TRUE;
}

}  // namespace

// A right click on the Snap button opens the snap settings below it and turns snapping on only
// on OK; the Change Snap properties command turns it on either way.
TEST_F(PianoRoll, TheSnapButtonsRightClickSnapsOnlyOnOK)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CSnapGrid& grid = pFrame->GetTimeRuler()->GetSnapGrid();
    CToolBar& bar = pFrame->GetToolBar();
    const int nSnap = bar.CommandToIndex(ID_RULER_SNAP);
    ASSERT_GE(nSnap, 0);
    CRect rcSnap;
    bar.GetItemRect(nSnap, &rcSnap);
    // The copy is turned into screen coordinates for comparing with the dialog's position, while
    // rcSnap stays in the bar's own coordinates for the mouse clicks.
    CRect rcScreen = rcSnap;
    bar.ClientToScreen(&rcScreen);
    // Cancel by right click leaves snapping off at 240, OK turns it on at 1920, and Cancel by
    // command turns it on with 240 unchanged. The last case is the one that tells the two ways in
    // apart.
    const struct
    {
        SnapDialogHook pfnAnswer;
        bool bByCommand;
        bool bSnapsAfter;
        int nResolution;
    } kCases[] = {{&AnswerSnapDialogWithCancel, false, false, 240},
                  {&AnswerSnapDialogWithAHalfNote, false, true, 1920},
                  {&AnswerSnapDialogWithCancel, true, true, 240}};
    for (const auto& c : kCases)
    {
        // Every case starts from 240 ticks with snapping off, so nothing carries over from the
        // case before.
        grid.SetResolution(240);
        grid.SetEnabled(FALSE);
        g_nSnapDialogRuns = 0;
        SetSnapDialogHook(c.pfnAnswer);
        if (c.bByCommand)
            Command(pFrame, ID_SNAP_PROPERTIES);
        else
            QTest::mouseClick(bar.GetSafeWidget(), Qt::RightButton, Qt::NoModifier,
                              QPoint(rcSnap.CenterPoint().x, rcSnap.CenterPoint().y));
        PumpUiEvents();
        EXPECT_EQ(1, g_nSnapDialogRuns);
        // The position is checked only for the right click, since the command does not come from a
        // place on the button.
        if (!c.bByCommand)
        {
            EXPECT_EQ(rcScreen.left, g_snapDialogAt.x) << "at the button's bottom left";
            EXPECT_EQ(rcScreen.bottom, g_snapDialogAt.y);
        }
        EXPECT_EQ(c.bSnapsAfter, grid.IsEnabled() != FALSE) << c.bByCommand;
        EXPECT_EQ(c.nResolution, grid.GetResolution());
    }
    // A right click beside the button opens nothing.
    g_nSnapDialogRuns = 0;
    QTest::mouseClick(bar.GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(rcSnap.right + 40, rcSnap.CenterPoint().y));
    PumpUiEvents();
    EXPECT_EQ(0, g_nSnapDialogRuns);
    // The hook is global, so it is removed before another test can open the dialog.
    SetSnapDialogHook(nullptr);
}

// The Pick Tracks button's arrow drops the previous/next tracks menu below it.
TEST_F(PianoRoll, ThePickTracksArrowOffersThePreviousAndNextTracks)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    ASSERT_EQ(std::vector<int>{0}, pFrame->GetTracks().GetList());
    CToolBar& bar = pFrame->GetToolBar();
    const int nPick = bar.CommandToIndex(ID_PR_PICK_TRACKS);
    ASSERT_GE(nPick, 0);
    CRect rc;
    bar.GetItemRect(nPick, &rc);
    std::vector<UINT> offered;
    // Queued before the click, which does not return until the menu has closed. The step first
    // records the offered commands, then picks the next-tracks entry with Return as a user would.
    QTimer::singleShot(0, [&offered] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, pMenu);
        QAction* pNext = nullptr;
        for (QAction* pAction : pMenu->actions())
        {
            if (pAction->isSeparator())
                continue;
            offered.push_back(pAction->data().toUInt());
            if (pAction->data().toUInt() == ID_EVENT_NEXT_TRACKS)
                pNext = pAction;
        }
        ASSERT_NE(nullptr, pNext);
        pMenu->setActiveAction(pNext);
        QTest::keyClick(pMenu, Qt::Key_Return);
        pMenu->close();
    });
    // Two pixels inside the button's right edge is on the arrow and not on the button's main part.
    QTest::mouseClick(bar.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.right - 2, rc.CenterPoint().y));
    PumpUiEvents();
    EXPECT_EQ((std::vector<UINT>{ID_EVENT_PREVIOUS_TRACKS, ID_EVENT_NEXT_TRACKS}), offered);
    EXPECT_EQ(std::vector<int>{1}, pFrame->GetTracks().GetList()) << "the next track";
}

// The zoom buttons and faders carry their tips; focus given to the frame goes to the note pane.
TEST_F(PianoRoll, TheZoomControlsCarryTipsAndTheFramesFocusGoesToTheNotePane)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    COurToolTipCtrl& tips = pFrame->GetToolTips();
    EXPECT_EQ(8, tips.GetToolCount());
    CString strLasso;
    tips.GetText(strLasso, pFrame->GetLassoButton());
    EXPECT_STREQ("Lasso [Z]", strLasso.c_str());
    CString strFader;
    tips.GetText(strFader, &pFrame->GetVerticalFader());
    EXPECT_STREQ("Vertical Zoom Control", strFader.c_str());

    // The focus is first moved off the note pane and checked to be elsewhere. Without this the
    // last two checks could pass even if the frame passed nothing on.
    pFrame->GetTrackListView()->SetFocus();
    PumpUiEvents();
    ASSERT_NE(pFrame->GetNoteView(), CWnd::GetFocus());
    pFrame->GetOwner()->SetFocus();
    PumpUiEvents();
    EXPECT_EQ(pFrame->GetNoteView(), CWnd::GetFocus());
    EXPECT_EQ(pFrame->GetNoteView(), pFrame->GetOwner()->GetActiveView());
}

// While recording into a shown track the pane draws the recorded notes up to the now time: a
// held note reaches the now line, a finished one stops at its end.
TEST_F(PianoRoll, RecordedNotesAreDrawnUpToTheNowTime)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    CPianoRollView* pNotes = pFrame->GetNoteView();
    pFrame->GetTimeRuler()->SetZoom(60);
    pFrame->CenterOnPitch(64);
    PumpUiEvents();
    // The transport lives on the test's stack, so the global pointer to it must be taken back
    // before the test returns.
    CRecordingTransport transport;
    // The transport must report recording and the record track must be chosen before
    // BeginRecording, whose result of 1 is required for the rest of the test.
    transport.m_bRecording = true;
    SetEditTransport(&transport);
    SetRecordTrack(m_pSeq, 0);
    ASSERT_EQ(1, BeginRecording(m_pSeq, false));
    const COLORREF crTrack = pFrame->GetTrackDrawColor(0) & 0xFFFFFF;
    const int y = (pNotes->GetTopPitch() - 64) * pNotes->NoteHeight() + pNotes->NoteHeight() / 2;
    // Tells whether a tick on pitch 64's row has the track's colour. It reads the screen as it is
    // and forces no paint, so the hint itself has to have drawn the note.
    const auto shownAt = [&](int nTicks) {
        CClientDC dc(pNotes);
        return (dc.GetPixel(pNotes->XOfTicks(nTicks), y) & 0xFFFFFF) == crTrack;
    };

    // A short MIDI message packed from the low byte up: status 0x90, note on for the first
    // channel, then key 64 and velocity 0x64 = 100. The note starts at tick 480 and has no end
    // yet.
    RecordShortMessage(480, 0x00640090u | (64u << 8));
    // With the now time at 960 the held note covers 480 to 960, so 720 is inside it and 1200 lies
    // ahead of the line.
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(960));
    EXPECT_TRUE(shownAt(720)) << "held: drawn up to the now time";
    EXPECT_FALSE(shownAt(1200));
    // Status 0x80 ends key 64 at tick 1440. The now time then goes on to 1920, so 1680 is already
    // past in time but beyond the note, and must stay empty.
    RecordShortMessage(1440, 0x00000080u | (64u << 8));
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(1920));
    EXPECT_TRUE(shownAt(1200)) << "the rest of the note";
    EXPECT_FALSE(shownAt(1680)) << "not past its end";

    // The recording is finished while its transport is still installed; only then is the pointer
    // cleared.
    FinishRecording(m_pSeq, 1920, TRUE);
    SetEditTransport(nullptr);
}

// Resizing the window changes the notes' column and row: the track list and the controller row
// keep their sizes.
TEST_F(PianoRoll, AResizeGoesToTheNotesTheTrackListAndControllerRowKeepTheirSizes)
{
    CPianoRollViewFrame* pFrame = Open();
    ASSERT_NE(nullptr, pFrame);
    // Both panes shown, whatever the state the last piano roll left.
    int cxShown = 0;
    // Both commands flip their pane, so the present size is read first and the command sent only
    // for a pane whose size is 0.
    int cyShown = 0;
    int nMinShown = 0;
    pFrame->GetOuterSplitter().GetColumnInfo(1, cxShown, nMinShown);
    if (cxShown == 0)
        Command(pFrame, ID_PR_TRACK_PANE);
    pFrame->GetInnerSplitter().GetRowInfo(2, cyShown, nMinShown);
    if (cyShown == 0)
        Command(pFrame, ID_PR_CONTROLLER_PANE);
    PumpUiEvents();
    // Returns the track list's width, the controller row's height and the note pane's width and
    // height, measured the same way before and after each resize.
    const auto sizes = [&] {
        int cxTracks = 0;
        int cyControllers = 0;
        int nMin = 0;
        pFrame->GetOuterSplitter().GetColumnInfo(1, cxTracks, nMin);
        pFrame->GetInnerSplitter().GetRowInfo(2, cyControllers, nMin);
        CRect rcTracks;
        pFrame->GetTrackListView()->GetClientRect(&rcTracks);
        CRect rcNotes;
        pFrame->GetNoteView()->GetClientRect(&rcNotes);
        return std::make_tuple(rcTracks.Width(), cyControllers, rcNotes.Width(), rcNotes.Height());
    };
    const auto [cxTracks, cyControllers, cxNotes, cyNotes] = sizes();
    // A hidden pane would have size 0 and keep it through every resize, which would make the
    // checks below mean nothing.
    ASSERT_GT(cxTracks, 0);
    ASSERT_GT(cyControllers, 0);
    const struct
    {
        // The steps add up to +120, +60 and 0 across and +80, +40 and 0 down, so the window grows,
        // shrinks in two parts and ends at its first size.
        int dx;
        int dy;
    } kSteps[] = {{120, 80}, {-60, -40}, {-60, -40}};
    int dxAll = 0;
    int dyAll = 0;
    for (const auto& step : kSteps)
    {
        CRect rc;
        pFrame->GetOwner()->GetWindowRect(&rc);
        pFrame->GetOwner()->MoveWindow(CRect(0, 0, rc.Width() + step.dx, rc.Height() + step.dy));
        PumpUiEvents();
        dxAll += step.dx;
        dyAll += step.dy;
        // Compared with the sizes before the first step, not with the step before, so an error of
        // a single pixel in each resize would add up and show. After the second step, for example,
        // the notes must be 60 wider and 40 higher than at the start.
        const auto [cxTracksNow, cyControllersNow, cxNotesNow, cyNotesNow] = sizes();
        EXPECT_EQ(cxTracks, cxTracksNow) << step.dx;
        EXPECT_EQ(cyControllers, cyControllersNow) << step.dy;
        EXPECT_EQ(cxNotes + dxAll, cxNotesNow) << step.dx;
        EXPECT_EQ(cyNotes + dyAll, cyNotesNow) << step.dy;
    }
}

