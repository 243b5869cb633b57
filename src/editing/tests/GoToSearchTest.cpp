// Go to search and search next over the tracks the track view gives, with the search record
// set to notes of key 64: where the now time goes, the wrap question answered from the script,
// the sheet, the script procedures, and that a search never changes the song.
#include "editing/GoToSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakeDocument.h"
#include "FilterFixture.h"
#include "SongFixture.h"
#include "editing/EditingDialogs.h"
#include "fileio/tests/WorkFileBytes.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"

namespace {

constexpr int kWrapQuestion = 16702;
constexpr int kNothingFound = 16774;

// The track view's answer: the tracks the test names.
std::set<int> g_viewTracks;
bool g_bHasTrackView = true;

BOOL ViewTracks(CBaseDocument*, std::set<int>& tracks)
{
    tracks = g_viewTracks;
    return g_bHasTrackView;
}

// A filter sheet that answers OK or Cancel and records the steps it was given.
class CAnsweredSheet final : public IEvtFilterSheet
{
public:
    CAnsweredSheet(int nAnswer, std::vector<std::string>* pSteps) : m_nAnswer(nAnswer), m_pSteps(pSteps) {}
    void SetStep(int nRecord, const char* pszTitle) override
    {
        m_pSteps->push_back(std::to_string(nRecord) + " " + pszTitle);
    }
    int Show() override { return m_nAnswer; }

private:
    int m_nAnswer;
    std::vector<std::string>* m_pSteps;
};

class CAnsweredDialogs final : public IEditingDialogs
{
public:
    explicit CAnsweredDialogs(int nAnswer) : m_nAnswer(nAnswer) { SetEditingDialogs(this); }
    ~CAnsweredDialogs() { SetEditingDialogs(nullptr); }
    int RunUndoHistory(CUndoList&, CUndoHistoryChoice&) override { return IDCANCEL; }
    std::unique_ptr<IEvtFilterSheet> CreateEvtFilterSheet(CBaseDocument*, CCommand* pCommand) override
    {
        m_bHadCommand = pCommand != nullptr;
        return std::make_unique<CAnsweredSheet>(m_nAnswer, &steps);
    }
    std::vector<std::string> steps;
    bool m_bHadCommand = false;

private:
    int m_nAnswer;
};

// The interpreter's side while a program runs: an argument-count error is thrown.
struct CArgCountError
{
    std::string strFailing;
};
class CRunningProgram final : public IZelCommandLink
{
public:
    CRunningProgram() { SetZelCommandLink(this); }
    ~CRunningProgram() { SetZelCommandLink(nullptr); }
    CZelValue DefaultResult() override { return CZelValue{}; }
    void ThrowArgCountError(const char* pszFailing) override { throw CArgCountError{pszFailing}; }
    void ReadArguments(int, char**, CZelScope*, std::initializer_list<CProperty*>) override {}
};

class GoToSearchAndNext : public ::testing::Test
{
protected:
    GoToSearchAndNext() : m_doc(m_song.pSeq), m_scope(m_song.pSeq)
    {
        RegisterGoToSearchResources();
        RegisterEditingDialogResources();
        SetTrackViewSearchTracksFn(&ViewTracks);
        g_viewTracks = {0, 1};
        g_bHasTrackView = true;
        ResetLastFound();
        // Notes of key 64 are the matches, key 60 never is.
        CActiveSongScope::SetRange(kFilterSearch, kCritNoteKey, 64, 64);
        m_song.Stream(0, 0, {Note(100, 10, 60), Note(480, 10, 64), Note(960, 10, 64), Note(1500, 10, 60)});
        m_song.Stream(1, 0, {Note(480, 10, 64), Note(1200, 10, 64)});
        m_song.Stream(2, 0, {Note(700, 10, 64)});
    }
    ~GoToSearchAndNext() override
    {
        SetTrackViewSearchTracksFn(nullptr);
        ResetLastFound();
    }
    int Now() const { return m_song.pSeq->GetNowTicks(); }
    void SetNow(int nTicks) { m_song.pSeq->SetNowTicks(nTicks); }

    CSong m_song;
    CFakeDocument m_doc;
    CActiveSongScope m_scope;
};

}  // namespace

TEST_F(GoToSearchAndNext, SearchesMoveTheNowTimeFromMatchToMatch)
{
    struct CStep
    {
        const char* pszName;
        int nSetNow;          // -1 leaves the now time
        bool bNext;
        int nExpectedNow;
    };
    const CStep kSteps[] = {
        // Two matches at 480 (tracks 0 and 1): go to search stops there.
        {"first search", 0, false, 480},
        {"search next moves past both at one tick", -1, true, 960},
        {"and on", -1, true, 1200},
        // A match exactly at the now time is found by go to search.
        {"a match at the now time", 960, false, 960},
        // The now time moved between searches: search next starts there, at an event exactly on it.
        {"search next from a moved now time", 480, true, 480},
        {"again after it", -1, true, 960},
        // Track 2 is not the track view's: its note at 700 is never found.
        {"from 600", 600, false, 960},
    };
    CMessageBoxScript boxes;
    for (const CStep& step : kSteps) {
        SCOPED_TRACE(step.pszName);
        if (step.nSetNow >= 0)
            SetNow(step.nSetNow);
        EXPECT_TRUE(SearchEvents(&m_doc, step.bNext));
        EXPECT_EQ(step.nExpectedNow, Now());
        EXPECT_EQ(step.nExpectedNow, GetLastFoundTicks());
    }
    EXPECT_TRUE(boxes.GetCalls().empty());
    // Nothing is an edit.
    EXPECT_EQ(0, m_doc.GetUndoList().GetCount());
}

