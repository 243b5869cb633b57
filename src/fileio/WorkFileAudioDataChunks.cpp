/*
 * Reads and writes the audio data that belongs to events and streams already in the song: anchor
 * points, the engine's loop properties, loop-remix records and older envelope records, and also
 * the video clips. Apart from the video clips, records name no owner; they are matched by position
 * alone, so the tracks, streams and events must be in place first and reader and writer must walk
 * them in the same order. One walk visits audio events, another lists the streams that hold
 * events. Older envelopes may be parked in a separate holder song, which the song's old envelope
 * index leads back to until DropOldEnvelopeHolder removes it.
 */
#include "fileio/WorkFileAudioDataChunks.h"

#include <cstring>
#include <vector>

#include "fileio/WorkFileEventRecords.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/Dict.h"
#include "foundation/WArray.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"

namespace {

constexpr BYTE kIdVideoClips = 66;
constexpr BYTE kIdAnchorPoints = 67;
constexpr BYTE kIdAudioLoopProps = 97;
constexpr BYTE kIdLoopRemix = 98;

// The loop-remix record after its present flag: seven u32, two f64, two u32.
constexpr ULONGLONG kLoopRemixFixedBytes = 7 * 4 + 2 * 8 + 2 * 4;
// A sample position and the bits of a float strength, 8 bytes together.
constexpr ULONGLONG kTransientBytes = 4 + 4;
// Four u32 and two 64-bit times make 32 bytes, so a count of 3 markers must find 96 bytes left in
// the chunk.
constexpr ULONGLONG kLoopMarkerBytes = 4 * 4 + 2 * 8;

// Copies the pointers, not the streams, so a visit may add streams to the track without disturbing
// the loop over the copy. It must not delete a stream that is still to be visited.
std::vector<CStream*> StreamsOf(CTrack* pTrack)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    std::vector<CStream*> out;
    out.reserve(static_cast<size_t>(streams.GetCount()));
    for (int i = 0; i < streams.GetCount(); ++i)
        out.push_back(streams.GetAt(i));
    return out;
}

// Visits the audio events in the walk order while the status stays 21:
// visit(track, stream, event index, engine event). Each track's streams are taken as the walk
// reaches it, so streams a visit adds (envelopes an import moves into the track) are not
// walked; they hold no audio.
template <class Visit>
void WalkAudioEvents(CSeq* pSeq, const int* pStatus, Visit visit)
{
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        for (CStream* pStream : StreamsOf(pTrack)) {
            // The stream counts its audio events: most hold none and need no walk.
            if (pStream->GetAudioEventCount() == 0)
                continue;
            // The status is tested before each event, so the visit that sets an error is the last
            // one. The event count is asked anew on each pass.
            for (int i = 0; i < pStream->GetEventCount() && *pStatus == kWfOk; ++i) {
                const CEvent* pEvent = pStream->GetChild(i);
                CAudEvent* pAudio = pEvent->GetAudEvent();
                // An audio event without an engine event is passed over. Reader and writer share
                // this rule, so it takes no record in either direction.
                if (pEvent->GetKind() == CEvent::Audio && pAudio)
                    visit(pTrack, pStream, i, pAudio);
            }
            if (*pStatus != kWfOk)
                return;
        }
    }
}

// The streams of chunk 98, in walk order: those that hold at least one event.
std::vector<CStream*> StreamsWithEvents(CSeq* pSeq)
{
    // Events of every kind count here, not just audio, so a stream without audio also has its
    // place in chunk 98. Changing this test would shift the records of all later streams.
    std::vector<CStream*> out;
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        for (CStream* pStream : StreamsOf(pTrack)) {
            if (pStream->GetEventCount() > 0)
                out.push_back(pStream);
        }
    }
    return out;
}

