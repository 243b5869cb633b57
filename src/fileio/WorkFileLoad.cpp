#include "fileio/WorkFileLoad.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

#include <unistd.h>

#include "fileio/MidiFileReader.h"
#include "fileio/SongFile.h"
#include "fileio/WorkFileAfterLoad.h"
#include "fileio/WorkFileAudioArchive.h"
#include "fileio/WorkFileAudioConfig.h"
#include "fileio/WorkFileAudioDataChunks.h"
#include "fileio/WorkFileAudioTrackChunks.h"
#include "fileio/WorkFileBundle.h"
#include "fileio/WorkFileInfoChunks.h"
#include "fileio/WorkFileMarkerChunks.h"
#include "fileio/WorkFileOldConvert.h"
#include "fileio/WorkFilePrescan.h"
#include "fileio/WorkFileSysxChunks.h"
#include "fileio/WorkFileClipChunk.h"
#include "fileio/WorkFileDetect.h"
#include "fileio/WorkFileEffectChunks.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileSongChunks.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/WorkFileStreamChunks.h"
#include "fileio/WorkFileTrackChunks.h"
#include "fileio/WorkFileTrackSettingsChunks.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/LoadingSeq.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "platform/audioengine/AudArchive.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"

namespace {

using ChunkReader = void (*)(CFile* pFile, CSeq* pSeq, int* pStatus);

struct CChunkReaderEntry
{
    BYTE nId;
    ChunkReader pfnRead;
};

// Chunks without an entry are skipped by their length.
constexpr CChunkReaderEntry kChunkReaders[] = {
    {1, ReadTrackHeaderChunk1},
    {3, ReadSongHeaderChunk},
    {4, ReadTempoChunk4},
    {5, ReadMeterChunk5},
    {9, ReadTrackOffsetChunk9},
    {10, ReadTimebaseChunk},
    {11, ReadSmpteChunk},
    {12, ReadTrackRepeatChunk12},
    {14, ReadTrackPatchChunk14},
    {15, ReadTempoChunk15},
    {16, ReadMidiThruChunk},
    {17, ReadMetronomeChunk17},
    {19, ReadTrackLevelsChunk19},
    {21, ReadLegacyMarkersChunk},
    {23, ReadMeterChunk23},
    {24, ReadTrackNameChunk24},
    {27, ReadTrackOffsetChunk27},
    {29, ReadTrackTablatureChunk29},
    {30, ReadTrackBankChunk30},
    {36, ReadTrackRecordChunk36},
    {43, ReadMetronomeChunk43},
    {47, ReadMetronomeChunk47},
    {50, ReadPercussionMapChunk},
    {64, ReadCountInChunk},
    {72, ReadRecordModeChunk},
    {74, ReadProgramVersionChunk},
    {80, ReadLegacyPunchChunk},
    {86, ReadInterleaveChunk},
    {88, ReadFileVersionChunk},
    {90, ReadTempoChunk90},
    {91, ReadSeqSettingsChunk},
    {92, ReadTrackRecordChunk92},
    {100, ReadSecondTextsChunk},
    {105, ReadLoopPunchChunk},
    {106, ReadNowTimeChunk},
    {111, ReadTrackExtraChunk},
    // The audio configuration: main buses and FX loops.
    {104, ReadOlderMainBusesChunk},
    {109, ReadFxLoopsChunk},
    {110, ReadMainBusesChunk},
    // Track settings, console values, automation and remote control.
    {54, ReadTrackInstrumentChunk},
    {57, ReadAudioInputsChunk},
    {58, ReadInputMasksChunk},
    {59, ReadConsoleValuesChunk},
    {60, ReadBusTrackFlagsChunk},
    {70, ReadTrackTablatureChunk},
    {95, ReadRemoteControlChunk},
    {96, ReadAutomationDocChunk},
    {103, ReadTrackAutomationChunk},
    {107, ReadOlderFxLoopNamesChunk},
    {112, ReadSoftSynthPortsChunk},
    // Song information, markers, system-exclusive banks and the engine tracks' values.
    {6, ReadSysxBankChunk6},
    {8, ReadNotesChunk},
    {20, ReadSysxBankChunk20},
    {25, ReadFadersChunk},
    {26, ReadNamedInfoChunk},
    {28, ReadMidiExportChunk},
    {31, ReadMmcChunk},
    {44, ReadSysxBankChunk},
    {46, ReadSyncPortChunk},
    {52, ReadAudioVelocityFormChunk},
    {55, ReadSoundFontChunk},
    {78, ReadAudioTrackValueAChunk},
    {79, ReadSysxBankChunk},
    {87, ReadAudioTrackValueBChunk},
    {94, ReadMarkersChunk},
    {108, ReadMarkerKeyChunk},
    // Event streams.
    {2, ReadTrackEventsChunk2},
    {18, ReadTrackEventsChunk18},
    {22, ReadEventKindCodesChunk22},
    {35, ReadStreamEventsChunk45},
    {45, ReadStreamEventsChunk45},
    {48, ReadStreamEventsChunk45},
    {49, ReadStreamClipChunk49},
    {71, ReadNoteAttributesChunk71},
    {89, ReadClipStreamChunk},
    {99, ReadClipSettingsChunk},
    // The audio archive index.
    {33, ReadAudioArchiveChunk},
    // Audio events' engine data, loop-remix data, video clips, older audio-event envelopes.
    {65, ReadOldAudioEnvelopesChunk},
    {66, ReadVideoClipsChunk},
    {67, ReadAnchorPointsChunk},
    {97, ReadAudioLoopPropsChunk},
    {98, ReadLoopRemixChunk},
    // Effect chains (FX loops and inserts, FX masters, a track's MIDI effects) and aux sends.
    {51, ReadFxLoopsChunk51},
    {56, ReadFxMastersChunk56},
    {62, ReadAuxSendsChunk62},
    {63, ReadMidiFxChunk63},
    {81, ReadFxLoopsChunk81},
    {82, ReadFxMastersChunk82},
    {101, ReadMidiFxChunk101},
    {102, ReadAuxPostFaderChunk102},
};

ChunkReader FindChunkReader(BYTE nId)
{
    for (const CChunkReaderEntry& entry : kChunkReaders) {
        if (entry.nId == nId)
            return entry.pfnRead;
    }
    return nullptr;
}

bool IsWorkFileVersion(WORD nVersion)
{
    return nVersion == kWorkFileVersion || nVersion == kWorkFileVersionOld;
}

// Makes the sequence the loading sequence for the life of the load, however it ends, and
// closes the engine's archive index at its end.
class CLoadingSeqScope
{
public:
    explicit CLoadingSeqScope(CSeq* pSeq) { SetLoadingSeq(pSeq); }
    ~CLoadingSeqScope()
    {
        CAudArchive::Close();
        SetLoadingSeq(nullptr);
        GetWorkFileLoadState().repeats.clear();
        GetWorkFileLoadState().strPath.Empty();
    }
    CLoadingSeqScope(const CLoadingSeqScope&) = delete;
    CLoadingSeqScope& operator=(const CLoadingSeqScope&) = delete;
};

void NormalizeAndSortStreams(CTrack* pTrack)
{
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = streams.GetCount(); i-- > 0;)
        streams.GetAt(i)->NormalizeTimeForms();
    pTrack->SortStreams();
}

