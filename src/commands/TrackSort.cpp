/*
 * Sorts a song's ordinary tracks by handing out the track numbers already in use again, in key
 * order. SortTracks lets the dialog hook fill the shared options, and SortTracksBy turns key and
 * order into a number table, applies it as one CSortTracks action and gives that action to the
 * undo list. MakeSortTable only reads the document, so nothing moves until the action's Apply.
 */
#include "commands/TrackSort.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/MessageBoxes.h"
#include "commands/TrackDialogHooks.h"
#include "commands/TrackProperties.h"
#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoList.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"

namespace {

// Gives the number to compare for one track. Only the order of two results matters, so the mute
// key may stay a raw flag bit. Names cannot be ordered this way and yield 0 here; MakeSortTable
// compares them as strings.
int KeyOf(CTrack* pTrack, ESortTracksBy key, const std::vector<int>& selected)
{
    CTrackProps& props = pTrack->GetProps();
    switch (key) {
    case ESortTracksBy::kMute: return props.GetFlags() & CTrackProps::kMute;
    case ESortTracksBy::kArchive: return props.IsArchived() ? 1 : 0;
    case ESortTracksBy::kSelected:
        return std::find(selected.begin(), selected.end(), pTrack->GetNumber()) != selected.end() ? 1 : 0;
    case ESortTracksBy::kSize: return pTrack->GetEventCount();
    case ESortTracksBy::kOutput: return props.GetPort();
    case ESortTracksBy::kChannel: return props.GetChannel();
    case ESortTracksBy::kName: break;
    }
    return 0;
}

}  // namespace

CSortTracksOptions& GetSortTracksOptions()
{
    static CSortTracksOptions s_options;
    return s_options;
}

CString CSortTracks::GetName()
{
    return GetMenuCommandName(kCommandId);
}

BOOL CanSortTracks(CBaseDocument* pDoc)
{
    IEditTransport* pTransport = GetEditTransport();
    // Having no transport at all counts as not playing.
    if (!pDoc || !pDoc->GetSeq() || (pTransport && pTransport->IsPlaying()))
        return FALSE;
    return pDoc->GetSeq()->GetTrackDict().GetCount() >= 2;
}

CTrackNumberTable MakeSortTable(CBaseDocument* pDoc, ESortTracksBy key, ESortOrder order)
{
    std::vector<CTrack*> tracks;
    CDict<int, CTrack*>& all = pDoc->GetSeq()->GetTrackDict();
    // The bus track and numbers above 2046 are left out here, so they keep their identity entry in
    // the table.
    for (int i = 0; i < all.GetCount(); ++i)
        if (!all.GetAt(i)->IsBusTrack() && all.GetAt(i)->GetNumber() <= kLastOrdinaryTrack)
            tracks.push_back(all.GetAt(i));
    const std::vector<int> selected = GetTracksSelectedByNumber(pDoc->GetCommandSelection());
    std::vector<int> keys;
    for (CTrack* pTrack : tracks)
        keys.push_back(KeyOf(pTrack, key, selected));
    const bool bAscending = order == ESortOrder::kAscending;
    // j goes before best: less in ascending order, greater in descending order.
    auto before = [&](int j, int best) {
        int nCompare = 0;
        if (key == ESortTracksBy::kName)
            nCompare = std::strcmp(tracks[j]->GetName().c_str(), tracks[best]->GetName().c_str());
        else
            nCompare = keys[j] < keys[best] ? -1 : keys[j] > keys[best] ? 1 : 0;
        return bAscending ? nCompare < 0 : nCompare > 0;
    };
    // A selection sort: equal keys never replace the best found so far.
    const int n = static_cast<int>(tracks.size());
    // Holds indices into tracks, not track numbers, so that keys and tracks stay lined up while
    // the order changes.
    std::vector<int> sorted(n);
    for (int i = 0; i < n; ++i)
        sorted[i] = i;
    for (int p = 0; p < n; ++p) {
        int best = p;
        for (int j = p + 1; j < n; ++j)
            if (before(sorted[j], sorted[best]))
                best = j;
        std::swap(sorted[p], sorted[best]);
    }
    // The track in place g takes the number the g-th track held.
    CTrackNumberTable table = IdentityTrackTable();
    // With tracks 0, 3 and 5 listed in that order and keys 30, 10 and 20, ascending, sorted is {1,
    // 2, 0}: track 3 becomes 0, track 5 becomes 3 and track 0 becomes 5.
    for (int g = 0; g < n; ++g)
        table[tracks[sorted[g]]->GetNumber()] = static_cast<WORD>(tracks[g]->GetNumber());
    return table;
}

BOOL SortTracksBy(CBaseDocument* pDoc, ESortTracksBy key, ESortOrder order)
{
    const CTrackNumberTable table = MakeSortTable(pDoc, key, order);
    auto* pSort = new CSortTracks(pDoc, table);
    if (pSort->Apply(table)) {
        if (pDoc->GetUndoList().Add(pSort))
            return TRUE;
        // The tracks are already renumbered at this point, so the old numbers must be put back
        // before the action is deleted.
        pSort->Undo();
    }
    delete pSort;
    MessageBoxDefault(LoadResString(nullptr, IDS_COMMAND_OUT_OF_MEMORY), MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL SortTracks(CBaseDocument* pDoc)
{
    ITrackDialogs* pDialogs = GetTrackDialogs();
    CSortTracksOptions& options = GetSortTracksOptions();
    if (!pDialogs || !pDialogs->AskSortOrder(options))
        return FALSE;
    return SortTracksBy(pDoc, options.key.Get(), options.order.Get());
}
