#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "trackview/ui/tests/ClipsProject.h"

using namespace clips_test;

namespace {

COLORREF Inverted(COLORREF cr)
{
    return RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr));
}

} // namespace

// The pane opens with the now time in the middle; a now time earlier than half the pane's
// width opens at time zero.
TEST_F(ClipsView, OpensWithTheNowTimeInTheMiddle)
{
    {
        CClipsProject project(96000);
        CRect rc;
        project.m_pPane->GetClientRect(&rc);
        const LONGLONG nHalf = project.m_pRuler->PixelToTime(rc.Width()) / 2;
        EXPECT_EQ(96000 * kTestUTick - nHalf, project.m_pPane->GetTimeOrigin());
        EXPECT_NEAR(rc.Width() / 2, project.m_pPane->PixelOf(96000 * kTestUTick), 1);
    }
    CClipsProject early(100);
    EXPECT_EQ(0, early.m_pPane->GetTimeOrigin());
}

// Hint 14 with the reserved track only forgets the top clip; with a track of a row it repaints
// that row; 16 forgets the top clip when that stream goes.
TEST_F(ClipsView, TrackAndStreamHintsForgetTheTopClip)
{
    CClipsProject project;
    CTrack* pTrack = CTrack::Create(project.m_doc.m_pSeq, 1);
    CStream* pClip = CStream::Create(pTrack, 0, TRUE);
    CStream* pOther = CStream::Create(pTrack, 0, TRUE);
    CClipsView* pPane = project.m_pPane;

    pPane->SetTopClip(pClip);
    project.Hint(CBaseDocument::kHintTrackEvents, 2047);
    EXPECT_EQ(nullptr, pPane->GetTopClip());
    EXPECT_TRUE(project.Pending().IsRectEmpty());

    project.Hint(CBaseDocument::kHintTrackEvents, 1);
    const RECT rcRow = pPane->GetRowRect(1);
    EXPECT_EQ(CRect(rcRow), project.Pending());
    pPane->UpdateWindow();

    pPane->SetTopClip(pClip);
    project.Hint(CBaseDocument::kHintStreamRemoved, reinterpret_cast<intptr_t>(pOther));
    EXPECT_EQ(pClip, pPane->GetTopClip());
    project.Hint(CBaseDocument::kHintStreamRemoved, reinterpret_cast<intptr_t>(pClip));
    EXPECT_EQ(nullptr, pPane->GetTopClip());
}

// New colours show at once: hint 24 makes the background objects again.
TEST_F(ClipsView, ColourHintRepaintsWithTheNewBackground)
{
    CClipsProject project;
    EXPECT_EQ(GetAppColor(kBackgroundEntry), project.Pixel(5, 5));
    const COLORREF crNew = RGB(10, 20, 30);
    CRegKey("Colors", TRUE).SetInt(LoadResString(nullptr, 17078), static_cast<int>(crNew));
    LoadColorTable();
    ASSERT_EQ(crNew, GetAppColor(kBackgroundEntry));
    project.Hint(CBaseDocument::kHintRedraw, 0);
    project.m_pPane->UpdateWindow();
    EXPECT_EQ(crNew, project.Pixel(5, 5));
    EXPECT_EQ(RGB(7, 15, 22), CClipsView::GetSharedObjects()->crDarkBackground);
    CRegKey("Colors", TRUE).SetInt(LoadResString(nullptr, 17078), static_cast<int>(RGB(160, 160, 164)));
    LoadColorTable();
}