// Older files number their tracks from 0 with gaps and may flag several bus tracks: the first
// flagged track becomes the bus pseudo-track, the gaps get empty tracks.
void RenumberOlderTracks(CSeq* pSeq, int* pStatus)
{
    int k = 0;
    bool bBusSeen = false;
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        if (pTrack->IsBusTrack()) {
            if (!bBusSeen) {
                bBusSeen = true;
                if (pTrack->GetNumber() != CTrack::kBusTrackNumber)
                    pTrack->SetNumber(CTrack::kBusTrackNumber);
                continue;
            }
            pTrack->SetBusTrack(FALSE);
            pTrack->SetName("");
        }
        // Ordinary tracks lie below the bus pseudo-track's number; a file that numbers one
        // higher lies, and filling the gap below it would make tracks its bytes never held.
        const int n = pTrack->GetNumber();
        if (n >= CTrack::kBusTrackNumber) {
            *pStatus = kWfReadError;
            return;
        }
        for (int nMissing = k; nMissing < n; ++nMissing) {
            if (!pSeq->GetTrack(nMissing) &&
                !CTrack::Create(pSeq, nMissing, pTrack->GetProps().GetPort())) {
                *pStatus = kWfOutOfMemory;
                return;
            }
        }
        k = n + 1;
    }
}

