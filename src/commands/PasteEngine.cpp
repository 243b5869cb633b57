/*
 * Carries out a paste as one undoable edit of the song. Prepare works out the time shift and the
 * track mapping, refuses a paste that does not fit, and has the undo data duplicate what will
 * change. DoIt then fills the working song track by track: envelopes first, then clips, which
 * become new ones, join existing ones or merge into one. Tempos, meters and markers follow. The
 * steps share the mapping, the placement arithmetic and the record of created tracks and streams,
 * and RunSelecting wraps the whole run to select what was pasted.
 */
#include "commands/PasteEngine.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "automation/EnvelopeInfo.h"
#include "commands/Copy.h"
#include "commands/SharedHelpers.h"
#include "editing/EditGuard.h"
#include "editing/EvtSel.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "foundation/ParamFormat.h"
#include "foundation/PitchStr.h"
#include "foundation/WArray.h"
#include "model/Clip.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/audioengine/ParamConnection.h"
#include "shell/SeqClipboard.h"

namespace {

constexpr int kAudioClock = 3;

// A copy of the track's stream list: pasting adds streams to the tracks it reads.
std::vector<CStream*> StreamsOf(CTrack* pTrack)
{
    std::vector<CStream*> streams;
    for (int i = 0; i < pTrack->GetStreamArray().GetCount(); ++i)
        streams.push_back(pTrack->GetStreamArray().GetAt(i));
    return streams;
}

// What an envelope automates: its parameter and the class of its target.
struct CEnvelopeTargetDesc
{
    CEnvelopeParam param;
    GUID targetClass{};
    int nTarget = 0;
    GUID category{};
    GUID classId{};
};

bool ReadEnvelopeTarget(CStream* pStream, CEnvelopeTargetDesc* pDesc)
{
    IParamConnection* pConnection = pStream->HasParamConnection() ? pStream->GetParamConnection() : nullptr;
    if (!pConnection)
        return false;
    // All three reads must succeed. After a failure *pDesc may be partly filled, so callers must
    // not use it. The connection is released on both outcomes.
    const bool bRead = SUCCEEDED(pConnection->GetParamId(&pDesc->param.param, &pDesc->param.nIndex)) &&
                       SUCCEEDED(pConnection->GetTarget(&pDesc->targetClass, &pDesc->nTarget, nullptr)) &&
                       SUCCEEDED(pConnection->GetClass(&pDesc->category, &pDesc->classId));
    pConnection->Release();
    return bRead;
}

// Whether `second` is what `first` asks for: a zero parameter id or index -1 in `first`
// takes any; target classes count only when either is a clip's.
bool TargetMatches(const CEnvelopeParam& first, const GUID& firstClass, const CEnvelopeParam& second,
                   const GUID& secondClass)
{
    if (first.param != GUID_NULL && first.param != second.param)
        return false;
    if (first.nIndex != -1 && first.nIndex != second.nIndex)
        return false;
    // Two classes that are not a clip's pass even when they differ, so a track's volume can match
    // a bus's. PasteEnvelope therefore compares the bus itself first when a bus is the
    // destination.
    const bool bClip = firstClass == kClipOwnerClass || secondClass == kClipOwnerClass;
    return !bClip || firstClass == secondClass;
}

// One row says that sourceParam on a source track continues as destParam on a dest track. It holds
// in that direction only.
struct CEquivalence
{
    EEnvelopeTrackKind source;
    CEnvelopeParam sourceParam;
    EEnvelopeTrackKind dest;
    CEnvelopeParam destParam;
};

using EKind = EEnvelopeTrackKind;
// Each pairing is listed once per direction. MIDI controllers 7 and 10 are channel volume and pan,
// and index -1 takes any index. Mute is paired between audio and MIDI tracks but has no bus row,
// so it reaches a bus untranslated.
const CEquivalence kEquivalences[] = {
    {EKind::kAudio, {PARAMKIND_AudioVolume, -1}, EKind::kMidi, {PARAMKIND_MidiController, 7}},
    {EKind::kMidi, {PARAMKIND_MidiController, 7}, EKind::kAudio, {PARAMKIND_AudioVolume, -1}},
    {EKind::kAudio, {PARAMKIND_AudioPan, -1}, EKind::kMidi, {PARAMKIND_MidiController, 10}},
    {EKind::kMidi, {PARAMKIND_MidiController, 10}, EKind::kAudio, {PARAMKIND_AudioPan, -1}},
    {EKind::kAudio, {PARAMKIND_AudioMute, -1}, EKind::kMidi, {PARAMKIND_MidiMute, -1}},
    {EKind::kMidi, {PARAMKIND_MidiMute, -1}, EKind::kAudio, {PARAMKIND_AudioMute, -1}},
    {EKind::kAudio, {PARAMKIND_AudioVolume, -1}, EKind::kBus, {PARAMKIND_AudioVolume, -1}},
    {EKind::kBus, {PARAMKIND_AudioVolume, -1}, EKind::kAudio, {PARAMKIND_AudioVolume, -1}},
    {EKind::kMidi, {PARAMKIND_MidiController, 7}, EKind::kBus, {PARAMKIND_AudioVolume, -1}},
    {EKind::kBus, {PARAMKIND_AudioVolume, -1}, EKind::kMidi, {PARAMKIND_MidiController, 7}},
    {EKind::kAudio, {PARAMKIND_AudioPan, -1}, EKind::kBus, {PARAMKIND_AudioPan, -1}},
    {EKind::kBus, {PARAMKIND_AudioPan, -1}, EKind::kAudio, {PARAMKIND_AudioPan, -1}},
    {EKind::kMidi, {PARAMKIND_MidiController, 10}, EKind::kBus, {PARAMKIND_AudioPan, -1}},
    {EKind::kBus, {PARAMKIND_AudioPan, -1}, EKind::kMidi, {PARAMKIND_MidiController, 10}},
};

bool SourceMatches(const CEnvelopeParam& row, const CEnvelopeParam& param)
{
    // Unlike in TargetMatches, a null parameter id is no wildcard here; a row can leave just the
    // index open.
    return row.param == param.param && (row.nIndex == -1 || row.nIndex == param.nIndex);
}

EEnvelopeTrackKind KindOfTrack(CTrack* pTrack)
{
    // The bus track is recognised by its number before its port is looked at. For other tracks a
    // negative port means audio.
    if (pTrack->GetNumber() == CCmdPasteImp::kBusTrack)
        return EEnvelopeTrackKind::kBus;
    return pTrack->GetProps().GetPort() < 0 ? EEnvelopeTrackKind::kAudio : EEnvelopeTrackKind::kMidi;
}

// The last time a placement may reach: the largest whole tick count.
const LONGLONG kLargestUTicks = CXTime::TicksToUTicks(INT_MAX);

}  // namespace

