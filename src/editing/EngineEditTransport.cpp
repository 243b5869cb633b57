/*
 * Connects the edit guard to the real engine by forwarding the transport calls to CTransport and
 * the dropout and filter graph calls to the sequence's audio document. One static object serves
 * the whole program; installing it hands its address to SetEditTransport, and removal compares
 * against that address. A sequence without an audio document has no dropouts to report and nothing
 * to reset.
 */
#include "editing/EngineEditTransport.h"

#include "editing/EditGuard.h"
#include "engine/Transport.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"

namespace {

class CEngineEditTransport final : public IEditTransport
{
public:
    CSeq* GetPlaySequence() override { return CTransport::GetPlaySequence(); }
    bool IsPlaying() override { return CTransport::IsPlaying(); }
    bool IsRecording() override { return CTransport::IsRecording(); }
    void Stop(int nFlags) override { CTransport::Stop(nFlags); }
    // The guard's restart has no advise to tell and wants no start tick.
    void Play(int, int) override { CTransport::Play(nullptr, nullptr); }
    void SetPlaySequence(CSeq* pSeq, int nFlags) override { CTransport::SetPlaySequence(pSeq, nFlags); }
    void StopRecording() override { CTransport::StopRecording(); }
    void StartRecording() override { CTransport::StartRecording(); }
    void BeginEditPause() override { CTransport::BeginEditPause(); }
    void EndEditPause() override { CTransport::EndEditPause(); }
    bool HasPendingDropout(CSeq* pSeq) override
    {
        // Dropouts are pending when the counted and acknowledged numbers differ: 3 counted with 2
        // acknowledged is pending, 3 with 3 is not.
        const CAudDocument* pDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
        return pDoc && pDoc->GetDropoutCount() != pDoc->GetAcknowledgedDropouts();
    }
    void AcknowledgeDropouts(CSeq* pSeq) override
    {
        // Changes the acknowledged state, so that HasPendingDropout no longer reports what was
        // counted so far.
        if (CAudDocument* pDoc = pSeq ? pSeq->GetAudDocument() : nullptr)
            pDoc->AcknowledgeDropouts();
    }
    // The edit changed what plays: meters, effect tails and the mix queued ahead start afresh.
    void ResetFilterGraph(CSeq* pSeq) override
    {
        CAudDocument* pDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
        IAudFilterGraph* pGraph = nullptr;
        // A missing document, a failed call and a null graph all end here quietly, as the reset is
        // no condition for the edit to go on.
        if (!pDoc || FAILED(pDoc->GetFilterGraph(&pGraph)) || !pGraph)
            return;
        pGraph->Reset();
        // GetFilterGraph handed out a counted reference, which must be given back once the reset
        // is done.
        pGraph->Release();
    }
};

CEngineEditTransport g_engineEditTransport;

} // namespace

void InstallEngineEditTransport()
{
    SetEditTransport(&g_engineEditTransport);
}

void RemoveEngineEditTransport()
{
    // Leaves a transport that someone else installed in the meantime in place.
    if (GetEditTransport() == &g_engineEditTransport)
        SetEditTransport(nullptr);
}
