// Saving a song: WriteSongToFile (fileio/SongFile.h) writes the song in the kind it
// was loaded as; a work file gets its chunks in one fixed order, older chunks included so that
// earlier releases can open it.
#include <exception>
#include <iterator>
#include <new>

#include "fileio/MidiFileReader.h"
#include "fileio/SongFile.h"
#include "fileio/MidiFileWriter.h"
#include "fileio/WorkFileAudioArchive.h"
#include "fileio/WorkFileAudioConfig.h"
#include "fileio/WorkFileAudioDataChunks.h"
#include "fileio/WorkFileAudioTrackChunks.h"
#include "fileio/WorkFileInfoChunks.h"
#include "fileio/WorkFileMarkerChunks.h"
#include "fileio/WorkFileSysxChunks.h"
#include "fileio/WorkFileClipChunk.h"
#include "fileio/WorkFileEffectChunks.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileSongChunks.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/WorkFileStreamChunks.h"
#include "fileio/WorkFileTrackChunks.h"
#include "fileio/WorkFileTrackSettingsChunks.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudArchive.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"

namespace {

using ChunkWriter = void (*)(CFile* pFile, CSeq* pSeq, int* pStatus);

// The song-wide chunks before the tracks, in file order.
constexpr ChunkWriter kLeadingWriters[] = {
    WriteFileVersionChunk, WriteProgramVersionChunk, WriteMainBusesChunk, WriteFxLoopsChunk,
    WriteAutomationDocChunk,
    WriteTimebaseChunk, WriteSongHeaderChunk,
    WriteSeqSettingsChunk,
    WriteInfoTextChunks, WriteBagChunks, WriteNotesChunk, WriteAudioArchiveChunk,
    WriteMidiExportChunk,
    WriteTempoChunk15, WriteTempoChunk90, WriteNowTimeChunk,
    WriteMeterChunk23, WriteSmpteChunk, WriteMetronomeChunk47, WriteMidiThruChunk,
    WriteLegacyMarkersChunk, WriteMarkersChunk, WriteMarkerKeyChunk, WriteMmcChunk,
    WriteSyncPortChunk,
};

// The song-wide chunks after the tracks, in file order.
constexpr ChunkWriter kTrailingWriters[] = {
    WriteInterleaveChunk, WriteAudioTrackValueBChunk, WriteAudioVelocityFormChunk,
    WriteAuxPostFaderChunk102,
    WriteSoundFontChunks,
    WriteAudioInputsChunk, WriteInputMasksChunk, WriteBusTrackFlagsChunk, WriteConsoleValuesChunk,
    WriteAuxSendsChunk62,
    WriteRemoteControlChunk,
    WriteAudioLoopPropsChunk, WriteLoopRemixChunk, WriteCountInChunk, WriteVideoClipsChunk,
    WriteAnchorPointsChunk,
    WriteAudioTrackValueAChunk, WriteRecordModeChunk,
    WriteLegacyPunchChunk, WriteLoopPunchChunk,
    WriteFxLoopsChunk81, WriteFxLoopsChunk51, WriteFxMastersChunk82, WriteFxMastersChunk56,
    WriteTrackAutomationChunk, WriteSoftSynthPortsChunk,
    WriteClipSettingsChunk,
};

template <size_t N>
void RunWriters(const ChunkWriter (&writers)[N], CFile* pFile, CSeq* pSeq, int* pStatus)
{
    for (size_t i = 0; i < N && *pStatus == kWfOk; ++i)
        writers[i](pFile, pSeq, pStatus);
}

int WriteWorkFile(CFile* pFile, CSeq* pSeq)
{
    int nStatus = kWfOk;
    WriteWorkFileHeader(pFile);
    RunWriters(kLeadingWriters, pFile, pSeq, &nStatus);
    if (nStatus == kWfOk) {
        // Negative (audio) ports are stored relative to the main buses the save requires.
        const int nMainBuses = GetWorkFileLoadState().nRequiredMainBuses;
        CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
        CStreamSaveLinks links;
        for (int i = 0; i < tracks.GetCount() && nStatus == kWfOk; ++i) {
            CTrack* pTrack = tracks.GetAt(i);
            WriteTrackRecordChunk(pFile, pTrack, kIdTrackRecordLegacy, nMainBuses);
            WriteTrackRecordChunk(pFile, pTrack, kIdTrackRecord, nMainBuses);
            WriteTrackExtraChunk(pFile, pTrack);
            WriteTrackInstrumentChunk(pFile, pTrack);
            WritePercussionMapChunk(pFile, pTrack);
            WriteMidiFxChunk(pFile, pTrack, &nStatus);
            WriteTrackTablatureChunk(pFile, pTrack);
            CWArray<CStream*>& streams = pTrack->GetStreamArray();
            for (int j = 0; j < streams.GetCount() && nStatus == kWfOk; ++j) {
                WriteStreamChunks(pFile, pTrack, streams.GetAt(j), links, &nStatus);
                if (nStatus == kWfOk)
                    WriteClipStreamChunkSet(pFile, streams.GetAt(j), pTrack, &nStatus, links);
            }
        }
    }
    if (nStatus == kWfOk)
        WriteSysxBankChunks(pFile, pSeq, &nStatus);
    RunWriters(kTrailingWriters, pFile, pSeq, &nStatus);
    if (nStatus == kWfOk)
        WriteU8(pFile, kWorkFileEndMark);
    return nStatus;
}

}   // namespace

int WriteSongToFile(CSeq* pSeq, CFile* pFile)
{
    AudClearLastError();
    // The engine's archive index lives for one save, however it ends.
    struct CArchiveScope { ~CArchiveScope() { CAudArchive::Close(); } } archive;
    try {
        int nStatus = kWfNotLoadable;
        switch (pSeq->GetFileKind()) {
        case 0:
            return WriteWorkFile(pFile, pSeq);
        case kFileKindSmf0:
            WriteSmf0(*pFile, pSeq, &nStatus);
            break;
        case kFileKindSmf1:
            WriteSmf1(*pFile, pSeq, &nStatus);
            break;
        case kFileKindRmid0:
            WriteRmid(*pFile, pSeq, 0, &nStatus);
            break;
        case kFileKindRmid1:
            WriteRmid(*pFile, pSeq, 1, &nStatus);
            break;
        case kFileKindDirectMusicStyle:
        case kFileKindDirectMusicSegment:
            RefuseDirectMusicFile(*pFile, pSeq, &nStatus);
            break;
        default:
            break;
        }
        return nStatus;
    } catch (CException* pError) {
        // The file refused a write (a full disk, a lost device): the save failed, and the
        // caller must learn it from the status rather than find a short file later.
        pError->Delete();
        return kWfWriteError;
    } catch (const std::bad_alloc&) {
        return kWfOutOfMemory;
    } catch (const std::exception&) {
        return kWfWriteError;
    }
}
