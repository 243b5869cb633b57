#pragma once
// What the selection needs of the document that owns it: its sequence and the way it tells its
// views of a change. The application shell's project document implements it; until then tests
// and tools supply their own.
// Thread: user-interface thread. Ownership: the document owns its selection holder, never the
// other way round.
#include "platform/base/Types.h"

class CSeq;
class CView;

class CBaseDocument
{
public:
    // Document update hints the selection sends or acts on.
    static constexpr int kHintTrackDeleted = 17;      // the track number
    static constexpr int kHintTracksShifted = 18;     // shift << 16 | first number
    static constexpr int kHintTracksRemapped = 19;    // a table of 2048 WORDs
    static constexpr int kHintSelectionChanged = 12;  // the holder's two snapshots

    virtual CSeq* GetSeq() = 0;
    // Gives the hint to the document's selection holder first, then to every view but pSender
    // (null: every view). View-only hints (12 among them) leave the modified flag alone.
    virtual BOOL NotifyViews(CView* pSender, int nHint, void* pHint) = 0;

protected:
    ~CBaseDocument() = default;
};
