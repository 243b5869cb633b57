#include "shell/tests/ClipboardImportFuzzInput.h"

#include <algorithm>
#include <vector>

#include "fileio/tests/DestroySong.h"
#include "fileio/tests/ProgramSongSubsystems.h"
#include "model/Seq.h"
#include "model/SysxBank.h"
#include "shell/SeqClipboard.h"

namespace {

// Reads the block into a fresh clipboard; true when it was pasted.
bool ImportBlockOnce(CSeq* pSource, const std::vector<uint8_t>& block)
{
    CSeqClipboard clipboard;
    const bool bPasted = clipboard.ReadBlock(pSource, block.data(), block.size()) != FALSE;
    // The banks go as DestroySong frees them: these runs have no engine to free them.
    if (clipboard.m_pSeq) {
        CDict<int, CSysxBank*>& banks = clipboard.m_pSeq->GetSysxBanks();
        while (banks.GetCount() > 0)
            CSysxBank::Delete(banks.GetAt(banks.GetCount() - 1), banks);
    }
    clipboard.Release();
    return bPasted;
}

} // namespace

CClipboardImportFuzzResult RunClipboardImportFuzzInput(const uint8_t* pData, size_t nSize)
{
    InstallProgramSongSubsystems();
    CClipboardImportFuzzResult result;
    CSeq* pSource = CSeq::Create();
    std::vector<uint8_t> block(pData, pData + nSize);
    result.bBare = ImportBlockOnce(pSource, block);
    std::vector<uint8_t> range(CSeqClipboard::kRangeBytes, 0);
    std::copy_n(pData, std::min(nSize, range.size()), range.begin());
    block.insert(block.end(), range.begin(), range.end());
    result.bRanged = ImportBlockOnce(pSource, block);
    DestroySong(pSource);
    return result;
}
