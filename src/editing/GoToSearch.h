#pragma once
// Go to search and search next: the now time moves to the next event, on the tracks the track
// view looks at, that passes the search record of the event filter (editing/EventFilter.h).
// Nothing else changes: no undo step, no new track. A search that finds nothing ahead offers
// to start again from the beginning of the song. The last time found lasts for the run, so
// that search next continues after it while the now time has not been moved since.
// The track view lies above this library; it installs the query for its tracks.
// Thread: user-interface thread.
#include <set>

#include "editing/ScriptLink.h"
#include "platform/base/Types.h"

class CBaseDocument;

// Fills tracks with the track view's current track, when it exists, and its selected tracks;
// FALSE when pDoc has no track view.
using TrackViewSearchTracksFn = BOOL (*)(CBaseDocument* pDoc, std::set<int>& tracks);
// Installs the query; null removes it.
void SetTrackViewSearchTracksFn(TrackViewSearchTracksFn pfnQuery);

// The last time found, ticks; kNotFound before the first find and after a search found nothing.
inline constexpr int kSearchNotFound = 2147483647;
int GetLastFoundTicks();
void ResetLastFound();

// Shows the filter sheet on the search record; on OK searches from the now time. 1 when the now
// time moved; 0 on Cancel, without a sheet presenter, or when nothing was found.
BOOL GoToSearch(CBaseDocument* pDoc);
// Searches again, after the last find when the now time still stands there.
BOOL SearchNext(CBaseDocument* pDoc);
// The search itself (bNext: search next): from the now time to the song's end, then, when the
// user agrees, from the beginning to the now time. Sets the now time to the event's tick.
BOOL SearchEvents(CBaseDocument* pDoc, BOOL bNext);
// The first event at or after nFrom and before nTo, in time order over the track view's
// tracks, that passes the search record; its tick goes to nFound.
BOOL FindMatchingEvent(CBaseDocument* pDoc, int nFrom, int nTo, int& nFound);

// The script procedures on the script's document (ppWords[0] is the keyword, nWords counts it):
// GotoSearch shows the sheet without an argument (Cancel: the default result) and skips it
// with one; GotoSearchNext takes none. Both answer the search's result as an integer. More
// arguments raise the argument-count error.
CZelValue ScriptGotoSearch(CBaseDocument* pDoc, int nWords, char** ppWords);
CZelValue ScriptGotoSearchNext(CBaseDocument* pDoc, int nWords, char** ppWords);

// Registers the search's message texts; the program and the tests call it once.
void RegisterGoToSearchResources();
