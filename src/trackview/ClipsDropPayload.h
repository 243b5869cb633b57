#pragma once
// What a drop on the clips pane reads from the dragged data, without windows: the id of the
// clips pane that started the drag (the pane's private format), and a song payload (a work file
// or a standard MIDI file followed by the dragged range's from and thru). Data dragged from
// another program is outside input: a short id counts as no id, and a song payload is taken only
// when its range is there, in order and within the song's time limits, and the song reader (the
// hardened one of the song clipboard) accepts the bytes before it.
// Thread: user-interface thread (the song clipboard is the program's one).
#include <cstddef>

#include "platform/base/Types.h"

class CSeq;
class CSeqClipboard;

namespace ClipsDropPayload {

// The private format's bytes: the source pane's process-local id, 32 bits little-endian.
constexpr std::size_t kPaneIdBytes = 4;
// The latest time a range may name: the largest 32-bit tick count, in uticks.
constexpr LONGLONG kLatestUTicks = static_cast<LONGLONG>(0x7FFFFFFF) << 16;

// The id the bytes name; 0 (never an id) when they are too short to hold one.
DWORD ReadPaneId(const BYTE* pBytes, std::size_t nSize);
void WritePaneId(DWORD nId, BYTE (&bytes)[kPaneIdBytes]);

enum class ESong
{
    kRead,         // the clipboard holds the song and the range
    kNoRange,      // fewer bytes than a range
    kBadRange,     // thru before from, or a time outside 0 .. kLatestUTicks
    kUnreadable,   // the song reader refused the bytes before the range
};

struct CRange
{
    LONGLONG nFrom = 0;
    LONGLONG nThru = 0;
};

// The range that ends the payload; kRead when it is there and sound, else what is wrong with
// it (range left as it was).
ESong ReadRange(const BYTE* pBytes, std::size_t nSize, CRange& range);
// The payload into the clipboard, as a song started from pSource (whose filter graph and
// automation it shares) with the payload's range. A payload refused for its range leaves the
// clipboard as it was; one whose song is refused leaves nothing held.
ESong ReadSong(CSeqClipboard& clipboard, CSeq* pSource, const BYTE* pBytes, std::size_t nSize);

} // namespace ClipsDropPayload