CEnvelopeParam TranslateEnvelopeParam(EEnvelopeTrackKind source, EEnvelopeTrackKind dest, const CEnvelopeParam& param)
{
    if (source == dest)
        return param;
    // A parameter without a row is returned unchanged: controller 7 going from a MIDI to an audio
    // track becomes audio volume, while controller 11 stays controller 11.
    for (const CEquivalence& row : kEquivalences) {
        if (row.source == source && row.dest == dest && SourceMatches(row.sourceParam, param))
            return row.destParam;
    }
    return param;
}

int TransposeKey(int nKey, int nEnharmonic, int nAmount, bool bChromatic, int nKeySignature)
{
    // The amount counts semitones when chromatic. Otherwise it counts scale steps, and this sum is
    // replaced below by the pitch found in the key signature.
    int nNew = (nKey & 0x7F) + nAmount;
    if (!bChromatic) {
        CPitchStr pitch;
        const unsigned short nDiatonic =
            pitch.PitchToDiatonic(nKey & 0x7F, nKeySignature, static_cast<CPitchStr::EnharmonicSpelling>(nEnharmonic));
        int nStep = (nDiatonic & 0xFF) + nAmount;
        // Folds steps below -1 into the range -1 to 5 in sevens, which keeps the letter: -2
        // becomes 5 and -8 becomes -1.
        if (nStep < -1)
            nStep = 5 - ((-2 - nStep) % 7);
        // The step is read back as a signed byte: a step above it keeps its letter an octave
        // lower, and the fold below brings the pitch back by its class anyway.
        while (nStep > 127)
            nStep -= 7;
        const auto nWord = static_cast<unsigned short>((nStep & 0xFF) | CPitchStr::kImpliedAccidental);
        nNew = pitch.DiatonicToPitch(nWord, nKeySignature, nullptr);
    }
    // Keys outside 0 to 127 move by whole octaves, so the pitch class is kept. At the bottom -1
    // and -13 both become 11; at the top 128 becomes 116 and 130 becomes 118.
    if (nNew < 0)
        return 11 - ((-nNew - 1) % 12);
    if (nNew > 127)
        return ((nNew + 4) % 12) + 116;
    return nNew;
}

std::vector<CTrack*> GetClipboardTracks(CSeq* pClipSeq)
{
    std::vector<CTrack*> tracks;
    CDict<int, CTrack*>& dict = pClipSeq->GetTrackDict();
    for (int i = 0; i < dict.GetCount(); ++i) {
        int nNumber = 0;
        CTrack* pTrack = nullptr;
        dict.GetEntryAt(i, nNumber, pTrack);
        tracks.push_back(pTrack);
    }
    // Callers rely on ascending numbers: the first entry is the base for shifting the others, and
    // new tracks are numbered as the list is walked.
    std::sort(tracks.begin(), tracks.end(),
              [](CTrack* a, CTrack* b) { return a->GetNumber() < b->GetNumber(); });
    return tracks;
}

int PasteMeasureCount(CSeq* pClipSeq, int nIntervalTicks)
{
    int nMeasure = 1;
    // The measure holding the interval's end, less one, is the number of whole measures before it.
    // With 1920-tick measures, 3840 lies in measure 3 and gives 2; 1000 lies in measure 1 and
    // gives 0, which is raised to 1.
    if (GetMeasureAtTicks(pClipSeq, nIntervalTicks, &nMeasure))
        --nMeasure;
    return std::max(nMeasure, 1);
}

CCmdPasteImp::CCmdPasteImp(CSeq* pDestSeq, const CPasteOptions& options) : m_pDestSeq(pDestSeq), m_options(options)
{
    // A count of zero or less pastes once, so the last repetition's index is never negative.
    m_options.nRepetitions = std::max(m_options.nRepetitions, 1);
    CDict<int, CTrack*>& tracks = pDestSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        int nNumber = 0;
        CTrack* pTrack = nullptr;
        tracks.GetEntryAt(i, nNumber, pTrack);
        // Numbers above kLastTrack are not ordinary tracks and must not raise the number from
        // which new tracks are counted.
        if (nNumber <= kLastTrack)
            m_nHighestTrack = std::max(m_nHighestTrack, nNumber);
    }
}

// The destinations exclude one another and are tried in order: the bus, the one track, the
// caller's map, and last a shift that starts at the chosen track. A result outside the ordinary
// tracks becomes -1, which callers treat as a refusal.
int CCmdPasteImp::MapTrackFrom(int nClipTrack, int nHighest) const
{
    if (m_options.bBusDestination)
        return kBusTrack;
    int nTrack = 0;
    if (m_options.bToOneTrack) {
        nTrack = m_options.nDestTrack;
    } else if (m_options.pTrackMap) {
        // A clipboard track that the map does not name goes to track 0.
        if (!m_options.pTrackMap->Lookup(nClipTrack, &nTrack))
            nTrack = 0;
    } else {
        CSeq* pClipSeq = GetSeqClipboard().m_pSeq;
        const std::vector<CTrack*> clipTracks = pClipSeq ? GetClipboardTracks(pClipSeq) : std::vector<CTrack*>();
        const int nFirst = clipTracks.empty() ? 0 : clipTracks.front()->GetNumber();
        // Keeps the clipboard's spacing but goes at most one past the highest track. Tracks 3 and
        // 5 pasted at 7 go to 7 and 9; if 7 is the highest track, 9 is cut to 8.
        nTrack = std::min(nClipTrack + m_options.nDestTrack - nFirst, nHighest + 1);
    }
    return nTrack >= 0 && nTrack <= kLastTrack ? nTrack : -1;
}