// The rest of the chunk's body, for the engine's own readers: read from memory, they cannot
// run past the chunk, however they count. A body cut short by the end of the file is held as
// far as it goes; the reader then meets its end.
bool ReadRestOfBody(CFile* pFile, const CChunkScope& scope, std::vector<BYTE>& body,
                    int* pStatus)
{
    body.resize(static_cast<size_t>(scope.GetRemaining()));
    return body.empty() || ReadBytes(pFile, body.data(), static_cast<UINT>(body.size()), pStatus);
}

// Copies the bit pattern instead of converting the value: 1.0f gives 0x3F800000, where a cast
// would give 1. The file can then hold the strength in a u32 without rounding.
DWORD FloatBits(float fValue)
{
    DWORD nBits = 0;
    std::memcpy(&nBits, &fValue, sizeof nBits);
    return nBits;
}

// Reverses FloatBits: 0x3F800000 becomes 1.0f again.
float BitsToFloat(DWORD nBits)
{
    float fValue = 0.0f;
    std::memcpy(&fValue, &nBits, sizeof fValue);
    return fValue;
}

// One record as it stands in the file, filled completely before any of it reaches a stream, so a
// failed read leaves that stream's remix as it was. Flags stay u32 here and become bool when they
// are applied.
struct CLoopRemixRecord
{
    DWORD nStretched = 0;
    DWORD nLooped = 0;
    DWORD nTransposable = 0;
    DWORD nSpare[2] = {0, 0};
    DWORD nBeats = 0;
    DWORD nRefPitch = 0;
    double dOrigBPM = 0.0;
    double dPitchRatio = 1.0;
    DWORD nSliceDivision = 0;
    DWORD nSensitivity = 0;
    std::vector<CStreamLoopRemix::TransStruct> transients;
    std::vector<CStreamLoopRemix::LoopMarker> markers;
};

// Reads one record after its present flag, every count checked against the chunk's bytes.
bool ReadLoopRemixRecord(CFile* pFile, const CChunkScope& scope, CLoopRemixRecord& record,
                         int* pStatus)
{
    // One test covers the whole fixed part of 52 bytes, so the reads below need no test of their
    // own.
    if (!scope.Holds(1, kLoopRemixFixedBytes))
        return false;
    // The order of this list is the order of the values in the file and must match
    // WriteLoopRemixRecord.
    DWORD* const fixedFront[] = {&record.nStretched, &record.nLooped,   &record.nTransposable,
                                 &record.nSpare[0],  &record.nSpare[1], &record.nBeats,
                                 &record.nRefPitch};
    // The results of these reads are not looked at one by one; a failure stays in the status,
    // which the last line of the function tests.
    for (DWORD* pValue : fixedFront)
        ReadU32(pFile, *pValue, pStatus);
    ReadF64(pFile, record.dOrigBPM, pStatus);
    ReadF64(pFile, record.dPitchRatio, pStatus);
    ReadU32(pFile, record.nSliceDivision, pStatus);
    ReadU32(pFile, record.nSensitivity, pStatus);
    // A loop longer than a time value holds would overflow every measure of it.
    if (record.nBeats > CStreamLoopRemix::kMaxBeats) {
        *pStatus = kWfReadError;
        return false;
    }

    DWORD nCount = 0;
    // The count is held against the bytes left before the resize, so a damaged count cannot ask
    // for memory the chunk could never fill: 1000 transients need 8000 bytes.
    if (!scope.Holds(1, 4) || !ReadU32(pFile, nCount, pStatus) ||
        !scope.Holds(nCount, kTransientBytes))
        return false;
    record.transients.resize(nCount);
    for (CStreamLoopRemix::TransStruct& transient : record.transients) {
        DWORD nPosition = 0;
        DWORD nStrength = 0;
        ReadU32(pFile, nPosition, pStatus);
        ReadU32(pFile, nStrength, pStatus);
        transient.nSamplePos = static_cast<LONG>(nPosition);
        transient.fStrength = BitsToFloat(nStrength);
    }

    if (!scope.Holds(1, 4) || !ReadU32(pFile, nCount, pStatus) ||
        !scope.Holds(nCount, kLoopMarkerBytes))
        return false;
    record.markers.resize(nCount);
    for (CStreamLoopRemix::LoopMarker& marker : record.markers) {
        DWORD nDisabled = 0;
        DWORD nMoved = 0;
        DWORD nSamplePos = 0;
        DWORD nKind = 0;
        ReadU32(pFile, nDisabled, pStatus);
        ReadU32(pFile, nMoved, pStatus);
        ReadU32(pFile, nSamplePos, pStatus);
        ReadU32(pFile, nKind, pStatus);
        ReadI64(pFile, marker.nTime, pStatus);
        ReadI64(pFile, marker.nOrigTime, pStatus);
        // Any value other than 0 counts as set, though the writer stores only 0 or 1.
        marker.bDisabled = nDisabled != 0;
        marker.bMoved = nMoved != 0;
        marker.nSamplePos = static_cast<LONG>(nSamplePos);
        marker.nKind = static_cast<int>(nKind);
    }
    return *pStatus == kWfOk;
}