TEST_F(GoToSearchAndNext, TheWrapQuestion)
{
    struct CWrapCase
    {
        const char* pszName;
        std::set<int> tracks;
        int nAnswer;
        bool bFound;
        int nExpectedNow;
        std::vector<UINT> boxes;
    };
    const CWrapCase kCases[] = {
        {"yes finds from the beginning", {0, 1}, IDYES, true, 480, {kWrapQuestion}},
        {"no leaves the now time", {0, 1}, IDNO, false, 1300, {kWrapQuestion}},
        {"yes but nothing at all", {3}, IDYES, false, 1300, {kWrapQuestion, kNothingFound}},
    };
    for (const CWrapCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        g_viewTracks = c.tracks;
        SetNow(1300);
        CMessageBoxScript boxes({c.nAnswer, IDOK});
        EXPECT_EQ(c.bFound, SearchEvents(&m_doc, FALSE) != FALSE);
        EXPECT_EQ(c.nExpectedNow, Now());
        std::vector<UINT> asked;
        for (const CMessageBoxCall& call : boxes.GetCalls())
            asked.push_back(call.nIDPrompt);
        EXPECT_EQ(c.boxes, asked);
        if (!c.bFound) {
            // Nothing found: search next starts at the now time again.
            EXPECT_EQ(kSearchNotFound, GetLastFoundTicks());
        }
    }
    EXPECT_STREQ("No event found matching your search criteria.  Try from the beginning?",
                 LoadResString(nullptr, kWrapQuestion));
    EXPECT_STREQ("No event matching your search criteria was found.", LoadResString(nullptr, kNothingFound));
}

TEST_F(GoToSearchAndNext, WithoutTheTrackViewsTracksNothingIsFound)
{
    g_bHasTrackView = false;
    SetNow(0);
    CMessageBoxScript boxes({IDYES, IDOK});
    EXPECT_FALSE(SearchEvents(&m_doc, FALSE));
    EXPECT_EQ(0, Now());
    SetTrackViewSearchTracksFn(nullptr);
    EXPECT_FALSE(SearchEvents(&m_doc, FALSE));
}

// The current track does not exist and nothing is selected: the search finds nothing and the
// song saves as before (no track is made for the search).
TEST_F(GoToSearchAndNext, ASongWithoutACurrentTrackIsNotChangedByASearch)
{
    g_viewTracks = {};
    m_doc.SetCurrentItem(7, FALSE);
    const int nTracks = m_song.pSeq->GetTrackDict().GetCount();
    const Bytes before = SaveBytes(m_song.pSeq);
    CMessageBoxScript boxes({IDYES, IDOK});
    EXPECT_FALSE(SearchEvents(&m_doc, FALSE));
    EXPECT_EQ(before, SaveBytes(m_song.pSeq));
    EXPECT_EQ(nTracks, m_song.pSeq->GetTrackDict().GetCount());
    EXPECT_EQ(nullptr, m_song.pSeq->GetTrack(7));
}

TEST_F(GoToSearchAndNext, TheSheetComesFirstAndCancelMovesNothing)
{
    {
        CAnsweredDialogs dialogs(IDCANCEL);
        EXPECT_FALSE(::GoToSearch(&m_doc));
        EXPECT_EQ(0, Now());
        EXPECT_EQ(std::vector<std::string>{"1 Event Filter - Search"}, dialogs.steps);
        EXPECT_TRUE(dialogs.m_bHadCommand);
    }
    CAnsweredDialogs dialogs(IDOK);
    EXPECT_TRUE(::GoToSearch(&m_doc));
    EXPECT_EQ(480, Now());
    EXPECT_TRUE(SearchNext(&m_doc));
    EXPECT_EQ(960, Now());
}

TEST_F(GoToSearchAndNext, TheScriptProcedures)
{
    char szGoto[] = "GotoSearch";
    char szNext[] = "GotoSearchNext";
    char szArg[] = "1";
    char* none[] = {szGoto};
    char* one[] = {szGoto, szArg};
    char* two[] = {szGoto, szArg, szArg};
    char* nextWithArg[] = {szNext, szArg};
    CRunningProgram program;
    // With one argument the sheet is skipped.
    CZelValue value = ScriptGotoSearch(&m_doc, 2, one);
    EXPECT_EQ(kZelInt, value.nType);
    EXPECT_EQ(1u, value.nNumber);
    EXPECT_EQ(480, Now());
    char* next[] = {szNext};
    value = ScriptGotoSearchNext(&m_doc, 1, next);
    EXPECT_EQ(1u, value.nNumber);
    EXPECT_EQ(960, Now());
    // Without one the sheet is shown; Cancel gives the default result.
    {
        CAnsweredDialogs dialogs(IDCANCEL);
        value = ScriptGotoSearch(&m_doc, 1, none);
        EXPECT_EQ(kZelNothing, value.nType);
        EXPECT_EQ(1u, dialogs.steps.size());
    }
    EXPECT_THROW(ScriptGotoSearch(&m_doc, 3, two), CArgCountError);
    EXPECT_THROW(ScriptGotoSearchNext(&m_doc, 2, nextWithArg), CArgCountError);
    EXPECT_EQ(960, Now());
}