// The now line follows the ruler's now time by pixels: a move off screen erases it where it
// was, and a move within its pixel draws nothing.
TEST_F(ClipsView, NowLineMovesByPixelsAndLeavesTheScreen)
{
    CClipsProject project;
    CClipsView* pPane = project.m_pPane;
    const COLORREF crBack = GetAppColor(kBackgroundEntry);
    const int x0 = pPane->PixelOf(0);
    EXPECT_EQ(Inverted(crBack), project.Pixel(x0, 10));
    const LONGLONG nAt = pPane->TimeAtX(100) + 1;
    project.m_pRuler->SetNowFromRuler(nAt);
    EXPECT_EQ(crBack, project.Pixel(x0, 10));
    EXPECT_EQ(Inverted(crBack), project.Pixel(100, 10));
    project.m_pRuler->SetNowFromRuler(nAt + 2);   // the same pixel
    EXPECT_EQ(Inverted(crBack), project.Pixel(100, 10));
    // Far right of the pane: the line leaves x 100, and the pane follows the ruler to it.
    const LONGLONG nFar = pPane->TimeAtX(5000);
    const LONGLONG nOrigin = pPane->GetTimeOrigin();
    project.m_pRuler->SetNowFromRuler(nFar);
    EXPECT_EQ(crBack, project.Pixel(100, 10));
    EXPECT_EQ(nFar, pPane->GetNowTime());
    EXPECT_LT(nOrigin, pPane->GetTimeOrigin());
}

// On the test clock: a row waits for its pictures, is invalidated alone when they are ready,
// and timer 2 stops with the list empty; while playing with "DrawPlayingAudio" off nothing is
// refreshed.
TEST_F(ClipsView, PictureWaitListRepaintsReadyRowsOnItsTimer)
{
    CTestClock clock;
    CClipsProject project;
    CClipsView* pPane = project.m_pPane;
    CWavePictureWaitList& list = pPane->GetPictureWaitList();
    list.Add(2, nullptr);
    EXPECT_TRUE(list.IsTimerRunning());
    clock.Advance(199);
    EXPECT_TRUE(project.Pending().IsRectEmpty());
    clock.Advance(1);
    EXPECT_EQ(CRect(pPane->GetRowRect(2)), project.Pending());
    EXPECT_FALSE(list.IsTimerRunning());
    pPane->UpdateWindow();

    CRecordingTransport transport;
    transport.m_bPlaying = true;
    SetEditTransport(&transport);
    pPane->GetSettings().bDrawPlayingAudio = FALSE;
    list.Add(0, nullptr);
    clock.Advance(1000);
    EXPECT_TRUE(project.Pending().IsRectEmpty());
    EXPECT_TRUE(list.IsWaiting(0));
    pPane->GetSettings().bDrawPlayingAudio = TRUE;
    clock.Advance(200);
    EXPECT_EQ(CRect(pPane->GetRowRect(0)), project.Pending());
}

// Two projects' panes share the drawing objects; closing the first leaves the second drawing.
TEST_F(ClipsView, PanesShareTheDrawingObjects)
{
    const int nBefore = CClipsView::GetSharedObjectsUsers();
    auto pFirst = std::make_unique<CClipsProject>();
    CClipsView::CSharedObjects* pShared = CClipsView::GetSharedObjects();
    {
        CClipsProject second;
        EXPECT_EQ(nBefore + 2, CClipsView::GetSharedObjectsUsers());
        EXPECT_EQ(pShared, CClipsView::GetSharedObjects());
        pFirst.reset();
        EXPECT_EQ(nBefore + 1, CClipsView::GetSharedObjectsUsers());
        second.m_pPane->Invalidate();
        second.m_pPane->UpdateWindow();
        EXPECT_EQ(GetAppColor(kBackgroundEntry), second.Pixel(40, 50));
    }
    EXPECT_EQ(nBefore, CClipsView::GetSharedObjectsUsers());
    if (nBefore == 0) {
        EXPECT_EQ(nullptr, CClipsView::GetSharedObjects());
    }
}

// The seven cursors load from the library's resources and are told apart.
TEST_F(ClipsView, LoadsItsSevenCursors)
{
    CClipsProject project;
    const UINT kIds[] = {IDC_CLIPS_SIZEBARH, IDC_CLIPS_SPINCTRL_DRAG, IDC_CLIPS_DRAGMOVE, IDC_CLIPS_DRAGCOPY,
                         IDC_CLIPS_MOVECLIP, IDC_CLIPS_NODROP,        IDC_CLIPS_LASSOZOOM};
    std::set<HCURSOR> cursors;
    for (UINT nId : kIds) {
        SCOPED_TRACE(nId);
        EXPECT_NE(nullptr, project.m_pPane->GetCursor(nId));
        cursors.insert(project.m_pPane->GetCursor(nId));
    }
    EXPECT_EQ(7u, cursors.size());
}