// The play sequence's MIDI tracks on hardware outputs get their bank and patch at once.
void SendLoadedPatches(CSeq* pSeq)
{
    ITrackEngineLink* pLink = GetTrackEngineLink();
    if (!pLink || pLink->GetPlaySequence() != pSeq)
        return;
    const int nHardwarePorts = pLink->GetHardwareOutPortCount();
    for (CTrack* pTrack : TracksInOrder(pSeq)) {
        CTrackProps& props = pTrack->GetProps();
        if (pTrack->IsBusTrack() || props.GetBank() == -1 || props.GetPort() < 0 ||
            props.GetPort() >= nHardwarePorts)
            continue;
        CEvent event;
        event.SetKind(CEvent::Patch, 0);
        event.SetChannel(props.GetChannel() < 0 ? 0 : props.GetChannel());
        event.SetBank(props.GetBank());
        event.SetPatch(props.GetPatch());
        pLink->SendEventToTrackOutput(pSeq, pTrack->GetNumber(), event);
    }
}

void FinishLoad(CSeq* pSeq, int* pStatus)
{
    CWorkFileLoadState& state = GetWorkFileLoadState();
    if (state.nFileVersion >= kCurrentFileVersion) {
        for (CTrack* pTrack : TracksInOrder(pSeq)) {
            // A bus flag read before the file named its version stays only on the pseudo-track.
            if (pTrack->IsBusTrack() && pTrack->GetNumber() != CTrack::kBusTrackNumber)
                pTrack->SetBusTrack(FALSE);
            CTrackProps& props = pTrack->GetProps();
            if (props.GetPort() < 0 && !pTrack->IsBusTrack())
                props.SetInterleave(props.GetInterleave());
            NormalizeAndSortStreams(pTrack);
        }
    } else {
        // Files of this age keep no automation document: it starts as a new project's.
        if (pSeq->GetAudDocument() && FAILED(pSeq->ResetAutomationDocument())) {
            *pStatus = kWfGeneralError;
            return;
        }
        if (pSeq->GetTimebase() != CXTime::kTicksPerQuarter) {
            pSeq->SetTicksPerQuarter(pSeq->GetTimebase());
            // The MIDI file reader stores its times at 960 ticks per quarter already and keeps
            // the file's division only as the display resolution.
            if (pSeq->GetFileKind() == 0)
                pSeq->ConvertResolution(CXTime::kTicksPerQuarter, FALSE);
        }
        if (pSeq->GetFileKind() == 0) {
            ConvertOlderWorkFile(pSeq, pStatus);
            if (*pStatus < kWfAudioMissing)
                return;
        }
        RenumberOlderTracks(pSeq, pStatus);
        if (*pStatus < kWfAudioMissing)
            return;
        for (CTrack* pTrack : TracksInOrder(pSeq))
            NormalizeAndSortStreams(pTrack);
    }
    SendLoadedPatches(pSeq);
}

int ReadFileKinds(CSeq* pSeq, CFile* pFile, const char* pszPath)
{
    CWorkFileLoadState& state = GetWorkFileLoadState();
    int nStatus = kWfOk;
    const ULONGLONG nStart = pFile->GetPosition();
    const WORD nVersion = ReadWorkFileHeader(pFile, &nStatus);
    pFile->Seek(static_cast<LONGLONG>(nStart), CFile::begin);
    if (nStatus != kWfOk)
        return nStatus;

    int nFormat = 0;
    if (IsWorkFileVersion(nVersion)) {
        state.strPath = pszPath ? pszPath : "";
        pSeq->SetFileKind(0);
        if (!state.bBundleLoad)
            PrescanWorkFile(pFile, &nStatus);
        if (nStatus == kWfOk)
            ReadWorkFileChunks(pFile, pSeq, &nStatus);
    } else if (IsStandardMidiFile(pFile, &nFormat, &nStatus)) {
        // Format 2 is read as format 1; the reader refuses formats it cannot read.
        if (nFormat <= 2)
            pSeq->SetFileKind(nFormat == 0 ? kFileKindSmf0 : kFileKindSmf1);
        ReadSmf(*pFile, pSeq, &nStatus);
    } else if (IsRiffRmidFile(pFile, &nStatus)) {
        pSeq->SetFileKind(kFileKindRmid0);
        ReadRmid(*pFile, pSeq, &nStatus);
    } else if (IsDirectMusicStyleFile(pFile, &nStatus)) {
        pSeq->SetFileKind(kFileKindDirectMusicStyle);
        RefuseDirectMusicFile(*pFile, pSeq, &nStatus);
    } else if (IsDirectMusicSegmentFile(pFile, &nStatus)) {
        pSeq->SetFileKind(kFileKindDirectMusicSegment);
        RefuseDirectMusicFile(*pFile, pSeq, &nStatus);
    } else if (HasMidiHeaderFurtherIn(pFile, &nStatus)) {
        nStatus = kWfMidiPrefix;
    } else if (pszPath && *pszPath && !state.bBundleLoad) {
        // The bundle's own load reads the work file inside it and finishes that load.
        return LoadBundle(pSeq, pszPath);
    } else {
        nStatus = kWfNotLoadable;
    }
    if (!state.repeats.empty())
        ExpandTrackRepeats(pSeq, &nStatus);

    if (nStatus >= kWfAudioMissing) {
        if (state.bMissingAudio)
            nStatus = kWfAudioMissing;
        else if (state.bLoopedTracks)
            nStatus = kWfRepeatsCut;
        else if (state.bAudioEngineError)
            nStatus = kWfAudioEngineError;
        else if (state.bMissingVideo)
            nStatus = kWfVideoMissing;
        else if (!state.nAudioVelocityForm)
            ConvertOldAudioVolumes(pSeq);
    }
    state.bMissingAudio = state.bLoopedTracks = state.bAudioEngineError = false;
    state.bMissingVideo = false;
    state.strPath.Empty();

    if (nStatus >= kWfAudioMissing)
        FinishLoad(pSeq, &nStatus);
    return nStatus;
}

}   // namespace

