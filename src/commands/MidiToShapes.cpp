/*
 * Converts the MIDI events of one type in a time range into nodes of an envelope, as one undoable
 * command. RunWithOptions takes the range from the selection and asks for the options before it
 * executes. Prepare duplicates tracks and streams for undo; when no track is selected it also
 * converts the current track's copy, which leaves DoIt nothing to do, and otherwise DoIt visits
 * the tracks. Visit extracts the events and merges them into an existing envelope or files a new
 * one. m_envelopes keeps the new ones, so that Execute, Undo and Redo can connect them after each
 * swap.
 */
#include "commands/MidiToShapes.h"

#include <algorithm>
#include <new>

#include "automation/EnvelopeInfo.h"
#include "automation/MidiAutomationHost.h"
#include "automation/MidiConnection.h"
#include "automation/MidiConnectionRecord.h"
#include "automation/TrackAutomationSet.h"
#include "commands/CommandOptions.h"
#include "commands/SharedHelpers.h"
#include "editing/BaseDocument.h"
#include "editing/EnvelopeAssignment.h"
#include "editing/Selection.h"
#include "editing/UndoData.h"
#include "foundation/ParamFormat.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"

namespace {

// A channel given makes part of the parameter index.
constexpr int kChannelIndexStep = 16777216;
// The single-precision value of 1/127 by which 7-bit values above the centre are scaled.
constexpr double kOver127 = static_cast<double>(1.0f / 127.0f);

const GUID& ParamIdOf(int nType)
{
    switch (nType) {
    case CCmdMidiToShapes::kWheel: return PARAMKIND_PitchWheel;
    case CCmdMidiToShapes::kAftertouch: return PARAMKIND_ChannelAftertouch;
    case CCmdMidiToShapes::kRpn: return PARAMKIND_Rpn;
    case CCmdMidiToShapes::kNrpn: return PARAMKIND_Nrpn;
    default: return PARAMKIND_MidiController;
    }
}

int EventKindOf(int nType)
{
    switch (nType) {
    case CCmdMidiToShapes::kWheel: return CEvent::Wheel;
    case CCmdMidiToShapes::kAftertouch: return CEvent::ChanAft;
    case CCmdMidiToShapes::kRpn: return CEvent::Rpn;
    case CCmdMidiToShapes::kNrpn: return CEvent::Nrpn;
    default: return CEvent::Control;
    }
}

bool HasNumber(int nType)
{
    // Relies on the order of the type constants: 3 to 5 carry a number, 1 and 2 do not.
    return nType >= CCmdMidiToShapes::kController;
}

// One event to become a node.
struct CConverted
{
    int nTick;
    double dValue;
};

// Duplicates every stream of each track the selection concerns, and lists the tracks.
class CTrackStreamsDuplicator final : public IForEachTrack
{
public:
    explicit CTrackStreamsDuplicator(CDuperSwapper* pUndoData) : m_pUndoData(pUndoData) {}
    int Visit(CSelection*, CTrack* pTrack) override
    {
        // Counted before duplicating, so a count of 0 afterwards means that no track was visited,
        // which Prepare takes as the signal to use the current track.
        ++m_nTracks;
        return DuplicateStreamsOf(m_pUndoData, pTrack) ? kVisitNext : kVisitStop;
    }
    static bool DuplicateStreamsOf(CDuperSwapper* pUndoData, CTrack* pTrack)
    {
        CTrack* pCopy = nullptr;
        if (!pUndoData->DuplicateTrack(pTrack->GetNumber(), &pCopy))
            return false;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            CStream* pDuplicate = nullptr;
            if (!pUndoData->DuplicateLinkedStreams(streams.GetAt(i), &pDuplicate))
                return false;
        }
        return true;
    }
    int GetTrackCount() const { return m_nTracks; }

private:
    CDuperSwapper* m_pUndoData;
    int m_nTracks = 0;
};

}  // namespace

