#pragma once
// Create Clips: the selected events of each track move into one new clip of that track, which
// is selected afterwards. Audio and timed envelope segments are cut at the range edges and only
// their parts inside the range move; a clip left without events goes; clips linked with a clip
// that gives events keep theirs.
// Thread: user-interface thread.
#include <vector>

#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/Dict.h"
#include "foundation/XTime.h"

class CCmdCreateClips final : public CCommand, public IForEachEvent, public IForEachStream
{
public:
    static constexpr UINT kCommandId = 32852;

    CCmdCreateClips() { SetSwapSelection(FALSE); }
    UINT GetCommandId() override { return kCommandId; }
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;
    // Events: each moves to its track's new clip. Streams: each gets events of its own.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;
    int Visit(CSelection* pSelection, CStream* pStream) override;

private:
    CSelection* m_pSelection = nullptr;    // the document's, during a run
    CDict<int, CStream*> m_newStreams;     // track number to its new clip, during a run
    CXTime m_from;
    CXTime m_thru;
    bool m_bSplit = false;
    std::vector<CStream*> m_sources;       // the streams events left, during a run
};