CWorkFileLoadState& GetWorkFileLoadState()
{
    static CWorkFileLoadState state;
    return state;
}

void ResetWorkFileLoadState()
{
    CWorkFileLoadState& state = GetWorkFileLoadState();
    if (!state.bBundleLoad) {
        state = CWorkFileLoadState();
        return;
    }
    // The inner load of a bundle keeps what the bundle's pre-scan found.
    CWorkFileLoadState fresh;
    fresh.nHighestOldBus = state.nHighestOldBus;
    fresh.nRequiredMainBuses = state.nRequiredMainBuses;
    fresh.nListedMainBuses = state.nListedMainBuses;
    fresh.nRequiredFxLoops = state.nRequiredFxLoops;
    fresh.nListedFxLoops = state.nListedFxLoops;
    fresh.nLowestOldBus = state.nLowestOldBus;
    fresh.nOldTracks = state.nOldTracks;
    fresh.bBundleLoad = true;
    state = fresh;
}

bool IsOlderWorkFile()
{
    return GetWorkFileLoadState().nFileVersion < kCurrentFileVersion;
}

std::vector<CTrack*> TracksInOrder(CSeq* pSeq)
{
    std::vector<CTrack*> tracks;
    CDict<int, CTrack*>& dict = pSeq->GetTrackDict();
    for (int i = 0; i < dict.GetCount(); ++i)
        tracks.push_back(dict.GetAt(i));
    return tracks;
}

bool FindOrCreateTrack(CSeq* pSeq, int nNumber, CTrack** ppTrack, BOOL bCreate)
{
    CTrack* pTrack = pSeq->GetTrack(nNumber);
    if (!pTrack && bCreate)
        pTrack = CTrack::Create(pSeq, nNumber);
    if (!pTrack)
        return false;
    *ppTrack = pTrack;
    return true;
}

namespace {

// The measure that ends with the one holding nTick, and where the next measure starts.
int MeasureThrough(const CMeterMap& meters, int nTick, int* pNextStart = nullptr)
{
    const int nNext = meters.NextMeasureStart(nTick);
    if (pNextStart)
        *pNextStart = nNext;
    return std::max(1, meters.MeasureAtTick(nNext - 1));
}

}   // namespace

namespace {

// The most events (each copy counted with its stream's own cost) that expanded repeats may make:
// a share of the machine's memory, so that a file asking for millions of copies is refused at
// once instead of filling memory for minutes.
LONGLONG RepeatEventLimit()
{
    constexpr LONGLONG kBytesPerEvent = 4096;
    constexpr LONGLONG kMinimum = 1 << 16;
    const long nPages = sysconf(_SC_PHYS_PAGES);
    const long nPageSize = sysconf(_SC_PAGESIZE);
    if (nPages <= 0 || nPageSize <= 0)
        return kMinimum;
    return std::max(kMinimum, static_cast<LONGLONG>(nPages) / 8 * nPageSize / kBytesPerEvent);
}

}   // namespace