double NormalizeMidiValue(int nValue, bool b14Bit)
{
    // 14-bit 8192 gives 8192 / 16384 = 0.5 and 16383 gives 16383 / 16383 = 1, which no single
    // divisor could yield together; 7-bit 64 gives 0.5 and 65 about 0.512.
    if (b14Bit)
        return nValue <= 8192 ? nValue / 16384.0 : nValue / 16383.0;
    return nValue < 65 ? nValue / 128.0 : nValue * kOver127;
}

void CCmdMidiToShapes::SetOptions(int nType, int nNumber, int nChannel)
{
    m_nType = nType;
    // Wheel and aftertouch get number 0, because the number goes into the parameter index and a
    // leftover one would name a different parameter.
    m_nNumber = HasNumber(nType) ? nNumber : 0;
    m_nChannel = nChannel;
}

BOOL CCmdMidiToShapes::RunWithOptions(CSelection* pSelection)
{
    if (!pSelection)
        return FALSE;
    // ExtractEvents filters by this range, so it has to be set before Execute runs.
    pSelection->GetFrom(m_from);
    pSelection->GetThru(m_thru);
    CBaseDocument* pDoc = pSelection->GetDocument();
    if (!pDoc || !pSelection->GetSeq()->GetTrack(pDoc->GetCurrentItem()))
        return FALSE;
    return AskCommandOptions(this, pSelection) && Execute(pSelection);
}

BOOL CCmdMidiToShapes::Prepare(CSelection* pSelection, CDuperSwapper* pUndoData)
{
    // Only envelopes made by this run may be connected later, so pointers from an earlier run are
    // dropped first.
    m_envelopes.clear();
    CTrackStreamsDuplicator duplicator(pUndoData);
    if (!pSelection->ForEachTrack(&duplicator))
        return FALSE;
    m_bCurrentTrackOnly = duplicator.GetTrackCount() == 0;
    if (!m_bCurrentTrackOnly)
        return TRUE;
    CBaseDocument* pDoc = pSelection->GetDocument();
    CTrack* pTrack = pDoc ? pSelection->GetSeq()->GetTrack(pDoc->GetCurrentItem()) : nullptr;
    if (!pTrack || !pTrack->IsMidiSide())
        return FALSE;
    CTrack* pCopy = nullptr;
    // The helper keeps its pointer to the copy to itself, so the track is asked for once more to
    // get the copy that Visit changes.
    if (!CTrackStreamsDuplicator::DuplicateStreamsOf(pUndoData, pTrack) ||
        !pUndoData->DuplicateTrack(pTrack->GetNumber(), &pCopy))
        return FALSE;
    // Visit returns kVisitNext also when nothing matched, so a track without matching events does
    // not fail the command.
    return Visit(pSelection, pCopy) == kVisitNext;
}

BOOL CCmdMidiToShapes::DoIt(CSelection* pWorking)
{
    // For the current track alone the conversion was done in Prepare, and the selection has no
    // tracks to visit.
    return m_bCurrentTrackOnly || pWorking->ForEachTrack(this);
}

