/*
 * Creates, starts and deletes envelopes so that each change can be undone. Actions are performed
 * first and collected in a composite; FileComposite then puts a finished composite on the undo
 * list or rolls it back, so a half-made envelope does not stay in the song. MakeEnvelope depends
 * on its order: the stream is created, given the clip's window, bound to its parameter, and then
 * given its node, because InsertInitialNode reads binding and window back from the stream.
 * ApplyPlugInPicks goes through StartEnvelope and DeleteEnvelope for each pick, so every envelope
 * made or deleted there is an undo step of its own.
 */
#include "editing/EnvelopeCreation.h"

#include "automation/AutomationDialogs.h"
#include "automation/EnvelopeManager.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoList.h"
#include "editing/UndoShapeEdit.h"
#include "editing/UndoStreamActions.h"
#include "model/Clip.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/base/MessageBox.h"

namespace {

// A new clip's volume envelope starts where a fader at its default sits.
constexpr double kClipVolumeStart = 101.0 / 127.0;
// Serves clip parameters other than volume, and is the fallback when a parameter's value cannot be
// read.
constexpr double kMiddleValue = 0.5;
constexpr UINT IDS_DELETE_ENVELOPE = 17367;
constexpr UINT IDS_CREATE_ENVELOPE = 18314;

// Files a composite that holds a finished creation; one that does not is taken back. TRUE when
// it was filed.
bool FileComposite(CBaseDocument* pDoc, CUndoComposite* pComposite, bool bMade)
{
    // An empty composite is not filed, so no undo step without effect appears. When the list
    // refuses the composite, control falls through to the rollback, and the composite is still
    // owned and deleted here.
    if (bMade && pComposite->GetCount() > 0 && pDoc->GetUndoList().Add(pComposite))
        return true;
    // The collected actions have already changed the song, so they must be undone before the
    // composite is deleted.
    pComposite->Rollback();
    delete pComposite;
    return false;
}

// The new stream takes the window, time base and clip of the clip's other streams; FALSE when
// the clip has none in pTrack.
bool CoverClip(CTrack* pTrack, CStream* pEnvelope, REFGUID clipId)
{
    bool bFound = false;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        // The envelope may already be among the track's streams, and must not copy its window from
        // itself.
        if (pStream == pEnvelope || pStream->GetClipGuid() != clipId)
            continue;
        // Set before the shape test: a clip whose only other streams are shape streams with events
        // counts as found, though none of them lends its window.
        bFound = true;
        if (pStream->IsKind(CStream::kClassShape) && pStream->GetEventCount() > 0)
            continue;
        // GetClip gives a reference that is released here once the envelope has the clip. The loop
        // does not stop at a match, so the last fitting stream decides the window.
        IClip* pClip = pStream->GetClip();
        pEnvelope->SetClip(pClip);
        if (pClip)
            pClip->Release();
        pEnvelope->SetTimeBase(pStream->GetTimeBase());
        pEnvelope->SetOwnStart(pStream->GetStart());
        pEnvelope->SetOffset(pStream->GetOffset());
        pEnvelope->SetLength(pStream->GetLength());
    }
    return bFound;
}

// A new envelope changes what the running audio graph plays: it is made anew, under the edit
// guard. A graph that stands is made anew when it starts.
void RequestGraphRebuild(CSeq* pSeq)
{
    CAudDocument* pAudDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAudFilterGraph* pGraph = nullptr;
    if (!pAudDoc || FAILED(pAudDoc->GetFilterGraph(&pGraph)) || !pGraph)
        return;
    // Only S_OK counts as running; another success code such as S_FALSE leaves the graph alone.
    // The inner block ends the guard's life before the graph is released.
    if (pGraph->GetState() == S_OK) {
        CPauseEngine guard(pSeq);
        pGraph->RequestRebuild();
    }
    pGraph->Release();
}

// Returns null with pComposite possibly holding the creation already, so a caller must roll the
// composite back on null rather than file it. With bClipLinking off, the clip window and the
// interleave step are skipped even for a clip choice.
CStream* MakeEnvelope(CBaseDocument* pDoc, CTrack* pTrack, CEnvelopeInfo& choice, CUndoComposite* pComposite,
                      bool bLinear, bool bClipLinking)
{
    if (!pTrack || !pComposite)
        return nullptr;
    CStream* pStream = CStream::Create(pTrack, 1, TRUE);
    if (!pStream)
        return nullptr;
    CCreateStream* pCreate = new (std::nothrow) CCreateStream(pStream);
    if (!pCreate || !pCreate->Perform(nullptr) || !pComposite->Add(pCreate)) {
        delete pCreate;
        CStream::Delete(pStream);
        return nullptr;
    }
    pStream->SetEnvelopeShown(TRUE);
    // From here the composite owns the creation: a failure is taken back by the caller's
    // rollback of the composite.
    if (bClipLinking && choice.IsClipChoice() && !CoverClip(pTrack, pStream, choice.targetInstance))
        return nullptr;
    // AssignToStream gets no argument and works from the choice, so the stream is stored there
    // first. The binding must stand before InsertInitialNode, which picks the node's form from it.
    choice.pStream = pStream;
    if (FAILED(choice.AssignToStream()) || !InsertInitialNode(pDoc, pStream, pComposite, bLinear))
        return nullptr;
    if (bClipLinking && choice.IsClipChoice()) {
        // The clip's new envelope stream joins the clip's audio: the track works out again how
        // its audio is laid out.
        CTrackProps& props = pTrack->GetProps();
        props.SetInterleave(props.GetInterleave());
    }
    // Comes last, so a creation that failed does not disturb the running audio.
    RequestGraphRebuild(pTrack->GetSeq());
    return pStream;
}

}   // namespace