void ExpandTrackRepeats(CSeq* pSeq, int* pStatus)
{
    constexpr int kToTheEnd = 9999;
    constexpr int kMinSongMeasures = 250;
    // A copy costs its stream besides its events.
    constexpr LONGLONG kEventsPerStream = 16;
    CMeterMap* pMeters = pSeq->GetMeterMap();
    if (!pMeters)
        return;
    const int nSongMeasures =
        std::max(kMinSongMeasures, MeasureThrough(*pMeters, pSeq->GetLastEventTick()));
    struct CPlan { CTrack* pTrack; CStream* pStream; int nRepeats; int nStep; };
    std::vector<CPlan> plans;
    LONGLONG nEvents = 0;
    for (const auto& [nNumber, nCount] : GetWorkFileLoadState().repeats) {
        CTrack* pTrack = pSeq->GetTrack(nNumber);
        if (nCount <= 1 || !pTrack || pTrack->GetStreamArray().GetCount() == 0)
            continue;
        CStream* pStream = pTrack->GetStreamArray().GetAt(0);
        int nLastTick = 0;
        pStream->GetLastEventTick(nLastTick, FALSE);
        int nStep = 0;
        const int nMeasures = MeasureThrough(*pMeters, nLastTick, &nStep);
        const int nFitting = std::max(1, (nSongMeasures + nMeasures - 1) / nMeasures);
        int nRepeats = nCount;
        if (nCount == kToTheEnd) {
            nRepeats = nFitting;
        } else if (static_cast<LONGLONG>(nCount) * nMeasures > nSongMeasures) {
            nRepeats = nFitting;
            GetWorkFileLoadState().bLoopedTracks = true;
        }
        plans.push_back({pTrack, pStream, nRepeats, nStep});
        nEvents += static_cast<LONGLONG>(nRepeats - 1) * (pStream->GetEventCount() + kEventsPerStream);
    }
    if (nEvents > RepeatEventLimit()) {
        *pStatus = kWfRepeatsTooLarge;
        return;
    }
    for (const CPlan& plan : plans) {
        const int nStart = plan.pStream->GetStart().GetRoundedTicks();
        for (int k = 1; k < plan.nRepeats; ++k) {
            CStream* pCopy = plan.pStream->Duplicate(plan.pTrack, CStream::kDupLinked, nullptr);
            if (!pCopy) {
                *pStatus = kWfOutOfMemory;
                return;
            }
            // Each copy is placed alone: moving it with its links would move them all.
            pCopy->SetOwnStart(CXTime(pSeq->GetTimeServer(),
                                      static_cast<int>(nStart + static_cast<LONGLONG>(k) * plan.nStep)));
        }
    }
}

void ReadWorkFileChunks(CFile* pFile, CSeq* pSeq, int* pStatus)
{
    const WORD nVersion = ReadWorkFileHeader(pFile, pStatus);
    if (*pStatus != kWfOk)
        return;
    if (!IsWorkFileVersion(nVersion)) {
        *pStatus = kWfNotLoadable;
        return;
    }
    pSeq->SetFileKind(0);
    EndStreamChunkLoad();
    EndClipChunkLoad();

    int nLast = kWfOk;
    while (*pStatus >= kWfAudioMissing) {
        BYTE nId = 0;
        if (!ReadU8(pFile, nId, pStatus)) {
            nLast = *pStatus;
            break;
        }
        if (nId == kWorkFileEndMark)
            break;
        if (ChunkReader pfnRead = FindChunkReader(nId)) {
            pfnRead(pFile, pSeq, pStatus);
            if (*pStatus != kWfOk) {
                nLast = *pStatus;
                if (*pStatus >= kWfAudioMissing)
                    *pStatus = kWfOk;
            }
        } else {
            SkipChunkBody(pFile, pStatus);
            if (*pStatus != kWfOk)
                nLast = *pStatus;
        }
    }

    EndStreamChunkLoad();
    EndClipChunkLoad();
    SyncAllClipFades(pSeq);

    InputAssignment& input = pSeq->GetInputAssignment();
    if (input.bEnabled) {
        for (int c = 0; c < 16; ++c) {
            if (CTrack* pTrack = pSeq->GetTrack(input.aTrack[c]))
                pTrack->GetProps().SetInputMask(1u << c, 0);
        }
    }
    *pStatus = nLast;
}

int ReadSongFromFile(CSeq* pSeq, CFile* pFile, const char* pszPath)
{
    CLoadingSeqScope loading(pSeq);
    AudClearLastError();
    ResetWorkFileLoadState();
    int nStatus = kWfReadError;
    try {
        nStatus = ReadFileKinds(pSeq, pFile, pszPath);
    } catch (CException* pError) {
        // A file that fails below us (an I/O error, a seek the file refuses) is unreadable.
        pError->Delete();
    } catch (const std::bad_alloc&) {
        nStatus = kWfOutOfMemory;
    } catch (const std::exception&) {
        // Anything else the libraries throw (a missing folder, a bad path) fails the load
        // with its status rather than ending the program.
        nStatus = kWfGeneralError;
    }
    // Older audio-event envelopes that no conversion took (a current file, a failed load).
    DropOldEnvelopeHolder(pSeq);
    return nStatus;
}
