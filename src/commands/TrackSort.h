#pragma once
// Sorting the tracks: every ordinary track gets one of the numbers the tracks held, in the
// order of a key (name by byte order, mute, archive, selected, event count, output, channel),
// as one undoable renumbering. The bus pseudo-track never moves.
// Thread: user-interface thread.
#include "commands/TrackRenumbering.h"
#include "uikit/PropNumeric.h"

class CBaseDocument;

enum class ESortTracksBy
{
    kName = 0,
    kMute = 1,
    kArchive = 2,
    kSelected = 3,
    kSize = 4,
    kOutput = 5,
    kChannel = 6,
};

enum class ESortOrder
{
    kDescending = 0,
    kAscending = 1,
};

// The choices of the sort dialog, kept for the whole run: its next use opens with them.
struct CSortTracksOptions
{
    CPropEnum<ESortTracksBy> key{ESortTracksBy::kName, 0, 6};
    CPropEnum<ESortOrder> order{ESortOrder::kAscending, 0, 1};
};
CSortTracksOptions& GetSortTracksOptions();

// The renumbering of a sort; its name is the menu text of the sort command.
class CSortTracks final : public CTrackRenumbering
{
public:
    static constexpr UINT kCommandId = 32932;
    CSortTracks(CBaseDocument* pDoc, const CTrackNumberTable& table) : CTrackRenumbering(pDoc, table) {}
    CString GetName() override;
};

// Enabled while nothing plays and the song has two tracks or more.
BOOL CanSortTracks(CBaseDocument* pDoc);
// The table that gives pDoc's ordinary tracks their own numbers in the order of the key;
// equal keys keep their order. Tracks without a number in it keep theirs.
CTrackNumberTable MakeSortTable(CBaseDocument* pDoc, ESortTracksBy key, ESortOrder order);
// Sorts and keeps the step for undo (also when nothing moved); on failure nothing changes and
// the out-of-memory warning is shown. TRUE when sorted.
BOOL SortTracksBy(CBaseDocument* pDoc, ESortTracksBy key, ESortOrder order);
// Asks for the key and order (the track dialogs' hook) and sorts on OK.
BOOL SortTracks(CBaseDocument* pDoc);
