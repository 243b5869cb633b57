/*
 * Runs one plug-in over a selection as an undoable command, for audio effects and for MIDI
 * effects. A maker creates the plug-in object and hands it to a command, whose RunWithOptions
 * measures the selection, asks the user through the installed dialog runner, executes on OK and
 * then lets the plug-in go. Audio work either filters the engine track in place or builds
 * processed clips on a return track, after which the source range may be cut out. MIDI work walks
 * the events twice, first to measure them for the plug-in's host context and later to collect
 * their indices per clip, so that each clip's events can be replaced by the plug-in's output.
 */
#include "commands/PlugInCommands.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>
#include <utility>

#include "audio/AudioEngineErrors.h"
#include "commands/SharedHelpers.h"
#include "editing/UndoData.h"
#include "editing/Selection.h"
#include "engine/MidiEventQueue.h"
#include "engine/PlxMidiEffect.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudAMFilter.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/Com.h"
#include "plugins/MidiFxContext.h"
#include "plugins/PlugInManager.h"

namespace {

PlugInDialogRunner g_pfnDialogRunner = nullptr;

// The text event a generating plug-in finds in the clip made for it; it never stays.
constexpr const char* kGenerateMarker = "###PLX:Generate###";

BOOL AskPlugInDialog(const CPlugInDialogRequest& request)
{
    return g_pfnDialogRunner && g_pfnDialogRunner(request);
}

// Whether the track has a clip holding events.
bool HasEvents(CTrack* pTrack)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i)
        if (streams.GetAt(i)->GetEventCount() > 0)
            return true;
    return false;
}

// Finds the marker by its text, because its index cannot be relied on once the plug-in has run:
// the marker is handed over like other events, and may come back elsewhere or not at all. Gives -1
// when it is gone.
int FindGenerateMarker(CStream* pStream)
{
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CEvent* pEvent = pStream->GetChild(i);
        if (pEvent->GetKind() == CEvent::Text && pEvent->GetText() && std::strcmp(pEvent->GetText(), kGenerateMarker) == 0)
            return i;
    }
    return -1;
}

// The commands let their plug-in go once the options step ends: the undo list keeps the
// command long after, and the plug-in's host may be gone by then.
template <class T>
void ReleasePlugIn(T*& pPlugIn)
{
    if (pPlugIn)
        pPlugIn->Release();
    // Clearing the pointer makes a second call do nothing, so the destructors can call this again
    // after RunWithOptions already has.
    pPlugIn = nullptr;
}

// Takes the range out of the selected audio clips, which a submix send has moved to its return
// track; a clip whose window lies wholly inside goes.
class CSourceRangeRemover final : public IForEachStream
{
public:
    CSourceRangeRemover(CCommand* pCommand, const CXTime& from, const CXTime& thru)
        : m_pCommand(pCommand), m_from(from), m_thru(thru)
    {
    }
    int Visit(CSelection*, CStream* pStream) override
    {
        // Equal edges count as inside: a clip from 100 to 200 goes when the range is 100 to 200.
        // The distinct return value tells the walk that the clip it was visiting no longer exists.
        if (!pStream->GetClipStart().IsBefore(m_from) && !pStream->GetClipEnd().IsAfter(m_thru)) {
            DeleteStreamForUndo(m_pCommand, pStream);
            return kVisitRemoved;
        }
        return CutClipWindow(m_pCommand, pStream, m_from, m_thru) ? kVisitNext : kVisitStop;
    }

private:
    CCommand* m_pCommand;
    CXTime m_from;
    CXTime m_thru;
};

// The selection's range in whole ticks.
std::pair<LONG, LONG> RangeTicks(CSelection* pSelection)
{
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    return {from.GetRoundedTicks(), thru.GetRoundedTicks()};
}

// The song time of a sample position.
CXTime SampleTime(CSeq* pSeq, LONGLONG nSample)
{
    CXTime time(pSeq->GetTimeBase(), 0);
    time.SetSamples(nSample, 0);
    return time;
}

}   // namespace

CStream* FirstMidiClip(CTrack* pTrack)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        if (pStream->GetEventCount() == 0 || pStream->GetKind() == CStream::kClassMidi)
            return pStream;
    }
    return nullptr;
}

