#include "fileio/tests/SongFileFuzzInput.h"

#include <cstdlib>
#include <vector>

#include "fileio/MidiFileWriter.h"
#include "fileio/WorkFileStatus.h"
#include "fileio/tests/DestroySong.h"
#include "model/Seq.h"
#include "platform/base/CMemFile.h"

namespace {

std::vector<BYTE> Contents(CMemFile& file)
{
    const ULONGLONG nLength = file.GetLength();
    BYTE* pData = file.Detach();
    std::vector<BYTE> bytes(pData, pData + nLength);
    free(pData);
    return bytes;
}

int Load(CSeq* pSeq, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    return pSeq->ReadFile(&file, nullptr);
}

void LoadAgain(const std::vector<BYTE>& bytes)
{
    CSeq* pSeq = CSeq::Create();
    Load(pSeq, bytes);
    DestroySong(pSeq);
}

} // namespace

CSongFileFuzzResult RunSongFileFuzzInput(const uint8_t* pData, size_t nSize)
{
    CSongFileFuzzResult result;
    CSeq* pSeq = CSeq::Create();
    result.nLoad = Load(pSeq, std::vector<BYTE>(pData, pData + nSize));
    if (IsWorkFileSuccess(result.nLoad)) {
        CMemFile saved;
        result.nSave = pSeq->WriteFile(&saved);
        if (result.nSave == kWfOk)
            LoadAgain(Contents(saved));
        if (pSeq->GetFileKind() != 0) {
            for (auto pfnWrite : {WriteSmf0, WriteSmf1}) {
                CMemFile file;
                int nStatus = -1;
                pfnWrite(file, pSeq, &nStatus);
                if (nStatus == kWfOk)
                    LoadAgain(Contents(file));
            }
        }
    }
    DestroySong(pSeq);
    return result;
}
