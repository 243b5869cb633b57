#include "platform/base/PersistState.h"

#include <new>

#include "platform/base/Stream.h"

BOOL SavePersistState(IPersistStream* pPersist, BOOL bClearDirty, std::vector<BYTE>& state)
{
    state.clear();
    IStream* pStream = nullptr;
    if (FAILED(CreateStreamOnMemory(nullptr, 0, &pStream)))
        return FALSE;
    STATSTG stat{};
    BOOL bSaved = FALSE;
    if (SUCCEEDED(pPersist->Save(pStream, bClearDirty)) && SUCCEEDED(pStream->Stat(&stat, STATFLAG_NONAME)) &&
        stat.cbSize.QuadPart <= 0xFFFFFFFFu) {
        try {
            state.resize(static_cast<size_t>(stat.cbSize.QuadPart));
            ULONG cbRead = 0;
            bSaved = SUCCEEDED(pStream->Seek(LARGE_INTEGER(), STREAM_SEEK_SET, nullptr)) &&
                     SUCCEEDED(pStream->Read(state.data(), static_cast<ULONG>(state.size()), &cbRead)) &&
                     cbRead == state.size();
        } catch (const std::bad_alloc&) {
            bSaved = FALSE;
        }
    }
    pStream->Release();
    if (!bSaved)
        state.clear();
    return bSaved;
}

HRESULT LoadPersistState(IPersistStream* pPersist, const BYTE* pState, size_t nSize)
{
    IStream* pStream = nullptr;
    if (FAILED(CreateStreamOnMemory(pState, nSize, &pStream)))
        return E_OUTOFMEMORY;
    const HRESULT hr = pPersist->Load(pStream);
    pStream->Release();
    return hr;
}