// Adds the shift, the interval times the repetition, and the item's own time: with shift 500,
// interval 1000 and an item at 100, repetition 2 gives 2600. When the sum overflows or passes the
// largest time it returns false and leaves *pUTicks untouched.
bool CCmdPasteImp::Placement(int nRepetition, LONGLONG nItemUTicks, LONGLONG* pUTicks) const
{
    LONGLONG nRepeat = 0;
    LONGLONG nBase = 0;
    LONGLONG nAt = 0;
    if (__builtin_mul_overflow(m_nIntervalUTicks, static_cast<LONGLONG>(nRepetition), &nRepeat) ||
        __builtin_add_overflow(m_nOffsetUTicks, nRepeat, &nBase) || __builtin_add_overflow(nBase, nItemUTicks, &nAt) ||
        nAt > kLargestUTicks)
        return false;
    *pUTicks = nAt;
    return true;
}

CXTime CCmdPasteImp::UTicksTime(LONGLONG nUTicks) const
{
    // Until PasteAll has set the working song, the destination's time base is used.
    CXTime time(m_pWorkingSeq ? m_pWorkingSeq->GetTimeBase() : m_pDestSeq->GetTimeBase(), 0);
    time.SetUTicks(nUTicks);
    return time;
}

CCmdPasteImp::~CCmdPasteImp() = default;

BOOL CCmdPasteImp::RunSelecting(CSelection* pSelection)
{
    // Has to be set before Execute, because the steps it runs consult the flag to record pasted
    // clips and events.
    m_bSelectPasted = true;
    const BOOL bDone = Execute(pSelection);
    auto* pSelected = dynamic_cast<CTrkEvtSelection*>(pSelection);
    // The old selection is cleared only after a successful run that recorded something, so a
    // failed or empty paste leaves it as it was.
    if (bDone && pSelected && (!m_pastedClips.empty() || !m_pastedEvents.empty())) {
        pSelected->Clear();
        const CXTime zero(pSelected->GetSeq()->GetTimeBase(), 0);
        pSelected->SetRangeEdges(zero, zero, zero, zero);
        // Created streams moved into the song as they are.
        for (CStream* pClip : m_pastedClips)
            pSelected->SelectLinkedEnvelopes(pClip);
        // A duplicated stream's new contents now belong to the song's stream it stood for.
        for (const auto& [pTarget, indices] : m_pastedEvents) {
            CStream* pOriginal = GetUndoData() ? GetUndoData()->GetOriginalStream(pTarget) : nullptr;
            for (const int nIndex : indices)
                pSelected->SelectEvent(pOriginal ? pOriginal : pTarget, nIndex);
        }
    }
    // The lists hold plain pointers gathered in this run, so they are emptied whether or not it
    // succeeded.
    m_pastedClips.clear();
    m_pastedEvents.clear();
    return bDone;
}

bool CCmdPasteImp::JoinsExistingClips(CStream* pClip) const
{
    // An event-level paste joins existing clips whatever the method and the choice for existing
    // material say.
    if (m_options.bEventLevel)
        return true;
    if (m_options.method != EPasteMethod::kExistingClips || m_options.existing != EPasteExisting::kBlend)
        return false;
    if (!m_bSelectPasted)
        return true;
    // When the pasted material is to be selected, streams and clips listed as dragged copies stay
    // clips of their own instead of being dissolved into others.
    const CDragCopies& dragged = GetDragCopies();
    const GUID clip = pClip->GetClipGuid();
    return !dragged.streams.contains(pClip) &&
           std::find(dragged.clips.begin(), dragged.clips.end(), clip) == dragged.clips.end();
}

void CCmdPasteImp::TrackPastedEvents(CStream* pTarget, int nFrom)
{
    // Records the events appended from nFrom on. It must be called before the target is sorted,
    // while they still stand together at the end.
    if (!m_bSelectPasted || nFrom >= pTarget->GetEventCount())
        return;
    auto found = std::find_if(m_pastedEventWatchers.begin(), m_pastedEventWatchers.end(),
                              [pTarget](const std::unique_ptr<CEvtSel>& p) { return p->GetStream() == pTarget; });
    // One watcher serves a stream, so a further repetition into the same stream adds its range to
    // the earlier ones.
    if (found == m_pastedEventWatchers.end()) {
        m_pastedEventWatchers.push_back(std::make_unique<CEvtSel>(pTarget));
        found = std::prev(m_pastedEventWatchers.end());
    }
    (*found)->GetRanges().AddRange(nFrom, pTarget->GetEventCount());
}

void CCmdPasteImp::KeepPastedEventIndices()
{
    for (const std::unique_ptr<CEvtSel>& pWatcher : m_pastedEventWatchers) {
        std::vector<int> indices;
        const CRangeSet& ranges = pWatcher->GetRanges();
        for (int r = 0; r < ranges.GetCount(); ++r) {
            int nStart = 0;
            int nEnd = 0;
            ranges.GetRange(r, nStart, nEnd);
            // The end of a range is not part of it: a range from 4 to 7 gives the indices 4, 5 and
            // 6.
            for (int i = nStart; i < nEnd; ++i)
                indices.push_back(i);
        }
        m_pastedEvents.emplace_back(pWatcher->GetStream(), std::move(indices));
    }
    // The watchers leave before the swap and the undo data's streams.
    m_pastedEventWatchers.clear();
}