BOOL InsertEffectOutput(CStream* pStream, const CMidiEventQueue& output)
{
    // The end is read before anything changes, because moving the offset below moves the window,
    // and the new length must still reach the old end.
    const CXTime clipEnd = pStream->GetClipEnd();
    CXTime earliest = pStream->GetClipStart();
    for (int i = 0; i < output.GetCount(); ++i) {
        CEvent event;
        output.ToSeqEvent(event, i);
        event.SetTimeFromTickValue(std::max(0, event.GetTickTime()));
        if (!pStream->InsertEventAt(pStream->GetEventCount(), event))
            return FALSE;
        const CXTime time(pStream->GetSeq()->GetTimeBase(), event.GetTickTime());
        if (time.IsBefore(earliest))
            earliest = time;
    }
    pStream->SortEvents();
    if (earliest.IsBefore(pStream->GetClipStart())) {
        // The offset counts from the clip's own start, so it can become negative. With start and
        // window at 960, end at 1920 and an output event at 900, the offset becomes -60 and the
        // length 1020, which keeps the end at 1920.
        pStream->SetOffset(CXTime::Subtract(earliest, pStream->GetStart()));
        pStream->SetLength(CXTime::Subtract(clipEnd, earliest));
    }
    return TRUE;
}

void SetPlugInDialogRunner(PlugInDialogRunner pfnRunner)
{
    g_pfnDialogRunner = pfnRunner;
}

CCommand* MakeAudAMFilterCommand(const CPlugIn& plugIn, UINT nCommandId)
{
    if (plugIn.m_iid != IID_IBaseFilter)
        return nullptr;
    IUnknown* pFilter = nullptr;
    if (FAILED(CoCreateInstance(plugIn.m_clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                reinterpret_cast<void**>(&pFilter))))
        return nullptr;
    auto* pCommand = new CCmdAudAMFilter(pFilter, plugIn.m_clsid, nCommandId, plugIn.m_strLabel.c_str());
    // The command's constructor took its own reference, so the one from CoCreateInstance is
    // dropped here and the command alone decides how long the filter lives.
    pFilter->Release();
    return pCommand;
}

CCommand* MakeMidiFilterCommand(const CPlugIn& plugIn, UINT nCommandId)
{
    if (plugIn.m_iid != IID_IPlxEventFilter)
        return nullptr;
    IPlxEventFilter* pFilter = nullptr;
    if (FAILED(CoCreateInstance(plugIn.m_clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPlxEventFilter,
                                reinterpret_cast<void**>(&pFilter))))
        return nullptr;
    auto* pCommand = new CCmdMidiFilter(pFilter, plugIn.m_clsid, nCommandId, plugIn.m_strLabel.c_str());
    pFilter->Release();
    return pCommand;
}

void InstallPlugInCommandMakers()
{
    CAudioPlugIn::SetCommandMaker(&MakeAudAMFilterCommand);
    CMidiPlugIn::SetCommandMaker(&MakeMidiFilterCommand);
}

CCmdAudAMFilter::CCmdAudAMFilter(IUnknown* pFilter, const CLSID& clsid, UINT nCommandId, const CString& strLabel)
    : m_pFilter(pFilter), m_clsid(clsid), m_nCommandId(nCommandId), m_strLabel(strLabel)
{
    m_pFilter->AddRef();
}

CCmdAudAMFilter::~CCmdAudAMFilter()
{
    ReleasePlugIn(m_pFilter);
}

BOOL CCmdAudAMFilter::RunWithOptions(CSelection* pSelection)
{
    m_nLargestInterleave = 0;
    pSelection->ForEachTrack(this);
    // ForEachTrack has just filled the measure through Visit. Mono is offered only when the
    // largest count is exactly 1: tracks with 1 and 2 channels give stereo, and so does a
    // selection without audio tracks, which leaves the measure at 0.
    m_mixing.nMixMode = m_nLargestInterleave == 1 ? kMixInPlaceMono : kMixInPlaceStereo;
    // The dialog gets the address of m_mixing, so the user's choices are already in the command
    // when Execute runs.
    const CPlugInDialogRequest request{this, pSelection->GetDocument(), m_clsid, m_pFilter, m_strLabel, &m_mixing};
    // Cancel stops at the first operand, so nothing is executed or reported. Only a failed Execute
    // reaches ReportAudioEngineError, whose value then becomes the result.
    const BOOL bDone = AskPlugInDialog(request) && (Execute(pSelection) || ReportAudioEngineError());
    ReleasePlugIn(m_pFilter);
    return bDone;
}