double CurrentParamValue(CStream* pStream)
{
    // Each failure below leaves this value in place, so the caller gets a usable number in every
    // case.
    double dValue = kMiddleValue;
    IParamConnection* pConnection = pStream->GetParamConnection();
    if (!pConnection)
        return dValue;
    IAutomationParam* pParam = nullptr;
    if (pConnection->GetParam(&pParam) == S_OK && pParam) {
        // Read into a separate variable so that a failing GetValue cannot spoil the fallback.
        double dParam = 0.0;
        if (SUCCEEDED(pParam->GetValue(&dParam)))
            dValue = dParam;
        pParam->Release();
    }
    pConnection->Release();
    return dValue;
}

CStream* CreateEnvelope(CBaseDocument* pDoc, CTrack* pTrack, CEnvelopeInfo& choice, CUndoComposite* pComposite,
                        bool bLinear)
{
    return MakeEnvelope(pDoc, pTrack, choice, pComposite, bLinear, true);
}

CStream* CreateBusEnvelope(CBaseDocument* pDoc, CTrack* pBusTrack, CEnvelopeInfo& choice,
                           CUndoComposite* pComposite, bool bLinear)
{
    return MakeEnvelope(pDoc, pBusTrack, choice, pComposite, bLinear, false);
}

// The stream must already be bound: its binding, not an argument, decides between a node spanning
// the clip window and one at the stream's start.
bool InsertInitialNode(CBaseDocument* pDoc, CStream* pStream, CUndoComposite* pComposite, bool bLinear)
{
    CEnvelopeInfo bound;
    if (!pStream || !pComposite || FAILED(bound.ReadFromStream(pStream)))
        return false;
    CShapeEvent node(pStream->GetTimeBase());
    double dValue;
    if (bound.IsClipChoice()) {
        CXTime from;
        CXTime thru;
        pStream->GetTimeRange(from, thru, 1);
        node.m_start = from;
        // The node spans the whole window: from 1920 to 5760 it lasts 3840.
        node.SetDuration(CXTime::Subtract(thru, from));
        node.m_nShape = kShapeLinear;
        dValue = bound.paramId == EnvelopeParams::kVolume ? kClipVolumeStart : kMiddleValue;
    } else {
        node.m_start = pStream->GetStart();
        // Without a document the node is linear too, whatever bLinear says.
        if (bLinear || !pDoc) {
            node.m_nShape = kShapeLinear;
            node.SetDuration(pStream->GetSeq()->GetEndTime(FALSE));
        } else {
            node.m_nShape = kShapeJump;
            // A jump node needs no length; its duration is zero in the stream's own time base.
            node.SetDuration(CXTime(pStream->GetTimeBase(), 0));
        }
        dValue = CurrentParamValue(pStream);
    }
    // Equal start and end values make the node flat, so a linear one holds the value instead of
    // sloping. For a clip's volume both are 101/127, about 0.795.
    node.m_dStartValue = dValue;
    node.m_dEndValue = dValue;
    CEvent event;
    event.InitShape(&node);
    CInsertShapeEvent* pInsert = CInsertShapeEvent::Create(pDoc, pStream, 0, event, nullptr, TRUE);
    if (!pInsert)
        return false;
    // Create hands back an insertion that is already carried out, so one the composite does not
    // take is undone before it is deleted.
    if (!pComposite->Add(pInsert)) {
        pInsert->Undo();
        delete pInsert;
        return false;
    }
    return true;
}

// choice is used only when pEmpty is null; an empty envelope keeps the binding it has, and
// InsertInitialNode reads that.
CStream* StartEnvelope(CBaseDocument* pDoc, CTrack* pTrack, CEnvelopeInfo& choice, CStream* pEmpty, bool bLinear)
{
    if (!pDoc || !pTrack)
        return nullptr;
    CUndoComposite* pComposite = new (std::nothrow) CUndoComposite(IDS_CREATE_ENVELOPE);
    if (!pComposite)
        return nullptr;
    CStream* pStream = pEmpty;
    bool bMade;
    if (pEmpty) {
        pEmpty->SetEnvelopeShown(TRUE);
        bMade = InsertInitialNode(pDoc, pEmpty, pComposite, bLinear);
    } else {
        pStream = CreateEnvelope(pDoc, pTrack, choice, pComposite, bLinear);
        bMade = pStream != nullptr;
    }
    // The stream is returned only once the step is filed; after a rollback a newly made one must
    // not be used.
    return FileComposite(pDoc, pComposite, bMade) ? pStream : nullptr;
}