BOOL CCmdPasteImp::Prepare(CSelection*, CDuperSwapper* pUndoData)
{
    CSeqClipboard& clipboard = GetSeqClipboard();
    // An empty clipboard is not a failure: Prepare succeeds, and PasteAll sees the flag and
    // changes nothing.
    m_bPasteNothing = !clipboard.CanPaste() || !clipboard.m_pSeq || !clipboard.m_pFrom;
    if (m_bPasteNothing)
        return TRUE;
    CSeq* pClipSeq = clipboard.m_pSeq;
    // The shift from the start of the copied range to the paste time. It is negative when pasting
    // earlier: material copied from 1920 and pasted at 480 moves by -1440.
    m_nOffsetUTicks = m_options.start.GetTicks() - clipboard.m_pFrom->GetTicks();
    m_nIntervalUTicks = m_options.interval.GetTicks();

    // Every clipboard track must land on an ordinary track, and the last repetition of the
    // copied range inside the largest time, before anything changes.
    const std::vector<CTrack*> clipTracks = GetClipboardTracks(pClipSeq);
    // A trial run of the mapping. The local highest number grows as m_nHighestTrack will when
    // tracks are created. With 2 as the highest, clipboard tracks 0 to 2 pasted at 3 go to 3, 4
    // and 5; without the growth all three would be cut to 3.
    int nHighest = m_nHighestTrack;
    for (CTrack* pClipTrack : clipTracks) {
        const int nTrack = MapTrackFrom(pClipTrack->GetNumber(), nHighest);
        if (nTrack < 0)
            return FALSE;
        if (nTrack != kBusTrack && !m_pDestSeq->GetTrack(nTrack))
            nHighest = std::max(nHighest, nTrack);
    }
    LONGLONG nLast = 0;
    // The end of the copied range stands for all its items; without one, its start is tested.
    const LONGLONG nThru = clipboard.m_pThru ? clipboard.m_pThru->GetTicks() : clipboard.m_pFrom->GetTicks();
    if (!Placement(m_options.nRepetitions - 1, nThru, &nLast))
        return FALSE;

    if (m_options.bTrackAutomation && clipboard.m_bHasTrackAutomation) {
        // All tracks are searched here, not just the destinations, so bus envelopes are duplicated
        // wherever they lie.
        for (int i = 0; i < m_pDestSeq->GetTrackDict().GetCount(); ++i) {
            for (CStream* pStream : StreamsOf(m_pDestSeq->GetTrackDict().GetAt(i))) {
                CStream* pDuplicate = nullptr;
                if (GetEnvelopeTarget(pStream) == EEnvelopeTarget::kBus &&
                    !pUndoData->DuplicateLinkedStreams(pStream, &pDuplicate))
                    return FALSE;
            }
        }
    }
    if (m_options.bEvents || m_options.bClipAutomation || m_options.bTrackAutomation) {
        // Events joining existing clips and crossfades edit the streams already there; new
        // clips only join the track.
        const bool bIntoExisting = m_options.method == EPasteMethod::kExistingClips || m_options.bEventLevel;
        for (CTrack* pClipTrack : clipTracks) {
            // The highest number need not grow in this pass. A track yet to be created maps to one
            // past the highest existing track, is not found and is skipped, while existing tracks
            // map as they will in the run.
            const int nTrack = MapTrackFrom(pClipTrack->GetNumber(), m_nHighestTrack);
            CTrack* pDest = m_pDestSeq->GetTrack(nTrack);
            if (!pDest)
                continue;
            bool bDuplicated = false;
            if (bIntoExisting || m_options.bAutoCrossfade) {
                for (CStream* pStream : StreamsOf(pDest)) {
                    // Envelopes of the track are left to the block below. If the paste adds new
                    // clips and just crossfades can touch old material, audio streams alone are
                    // duplicated.
                    if (GetEnvelopeTarget(pStream) == EEnvelopeTarget::kTrack ||
                        (!bIntoExisting && pStream->GetKind() != CStream::kClassAudio))
                        continue;
                    CStream* pDuplicate = nullptr;
                    if (!pUndoData->DuplicateLinkedStreams(pStream, &pDuplicate))
                        return FALSE;
                    bDuplicated = true;
                }
            }
            // Envelopes of the track take the pasted nodes.
            if (m_options.bTrackAutomation && clipboard.m_bHasTrackAutomation) {
                for (CStream* pStream : StreamsOf(pDest)) {
                    CStream* pDuplicate = nullptr;
                    if (pStream->IsEnvelopeAssigned() && !pUndoData->DuplicateLinkedStreams(pStream, &pDuplicate))
                        return FALSE;
                }
            }
            // If no clip stream was duplicated, the track itself is, so that new material goes
            // onto a working copy.
            CTrack* pDuplicate = nullptr;
            if (!bDuplicated && !pUndoData->DuplicateTrack(nTrack, &pDuplicate))
                return FALSE;
        }
    }
    // A slide opens a gap in tempos, meters and markers even when the clipboard holds none. These
    // conditions must cover those in PasteTempos, PasteMeters and PasteMarkers, since those steps
    // write to the maps and markers duplicated here.
    const bool bSlide = m_options.existing == EPasteExisting::kSlide;
    const bool bTimeMaps = (m_options.bTempos && (bSlide || clipboard.m_bHasTempoChanges)) ||
                           (m_options.bMeters && (bSlide || clipboard.m_bHasMeterKeyChanges));
    if (bTimeMaps && !pUndoData->DuplicateTimeServer())
        return FALSE;
    const CMarkerList* pClipMarkers = pClipSeq->GetMarkerList();
    const bool bMarkers = m_options.bMarkers && (bSlide || (pClipMarkers && pClipMarkers->GetCount() > 0));
    return !bMarkers || pUndoData->DuplicateMarkers();
}

CTrack* CCmdPasteImp::DestinationTrack(int nNumber, CTrack* pClipTrack)
{
    // The working song comes first, so several clipboard tracks can meet on one destination. A
    // track that exists just in the destination song is duplicated now, and only a number found in
    // neither is created.
    if (CTrack* pWorking = m_pWorkingSeq->GetTrack(nNumber))
        return pWorking;
    if (m_pDestSeq->GetTrack(nNumber)) {
        CTrack* pDuplicate = nullptr;
        return GetUndoData()->DuplicateTrack(nNumber, &pDuplicate) ? pDuplicate : nullptr;
    }
    CTrack* pTrack = CTrack::Create(m_pWorkingSeq, nNumber);
    if (!pTrack)
        return nullptr;
    // The clipboard track that first reaches a new track gives it its properties; a track that
    // already existed keeps its own.
    if (pClipTrack)
        pClipTrack->CopyPropertiesTo(pTrack);
    AddCreatedTrack(pTrack);
    m_createdTracks.Add(nNumber);
    // Lets the next clipboard track be mapped one number higher, as Prepare assumed in its trial.
    if (nNumber <= kLastTrack)
        m_nHighestTrack = std::max(m_nHighestTrack, nNumber);
    return pTrack;
}