int CCmdAudAMFilter::Visit(CSelection*, CTrack* pTrack)
{
    if (pTrack->IsMidiSide())
        return kVisitNext;
    // Without an engine track the track's own setting says what it plays.
    const CAudTrack* pAudio = pTrack->GetAudTrack();
    const int nChannels = pAudio ? pAudio->GetPlaybackInterleave() : pTrack->GetProps().GetInterleave();
    m_nLargestInterleave = std::max(m_nLargestInterleave, nChannels);
    return kVisitNext;
}

BOOL CCmdAudAMFilter::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    CCmdAudBase::Prepare(pSelection, pUndoData);
    CTrack* pDuplicate = nullptr;
    // Only a submix send touches a track outside the selection, so only then is the return track
    // duplicated for undo. A return track that does not exist yet needs no duplicate: DoIt creates
    // it and records it with AddCreatedTrack.
    return m_mixing.nMixMode != kMixSubmixSend || !pSelection->GetSeq()->GetTrack(m_mixing.nReturnTrack)
           || pUndoData->DuplicateTrack(m_mixing.nReturnTrack, &pDuplicate);
}

BOOL CCmdAudAMFilter::DoIt(CSelection* pWorking)
{
    if (m_mixing.nMixMode != kMixSubmixSend)
        return CCmdAud::DoIt(pWorking);
    CSeq* pSeq = pWorking->GetSeq();
    m_pReturnTrack = pSeq->GetTrack(m_mixing.nReturnTrack);
    if (m_pReturnTrack && m_pReturnTrack->IsMidiSide()) {
        AudSetLastError(AUD_ERR_PROCESS, 0, E_INVALIDARG, "The return track is not an audio track.");
        return FALSE;
    }
    if (!m_pReturnTrack) {
        // An audio track playing on the first main bus.
        m_pReturnTrack = CTrack::Create(pSeq, m_mixing.nReturnTrack, -1);
        if (!m_pReturnTrack)
            return FALSE;
        AddCreatedTrack(m_pReturnTrack);
    }
    // The return track must be settled before this call, since SendToReturnTrack reads
    // m_pReturnTrack while the tracks are being processed.
    BOOL bDone = CCmdAud::DoIt(pWorking);
    m_pReturnTrack = nullptr;
    if (bDone && !m_mixing.bKeepSource) {
        // The source is cut only after the sends have succeeded, because they copy their audio
        // from the very clips that are cut here. The sample range is turned into song time, which
        // is what clip windows are compared in.
        CSourceRangeRemover remover(this, SampleTime(pSeq, m_nFromSample), SampleTime(pSeq, m_nThruSample));
        bDone = pWorking->ForEachStream(&remover, FALSE, 2);
    }
    return bDone;
}

BOOL CCmdAudAMFilter::ProcessTrack(CSelection*)
{
    IFxBlockProcess* pEffect = nullptr;
    // Off-line work needs the block interface, which the filter may not offer. QueryInterface adds
    // a reference that is given back at the end of this method, whether the processing succeeded
    // or not.
    if (FAILED(m_pFilter->QueryInterface(IID_IFxBlockProcess, reinterpret_cast<void**>(&pEffect)))) {
        AudSetLastError(AUD_ERR_PROCESS, 0, E_NOINTERFACE, "The effect cannot process audio off-line.");
        return FALSE;
    }
    BOOL bDone = FALSE;
    if (m_mixing.nMixMode == kMixSubmixSend) {
        bDone = SendToReturnTrack(pEffect);
    } else {
        CAudAMFilter filter(pEffect, m_mixing.nMixMode);
        bDone = filter.Apply(GetEngineTrack(), m_nFromSample, m_nThruSample);
    }
    // Either CAudAMFilter that used this pointer has left its scope by now, so none outlives the
    // reference.
    pEffect->Release();
    return bDone;
}

