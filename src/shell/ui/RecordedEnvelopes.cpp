#include "shell/ui/RecordedEnvelopes.h"

#include <cstdint>

#include "editing/EditGuard.h"
#include "engine/Transport.h"
#include "foundation/ThreadMsg.h"
#include "model/Stream.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

class CRecordedEnvelopeMsg final : public CThreadMsg
{
public:
    CRecordedEnvelopeMsg() : CThreadMsg("RecordedEnvelopes") {}

protected:
    void OnMessage(WPARAM, LPARAM) override
    {
        CSeq* pSeq = CTransport::GetPlaySequence();
        int nWritten = 0;
        {
            CPauseEngine guard(pSeq);
            nWritten = CStream::WriteRecordedEnvelopes();
        }
        if (nWritten == 0)
            return;
        if (CZentrickDoc* pDoc = FindProjectOfSeq(pSeq))
            pDoc->NotifyViews(nullptr, kHintTrackEvents, reinterpret_cast<void*>(intptr_t(-1)));
    }
};

// Made on the user-interface thread by the first Install and kept for the run, so an engine
// thread that read the hook just before Remove still posts to a live object.
CRecordedEnvelopeMsg* g_pMessage = nullptr;

void PostRecordedEnvelopes()
{
    // One message writes every recording that waits, so one lost to a full queue is made up
    // by the next recording's.
    g_pMessage->Post(0, 0);
}

} // namespace

void InstallRecordedEnvelopeWriter()
{
    if (!g_pMessage)
        g_pMessage = new CRecordedEnvelopeMsg;
    CStream::SetEnvelopeRecordedHook(&PostRecordedEnvelopes);
}

void RemoveRecordedEnvelopeWriter()
{
    CStream::SetEnvelopeRecordedHook(nullptr);
}
