/*
 * Implements the in-memory byte streams. Each stream object holds a shared reference to one byte
 * block plus a position of its own, so a clone sees the same data but moves independently. Reads,
 * writes, seeks and resizes take the block's lock first, since both the bytes and the positions
 * depend on it. The two creating functions differ in where the block comes from: a fresh private
 * one filled with a copy, or the one behind a global memory handle.
 */
#include "platform/base/Stream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/base/MemoryBlock.h"

namespace {

// The bytes shared by a memory stream and its clones: a block of the stream's own or a global
// memory block. The block's lock also guards the positions of all streams over it.

// Frees a global memory block when the last stream over it goes.
struct CGlobalOwner
{
    // Held through a shared_ptr that clones copy, so GlobalFree runs once, after the last of them.
    HGLOBAL hMem;
    ~CGlobalOwner() { GlobalFree(hMem); }
};

class CMemoryStream : public CUnknownImpl<IStream>
{
public:
    CMemoryStream(std::shared_ptr<CMemoryBlock> block, ULONGLONG pos, std::shared_ptr<CGlobalOwner> owner = nullptr)
        : m_block(std::move(block)), m_owner(std::move(owner)), m_pos(pos)
    {
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        // The extra base interface is answered here; other ids go to CUnknownImpl.
        if (ppvObject && riid == IID_ISequentialStream) {
            *ppvObject = static_cast<ISequentialStream*>(this);
            AddRef();
            return S_OK;
        }
        return CUnknownImpl::QueryInterface(riid, ppvObject);
    }

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv && cb > 0)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(m_block->cs);
        const std::vector<BYTE>& bytes = m_block->bytes;
        ULONG cbRead = 0;
        // A position at or past the end reads nothing; without this test the unsigned subtraction
        // would wrap. With 10 bytes, position 8 and cb 5, two bytes are copied and the position
        // becomes 10.
        if (m_pos < bytes.size())
            cbRead = static_cast<ULONG>(std::min<ULONGLONG>(cb, bytes.size() - m_pos));
        if (cbRead > 0)
            std::memcpy(pv, bytes.data() + m_pos, cbRead);
        m_pos += cbRead;
        if (pcbRead)
            *pcbRead = cbRead;
        return S_OK;
    }

    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        // Cleared before the checks so that a failed write reports zero bytes.
        if (pcbWritten)
            *pcbWritten = 0;
        if (!pv && cb > 0)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(m_block->cs);
        std::vector<BYTE>& bytes = m_block->bytes;
        // The block grows before anything is copied, so a failure leaves bytes and position as
        // they were. With 4 bytes, position 6 and cb 3, end is 9: the resize zeroes bytes 4 to 8,
        // then the copy fills 6 to 8.
        const ULONGLONG end = m_pos + cb;
        if (end > bytes.size() && !ResizeLocked(end))
            return E_OUTOFMEMORY;
        if (cb > 0)
            std::memcpy(bytes.data() + m_pos, pv, cb);
        m_pos = end;
        if (pcbWritten)
            *pcbWritten = cb;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override
    {
        std::lock_guard lock(m_block->cs);
        LONGLONG base = 0;
        switch (dwOrigin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_pos); break;
        case STREAM_SEEK_END: base = static_cast<LONGLONG>(m_block->bytes.size()); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        LONGLONG pos = 0;
        // The sum is checked before m_pos changes. From position 5, a move of -8 gives -3 and is
        // refused, while a sum past the end of the block is accepted.
        if (__builtin_add_overflow(base, dlibMove.QuadPart, &pos) || pos < 0)
            return STG_E_INVALIDFUNCTION;
        m_pos = static_cast<ULONGLONG>(pos);
        if (plibNewPosition)
            plibNewPosition->QuadPart = m_pos;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER libNewSize) override
    {
        std::lock_guard lock(m_block->cs);
        // Positions are not adjusted, so after a truncation this stream or a clone may stand past
        // the end; Read then returns no bytes.
        return ResizeLocked(libNewSize.QuadPart) ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT Stat(STATSTG* pstatstg, DWORD) override
    {
        if (!pstatstg)
            return STG_E_INVALIDPOINTER;
        std::lock_guard lock(m_block->cs);
        *pstatstg = STATSTG{};
        // The name stays null whatever the flag, so the caller has nothing to free.
        pstatstg->type = STGTY_STREAM;
        pstatstg->cbSize.QuadPart = m_block->bytes.size();
        return S_OK;
    }

    HRESULT Clone(IStream** ppstm) override
    {
        if (!ppstm)
            return STG_E_INVALIDPOINTER;
        // Needed because m_pos is read for the copy and another thread may be moving it.
        std::lock_guard lock(m_block->cs);
        *ppstm = new (std::nothrow) CMemoryStream(m_block, m_pos, m_owner);
        return *ppstm ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Caller holds m_block->cs. False, bytes unchanged, when the memory cannot be had.
    bool ResizeLocked(ULONGLONG size)
    {
        std::vector<BYTE>& bytes = m_block->bytes;
        // Also keeps the cast to size_t below from cutting off high bits.
        if (size > bytes.max_size())
            return false;
        try {
            bytes.resize(static_cast<size_t>(size));
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    std::shared_ptr<CMemoryBlock> m_block;
    // Declared after m_block, so it is destroyed first: GlobalFree runs while this stream still
    // holds its reference to the block.
    std::shared_ptr<CGlobalOwner> m_owner;      // null unless the block goes with the streams
    ULONGLONG m_pos;        // guarded by m_block->cs
};

} // namespace

HRESULT CreateStreamOnMemory(const void* pInitial, SIZE_T cbInitial, IStream** ppstm)
{
    if (!ppstm || (!pInitial && cbInitial > 0))
        return E_INVALIDARG;
    try {
        auto block = std::make_shared<CMemoryBlock>();
        const auto* first = static_cast<const BYTE*>(pInitial);
        block->bytes.assign(first, first + cbInitial);
        *ppstm = new CMemoryStream(std::move(block), 0);
    } catch (const std::exception&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm)
{
    if (!ppstm)
        return E_INVALIDARG;
    *ppstm = nullptr;
    // Must be recorded before the next line overwrites hGlobal, which is then no longer null.
    const bool bOwnBlock = !hGlobal;
    if (bOwnBlock && !(hGlobal = GlobalAlloc(GHND, 0)))
        return E_OUTOFMEMORY;
    // The handle is resolved before an owner exists, so a refused handle is not freed here.
    std::shared_ptr<CMemoryBlock> block = GlobalBlockOf(hGlobal);
    if (!block)
        return E_INVALIDARG;
    try {
        std::shared_ptr<CGlobalOwner> owner;
        // Nobody else can name a block made here, so the streams free it.
        if (fDeleteOnRelease || bOwnBlock)
            owner.reset(new CGlobalOwner{hGlobal});
        *ppstm = new CMemoryStream(std::move(block), 0, std::move(owner));
    } catch (const std::exception&) {
        if (bOwnBlock)
            GlobalFree(hGlobal);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