CStream* CCmdMidiToShapes::ExtractEvents(CTrack* pTrack, std::vector<CStream*>& emptied, bool* pbFailed)
{
    const int nKind = EventKindOf(m_nType);
    const LONGLONG nFrom = m_from.GetTicks();
    const LONGLONG nThru = m_thru.GetTicks();
    std::vector<CConverted> found;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        if (pStream->GetKind() != CStream::kClassMidi)
            continue;
        std::vector<CConverted> taken;
        // Walks backwards, so that removing event i shifts only events already examined and the
        // lower indexes stay valid.
        for (int i = pStream->GetEventCount() - 1; i >= 0; --i) {
            CEvent event;
            pStream->GetEventAbs(event, i);
            const LONGLONG nTime = event.GetTimeUTicks();
            // Both ends of the range count as inside, and a negative channel turns the channel
            // test off.
            if (event.GetKind() != nKind || nTime < nFrom || nTime > nThru ||
                (HasNumber(m_nType) && event.GetControlNum() != m_nNumber) ||
                (m_nChannel >= 0 && event.GetChannel() != m_nChannel))
                continue;
            int nValue = 0;
            switch (m_nType) {
            case kWheel: nValue = event.GetWheelValue(); break;
            case kAftertouch: nValue = event.GetPressure(); break;
            default: nValue = event.GetControlValue(); break;
            }
            const bool b14Bit = m_nType == kWheel || m_nType == kRpn || m_nType == kNrpn;
            taken.push_back({event.GetTickTime(), NormalizeMidiValue(nValue, b14Bit)});
            if (!pStream->RemoveEvents(i, 1)) {
                *pbFailed = true;
                return nullptr;
            }
        }
        if (!taken.empty() && pStream->GetEventCount() == 0)
            emptied.push_back(pStream);
        // The backward walk collected the events last to first. Reversing them restores stream
        // order, on which the stable sort below depends to tell which event of a tick comes first;
        // between streams, the earlier one in the track's array wins.
        found.insert(found.end(), taken.rbegin(), taken.rend());
    }
    if (found.empty())
        return nullptr;
    // Of events on one tick the first becomes the node.
    std::stable_sort(found.begin(), found.end(), [](const CConverted& a, const CConverted& b) {
        return a.nTick < b.nTick;
    });
    // Needs the sorted order, since unique compares neighbours only: (480, 0.2), (480, 0.7), (960,
    // 0.5) becomes (480, 0.2), (960, 0.5).
    found.erase(std::unique(found.begin(), found.end(),
                            [](const CConverted& a, const CConverted& b) { return a.nTick == b.nTick; }),
                found.end());
    CStream* pNodes = CStream::Create(pTrack, static_cast<int>(found.size()), TRUE);
    if (!pNodes) {
        *pbFailed = true;
        return nullptr;
    }
    ITimeConvert* pTimeBase = pTrack->GetTimeBase();
    for (const CConverted& converted : found) {
        CShapeEvent node(pTimeBase);
        node.m_start = CXTime(pTimeBase, converted.nTick);
        // A node goes in as a jump of zero length with one value at both ends; Visit runs
        // FitShapeSegments once all nodes are in the stream.
        node.SetDuration(CXTime(pTimeBase, 0));
        node.m_nShape = kShapeJump;
        node.m_dStartValue = node.m_dEndValue = converted.dValue;
        CEvent event;
        event.InitShape(&node);
        if (!pNodes->InsertEventAt(pNodes->GetEventCount(), event)) {
            // Until it is returned the stream belongs to this function, so a failed insertion
            // deletes it. The flag tells the caller this null from the one that means no matches.
            CStream::Delete(pNodes);
            *pbFailed = true;
            return nullptr;
        }
    }
    return pNodes;
}

bool CCmdMidiToShapes::EnsurePlayback(CTrack* pTrack)
{
    auto* pSet = dynamic_cast<CTrackAutomationSet*>(pTrack->GetAutomationSet());
    auto* pHost = dynamic_cast<CMidiAutomationHost*>(pTrack->GetSeq()->GetMidiAutomationHost());
    if (!pSet || !pHost)
        return true;   // a song without automation plays no envelopes
    // Has to equal the index Visit computes for the envelope, or the connection would address
    // another parameter. Number 7 with channel value 2 gives 7 + 2 * 16777216 = 33554439.
    const int nIndex = m_nNumber + (m_nChannel >= 0 ? m_nChannel * kChannelIndexStep : 0);
    CTrackMidiOutConnection* pFound = nullptr;
    if (pSet->FindConnection(ParamIdOf(m_nType), nIndex, &pFound, nullptr) == S_OK && pFound)
        return true;
    CTrackMidiOutConnection* pOutput = nullptr;
    if (FAILED(CTrackMidiOutConnection::Create(&pOutput, pHost->GetAutomationDoc())))
        return false;
    // The target, class and parameter are set between the two EnableEdit calls, and the connection
    // is complete before it joins the set.
    pOutput->EnableEdit(TRUE);
    pOutput->SetKind(&kTrackMidiConnectionKind);
    pOutput->SetTarget(&kTrackTargetType, pTrack->GetNumber(), nullptr);
    pOutput->SetClass(&kMidiConnectionCategory, &GUID_NULL);
    pOutput->SetParamId(&ParamIdOf(m_nType), nIndex);
    pOutput->EnableEdit(FALSE);
    pOutput->SetFromParamType();
    const bool bAdded = SUCCEEDED(pSet->AddOutput(pOutput));
    // Gives up this function's own reference, whether or not the set accepted the connection.
    pOutput->Release();
    return bAdded;
}