bool DeleteEnvelope(CBaseDocument* pDoc, CStream* pStream)
{
    if (!pDoc || !pStream)
        return false;
    CUndoComposite* pComposite = new (std::nothrow) CUndoComposite(IDS_DELETE_ENVELOPE);
    CDestroyStream* pDestroy = new (std::nothrow) CDestroyStream(pStream);
    // Either allocation may have failed; deleting a null pointer does nothing, so one cleanup
    // serves all these cases.
    if (!pComposite || !pDestroy || !pDestroy->Perform(nullptr)) {
        delete pDestroy;
        delete pComposite;
        return false;
    }
    // Until the composite takes the action it is undone and deleted by hand; afterwards rolling
    // back and deleting the composite covers it.
    if (!pComposite->Add(pDestroy)) {
        pDestroy->Undo();
        delete pDestroy;
        delete pComposite;
        return false;
    }
    if (!pDoc->GetUndoList().Add(pComposite)) {
        pComposite->Rollback();
        delete pComposite;
        return false;
    }
    // Views are told only after the step is filed, so a refused deletion causes no redraw from
    // here.
    pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(-1));
    return true;
}

bool ApplyPlugInPicks(CBaseDocument* pDoc, CTrack* pTrack, const CPlugInEntry& entry,
                      const std::vector<CPlugInPick>& picks, bool bLinear)
{
    if (!pDoc || !pTrack)
        return false;
    for (const CPlugInPick& pick : picks) {
        CStream* pStream = FindEnvelopeStream(pTrack, pick.paramId, pick.nParamNumber, &entry.instance);
        if (!pick.bEnvelopeWanted) {
            // Stopping here leaves the steps of earlier picks in place and on the undo list. An
            // unwanted parameter without a stream needs nothing.
            if (pStream && !DeleteEnvelope(pDoc, pStream))
                return false;
            continue;
        }
        // An envelope that already has nodes skips the creation and only takes the colour and the
        // shown state below.
        if (!pStream || pStream->GetEventCount() == 0) {
            CEnvelopeInfo choice;
            choice.targetType = entry.targetType;
            choice.nTargetIndex = entry.nTargetIndex;
            choice.targetInstance = entry.instance;
            choice.classId = entry.classId;
            choice.category = EnvelopeParams::kPlugInCategory;
            choice.paramId = pick.paramId;
            choice.nParamNumber = pick.nParamNumber;
            // An envelope that cannot be made is passed by; the other picks are still carried out.
            if (CStream* pStarted = StartEnvelope(pDoc, pTrack, choice, pStream, bLinear))
                pStream = pStarted;
        }
        // Still null when no stream existed and none could be made.
        if (pStream) {
            pStream->SetClipColor(pick.color);
            pStream->SetEnvelopeShown(TRUE);
        }
    }
    return true;
}

bool PickPlugInEnvelopes(CBaseDocument* pDoc, const CEnvelopeManager& manager, const CPlugInEntry& entry,
                         CTrack* pTrack, bool bLinear)
{
    IAutomationDialogs* pDialogs = GetAutomationDialogs();
    if (!pDialogs || !pTrack)
        return false;
    std::vector<CPlugInPick> picks;
    for (const CEnvelopeInfo& choice : manager.GetChoices()) {
        // Class and instance must both match, which keeps a second copy of the same plug-in out of
        // the list.
        if (!choice.IsPlugInParam() || choice.classId != entry.classId || choice.targetInstance != entry.instance)
            continue;
        CStream* pStream = FindEnvelopeStream(pTrack, choice.paramId, choice.nParamNumber, &entry.instance);
        // The palette index is the number of parameters listed so far: the third one gets index 2
        // even when the first two have colours of their own.
        const COLORREF color =
            pStream ? pStream->GetClipColor() : GetEnvelopePaletteColor(static_cast<int>(picks.size()));
        // A stream without nodes is listed as having no envelope.
        picks.push_back({choice.paramId, choice.nParamNumber, choice.targetInstance,
                         pStream && pStream->GetEventCount() > 0, false, color, choice.strName});
    }
    // The dialog edits picks in place; any result but IDOK drops them before the track is touched.
    if (pDialogs->RunEnvelopePicker(IAutomationDialogs::kPickEnvelopes, entry.strText, picks) != IDOK)
        return false;
    return ApplyPlugInPicks(pDoc, pTrack, entry, picks, bLinear);
}
