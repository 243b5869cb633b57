#pragma once
// A buffer of fixed-size items whose capacity is a multiple of its grow step: it grows when
// needed and shrinks only when made with the shrink flag. Items are plain bytes; derived
// buffers give them a meaning (CRangeSet, CPointArray). Thread: none of its own; the owner
// serialises access. Owns its block, never what items might point to.
#include "platform/base/Types.h"

class CGrowBuf
{
public:
    CGrowBuf(int nItemSize, int nGrowStep, BOOL bShrink);
    virtual ~CGrowBuf();
    CGrowBuf(const CGrowBuf&) = delete;
    CGrowBuf& operator=(const CGrowBuf&) = delete;

    // Copies the source's items [nFrom, nTo) to nDest, overlap-safe (source may be this
    // buffer), first growing this buffer to nDest + (nTo - nFrom) items when it is shorter.
    // 0, unchanged, for a bad range, a source of another item size or when memory fails.
    virtual BOOL CopyRange(int nDest, const CGrowBuf& source, int nFrom, int nTo);
    // Resizes to n items; items past the old count are zero. 0, unchanged, when memory fails
    // or n < 0.
    virtual BOOL SetSize(int n);
    // Opens n zeroed items at nIndex (0 <= nIndex <= count, n >= 0).
    virtual BOOL InsertItems(int nIndex, int n);
    // Removes n items at nIndex (0 <= nIndex, n >= 0, nIndex + n <= count).
    BOOL RemoveItems(int nIndex, int n);
    // Takes other's items, item size and shrink flag, keeping this buffer's grow step. When
    // memory fails it answers 0 and leaves this buffer empty.
    BOOL Assign(const CGrowBuf& other);

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    int GetItemSize() const { return m_nItemSize; }
    // Address of item nIndex; unchecked.
    void* GetItem(int nIndex) { return m_pItems + static_cast<std::size_t>(nIndex) * m_nItemSize; }
    const void* GetItem(int nIndex) const
    {
        return m_pItems + static_cast<std::size_t>(nIndex) * m_nItemSize;
    }

private:
    void FreeBlock();

    BYTE* m_pItems = nullptr;
    int m_nCount = 0;
    int m_nCapacity = 0;
    int m_nItemSize;
    int m_nGrowStep;
    BOOL m_bShrink;
};

// Points of two signed 32-bit coordinates (POINT), grown by 4, shrinking with the size.
class CPointArray : public CGrowBuf
{
public:
    CPointArray();
    ~CPointArray() override;
};
