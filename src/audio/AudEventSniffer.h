#pragma once
// Whether a selection holds audio events in its time range, and how many: commands that run
// one engine operation per audio event size their progress by it, and menus enable audio
// commands by it. An event counts when any part of it lies inside [from, thru) in samples.
// Thread: user-interface thread.
#include "editing/ForEach.h"
#include "platform/base/Types.h"

class CAudEventSniffer final : public IForEachEvent
{
public:
    // bCountAll: count every audio event; otherwise stop at the first.
    explicit CAudEventSniffer(BOOL bCountAll) : m_bCountAll(bCountAll) {}

    // With pnCount null the selection's own quick test; otherwise *pnCount gets the number of
    // audio events in range. Whether there is any.
    static BOOL HasAudio(CSelection* pSelection, int* pnCount);

    // Walks the selection once (later calls give the first walk's count) and stores the count
    // in *pnCount when given. Whether it is above 0; FALSE also when the walk failed.
    BOOL Count(CSelection* pSelection, int* pnCount);

    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;

private:
    BOOL m_bDone = FALSE;
    BOOL m_bCountAll;
    LONG m_nFrom = 0;   // samples at the project rate
    LONG m_nThru = 0;
    int m_nCount = 0;
};
