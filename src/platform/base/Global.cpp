/*
 * Keeps memory blocks in one table keyed by an ever-rising number, and that number cast to a
 * pointer is the handle. Each call looks the number up under the table's lock, so a freed handle
 * finds nothing. Locks are taken table first, then block; code that holds a block's lock must not
 * call in here, or two threads can deadlock.
 */
#include "platform/base/Global.h"

#include <map>
#include <new>

#include "platform/base/MemoryBlock.h"

namespace {

struct CGlobalEntry
{
    // Shared, so a holder of GlobalBlockOf's result keeps the bytes alive after GlobalFree erases
    // the entry.
    std::shared_ptr<CMemoryBlock> pBlock;
    int nLocks = 0;
};

// m_cs guards the table and the lock counts; block bytes have their own lock.
struct CGlobalTable
{
    std::mutex cs;
    std::map<UINT_PTR, CGlobalEntry> entries;
    // Starts at 1, so a null handle matches no entry.
    UINT_PTR nNext = 1;
};

CGlobalTable& Table()
{
    // Never deleted, so calls made during static destruction still find a live table.
    static auto* pTable = new CGlobalTable;
    return *pTable;
}

UINT_PTR NumberOf(HGLOBAL hMem) { return reinterpret_cast<UINT_PTR>(hMem); }

} // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T dwBytes)
{
    auto pBlock = std::make_shared<CMemoryBlock>();
    try {
        pBlock->bytes.resize(dwBytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
    CGlobalTable& table = Table();
    std::lock_guard lock(table.cs);
    const UINT_PTR nNumber = table.nNext++;
    table.entries[nNumber].pBlock = std::move(pBlock);
    return reinterpret_cast<HGLOBAL>(nNumber);
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    CGlobalTable& table = Table();
    std::lock_guard lock(table.cs);
    const auto it = table.entries.find(NumberOf(hMem));
    if (it == table.entries.end())
        return nullptr;
    std::lock_guard bytesLock(it->second.pBlock->cs);
    if (it->second.pBlock->bytes.empty())
        return nullptr;
    ++it->second.nLocks;
    return it->second.pBlock->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    CGlobalTable& table = Table();
    std::lock_guard lock(table.cs);
    const auto it = table.entries.find(NumberOf(hMem));
    if (it == table.entries.end() || it->second.nLocks == 0)
        return FALSE;
    // After two locks the first unlock gives TRUE and the second FALSE, the same answer a stale
    // handle gets.
    return --it->second.nLocks > 0;
}

SIZE_T GlobalSize(HGLOBAL hMem)
{
    const std::shared_ptr<CMemoryBlock> pBlock = GlobalBlockOf(hMem);
    if (!pBlock)
        return 0;
    std::lock_guard lock(pBlock->cs);
    return pBlock->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    CGlobalTable& table = Table();
    std::lock_guard lock(table.cs);
    // Erases whatever nLocks says: an outstanding lock does not keep the block.
    return table.entries.erase(NumberOf(hMem)) ? nullptr : hMem;
}

HGLOBAL GlobalHandle(LPCVOID pMem)
{
    if (!pMem)
        return nullptr;
    CGlobalTable& table = Table();
    std::lock_guard lock(table.cs);
    for (const auto& [nNumber, entry] : table.entries) {
        std::lock_guard bytesLock(entry.pBlock->cs);
        if (!entry.pBlock->bytes.empty() && entry.pBlock->bytes.data() == pMem)
            return reinterpret_cast<HGLOBAL>(nNumber);
    }
    return nullptr;
}

std::shared_ptr<CMemoryBlock> GlobalBlockOf(HGLOBAL hMem)
{
    CGlobalTable& table = Table();
    std::lock_guard lock(table.cs);
    const auto it = table.entries.find(NumberOf(hMem));
    return it == table.entries.end() ? nullptr : it->second.pBlock;
}