void CCmdPasteImp::RecordCreated(CStream* pStream)
{
    m_created.SetAt(pStream, nullptr);
    // A stream on a track made by this paste belongs to that track, which is already registered as
    // created, so it is not registered a second time.
    if (!m_createdTracks.Contains(pStream->GetTrack()->GetNumber()))
        AddCreatedStream(pStream);
    if (pStream->GetAudioEventCount() > 0)
        m_bPastedAudio = true;
}

BOOL CCmdPasteImp::DoIt(CSelection* pWorking)
{
    m_pastedEvents.clear();
    const BOOL bDone = PasteAll(pWorking);
    // Runs after a failed paste too, so that no watcher is left on a working stream.
    KeepPastedEventIndices();
    return bDone;
}

BOOL CCmdPasteImp::PasteAll(CSelection* pWorking)
{
    if (m_bPasteNothing)
        return TRUE;
    // From here on placed times use the working song's time base.
    m_pWorkingSeq = pWorking->GetSeq();
    m_created.RemoveAll();
    m_pastedClips.clear();
    CSeqClipboard& clipboard = GetSeqClipboard();
    CSeq* pClipSeq = clipboard.m_pSeq;
    const std::vector<CTrack*> clipTracks = GetClipboardTracks(pClipSeq);
    const bool bMaterial = (m_options.bEvents && !clipTracks.empty()) ||
                           (m_options.bClipAutomation && clipboard.m_bHasClipAutomation) ||
                           (m_options.bTrackAutomation && clipboard.m_bHasTrackAutomation);
    if (bMaterial) {
        // MIDI clips of several tracks pasted to one track become one clip there.
        CStream* pMerge = nullptr;
        if (m_options.bToOneTrack && m_options.method == EPasteMethod::kNewClips && !clipboard.HoldsAudio() &&
            clipTracks.size() > 1) {
            // The merged clip is made before the tracks are pasted, so the first clipboard track
            // gives a new destination its properties.
            CTrack* pDest = DestinationTrack(m_options.nDestTrack, clipTracks.front());
            pMerge = pDest ? CStream::Create(pDest, 0, TRUE) : nullptr;
            if (!pMerge)
                return FALSE;
            RecordCreated(pMerge);
        }
        for (CTrack* pClipTrack : clipTracks) {
            if (!PasteTrack(pClipTrack, pMerge))
                return FALSE;
        }
        if (pMerge) {
            // The events were appended clip after clip, so they are put in time order here. The
            // clip's length is then measured from its start to the end of its last events.
            pMerge->SortEvents();
            CXTime end;
            pMerge->GetEventsEndTime(end, FALSE);
            pMerge->SetLength(CXTime::Subtract(end, pMerge->GetClipStart()));
            TransposeStream(pMerge);
            if (m_bSelectPasted)
                m_pastedClips.push_back(pMerge);
        }
    }
    // These come after the notes. TransposeEvent reads the key signature from the working song's
    // meter map, so a diatonic transposition follows the keys in force before the pasted key
    // changes arrive.
    if (!PasteTempos(m_pWorkingSeq) || !PasteMeters(m_pWorkingSeq) || !PasteMarkers(m_pWorkingSeq))
        return FALSE;
    SwitchClockToAudio(m_pWorkingSeq);
    return TRUE;
}

BOOL CCmdPasteImp::PasteTrack(CTrack* pClipTrack, CStream* pMerge)
{
    const int nTrack = MapTrack(pClipTrack->GetNumber());
    CTrack* pDest = nTrack < 0 ? nullptr : DestinationTrack(nTrack, pClipTrack);
    if (!pDest)
        return FALSE;
    std::vector<GUID> pastedClips;
    auto listed = [&](const GUID& clip) { return std::find(pastedClips.begin(), pastedClips.end(), clip) != pastedClips.end(); };
    for (CStream* pEnvelope : StreamsOf(pClipTrack)) {
        // Empty envelopes and those without a target have nothing to carry over and are passed by.
        if (!m_options.bTrackAutomation || pEnvelope->GetEventCount() == 0 || !pEnvelope->IsEnvelopeAssigned())
            continue;
        for (int i = 0; i < m_options.nRepetitions; ++i) {
            if (!PasteEnvelope(pDest, pClipTrack, pEnvelope, i))
                return FALSE;
        }
    }
    // A track this paste made carries its clipboard track's automation, within this step so
    // that undo and redo take it along; the envelopes just pasted are found on it, so none
    // goes on twice.
    if (m_options.bTrackAutomation && nTrack != kBusTrack && m_createdTracks.Contains(nTrack) &&
        pClipTrack->CopyAutomationTo(pDest) == E_OUTOFMEMORY)
        return FALSE;
    for (CStream* pClip : StreamsOf(pClipTrack)) {
        // Envelopes of clips travel with their clips.
        if (pClip->GetEventCount() == 0 || pClip->GetKind() == CStream::kClassShape || !m_options.bEvents)
            continue;
        // Several streams can belong to one clip. The clip is handled when its first suitable
        // stream comes up and skipped afterwards, or it would be pasted once per stream.
        const GUID clip = pClip->GetClipGuid();
        if (listed(clip))
            continue;
        pastedClips.push_back(clip);
        BOOL bPasted = TRUE;
        // Tested before the merge target, so an event-level paste goes into existing clips even
        // when a merged clip was made.
        if (JoinsExistingClips(pClip)) {
            bPasted = PasteIntoExistingClips(pClipTrack, pClip, pDest);
        } else if (pMerge) {
            for (int i = 0; bPasted && i < m_options.nRepetitions; ++i)
                bPasted = CopyEventsTo(pClip, pMerge, i);
        } else if (nTrack != kBusTrack) {
            bPasted = PasteNewClips(pClip, pDest);
        }
        if (!bPasted)
            return FALSE;
    }
    return TRUE;
}

