#include "foundation/WList.h"

#include <mutex>
#include <new>

namespace {

constexpr int kNodesPerBlock = 64;

// Lists live on several threads (the recording's take list is filled by the input thread), so
// the shared free list is locked; the lock is held for one pop or push, or while a block is cut.
struct CNodePool
{
    std::mutex cs;
    CWPtrList::CNode* pFree = nullptr;   // guarded by cs
};

// Created on first use and never destroyed, so that lists destroyed during program exit can
// still give their nodes back.
CNodePool& NodePool()
{
    static CNodePool* pPool = new CNodePool;
    return *pPool;
}

}  // namespace

CWPtrList::CNode* CWPtrList::AllocNode()
{
    CNodePool& pool = NodePool();
    std::lock_guard<std::mutex> lock(pool.cs);
    if (!pool.pFree) {
        void* pBlock = ::operator new(kNodesPerBlock * sizeof(CNode), std::nothrow);
        if (!pBlock)
            return nullptr;
        // Linked in address order: the block's first node is handed out first.
        CNode* pNodes = static_cast<CNode*>(pBlock);
        for (int i = kNodesPerBlock - 1; i >= 0; --i) {
            CNode* pNode = new (&pNodes[i]) CNode;
            pNode->pNext = pool.pFree;
            pool.pFree = pNode;
        }
    }
    CNode* pNode = pool.pFree;
    pool.pFree = pNode->pNext;
    return pNode;
}

void CWPtrList::FreeNode(CNode* pNode)
{
    CNodePool& pool = NodePool();
    std::lock_guard<std::mutex> lock(pool.cs);
    pNode->pNext = pool.pFree;
    pNode->pPrev = nullptr;
    pool.pFree = pNode;
}

CWPtrList::CWPtrList()
{
    m_head.pNext = &m_tail;
    m_tail.pPrev = &m_head;
}

CWPtrList::~CWPtrList()
{
    RemoveAll();
}

void CWPtrList::ClearCursor()
{
    m_pCursor = nullptr;
    m_nCursor = -1;
}

CWPtrList::CNode* CWPtrList::GetNodeAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nCount) {
        ClearCursor();
        return nullptr;
    }
    if (m_nCursor != -1) {
        if (nIndex == m_nCursor)
            return m_pCursor;
        if (nIndex == m_nCursor + 1) {
            m_pCursor = m_pCursor->pNext;
            m_nCursor = nIndex;
            ++m_nWalkSteps;
            return m_pCursor;
        }
        if (nIndex == m_nCursor - 1) {
            m_pCursor = m_pCursor->pPrev;
            m_nCursor = nIndex;
            ++m_nWalkSteps;
            return m_pCursor;
        }
    }
    CNode* pNode = m_head.pNext;
    ++m_nWalkSteps;
    for (int i = 0; i < nIndex; ++i) {
        pNode = pNode->pNext;
        ++m_nWalkSteps;
    }
    m_pCursor = pNode;
    m_nCursor = nIndex;
    return pNode;
}

void* CWPtrList::ElementAt(int nIndex)
{
    CNode* pNode = GetNodeAt(nIndex);
    if (pNode)
        return pNode->value;
    WriteItemSlot(m_scratch, 0);
    return m_scratch;
}

intptr_t CWPtrList::GetAt(int nIndex)
{
    CNode* pNode = GetNodeAt(nIndex);
    return pNode ? pNode->GetValue() : 0;
}

BOOL CWPtrList::InsertAt(int nIndex, intptr_t value)
{
    if (nIndex == -1 || nIndex == m_nCount)
        return InsertBefore(&m_tail, m_nCount, value);
    CNode* pNode = GetNodeAt(nIndex);
    if (!pNode)
        return FALSE;
    return InsertBefore(pNode, nIndex, value);
}

BOOL CWPtrList::InsertBefore(CNode* pNode, int nIndex, intptr_t value)
{
    CNode* pNew = AllocNode();
    if (!pNew)
        return FALSE;
    WriteItemSlot(pNew->value, value);
    pNew->pNext = pNode;
    pNew->pPrev = pNode->pPrev;
    pNode->pPrev->pNext = pNew;
    pNode->pPrev = pNew;
    ++m_nCount;
    if (m_nCursor != -1 && nIndex <= m_nCursor)
        ++m_nCursor;
    return TRUE;
}

BOOL CWPtrList::RemoveAt(int nIndex)
{
    CNode* pNode = GetNodeAt(nIndex);
    if (!pNode)
        return FALSE;
    Unlink(pNode);
    return TRUE;
}

void CWPtrList::Unlink(CNode* pNode)
{
    if (pNode == m_pCursor) {
        // The following node takes the removed node's index.
        m_pCursor = pNode->pNext;
        if (m_pCursor == &m_tail)
            ClearCursor();
    } else {
        // A node unlinked by address may lie before the cursor; its index is unknown here.
        ClearCursor();
    }
    pNode->pPrev->pNext = pNode->pNext;
    pNode->pNext->pPrev = pNode->pPrev;
    --m_nCount;
    FreeNode(pNode);
}

BOOL CWPtrList::Find(intptr_t value, int& nIndex)
{
    if (IsEmpty())
        return FALSE;
    if (nIndex < 0)
        nIndex = 0;
    for (CNode* pNode = GetNodeAt(nIndex); pNode && pNode != &m_tail; pNode = pNode->pNext) {
        if (pNode->GetValue() == value)
            return TRUE;
        ++nIndex;
    }
    nIndex = m_nCount;
    return FALSE;
}

BOOL CWPtrList::Remove(intptr_t value)
{
    int nIndex = 0;
    if (!Find(value, nIndex))
        return FALSE;
    return RemoveAt(nIndex);
}

void CWPtrList::RemoveAll()
{
    if (IsEmpty())
        return;
    // The nodes go back to the pool as the chain they already form, under one lock: freed one
    // by one, a long list cost a lock per node.
    CNode* pFirst = m_head.pNext;
    CNode* pLast = m_tail.pPrev;
    m_head.pNext = &m_tail;
    m_tail.pPrev = &m_head;
    m_nCount = 0;
    ClearCursor();
    CNodePool& pool = NodePool();
    std::lock_guard<std::mutex> lock(pool.cs);
    pLast->pNext = pool.pFree;
    pool.pFree = pFirst;
}
