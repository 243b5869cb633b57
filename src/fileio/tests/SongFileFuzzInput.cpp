/*
 * Drives the song readers and writers with one input and drops the song before returning. Only the
 * first load's and first save's statuses are answered; LoadAgain ignores its own, as reading the
 * writers' output back is a run for its own sake. Subsystems are installed before the song is
 * created.
 */
#include "fileio/tests/SongFileFuzzInput.h"

#include <fstream>
#include <string>

#include "fileio/MidiFileWriter.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/DestroySong.h"
#include "fileio/tests/ProgramSongSubsystems.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/Seq.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Paths.h"

namespace {

void LoadAgain(const Bytes& bytes)
{
    CSeq* pSeq = CSeq::Create();
    LoadBytes(pSeq, bytes);
    DestroySong(pSeq);
}

} // namespace

CSongFileFuzzResult RunSongFileFuzzInput(const uint8_t* pData, size_t nSize)
{
    InstallProgramSongSubsystems();
    CSongFileFuzzResult result;
    CSeq* pSeq = CSeq::Create();
    result.nLoad = LoadBytes(pSeq, Bytes(pData, pData + nSize));
    if (IsWorkFileSuccess(result.nLoad)) {
        const Bytes saved = SaveBytes(pSeq, &result.nSave);
        if (result.nSave == kWfOk)
            LoadAgain(saved);
        // Work files are kind 0 and stop here; a MIDI song of either format is written in both.
        if (pSeq->GetFileKind() != 0) {
            for (auto pfnWrite : {WriteSmf0, WriteSmf1}) {
                CMemFile file;
                int nStatus = -1;
                pfnWrite(file, pSeq, &nStatus);
                if (nStatus == kWfOk)
                    LoadAgain(TakeBytes(file));
            }
        }
    }
    DestroySong(pSeq);
    return result;
}

CSongFileFuzzResult RunBundleFuzzInput(const uint8_t* pData, size_t nSize)
{
    InstallProgramSongSubsystems();
    CSongFileFuzzResult result;
    const std::string strPath = GetConfigFolder() + "/fuzz.bun";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the file is opened below.
    std::ofstream(strPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    CSeq* pSeq = CSeq::Create();
    CFile file;
    // When the file does not open, nLoad stays -1 and the save is skipped.
    if (file.Open(strPath.c_str(), CFile::modeRead | CFile::typeBinary)) {
        result.nLoad = pSeq->ReadFile(&file, strPath.c_str());
        file.Close();
    }
    if (IsWorkFileSuccess(result.nLoad)) {
        // Kind 0 makes the save below write a work file.
        pSeq->SetFileKind(0);
        const Bytes saved = SaveBytes(pSeq, &result.nSave);
        if (result.nSave == kWfOk)
            LoadAgain(saved);
    }
    DestroySong(pSeq);
    return result;
}