BOOL CCmdPasteImp::PasteNewClips(CStream* pClip, CTrack* pDest)
{
    // Holds the copies that are to be linked with one another but not with the clipboard.
    CSet<CStream*> repetitions;
    CSet<CStream::Imp*> transposed;
    CStream* pFirst = nullptr;
    const LONGLONG nClipStart = pClip->GetStart().GetTicks();
    for (int i = 0; i < m_options.nRepetitions; ++i) {
        // Linking to the source alone links the first repetition; the later ones are then
        // independent copies. Linking repetitions makes all of them linked.
        const bool bLinked = (m_options.bLinkToSource && i == 0) || m_options.bLinkRepetitions;
        const bool bOwnGroup = m_options.bLinkRepetitions && !m_options.bLinkToSource && !m_options.bKeepClipLinks;
        // Later repetitions of their own group share the first one's events (transposed once).
        CStream* pSource = bOwnGroup && pFirst ? pFirst : pClip;
        const int nMode = bLinked ? CStream::kDupLinked : CStream::kDupCopy;
        CDict<CStream*, CStream*> copies;
        CStream* pCopy = m_options.bClipAutomation ? pSource->QueryClipDict(pDest, nMode, &copies)
                                                   : pSource->Duplicate(pDest, nMode, nullptr);
        if (!pCopy)
            return FALSE;
        RecordCreated(pCopy);
        // Duplicating with clip automation can create further streams beside the clip's own. They
        // need the same record, and pCopy is left out because it already has one.
        for (int c = 0; c < copies.GetCount(); ++c) {
            CStream* pOriginal = nullptr;
            CStream* pDuplicate = nullptr;
            copies.GetEntryAt(c, pOriginal, pDuplicate);
            if (pDuplicate != pCopy)
                RecordCreated(pDuplicate);
        }
        if (!pFirst)
            pFirst = pCopy;
        if (bOwnGroup && !repetitions.Add(pCopy))
            return FALSE;
        LONGLONG nStart = 0;
        if (!Placement(i, nClipStart, &nStart))
            return FALSE;
        // The start is set before the end is read, because the length is the distance between the
        // two at the new position.
        pCopy->SetStart(UTicksTime(nStart));
        CXTime end;
        pCopy->GetEventsEndTime(end, TRUE);
        pCopy->SetLength(CXTime::Subtract(end, pCopy->GetClipStart()));
        // Linked copies share one event buffer, so the buffer and not the stream decides whether
        // to transpose. Three linked repetitions moved by 2 end at 2, not at 6.
        if (m_options.nTranspose != 0 && !transposed.Contains(pCopy->GetEventBuffer())) {
            TransposeStream(pCopy);
            if (!transposed.Add(pCopy->GetEventBuffer()))
                return FALSE;
        }
        // Done once the copy has its final start and length, since these decide which clips it
        // overlaps.
        if (m_options.bAutoCrossfade && pCopy->GetKind() == CStream::kClassAudio)
            pCopy->AutoCrossfade(nullptr, nullptr, pDest, 0, nullptr, nullptr, &m_created);
        if (m_bSelectPasted)
            m_pastedClips.push_back(pCopy);
    }
    // With three linked repetitions and no link to the source, the first copy is linked to the
    // clipboard's clip and the other two to the first. This call then cuts the ties to streams
    // outside the set, leaving the three linked to each other.
    return repetitions.GetCount() == 0 || pFirst->SeparateLinksOutsideSet(repetitions);
}

BOOL CCmdPasteImp::PasteIntoExistingClips(CTrack* pClipTrack, CStream* pClip, CTrack* pDest)
{
    if (pDest->GetStreamArray().GetCount() == 0) {
        CStream* pEmpty = CStream::Create(pDest, 0, TRUE);
        if (!pEmpty)
            return TRUE;
        RecordCreated(pEmpty);
    }
    // The clip's streams, its events first and its envelopes after them.
    CWArray<CStream*> found;
    pClipTrack->FindStreamsByClipGuid(pClip->GetClipGuid(), found);
    std::vector<CStream*> group;
    for (int i = 0; i < found.GetCount(); ++i)
        group.push_back(found.GetAt(i));
    // The first member with events chooses the target clip and the rest follow it, so the
    // envelopes must come after the events. The partition is stable and keeps the order within
    // both parts.
    std::stable_partition(group.begin(), group.end(), [](CStream* p) { return p->GetKind() != CStream::kClassShape; });

    for (int i = 0; i < m_options.nRepetitions; ++i) {
        // Starts empty for each repetition, as a later one may land in a different clip.
        CStream* pFirstTarget = nullptr;
        for (CStream* pMember : group) {
            if (pMember->GetEventCount() == 0)
                continue;
            CStream* pTarget = nullptr;
            if (!pFirstTarget) {
                // The target is looked up at the time of the member's first event, not at the
                // clip's start. An audio stream that comes first is not looked up, so it gets a
                // new stream below.
                if (pMember->GetKind() != CStream::kClassAudio) {
                    LONGLONG nFirstEvent = 0;
                    pMember->GetEventAbsUTicks(0, &nFirstEvent);
                    LONGLONG nAt = 0;
                    if (!Placement(i, nFirstEvent, &nAt))
                        return FALSE;
                    pTarget = pDest->GetOrCreateStreamAt(UTicksTime(nAt), pMember->GetKind());
                }
            } else {
                // Later members go to the stream of their own kind within the clip chosen first,
                // so envelopes stay with their events.
                CWArray<CStream*> partners;
                pDest->FindStreamsByClipGuid(pFirstTarget->GetClipGuid(), partners);
                for (int p = 0; p < partners.GetCount() && !pTarget; ++p) {
                    if (partners.GetAt(p)->GetKind() == pMember->GetKind())
                        pTarget = partners.GetAt(p);
                }
            }
            if (!pTarget) {
                // A new empty stream, bound to the first target's clip when there is one.
                IClip* pClipObject = pFirstTarget ? pFirstTarget->GetClip() : nullptr;
                pTarget = pMember->Duplicate(pDest, CStream::kDupEmpty, pClipObject);
                if (pClipObject)
                    pClipObject->Release();
                LONGLONG nStart = 0;
                if (!pTarget || !Placement(i, pMember->GetStart().GetTicks(), &nStart))
                    return FALSE;
                // A stream bound to the first target's clip is not moved; the start is set just
                // for one that opens a clip of its own.
                if (!pFirstTarget)
                    pTarget->SetStart(UTicksTime(nStart));
                RecordCreated(pTarget);
            }
            if (!pFirstTarget)
                pFirstTarget = pTarget;
            // Copied events are appended, so the old count is the index of the first new one. It
            // is used before SortEvents mixes old and new events.
            const int nBefore = pTarget->GetEventCount();
            if (!CopyEventsTo(pMember, pTarget, i))
                return FALSE;
            TrackPastedEvents(pTarget, nBefore);
            pTarget->SortEvents();
            if (pTarget->GetAudioEventCount() > 0)
                m_bPastedAudio = true;
        }
    }
    return TRUE;
}

