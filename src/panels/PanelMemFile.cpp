/*
 * Backs the memory file with movable global blocks that stay locked while the file uses them
 * through plain pointers; GlobalHandle finds the handle again for unlocking, freeing or handing
 * over.
 */
#include "panels/PanelMemFile.h"

#include <algorithm>
#include <cstring>

HGLOBAL CPanelMemFile::DetachGlobal()
{
    const HGLOBAL hMem = GlobalHandle(Detach());
    if (hMem)
        GlobalUnlock(hMem);
    return hMem;
}

BYTE* CPanelMemFile::Alloc(std::size_t nBytes)
{
    const HGLOBAL hMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, nBytes);
    return hMem ? static_cast<BYTE*>(GlobalLock(hMem)) : nullptr;
}

BYTE* CPanelMemFile::Realloc(BYTE* lpMem, std::size_t nBytes)
{
    BYTE* pNew = Alloc(nBytes);
    // When the new allocation fails, the old block is neither copied nor freed.
    if (pNew && lpMem) {
        std::memcpy(pNew, lpMem, std::min<std::size_t>(nBytes, GlobalSize(GlobalHandle(lpMem))));
        Free(lpMem);
    }
    return pNew;
}

void CPanelMemFile::Free(BYTE* lpMem)
{
    if (const HGLOBAL hMem = GlobalHandle(lpMem)) {
        GlobalUnlock(hMem);
        GlobalFree(hMem);
    }
}