// Scrolling moves the pane with the ruler's horizontal codes and the drag rectangle with it;
// vertical codes move the rows' scroll position by lines, to the top and bottom, or to a thumb.
TEST_F(ClipsView, ScrollsWithTheRulerAndTheRows)
{
    CClipsProject project;
    CClipsView* pPane = project.m_pPane;
    pPane->GetDragRect() = CTimeTrackRect{100, 200, 0, 1};
    const LONGLONG nOld = pPane->GetTimeOrigin();
    LONGLONG nExpected = nOld;
    ASSERT_TRUE(project.m_pRuler->ComputeHorzScroll(SB_LINEDOWN, 0, TRUE, nExpected));
    EXPECT_TRUE(pPane->OnScroll(MAKEWORD(SB_LINEDOWN, 0xFF), 0));
    EXPECT_EQ(nExpected, pPane->GetTimeOrigin());
    EXPECT_EQ(100 + nExpected - nOld, pPane->GetDragRect().nStart);
    EXPECT_EQ(200 + nExpected - nOld, pPane->GetDragRect().nEnd);

    struct CCase { const char* szName; UINT nCode; UINT nPos; int nScrollPos; };
    const CCase kCases[] = {
        {"a line down", SB_LINEDOWN, 0, 1},
        {"another line down", SB_LINEDOWN, 0, 2},
        {"not past the last row", SB_LINEDOWN, 0, 2},
        {"to the top", SB_TOP, 0, 0},
        {"not above the first row", SB_LINEUP, 0, 0},
        {"to the bottom", SB_BOTTOM, 0, 2},
        {"to the thumb", SB_THUMBTRACK, 1, 1},
        // The rows page by four: from row 1 past the last, from there back past the first.
        {"a page down as the track pane pages, not past the last row", SB_PAGEDOWN, 0, 2},
        {"a page up, not above the first row", SB_PAGEUP, 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        pPane->OnScroll(MAKEWORD(0xFF, c.nCode), c.nPos);
        EXPECT_EQ(c.nScrollPos, project.m_rows.GetScrollPos());
        EXPECT_EQ(nExpected, pPane->GetTimeOrigin());
    }
}

// A removed track forgets a top clip of its own and repaints the pane; a selection change
// repaints the rows of the tracks it names before and after.
TEST_F(ClipsView, TrackRemovalAndSelectionHints)
{
    CClipsProject project;
    CClipsView* pPane = project.m_pPane;
    CStream* pClip = CStream::Create(CTrack::Create(project.m_doc.m_pSeq, 1), 0, TRUE);
    pPane->SetTopClip(pClip);
    project.Hint(CBaseDocument::kHintTrackRemoved, 2);
    EXPECT_EQ(pClip, pPane->GetTopClip());
    pPane->UpdateWindow();
    project.Hint(CBaseDocument::kHintTrackRemoved, 1);
    EXPECT_EQ(nullptr, pPane->GetTopClip());
    CRect rcClient;
    pPane->GetClientRect(&rcClient);
    EXPECT_EQ(rcClient, project.Pending());
    pPane->UpdateWindow();

    CSelectionSnapshot snapshots[2];
    snapshots[0].tracks.Add(0);
    snapshots[1].tracks.Add(2);
    pPane->OnUpdate(nullptr, CBaseDocument::kHintSelectionChanged, reinterpret_cast<CObject*>(snapshots));
    const RECT rcFirst = pPane->GetRowRect(0);
    const RECT rcLast = pPane->GetRowRect(2);
    CRect rcRows;
    UnionRect(&rcRows, &rcFirst, &rcLast);
    EXPECT_EQ(rcRows, project.Pending());
}

// The selection's span is repainted on the rows of its tracks, a pixel wider either side and
// grown for the clip frames' shadow.
TEST_F(ClipsView, SelectionSpanRepaintsOnItsRows)
{
    CClipsProject project;
    CClipsView* pPane = project.m_pPane;
    CTrack::Create(project.m_doc.m_pSeq, 1);
    CSelection* pSelection = project.m_doc.GetCommandSelection();
    ASSERT_NE(nullptr, pSelection);
    pSelection->SelectTrack(1, TRUE);
    CXTime from(project.m_doc.m_pSeq->GetTimeServer(), 0);
    CXTime thru(project.m_doc.m_pSeq->GetTimeServer(), 0);
    from.SetUTicks(pPane->TimeAtX(50));
    thru.SetUTicks(pPane->TimeAtX(120) + 1);
    pSelection->SetRange(from, thru, FALSE);
    EXPECT_TRUE(pPane->IsTrackSelected(1));
    EXPECT_FALSE(pPane->IsTrackSelected(0));
    pPane->InvalidateSelectionOnRows();
    const RECT rcRow = pPane->GetRowRect(1);
    EXPECT_EQ(CRect(49, rcRow.top, 123, rcRow.bottom + 1), project.Pending());
}

// The settings come from the registry's "Track View" key and the program's profile, with their
// defaults when absent; the drag-scroll inset from the system profile's "windows" section.
TEST_F(ClipsView, ReadsItsSettingsWithTheirDefaults)
{
    {
        CClipsProject project;
        const CClipsView::CSettings& settings = project.m_pPane->GetSettings();
        EXPECT_TRUE(settings.bDrawClipNames);
        EXPECT_TRUE(settings.bDrawClipContents);
        EXPECT_TRUE(settings.bDrawPlayingAudio);
        EXPECT_TRUE(settings.bAudioAsDb);
        EXPECT_EQ(1, settings.nAudioViewer);
        EXPECT_EQ(4, settings.nMidiViewer);
        EXPECT_EQ(128, settings.nScanBack);
        EXPECT_EQ(11, CClipsView::GetDragScrollInset());
    }
    CRegKey("Track View", TRUE).SetInt("DrawClipContents", 0);
    CRegKey("Track View", TRUE).SetInt("MidiViewer", 2);
    WritePrivateProfileString(kProgramIniSection, "TrackViewScanBack", "64", kProgramIniFile);
    WriteProfileString("windows", "DragScrollInset", "5");
    CClipsProject project;
    const CClipsView::CSettings& settings = project.m_pPane->GetSettings();
    EXPECT_FALSE(settings.bDrawClipContents);
    EXPECT_FALSE(settings.bDrawPlayingAudio);   // its default follows the clip contents
    EXPECT_EQ(2, settings.nMidiViewer);
    EXPECT_EQ(64, settings.nScanBack);
    EXPECT_EQ(5, CClipsView::GetDragScrollInset());
    WriteProfileString("windows", "DragScrollInset", nullptr);
}

// Lasso, drag rectangle and drag feedback are drawn by inversion: drawing them again erases
// them. The drag rectangle shows only while the drag-feedback flag is set.
TEST_F(ClipsView, FeedbackIsInvertedAndErasedByDrawingAgain)
{
    CClipsProject project;
    CClipsView* pPane = project.m_pPane;
    const COLORREF crBack = GetAppColor(kBackgroundEntry);
    const CTimeTrackRect lasso{pPane->TimeAtX(200), pPane->TimeAtX(300), 20, 60};
    pPane->DrawLassoFeedback(lasso);
    EXPECT_EQ(Inverted(crBack), project.Pixel(250, 20));
    EXPECT_EQ(crBack, project.Pixel(250, 40));
    pPane->DrawLassoFeedback(lasso);
    EXPECT_EQ(crBack, project.Pixel(250, 20));

    const CTimeTrackRect drag{pPane->TimeAtX(200), pPane->TimeAtX(300), 0, 1};
    pPane->DrawDragFeedback(drag);
    EXPECT_EQ(Inverted(crBack), project.Pixel(200, 30));
    pPane->DrawDragFeedback(drag);
    EXPECT_EQ(crBack, project.Pixel(200, 30));

    CClientDC dc(pPane);
    pPane->DrawDragRect(&dc, drag);
    EXPECT_EQ(crBack, project.Pixel(250, 30));
    pPane->SetDragFeedback(true);
    pPane->DrawDragRect(&dc, drag);
    EXPECT_EQ(Inverted(crBack), project.Pixel(250, 30));
    pPane->DrawDragRect(&dc, drag);
    EXPECT_EQ(crBack, project.Pixel(250, 30));
}
