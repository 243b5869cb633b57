#pragma once
// The host's buffer factory: the payload blocks of a queue's system-exclusive, text and lyric
// records. Blocks are never freed one by one; Reset drops them all at once, which the engine
// does when it recycles a play buffer, and every handle given out before it is refused after.
// A handle carries a stamp of its factory and of the factory's current round (taken from one
// counter for the whole process) beside its block index, so handles of another factory or of
// an earlier round are refused (the stamp has 12 bits: it repeats after 4,096 rounds).
// Thread: one thread at a time; the reference count is atomic.
// Ownership: born with one reference held by its creator; the last Release deletes it.
#include <memory>
#include <vector>

#include "engine/PlxEventQueue.h"

class CIPlxBufferFactory : public CUnknownImpl<IPlxBufferFactory>
{
public:
    // Blocks one round can hold before Create answers E_OUTOFMEMORY.
    static constexpr DWORD kMaxBlocks = (1u << 20) - 1;

    CIPlxBufferFactory();

    HRESULT Create(unsigned cbSize, PlxBufferHandle* phOut) override;
    HRESULT Resize(PlxBufferHandle hSource, unsigned cbSize, PlxBufferHandle* phOut) override;
    HRESULT GetPointer(PlxBufferHandle h, void** ppData, unsigned* pcbSize) override;

    // Drops every block; every handle given out so far becomes invalid.
    void Reset();

private:
    ~CIPlxBufferFactory() override;

    struct Block
    {
        std::unique_ptr<BYTE[]> pData;
        unsigned cbSize;
    };
    const Block* Find(PlxBufferHandle h) const;

    std::vector<Block> m_blocks;
    DWORD m_dwStamp;   // 12 bits
};