BOOL CCmdPasteImp::CopyEventsTo(CStream* pFrom, CStream* pTarget, int nRepetition)
{
    // The clip's window includes its start but not its end, so events hidden by trimming are not
    // pasted. In a clip from 0 to 1920 an event at 1920 is left out.
    const LONGLONG nWindowStart = pFrom->GetClipStart().GetTicks();
    const LONGLONG nWindowEnd = pFrom->GetClipEnd().GetTicks();
    for (int e = 0; e < pFrom->GetEventCount(); ++e) {
        LONGLONG nTime = 0;
        pFrom->GetEventAbsUTicks(e, &nTime);
        if (nTime < nWindowStart || nTime >= nWindowEnd)
            continue;
        CEvent event;
        pFrom->GetEventAbs(event, e);
        LONGLONG nAt = 0;
        if (!Placement(nRepetition, nTime, &nAt))
            return FALSE;
        event.SetTime(UTicksTime(nAt));
        // The key signature is looked up at the pasted time, not at the time of the original.
        if (m_options.nTranspose != 0)
            TransposeEvent(event, RoundUTicksToTicks(nAt));
        // Events are appended without regard to time order; the callers sort the target
        // afterwards.
        if (!pTarget->InsertEventAt(pTarget->GetEventCount(), event))
            return FALSE;
        if (event.GetKind() == CEvent::Audio)
            m_bPastedAudio = true;
    }
    return TRUE;
}

BOOL CCmdPasteImp::PasteEnvelope(CTrack* pDest, CTrack* pClipTrack, CStream* pClipEnvelope, int nRepetition)
{
    CEnvelopeTargetDesc source;
    // An envelope whose target cannot be read is skipped without failing the paste.
    if (!ReadEnvelopeTarget(pClipEnvelope, &source))
        return TRUE;
    // The target: a bus by index (main buses first, then the aux buses), or the track.
    GUID targetClass = kTrackOwnerClass;
    int nTarget = pDest->GetNumber();
    if (m_options.bBusDestination) {
        CAudDocument* pAudio = m_pDestSeq->GetAudDocument();
        const int nMainBuses = pAudio ? pAudio->GetVirtualBusCount() : 0;
        // Bus numbers run through the main buses and on into the aux buses. With 3 main buses,
        // index 2 is the last main bus and index 4 is aux bus 1. Without an audio document there
        // are no main buses, and the index counts as aux.
        const bool bMain = m_options.nBusIndex < nMainBuses;
        targetClass = bMain ? EnvelopeTargets::kMainBus : EnvelopeTargets::kAuxBus;
        nTarget = bMain ? m_options.nBusIndex : m_options.nBusIndex - nMainBuses;
    }
    CStream* pTarget = nullptr;
    CStream* pEquivalent = nullptr;
    // The streams are listed anew for each repetition, so a later one can find the envelope the
    // first created. An exact match ends the search; an equivalent one is a fallback, and among
    // several the last found is taken.
    for (CStream* pStream : StreamsOf(pDest)) {
        CEnvelopeTargetDesc found;
        if (!pStream->IsEnvelopeAssigned() || !ReadEnvelopeTarget(pStream, &found))
            continue;
        // A parameter alone does not tell one bus from another, so the target's class and index
        // must agree before it is compared.
        if (m_options.bBusDestination && (found.targetClass != targetClass || found.nTarget != nTarget))
            continue;
        if (TargetMatches(source.param, source.targetClass, found.param, found.targetClass)) {
            pTarget = pStream;
            break;
        }
        for (const CEquivalence& row : kEquivalences) {
            // The found class is passed for both sides, which makes the class test always pass;
            // the row's parameter and index decide.
            if (SourceMatches(row.sourceParam, source.param) &&
                TargetMatches(row.destParam, found.targetClass, found.param, found.targetClass))
                pEquivalent = pStream;
        }
    }
    if (!pTarget)
        pTarget = pEquivalent;
    if (!pTarget) {
        pTarget = CStream::Create(pDest, 0, TRUE);
        if (!pTarget)
            return FALSE;
        // With no counterpart on the destination, the parameter is translated to its kind of
        // track: audio volume pasted to a MIDI track becomes controller 7.
        const CEnvelopeParam param = TranslateEnvelopeParam(KindOfTrack(pClipTrack), KindOfTrack(pDest), source.param);
        if (FAILED(pTarget->AssignEnvelopeTarget(targetClass, nTarget, GUID_NULL, param.param, param.nIndex,
                                                 source.category, source.classId)))
            return FALSE;
        RecordCreated(pTarget);
    }
    LONGLONG nAt = 0;
    if (!Placement(nRepetition, pClipEnvelope->GetStart().GetTicks(), &nAt))
        return FALSE;
    const CXTime offset = UTicksTime(nAt);
    pClipEnvelope->CopyEnvelopeRange(pClipEnvelope->GetClipStart(), pClipEnvelope->GetClipEnd(), pTarget, &offset);
    CXTime end;
    pTarget->GetEventsEndTime(end, FALSE);
    // The target is lengthened to show the new nodes but never shortened, so nodes it already
    // showed stay visible.
    if (end.IsAfter(pTarget->GetClipEnd()))
        pTarget->SetLength(CXTime::Subtract(end, pTarget->GetClipStart()));
    return TRUE;
}