BOOL CCmdAudAMFilter::SendToReturnTrack(IFxBlockProcess* pEffect)
{
    CSeq* pSeq = m_pReturnTrack->GetSeq();
    CAudTrack* pTrack = GetEngineTrack();
    CAudAMFilter filter(pEffect, kMixInPlaceStereo);
    for (int i = 0; i < pTrack->GetEventCount(); ++i) {
        const CAudEvent* pSource = pTrack->GetEvent(i);
        // Works back from the event's position to where its audio begins. An event at sample 10000
        // with start offset 500 and anchor 1500 begins at 8000; with duration 4000 it ends at
        // 12000, and a range of 9000 to 20000 leaves 9000 to 12000 to send.
        const LONGLONG nStart = pTrack->GetEventSample(i) - pSource->GetStartOffset() - pSource->GetAnchorPoint();
        const LONGLONG nFirst = std::max<LONGLONG>(m_nFromSample, nStart);
        const LONGLONG nEnd = std::min<LONGLONG>(m_nThruSample, nStart + pSource->GetDuration());
        // Audio that misses the range, or only touches its edge, gets no clip.
        if (nFirst >= nEnd)
            continue;
        // The effect works on a clone, so the source event keeps its sound whether or not the
        // source range is removed later.
        CAudEvent* pCopy = CAudEvent::CreateClone(pSource);
        if (!pCopy)
            return FALSE;
        const BOOL bProcessed = filter.Apply(pCopy, nStart, m_nFromSample, m_nThruSample);
        CEvent audio;
        audio.InitAudio(pCopy);
        // The clone is destroyed before the result is tested, so a failed run frees it too.
        CAudEvent::Destroy(pCopy);
        if (!bProcessed)
            return FALSE;
        // The clip shows the processed range alone, and keeps no audio outside it.
        CStream* pClip = CStream::Create(m_pReturnTrack, 0, TRUE);
        if (!pClip)
            return FALSE;
        // The clip is recorded before it is filled, so a failure further down still leaves it
        // known to the command.
        AddCreatedStream(pClip);
        const CXTime start = SampleTime(pSeq, nStart);
        const CXTime first = SampleTime(pSeq, nFirst);
        if (!pClip->InsertEventAt(0, audio) || FAILED(pClip->SetStart(start)))
            return FALSE;
        // The clip starts where the whole audio begins and its window is then narrowed to the
        // processed part. With audio from 8000 and a processed part of 9000 to 12000, the offset
        // covers 1000 samples and the length 3000, both expressed as song time.
        pClip->SetOffset(CXTime::Subtract(first, start));
        pClip->SetLength(CXTime::Subtract(SampleTime(pSeq, nEnd), first));
        pClip->ApplyClipTrim();
    }
    return TRUE;
}

CCmdMidiFilter::CCmdMidiFilter(IPlxEventFilter* pFilter, const CLSID& clsid, UINT nCommandId, const CString& strLabel)
    : m_pFilter(pFilter), m_clsid(clsid), m_nCommandId(nCommandId), m_strLabel(strLabel)
{
    m_pFilter->AddRef();
}

CCmdMidiFilter::~CCmdMidiFilter()
{
    ReleasePlugIn(m_pFilter);
}

BOOL CCmdMidiFilter::RunWithOptions(CSelection* pSelection)
{
    // The largest value lets the first visited event win the minimum, and it stays when no event
    // is visited. A note at 480 and one at 960, each 240 long, give first start 480, last start
    // 960 and last end 1200.
    m_lFirstStart = INT_MAX;
    m_lLastStart = 0;
    m_lLastEnd = 0;
    m_pass = EPass::Measure;
    pSelection->ForEachEvent(this, FALSE, FALSE, 0);
    const auto [lFrom, lThru] = RangeTicks(pSelection);
    const PlxSelectionTicks ticks{lFrom, lThru, m_lFirstStart, m_lLastStart, m_lLastEnd};
    auto* pContext = new CMidiFxContext(pSelection->GetSeq(), ticks);
    BOOL bDone = FALSE;
    // The measuring pass has to be finished by now, since the context is built from its figures. A
    // plug-in that refuses the context is neither shown nor disconnected.
    if (SUCCEEDED(m_pFilter->Connect(static_cast<IPlxSelection*>(pContext)))) {
        const CPlugInDialogRequest request{this, pSelection->GetDocument(), m_clsid, m_pFilter, m_strLabel, nullptr};
        bDone = AskPlugInDialog(request) && Execute(pSelection);
        // Disconnected while this method still holds its own reference to the context, which is
        // released just after.
        m_pFilter->Disconnect();
    }
    pContext->Release();
    ReleasePlugIn(m_pFilter);
    return bDone;
}