// Gives the stream the record's loop data: the flags through the remix's setters (the loop
// flag also goes to the clip), the values, then the transients and markers added to what the
// remix holds. The markers' stored sample positions are not used: the remix derives them.
void ApplyLoopRemixRecord(CStream* pStream, CStreamLoopRemix& remix,
                          const CLoopRemixRecord& record)
{
    remix.SetStretched(record.nStretched != 0);
    remix.SetLoop(record.nLooped != 0);
    remix.m_bTransposable = record.nTransposable != 0;
    remix.m_nSpare[0] = static_cast<int>(record.nSpare[0]);
    remix.m_nSpare[1] = static_cast<int>(record.nSpare[1]);
    remix.m_nBeats = record.nBeats;
    remix.m_nRefPitch = static_cast<int>(record.nRefPitch);
    remix.m_dOrigBPM = record.dOrigBPM;
    remix.m_dPitchRatio = record.dPitchRatio;
    remix.m_nSliceDivision = static_cast<int>(record.nSliceDivision);
    remix.m_nSensitivity = static_cast<int>(record.nSensitivity);
    remix.m_transients.insert(remix.m_transients.end(), record.transients.begin(),
                              record.transients.end());
    for (const CStreamLoopRemix::LoopMarker& marker : record.markers)
        remix.GetMarkers().AddMarker(marker.nKind, marker.nTime, marker.bDisabled,
                                     marker.bMoved, marker.nOrigTime);
    // A stretched loop stored without a beat count gets one computed from the stream itself. The
    // tempo that comes with it is not used; the record's own stays in place.
    if (remix.m_bStretched && remix.m_nBeats == 0) {
        DWORD nBeats = 0;
        double dTempo = 0.0;
        pStream->ComputeLoopSpan(nBeats, dTempo, 0);
        // Audio too long for a loop keeps no beat count rather than one no measure holds.
        if (nBeats <= CStreamLoopRemix::kMaxBeats)
            remix.m_nBeats = nBeats;
    }
}

