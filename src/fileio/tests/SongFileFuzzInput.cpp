#include "fileio/tests/SongFileFuzzInput.h"

#include "fileio/MidiFileWriter.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/DestroySong.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/Seq.h"
#include "platform/base/CMemFile.h"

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
    CSongFileFuzzResult result;
    CSeq* pSeq = CSeq::Create();
    result.nLoad = LoadBytes(pSeq, Bytes(pData, pData + nSize));
    if (IsWorkFileSuccess(result.nLoad)) {
        const Bytes saved = SaveBytes(pSeq, &result.nSave);
        if (result.nSave == kWfOk)
            LoadAgain(saved);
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
