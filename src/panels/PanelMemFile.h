#pragma once
// A memory file whose block is global memory, so that what a panel writes into it can be
// handed to the clipboard as it is, and clipboard data can be read in place.
// Thread: one thread at a time. Owns its block until DetachGlobal hands it over.
#include "platform/base/CMemFile.h"
#include "platform/base/Global.h"

class CPanelMemFile : public CMemFile
{
public:
    static constexpr UINT kGrowBytes = 1024;

    CPanelMemFile() : CMemFile(kGrowBytes) {}
    ~CPanelMemFile() override { Close(); }
    CPanelMemFile(const CPanelMemFile&) = delete;
    CPanelMemFile& operator=(const CPanelMemFile&) = delete;

    // The block with what was written (null when nothing was), unlocked; the caller owns it.
    HGLOBAL DetachGlobal();

protected:
    BYTE* Alloc(std::size_t nBytes) override;
    BYTE* Realloc(BYTE* lpMem, std::size_t nBytes) override;
    void Free(BYTE* lpMem) override;
};
