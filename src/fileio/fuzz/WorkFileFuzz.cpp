// libFuzzer entry: any bytes through the song loader, and a song that loaded through the saver.
// Built only with -DTONVALE_FUZZ=ON under clang (scripts/fuzz).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fileio/WorkFileStatus.h"
#include "model/Seq.h"
#include "platform/base/CMemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CSeq* pSeq = CSeq::Create();
    if (!pSeq)
        return 0;
    std::vector<BYTE> bytes(pData, pData + nSize);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    if (IsWorkFileSuccess(pSeq->ReadFile(&file, nullptr))) {
        CMemFile saved(1 << 20);
        pSeq->WriteFile(&saved);
    }
    CSeq::Destroy(pSeq);
    return 0;
}