BOOL CCmdMidiFilter::DoIt(CSelection* pWorking)
{
    std::tie(m_lFromTick, m_lThruTick) = RangeTicks(pWorking);

    CTrack* pFirst = nullptr;
    bool bEvents = false;
    CDict<int, CTrack*>& tracks = pWorking->GetSeq()->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        if (!pWorking->IsTrackSelected(pTrack->GetNumber(), FALSE))
            continue;
        if (!pFirst)
            pFirst = pTrack;
        // Events of every kind count here, audio included, so one filled clip on a selected track
        // is enough to rule out the generating branch.
        bEvents = bEvents || HasEvents(pTrack);
    }
    if (!pFirst)
        return FALSE;

    // A generating plug-in gets a clip to write into, marked so that it can tell.
    CStream* pCreated = nullptr;
    if (!bEvents) {
        CStream* pClip = FirstMidiClip(pFirst);
        if (!pClip) {
            // The new clip stays outside the command's created clips until the plug-in has written
            // something to it; until then each failure path has to delete it directly.
            pCreated = pClip = CStream::Create(pFirst, 1, TRUE);
            CEvent marker;
            marker.InitTextEvent(CEvent::Text, kGenerateMarker);
            if (!pCreated || !pCreated->InsertEventAt(0, marker)) {
                if (pCreated)
                    CStream::Delete(pCreated);
                return FALSE;
            }
        }
        // Widens the working selection so that the collecting pass reaches the marker in the new
        // clip.
        pWorking->SelectAll();
    }

    m_pass = EPass::Collect;
    m_collected.clear();
    // Indices are only gathered during the walk and the clips are changed afterwards, because
    // FilterStream removes and inserts events, which would shift the indices of a walk still under
    // way.
    BOOL bDone = pWorking->ForEachEvent(this, FALSE, FALSE, 0);
    // After the first failure the remaining clips are passed over untouched.
    for (const auto& [pStream, indices] : m_collected)
        bDone = bDone && FilterStream(pStream, indices);
    // The map's keys are plain clip pointers, so they are not kept beyond this run.
    m_collected.clear();

    if (pCreated) {
        if (bDone)
            if (const int nMarker = FindGenerateMarker(pCreated); nMarker >= 0)
                pCreated->RemoveEvents(nMarker, 1);
        // A generator that produced nothing leaves no empty clip behind, and the command's result
        // is not changed by that.
        if (bDone && pCreated->GetEventCount() > 0)
            AddCreatedStream(pCreated);
        else
            CStream::Delete(pCreated);
    }
    return bDone;
}

int CCmdMidiFilter::Visit(CSelection*, CStream* pStream, int nIndex)
{
    // Audio and shape clips are left out of both passes, so they neither affect the measured ticks
    // nor reach the plug-in.
    if (pStream->GetKind() == CStream::kClassAudio || pStream->GetKind() == CStream::kClassShape)
        return kVisitSkipStream;
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    if (m_pass == EPass::Collect) {
        m_collected[pStream].push_back(nIndex);
        return kVisitNext;
    }
    const LONG lStart = RoundUTicksToTicks(event.GetTimeUTicks());
    m_lFirstStart = std::min(m_lFirstStart, lStart);
    m_lLastStart = std::max(m_lLastStart, lStart);
    const bool bTimed = event.GetKind() == CEvent::Note;
    // Only notes have a length here; another event ends at the tick where it starts.
    m_lLastEnd = std::max(m_lLastEnd, lStart + (bTimed ? static_cast<LONG>(event.GetDuration()) : 0));
    return kVisitNext;
}

BOOL CCmdMidiFilter::FilterStream(CStream* pStream, const std::vector<int>& indices)
{
    CMidiEventQueue input;
    std::vector<int> handed;
    for (const int nIndex : indices) {
        CEvent event;
        pStream->GetEventAbs(event, nIndex);
        // Kinds a MIDI effect does not take (chords, audio, marks...) stay in the clip.
        if (input.AppendEvent(event, 0) == S_OK)
            handed.push_back(nIndex);
    }
    // A clip with nothing the plug-in takes is left as it is, and the plug-in is not called for
    // it.
    if (handed.empty())
        return TRUE;
    // Removal runs from the highest index down so that the lower ones stay valid. For 2, 5 and 7
    // the order is 7, 5, 2; taking 2 first would turn the old 5 into 4.
    std::sort(handed.rbegin(), handed.rend());
    for (const int nIndex : handed)
        if (!pStream->RemoveEvents(nIndex, 1))
            return FALSE;

    CMidiEventQueue output(input.GetHostFactory());
    // The plug-in gets a full start, events and stop sequence for each clip. All three calls write
    // to the same queue, so events it gives at the start or the stop are kept as well.
    m_pFilter->OnStart(m_lFromTick, &output);
    m_pFilter->OnEvents(m_lFromTick, m_lThruTick, &input, &output);
    m_pFilter->OnStop(m_lThruTick, &output);

    return InsertEffectOutput(pStream, output);
}
