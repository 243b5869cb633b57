#include <gtest/gtest.h>

#include <algorithm>

#include "commands/CommandOptions.h"
#include "commands/CutOrDelete.h"
#include "commands/TrackDialogHooks.h"
#include "commands/ui/CommandDialogs.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/UiTesting.h"
#include "shell/EditCommandIds.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/tests/TrackViewProgramSuite.h"
#include "uikit/ui/tests/RulerTestHost.h"

namespace {

class TrackViewPaneCommands : public CTrackViewProgramSuite
{
protected:
    void SetUp() override
    {
        CTrackViewProgramSuite::SetUp();
        m_pPane = dynamic_cast<CTrackView*>(m_pFrame->GetPane(1, 0));
        ASSERT_NE(nullptr, m_pPane);
        CSeq* pSeq = m_pDoc->GetSeq();
        for (int n = 0; n < 2047; ++n)
            if (CTrack* pTrack = pSeq->GetTrack(n))
                CTrack::Delete(pTrack);
        for (int n = 0; n < 2; ++n)
            CTrack::Create(pSeq, n, 0);
        m_pDoc->RebuildTrackDict();
        m_pDoc->SetCurrentItem(1, FALSE);
        // The pane makes strips for the tracks a hint names, not for a plain repaint.
        m_pDoc->UpdateAllViews(nullptr, CBaseDocument::kHintTrackEvents, reinterpret_cast<CObject*>(intptr_t{-1}));
        PumpUiEvents();
    }

    CTrackView* m_pPane = nullptr;
};

// Answers the new track's kind with MIDI and counts the questions.
struct CMidiKindAnswer final : ITrackDialogs
{
    BOOL AskSortOrder(CSortTracksOptions&) override { return FALSE; }
    BOOL AskCloneOptions(CCloneOptions&) override { return FALSE; }
    BOOL AskNewTrackKind(ENewTrackKind& kind) override
    {
        ++nAsked;
        kind = ENewTrackKind::kMidi;
        return TRUE;
    }
    void Beep() override {}
    int nAsked = 0;
};

// Counts the delete command's questions for its options and cancels each.
int g_nDeleteAsked = 0;
BOOL CountAndCancelDelete(CCommand*, CSelection*)
{
    ++g_nDeleteAsked;
    return FALSE;
}

bool Has(const std::vector<UINT>& ids, UINT nId)
{
    return std::find(ids.begin(), ids.end(), nId) != ids.end();
}

}   // namespace

// The pane's own context menu (the keyboard's request, or a click beside the strips) is the
// Track menu; its commands reach the project like the menu bar's.
TEST_F(TrackViewPaneCommands, ThePaneOffersTheTrackMenuAndItsCommandsReachTheProject)
{
    ruler_test::CShownMenu shown;
    ruler_test::RecordMenuAndChoose(&shown, ID_TRACK_MUTE);
    m_pPane->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_pPane->m_hWnd), MAKELPARAM(-1, -1));
    PumpUiEvents();
    for (UINT nId : {ID_TRACK_MUTE, ID_TRACK_SOLO, ID_TRACK_PROPERTIES, ID_TRACK_NAME})
        EXPECT_TRUE(Has(shown.enabled, nId)) << nId;
    EXPECT_TRUE(m_pDoc->GetSeq()->GetTrack(1)->GetProps().GetFlags() & CTrackProps::kMute);
    EXPECT_FALSE(m_pDoc->GetSeq()->GetTrack(0)->GetProps().GetFlags() & CTrackProps::kMute);

    // A request passed up from a child window is the child's to answer.
    CWnd* pChild = m_pFrame->GetClipsView();
    ASSERT_NE(nullptr, pChild);
    m_pPane->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pChild->m_hWnd), MAKELPARAM(10, 10));
    EXPECT_EQ(nullptr, QApplication::activePopupWidget());
}

// Insert with no current track (an empty song) asks the new track's kind; with a current track
// it takes that track's kind without asking.
TEST_F(TrackViewPaneCommands, InsertWithoutACurrentTrackAsksTheKind)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    for (int n = 0; n < 2; ++n)
        CTrack::Delete(pSeq->GetTrack(n));
    m_pDoc->RebuildTrackDict();
    m_pDoc->SetCurrentItem(5, FALSE);
    CMidiKindAnswer answer;
    struct CReinstall
    {
        ITrackDialogs* pInstalled = GetTrackDialogs();
        ~CReinstall() { SetTrackDialogs(pInstalled); }
    } reinstall;
    SetTrackDialogs(&answer);
    m_pPane->SendMessage(WM_KEYDOWN, VK_INSERT, 0);
    PumpUiEvents();
    EXPECT_EQ(1, answer.nAsked);
    CTrack* pNew = pSeq->GetTrack(0);
    ASSERT_NE(nullptr, pNew);
    EXPECT_TRUE(pNew->IsMidiSide());

    m_pDoc->SetCurrentItem(0, FALSE);
    m_pPane->SendMessage(WM_KEYDOWN, VK_INSERT, 0);
    PumpUiEvents();
    EXPECT_EQ(1, answer.nAsked);
    ASSERT_NE(nullptr, pSeq->GetTrack(1));
    EXPECT_TRUE(pSeq->GetTrack(1)->IsMidiSide());
}

// Delete runs the document's delete command when the selection touches a strip's track, and
// does nothing otherwise.
TEST_F(TrackViewPaneCommands, DeleteRunsTheDocumentsDeleteOverASelectedTrack)
{
    struct CDeleteRunner
    {
        CDeleteRunner() { SetCommandOptionsRunner(CCmdDelete::kCommandId, CountAndCancelDelete); }
        ~CDeleteRunner() { InstallCommandDialogs(); }
    } runner;
    g_nDeleteAsked = 0;
    CSelection* pSelection = m_pDoc->GetCommandSelection();
    pSelection->Clear();
    m_pPane->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(0, g_nDeleteAsked);
    pSelection->SelectTrack(1, TRUE);
    m_pPane->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(1, g_nDeleteAsked);
    pSelection->Clear();
}