void CCmdPasteImp::TransposeEvent(CEvent& event, int nTick)
{
    // Events other than notes pass through unchanged, so callers need not sort them out.
    if (event.GetKind() != CEvent::Note)
        return;
    const CMeterMap* pMeters = m_pWorkingSeq->GetMeterMap();
    const int nKeySignature = pMeters->GetEntry(pMeters->IndexAtTick(nTick)).nKey;
    event.SetKey(TransposeKey(event.GetKey(), event.GetEnharmonic(), m_options.nTranspose, m_options.bChromatic,
                              nKeySignature));
    // The spelling belonged to the old key. It is cleared after TransposeKey has read it.
    event.SetEnharmonic(0);
}

void CCmdPasteImp::TransposeStream(CStream* pStream)
{
    if (m_options.nTranspose == 0)
        return;
    // The same window as in CopyEventsTo: events hidden by trimming keep their keys.
    const LONGLONG nWindowStart = pStream->GetClipStart().GetTicks();
    const LONGLONG nWindowEnd = pStream->GetClipEnd().GetTicks();
    for (int e = 0; e < pStream->GetEventCount(); ++e) {
        LONGLONG nTime = 0;
        pStream->GetEventAbsUTicks(e, &nTime);
        if (nTime < nWindowStart || nTime >= nWindowEnd || pStream->GetChild(e)->GetKind() != CEvent::Note)
            continue;
        // The change is made on a copy and put back at the same index. The event's time stays the
        // same, so the order of the stream holds.
        CEvent stored(*pStream->GetChild(e));
        TransposeEvent(stored, RoundUTicksToTicks(nTime));
        pStream->ReplaceEvent(e, stored);
    }
}

BOOL CCmdPasteImp::PasteTempos(CSeq* pSeq)
{
    CSeqClipboard& clipboard = GetSeqClipboard();
    const bool bSlide = m_options.existing == EPasteExisting::kSlide;
    if (!m_options.bTempos || !(bSlide || clipboard.m_bHasTempoChanges))
        return TRUE;
    const int nAt = m_options.start.GetRoundedTicks();
    const int nUnit = m_options.interval.GetRoundedTicks();
    CTempoMap* pTempos = pSeq->GetTempoMap();
    if (clipboard.m_bHasTempoChanges)
        return pTempos->PasteRange(pSeq, *clipboard.m_pSeq->GetTempoMap(), nAt, m_options.nRepetitions, nUnit, bSlide);
    // The gap a slide opens keeps the tempo in force at the start.
    std::unique_ptr<CTempoMap> pGap = CTempoMap::Create(clipboard.m_pSeq->GetTimeServer());
    CTempoEntry entry;
    // Without tempo changes in the clipboard, a map of one entry is built from the tempo at the
    // paste point. Its tick is set to 0 because the map is counted from its own start and placed
    // at nAt by PasteRange.
    CopyTempoEntry(entry, pTempos->GetEntry(pTempos->IndexAtTick(nAt)));
    entry.nTick = 0;
    return pGap && pGap->ReplaceAll(nullptr, entry) &&
           pTempos->PasteRange(pSeq, *pGap, nAt, m_options.nRepetitions, nUnit, bSlide);
}

BOOL CCmdPasteImp::PasteMeters(CSeq* pSeq)
{
    CSeqClipboard& clipboard = GetSeqClipboard();
    const bool bSlide = m_options.existing == EPasteExisting::kSlide;
    if (!m_options.bMeters || !(bSlide || clipboard.m_bHasMeterKeyChanges))
        return TRUE;
    // Meter and key changes are placed by measure, so both the start and the interval are turned
    // into measures before the range is pasted.
    int nStartMeasure = 1;
    GetMeasureAtTime(pSeq, m_options.start, &nStartMeasure);
    const int nCount = PasteMeasureCount(clipboard.m_pSeq, m_options.interval.GetRoundedTicks());
    return pSeq->GetMeterMap()->PasteRange(*clipboard.m_pSeq->GetMeterMap(), nStartMeasure, m_options.nRepetitions,
                                           nCount, bSlide);
}

BOOL CCmdPasteImp::PasteMarkers(CSeq* pSeq)
{
    CSeqClipboard& clipboard = GetSeqClipboard();
    const bool bSlide = m_options.existing == EPasteExisting::kSlide;
    const CMarkerList* pClipMarkers = clipboard.m_pSeq->GetMarkerList();
    CMarkerList* pMarkers = pSeq->GetMarkerList();
    if (!m_options.bMarkers || !pClipMarkers || !pMarkers || !(bSlide || pClipMarkers->GetCount() > 0))
        return TRUE;
    const LONGLONG nStart = m_options.start.GetTicks();
    // Replacing and sliding are left to PasteRange, which gets the interval for each repetition.
    // Blending goes on below and adds markers one by one beside those already there.
    if (m_options.existing != EPasteExisting::kBlend)
        return pMarkers->PasteRange(*pClipMarkers, nStart, m_options.nRepetitions, m_nIntervalUTicks, bSlide);
    for (int i = 0; i < m_options.nRepetitions; ++i) {
        for (int m = 0; m < pClipMarkers->GetCount(); ++m) {
            CMarkerList::Marker marker = pClipMarkers->GetMarker(m);
            // The clipboard marker's own time is added to the paste start and the repetition's
            // interval: a marker at 480 pasted at 1920 with interval 960 lands at 3360 in
            // repetition 1.
            pMarkers->SetMarkerTime(marker, pClipMarkers->GetMarkerUTicks(marker) + nStart + m_nIntervalUTicks * i);
            if (!pMarkers->AddMarker(marker))
                return FALSE;
        }
    }
    return TRUE;
}

void CCmdPasteImp::SwitchClockToAudio(CSeq* pSeq)
{
    IEditTransport* pTransport = GetEditTransport();
    // The clock is left alone during playback and when it is already set to something other than
    // 0. A missing transport counts as not playing.
    if ((pTransport && pTransport->IsPlaying()) || pSeq->GetClock() != 0)
        return;
    // Audio that was already in the song counts as well as audio from this paste.
    if (m_bPastedAudio || m_pDestSeq->HasAudioData())
        pSeq->SetClock(kAudioClock);
}