// The leading 1 is the present flag that ReadLoopRemixChunk tests; the rest follows
// ReadLoopRemixRecord value by value. A remix with 2 transients and 3 markers takes 4 + 52 + 4 +
// 16 + 4 + 96 = 176 bytes.
void WriteLoopRemixRecord(CFile* pFile, const CStreamLoopRemix& remix)
{
    WriteU32(pFile, 1);
    WriteU32(pFile, remix.m_bStretched ? 1 : 0);
    WriteU32(pFile, remix.m_bLoop ? 1 : 0);
    WriteU32(pFile, remix.m_bTransposable ? 1 : 0);
    WriteU32(pFile, static_cast<DWORD>(remix.m_nSpare[0]));
    WriteU32(pFile, static_cast<DWORD>(remix.m_nSpare[1]));
    WriteU32(pFile, remix.m_nBeats);
    WriteU32(pFile, static_cast<DWORD>(remix.m_nRefPitch));
    WriteF64(pFile, remix.m_dOrigBPM);
    WriteF64(pFile, remix.m_dPitchRatio);
    WriteU32(pFile, static_cast<DWORD>(remix.m_nSliceDivision));
    WriteU32(pFile, static_cast<DWORD>(remix.m_nSensitivity));
    WriteU32(pFile, static_cast<DWORD>(remix.m_transients.size()));
    for (const CStreamLoopRemix::TransStruct& transient : remix.m_transients) {
        WriteU32(pFile, static_cast<DWORD>(transient.nSamplePos));
        WriteU32(pFile, FloatBits(transient.fStrength));
    }
    const CStreamLoopRemix::CLoopMarkerManager& markers = remix.GetMarkers();
    WriteU32(pFile, static_cast<DWORD>(markers.GetMarkerCount()));
    for (int i = 0; i < markers.GetMarkerCount(); ++i) {
        const CStreamLoopRemix::LoopMarker& marker = markers.GetMarker(i);
        WriteU32(pFile, marker.bDisabled ? 1 : 0);
        WriteU32(pFile, marker.bMoved ? 1 : 0);
        // Loading ignores this value, but it must be written, as each marker is read as a full
        // 32-byte record.
        WriteU32(pFile, static_cast<DWORD>(marker.nSamplePos));
        WriteU32(pFile, static_cast<DWORD>(marker.nKind));
        WriteI64(pFile, marker.nTime);
        WriteI64(pFile, marker.nOrigTime);
    }
}

// Null without an audio document or a video track. The reader turns that into an error, while the
// writer leaves the chunk out.
CVideoTrack* VideoTrackOf(CSeq* pSeq)
{
    CAudDocument* pDocument = pSeq->GetAudDocument();
    return pDocument ? pDocument->GetVideoTrack() : nullptr;
}

}   // namespace

void ReadAnchorPointsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    // One u32 for each audio event, with nothing in the file to tell which event it belongs to;
    // the walk order alone pairs them.
    WalkAudioEvents(pSeq, pStatus, [&](CTrack*, CStream*, int, CAudEvent* pAudio) {
        DWORD nAnchor = 0;
        if (scope.Holds(1, 4) && ReadU32(pFile, nAnchor, pStatus))
            pAudio->SetAnchorPoint(static_cast<LONG>(nAnchor));
    });
    // The engine's error is mapped only while the status is still good, so it cannot replace an
    // earlier read error.
    if (*pStatus == kWfOk)
        MapAudioEngineError(pStatus);
}

void WriteAnchorPointsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    WriteU8(pFile, kIdAnchorPoints);
    const ULONGLONG nLength = BeginChunk(pFile);
    WalkAudioEvents(pSeq, pStatus, [&](CTrack*, CStream*, int, CAudEvent* pAudio) {
        // A negative anchor survives the unsigned form: -1 is written as 0xFFFFFFFF and cast back
        // to -1 on loading.
        WriteU32(pFile, static_cast<DWORD>(pAudio->GetAnchorPoint()));
    });
    EndChunk(pFile, nLength);
    if (*pStatus == kWfOk)
        MapAudioEngineError(pStatus);
}

void ReadAudioLoopPropsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    std::vector<BYTE> body;
    if (!scope.Open() || !ReadRestOfBody(pFile, scope, body, pStatus))
        return;
    CMemFile props(body.data(), static_cast<UINT>(body.size()));
    // Once this succeeds, the function must reach the abort or the end call at the bottom. That is
    // why failures in the walk go into the status instead of returning.
    if (!CAudEvent::BeginDeferLoadToMem()) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    // All events read from the same memory file, each going on where the one before stopped, so
    // the first failure must end the walk: the position after it is unknown.
    WalkAudioEvents(pSeq, pStatus, [&](CTrack*, CStream*, int, CAudEvent* pAudio) {
        if (!pAudio->LoadLoopRemixProps(props))
            *pStatus = kWfReadError;
    });
    if (*pStatus == kWfOk)
        MapAudioEngineError(pStatus);
    // Tested again because the mapping just above may have changed the status. An error drops the
    // deferred loads, and only a clean walk carries them out.
    if (*pStatus != kWfOk)
        CAudEvent::AbortDeferLoadToMem();
    else if (!CAudEvent::EndDeferLoadToMem())
        *pStatus = kWfOutOfMemory;
}

void WriteAudioLoopPropsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    WriteU8(pFile, kIdAudioLoopProps);
    const ULONGLONG nLength = BeginChunk(pFile);
    WalkAudioEvents(pSeq, pStatus, [&](CTrack*, CStream*, int, CAudEvent* pAudio) {
        // The engine writes straight into the work file here, between BeginChunk and EndChunk, so
        // its bytes count towards the chunk's length.
        if (!pAudio->SaveLoopRemixProps(*pFile))
            *pStatus = kWfWriteError;
    });
    EndChunk(pFile, nLength);
    if (*pStatus == kWfOk)
        MapAudioEngineError(pStatus);
}

void ReadLoopRemixChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    if (!scope.Open())
        return;
    // Remembers whether a stream got loop data, so that the tracks are rebound once after the last
    // stream instead of after each record.
    bool bAnyRecord = false;
    for (CStream* pStream : StreamsWithEvents(pSeq)) {
        DWORD nPresent = 0;
        if (!scope.Holds(1, 4) || !ReadU32(pFile, nPresent, pStatus))
            return;
        // Only a flag of exactly 1 is followed by a record. After any other value the next u32 is
        // already the flag of the next stream.
        if (nPresent == 1) {
            CLoopRemixRecord record;
            if (!ReadLoopRemixRecord(pFile, scope, record, pStatus))
                return;
            // The remix is asked for only after the record has been read in full, so a damaged
            // record does not give the stream an empty one.
            CStreamLoopRemix* pRemix = pStream->EnsureLoopRemix();
            if (!pRemix) {
                *pStatus = kWfOutOfMemory;
                return;
            }
            ApplyLoopRemixRecord(pStream, *pRemix, record);
            pStream->RaiseLoopRepetitionCount();
            bAnyRecord = true;
        }
        // Set again, the offset wraps into the loop the record may have made.
        pStream->SetOffset(pStream->GetOffset());
    }
    if (bAnyRecord) {
        if (ISeqAudBridge* pBridge = pSeq->GetAudBridge())
            pBridge->RebindTracks();
    }
}

void WriteLoopRemixChunk(CFile* pFile, CSeq* pSeq, int*)
{
    WriteU8(pFile, kIdLoopRemix);
    const ULONGLONG nLength = BeginChunk(pFile);
    // Each stream with events gets a flag even without loop data. If only the second of three has
    // a remix, the chunk holds 0, then 1 with its record, then 0.
    for (CStream* pStream : StreamsWithEvents(pSeq)) {
        if (const CStreamLoopRemix* pRemix = pStream->GetLoopRemix())
            WriteLoopRemixRecord(pFile, *pRemix);
        else
            WriteU32(pFile, 0);
    }
    EndChunk(pFile, nLength);
}

void ReadVideoClipsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    WORD nForm = 0;
    std::vector<BYTE> body;
    if (!scope.Open() || !ReadU16(pFile, nForm, pStatus) ||
        !ReadRestOfBody(pFile, scope, body, pStatus))
        return;
    CVideoTrack* pVideo = VideoTrackOf(pSeq);
    if (!pVideo) {
        *pStatus = kWfOutOfMemory;
        return;
    }
    CMemFile clips(body.data(), static_cast<UINT>(body.size()));
    // E_FAIL must be tested before FAILED, which it would satisfy too: it means a damaged chunk,
    // while other failures are reported as lack of memory. The missing-video result is not a
    // failure; it leaves the status alone and only sets a flag in the load state.
    const HRESULT hr = pVideo->LoadClips(clips, TRUE);
    if (hr == E_FAIL)
        *pStatus = kWfReadError;
    else if (FAILED(hr))
        *pStatus = kWfOutOfMemory;
    else if (hr == CVideoTrack::kMissingVideo)
        GetWorkFileLoadState().bMissingVideo = true;
}

void WriteVideoClipsChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    const CVideoTrack* pVideo = VideoTrackOf(pSeq);
    if (!pVideo)
        return;
    WriteU8(pFile, kIdVideoClips);
    const ULONGLONG nLength = BeginChunk(pFile);
    // The form word that ReadVideoClipsChunk takes off before it hands the rest to the engine.
    WriteU16(pFile, 0);
    if (FAILED(pVideo->SaveClips(*pFile)))
        *pStatus = kWfWriteError;
    EndChunk(pFile, nLength);
}

// Finds the holder song by way of the first indexed stream, its track and that track's song, so it
// relies on the index pointing into one holder at most. The way there must be followed before the
// index is emptied. With an empty index there is nothing to destroy.
void DropOldEnvelopeHolder(CSeq* pSeq)
{
    CDict<CAudEvent*, CStream*>& index = pSeq->GetOldEnvelopeIndex();
    CStream* pFirst = index.GetCount() > 0 ? index.GetAt(0) : nullptr;
    CTrack* pTrack = pFirst ? pFirst->GetTrack() : nullptr;
    CSeq* pHolder = pTrack ? pTrack->GetSeq() : nullptr;
    index.RemoveAll();
    // A stream that sits in the song itself leads back to pSeq, which must not be destroyed here.
    if (!pHolder || pHolder == pSeq)
        return;
    CTrack::Delete(pTrack);
    CSeq::Destroy(pHolder);
}

void ReadOldAudioEnvelopesChunk(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    CChunkScope scope(pFile, pStatus);
    std::vector<BYTE> body;
    if (!scope.Open() || !ReadRestOfBody(pFile, scope, body, pStatus))
        return;
    // The envelopes are placed by the audio events' times, which must be in the song's
    // current resolution first.
    if (pSeq->GetTimebase() != CXTime::kTicksPerQuarter) {
        pSeq->SetTicksPerQuarter(pSeq->GetTimebase());
        pSeq->ConvertResolution(CXTime::kTicksPerQuarter, FALSE);
    }
    // A holder from an earlier chunk goes first. The index would otherwise mix streams of two
    // holders, and a later drop would find only one of them.
    DropOldEnvelopeHolder(pSeq);

    // The holder gets a single track for the import to use. If the track cannot be made, the
    // holder just created is destroyed again before the error return.
    CSeq* pHolder = CSeq::Create(pSeq);
    CTrack* pHolderTrack = pHolder ? CTrack::Create(pHolder, 0) : nullptr;
    if (!pHolderTrack) {
        if (pHolder)
            CSeq::Destroy(pHolder);
        *pStatus = kWfOutOfMemory;
        return;
    }
    CMemFile records(body.data(), static_cast<UINT>(body.size()));
    // The import gets the event by stream and index, and all events share one memory file, so each
    // must consume exactly its own records.
    WalkAudioEvents(pSeq, pStatus, [&](CTrack* pTrack, CStream* pStream, int nIndex, CAudEvent*) {
        if (!pTrack->ImportAudioEnvelopes(pStream, nIndex, records, pHolderTrack))
            *pStatus = kWfReadError;
    });
    // A failed load converts nothing: the envelopes read so far go with their holder.
    if (*pStatus != kWfOk) {
        // Emptied before the holder is destroyed, so that the index keeps no pointers to streams
        // that go with it.
        pSeq->GetOldEnvelopeIndex().RemoveAll();
        CSeq::Destroy(pHolder);
    } else if (pHolderTrack->GetStreamArray().GetCount() == 0) {
        // DropOldEnvelopeHolder can reach a holder only through a stream in its track, so one
        // without streams could not be found later and is destroyed now. A holder with streams
        // outlives this call.
        CTrack::Delete(pHolderTrack);
        CSeq::Destroy(pHolder);
    }
}
