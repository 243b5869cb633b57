/*
 * Finds the next event that passes the filter's search record and puts the now time on it.
 * GoToSearch and the script call without an argument first show that record in the filter sheet;
 * SearchNext uses it as it stands. All of them meet in SearchEvents, which has FindMatchingEvent
 * walk the stretch ahead and, if the user agrees, the stretch before. g_nLastFound carries the
 * last find over to the following search. The track query has to be installed first, since without
 * it no event is ever found.
 */
#include "editing/GoToSearch.h"

#include "editing/BaseDocument.h"
#include "editing/EditingDialogs.h"
#include "editing/EventFilter.h"
#include "editing/SearchReplace.h"
#include "foundation/Dict.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/MergedEventList.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"

namespace {

constexpr UINT IDS_SEARCH_WRAP = 16702;
constexpr UINT IDS_SEARCH_NOTHING = 16774;
constexpr int kSearchRecord = 1;
constexpr int kSongEnd = 2147483647;
// Where a wrapped search starts.
constexpr int kBeginning = 0;

TrackViewSearchTracksFn g_pfnSearchTracks = nullptr;
int g_nLastFound = kSearchNotFound;

CZelValue IntResult(BOOL bResult)
{
    CZelValue value;
    value.nType = kZelInt;
    value.nNumber = bResult ? 1u : 0u;
    return value;
}

// Shows the search step of the filter sheet; FALSE on Cancel or without a presenter.
BOOL AskSearchCriteria(CBaseDocument* pDoc)
{
    IEditingDialogs* pDialogs = GetEditingDialogs();
    if (!pDialogs)
        return FALSE;
    // The presets are those of search and replace.
    CCmdInterpolate presets;
    // The sheet is given the address of presets. Being declared after them, it is destroyed before
    // them.
    std::unique_ptr<IEvtFilterSheet> pSheet = pDialogs->CreateEvtFilterSheet(pDoc, &presets);
    if (!pSheet)
        return FALSE;
    pSheet->SetStep(kSearchRecord, EvtFilterSheetTitle(EEvtFilterStep::kSearch));
    return pSheet->Show() == IDOK;
}

}  // namespace

void SetTrackViewSearchTracksFn(TrackViewSearchTracksFn pfnQuery)
{
    g_pfnSearchTracks = pfnQuery;
}

int GetLastFoundTicks()
{
    return g_nLastFound;
}

void ResetLastFound()
{
    g_nLastFound = kSearchNotFound;
}

// Writes nFound only on a match, so SearchEvents can pass g_nLastFound directly and a failed first
// walk leaves it alone for the second.
BOOL FindMatchingEvent(CBaseDocument* pDoc, int nFrom, int nTo, int& nFound)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    std::set<int> numbers;
    if (!pSeq || !g_pfnSearchTracks || !g_pfnSearchTracks(pDoc, numbers))
        return FALSE;
    CDict<int, CTrack*> tracks;
    // A number for which the song has no track is passed over.
    for (int nTrack : numbers)
        if (CTrack* pTrack = pSeq->GetTrack(nTrack))
            tracks.Insert(nTrack, pTrack);
    CMergedEventList events(tracks);
    events.ResetAt(nFrom);
    CStream* pStream = nullptr;
    int nIndex = 0;
    for (; events.GetCurrent(&pStream, &nIndex); events.Next()) {
        LONGLONG nUTicks = 0;
        const CEvent* pEvent = pStream->GetEventAbsUTicks(nIndex, &nUTicks);
        const int nTicks = RoundUTicksToTicks(nUTicks);
        // The events come in time order, so the first one at or past nTo ends the walk. With nTo
        // 961 an event at 960 is still tested, one at 961 is not.
        if (nTicks >= nTo)
            return FALSE;
        if (pEvent && EvtFilterMatch(kSearchRecord, *pEvent, nTicks)) {
            nFound = nTicks;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL SearchEvents(CBaseDocument* pDoc, BOOL bNext)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return FALSE;
    int nNow = pSeq->GetNowTicks();
    // Search next goes on after the last find while the now time still stands on it.
    if (bNext && g_nLastFound == nNow)
        ++nNow;
    g_nLastFound = nNow;
    BOOL bFound = FindMatchingEvent(pDoc, nNow, kSongEnd, g_nLastFound);
    if (!bFound && AfxMessageBox(IDS_SEARCH_WRAP, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // nNow keeps its increment, so after a find at 960 the wrapped walk covers 0 to 960 and
        // can come back to that same event.
        bFound = FindMatchingEvent(pDoc, kBeginning, nNow, g_nLastFound);
        if (!bFound)
            AfxMessageBox(IDS_SEARCH_NOTHING, MB_OK | MB_ICONINFORMATION);
    }
    if (!bFound) {
        g_nLastFound = kSearchNotFound;
        return FALSE;
    }
    pSeq->SetNowTicks(g_nLastFound);
    return TRUE;
}

BOOL GoToSearch(CBaseDocument* pDoc)
{
    return AskSearchCriteria(pDoc) && SearchEvents(pDoc, FALSE);
}

BOOL SearchNext(CBaseDocument* pDoc)
{
    return SearchEvents(pDoc, TRUE);
}

CZelValue ScriptGotoSearch(CBaseDocument* pDoc, int nWords, char** ppWords)
{
    if (nWords > 2) {
        ThrowZelArgCountError(ppWords[0]);
        return ScriptDefaultResult();
    }
    // An argument only suppresses the sheet; its text is not read.
    if (nWords < 2 && !AskSearchCriteria(pDoc))
        return ScriptDefaultResult();
    return IntResult(SearchEvents(pDoc, FALSE));
}

CZelValue ScriptGotoSearchNext(CBaseDocument* pDoc, int nWords, char** ppWords)
{
    if (nWords > 1) {
        ThrowZelArgCountError(ppWords[0]);
        return ScriptDefaultResult();
    }
    return IntResult(SearchEvents(pDoc, TRUE));
}

void RegisterGoToSearchResources()
{
    static const CStringResource kStrings[] = {
        {IDS_SEARCH_WRAP, "No event found matching your search criteria.  Try from the beginning?"},
        {IDS_SEARCH_NOTHING, "No event matching your search criteria was found."},
    };
    GetResources().RegisterStrings("editing", kStrings);
}
