#pragma once
// Apply Trimming: makes the trimming of the selected clips permanent. Events outside a clip's
// window are deleted (an envelope node crossing the window edge is cut there), audio outside
// it is cut from the audio event, and the clip is rebased so that its start is the window
// start and its trim offset zero. Looped clips and envelopes bound to a parameter other than
// their clip's are left alone. The envelopes of a trimmed audio clip keep their place in the
// song.
// Runs on the duplicates of the undo data like every command; undo also restores the
// selection's range.
// Thread: user-interface thread.
#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/Set.h"

class CXTime;
struct IClip;

class CCmdApplyTrimming final : public CCommand, public IForEachStream
{
public:
    static constexpr UINT kCommandId = 33621;

    CCmdApplyTrimming();
    UINT GetCommandId() override { return kCommandId; }
    CString GetScriptKeyword() override { return CString("EditApplyTrimming"); }
    // Audio clips first (collecting the clips trimmed), then envelopes, then the other
    // streams; 1 only when every walk ran to its end.
    BOOL DoIt(CSelection* pWorking) override;
    // One stream of the working selection: kVisitNext, or kVisitStop when the selection is not
    // a track and event selection or audio cannot be cut.
    int Visit(CSelection* pSelection, CStream* pStream) override;

private:
    int TrimAudio(CStream* pStream, BOOL bStart, BOOL bEnd, const CXTime& clipFrom,
                  const CXTime& clipThru);
    void TrimEvents(CStream* pStream, BOOL bStart, BOOL bEnd, const CXTime& clipFrom,
                    const CXTime& clipThru, BOOL bAudioEnvelope);

    CSet<IClip*> m_clips;        // the audio clips being trimmed, during DoIt
    BOOL m_bCollectOnly = FALSE;
};