int CCmdMidiToShapes::Visit(CSelection*, CTrack* pTrack)
{
    if (!pTrack->IsMidiSide())
        return kVisitNext;
    // EventKindOf and ParamIdOf treat an unknown type as a controller, so a type out of range has
    // to be stopped here.
    if (m_nType < kWheel || m_nType > kNrpn)
        return kVisitStop;
    bool bFailed = false;
    std::vector<CStream*> emptied;
    CStream* pNodes = ExtractEvents(pTrack, emptied, &bFailed);
    if (bFailed)
        return kVisitStop;
    if (!pNodes)
        return kVisitNext;
    // Only the clips the conversion emptied go; clips that were empty before stay.
    for (CStream* pStream : emptied)
        DeleteStreamForUndo(this, pStream);
    if (FAILED(pNodes->FitShapeSegments(0, pNodes->GetEventCount()))) {
        CStream::Delete(pNodes);
        return kVisitStop;
    }
    const GUID& paramId = ParamIdOf(m_nType);
    const int nIndex = m_nNumber + (m_nChannel >= 0 ? m_nChannel * kChannelIndexStep : 0);
    // The song's envelope is found by its binding, which its duplicate need not carry.
    CTrack* pSongTrack = GetUndoData()->GetOriginalSeq()->GetTrack(pTrack->GetNumber());
    CStream* pExisting = FindEnvelopeStream(pSongTrack, paramId, nIndex, nullptr, nullptr, pTrack->GetNumber());
    CStream* pEnvelope = nullptr;
    if (pExisting && GetUndoData()->DuplicateStream(pExisting, &pEnvelope)) {
        // The merge changes the duplicate and not the song's own envelope, which undo needs as it
        // was. pNodes only carried the events here and is deleted whether or not the paste
        // succeeds.
        const BOOL bMerged = pEnvelope->PasteEvents(pNodes, pNodes->GetEventCount(), TRUE, nullptr);
        CStream::Delete(pNodes);
        return bMerged ? kVisitNext : kVisitStop;
    }
    // From here on the stream is filed with the command, so the failure paths below no longer
    // delete it.
    AddCreatedStream(pNodes);
    if (FAILED(pNodes->AssignEnvelopeTarget(kTrackTargetType, pTrack->GetNumber(), GUID_NULL, paramId, nIndex,
                                            kMidiConnectionCategory, GUID_NULL)))
        return kVisitStop;
    // Merged envelopes returned above and are not listed; only new ones are connected after a
    // swap.
    m_envelopes.push_back(pNodes);
    return EnsurePlayback(pTrack) ? kVisitNext : kVisitStop;
}

void CCmdMidiToShapes::ConnectEnvelopesInSong()
{
    if (CDuperSwapper* pUndoData = GetUndoData())
        for (CStream* pEnvelope : m_envelopes)
            ConnectEnvelopeInSong(pEnvelope, pUndoData->GetOriginalSeq());
}

BOOL CCmdMidiToShapes::Execute(CSelection* pSelection)
{
    // The connections are made in the song's own sequence, so they wait until the base class has
    // succeeded.
    const BOOL bDone = CCommand::Execute(pSelection);
    if (bDone)
        ConnectEnvelopesInSong();
    return bDone;
}

BOOL CCmdMidiToShapes::Undo()
{
    const BOOL bUndone = CCommand::Undo();
    if (bUndone)
        ConnectEnvelopesInSong();
    return bUndone;
}

BOOL CCmdMidiToShapes::Redo()
{
    const BOOL bRedone = CCommand::Redo();
    if (bRedone)
        ConnectEnvelopesInSong();
    return bRedone;
}
