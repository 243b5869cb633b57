/*
 * Hands out zero-filled payload blocks through numeric handles instead of addresses. Creating is
 * resizing from no source, and both append to one vector whose position, counted from 1, forms the
 * low 20 bits of the handle; the factory's stamp fills the upper 12. Lookups pass through Find,
 * which checks both parts, so Reset cuts off old handles simply by taking a new stamp.
 */
#include "engine/PlxBufferFactory.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {

constexpr int kIndexBits = 20;
constexpr DWORD kIndexMask = (1u << kIndexBits) - 1;

DWORD NextFactoryStamp()
{
    static std::atomic<DWORD> s_nNext{0};
    return s_nNext.fetch_add(1, std::memory_order_relaxed) & 0xFFF;
}

} // namespace

CIPlxBufferFactory::CIPlxBufferFactory() : m_dwStamp(NextFactoryStamp()) {}

CIPlxBufferFactory::~CIPlxBufferFactory() = default;

HRESULT CIPlxBufferFactory::Create(unsigned cbSize, PlxBufferHandle* phOut)
{
    return Resize(0, cbSize, phOut);
}

HRESULT CIPlxBufferFactory::Resize(PlxBufferHandle hSource, unsigned cbSize, PlxBufferHandle* phOut)
{
    if (!phOut)
        return E_POINTER;
    if (m_blocks.size() >= kMaxBlocks)
        return E_OUTOFMEMORY;
    Block block{std::unique_ptr<BYTE[]>(new (std::nothrow) BYTE[std::max(cbSize, 1u)]()), cbSize};
    if (!block.pData)
        return E_OUTOFMEMORY;
    // The source is looked up before the push below, which may move the vector's entries. The
    // payloads themselves stay put, so pointers from GetPointer survive later growth.
    if (const Block* pSource = Find(hSource))
        std::memcpy(block.pData.get(), pSource->pData.get(), std::min(cbSize, pSource->cbSize));
    try {
        m_blocks.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    *phOut = (m_dwStamp << kIndexBits) | static_cast<DWORD>(m_blocks.size());
    return S_OK;
}

HRESULT CIPlxBufferFactory::GetPointer(PlxBufferHandle h, void** ppData, unsigned* pcbSize)
{
    if (!ppData)
        return E_POINTER;
    const Block* pBlock = Find(h);
    if (!pBlock)
        return E_INVALIDARG;
    *ppData = pBlock->pData.get();
    if (pcbSize)
        *pcbSize = pBlock->cbSize;
    return S_OK;
}

void CIPlxBufferFactory::Reset()
{
    m_blocks.clear();
    m_dwStamp = NextFactoryStamp();
}

// With stamp 3 the first block's handle is 0x300001, which yields index 1 and entry 0.
const CIPlxBufferFactory::Block* CIPlxBufferFactory::Find(PlxBufferHandle h) const
{
    const DWORD nIndex = h & kIndexMask;
    if (nIndex == 0 || (h >> kIndexBits) != m_dwStamp || nIndex > m_blocks.size())
        return nullptr;
    return &m_blocks[nIndex - 1];
}
