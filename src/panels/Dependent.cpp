#include "panels/Dependent.h"

#include "foundation/WList.h"
#include "model/Seq.h"
#include "panels/Panel.h"
#include "panels/PanelThread.h"

// The program-wide queue of nodes waiting for an update pass, in arrival order, and the
// in-pass flag. A pass walks the list by index (the list's cursor makes that one step each) and
// re-reads its length, so nodes queued during a batch form the next one.
class CPendingQueue
{
public:
    static CPendingQueue& Get()
    {
        static CPendingQueue s_queue;
        return s_queue;
    }

    int GetCount() const { return m_nodes.GetCount(); }
    CDependent* GetAt(int nIndex) { return m_nodes.GetAt(nIndex); }
    bool Holds(const CDependent* pNode) const { return pNode->m_nQueueFilling == m_nFilling; }

    void Append(CDependent* pNode)
    {
        if (!m_nodes.InsertAt(m_nodes.GetCount(), pNode))
            return;   // no list node to be had: the node stays idle rather than half-queued
        pNode->m_bPending = TRUE;
        pNode->m_nQueueFilling = m_nFilling;
    }

    // A node being destroyed leaves its entry null, so a pass under way keeps its indexes.
    void Forget(CDependent* pNode)
    {
        int nIndex = 0;
        if (m_nodes.Find(pNode, nIndex))
            *m_nodes.ElementAt(nIndex) = nullptr;
        pNode->m_nQueueFilling = 0;
    }

    // Empties the queue. After a failed pass the nodes are also made idle, so that the next
    // change can queue them again instead of finding them stuck half-way.
    void Empty(BOOL bResetFlags)
    {
        if (bResetFlags) {
            for (int i = 0; i < m_nodes.GetCount(); ++i) {
                if (CDependent* pNode = m_nodes.GetAt(i))
                    pNode->m_bPending = pNode->m_bUpdating = FALSE;
            }
        }
        m_nodes.RemoveAll();
        ++m_nFilling;
    }

    BOOL m_bInPass = FALSE;

private:
    CWList<CDependent*> m_nodes;
    std::uint64_t m_nFilling = 1;   // the nodes queued since the last emptying carry this
};

CDependent::CDependent(CPanel* pOwner) : m_pOwner(pOwner) {}

CDependent::~CDependent()
{
    for (int i = 0; i < m_links.GetCount(); ++i) {
        if (CDependent* pOther = m_links.GetAt(i))
            Unlink(pOther);
    }
    m_links.RemoveAll();
    m_linkTypes.RemoveAll();
    // A node never queued leaves the queue alone, which may be gone at program exit.
    if (m_nQueueFilling != 0 && CPendingQueue::Get().Holds(this))
        CPendingQueue::Get().Forget(this);
}

int CDependent::SetValue(int nValue, BOOL bNotify, CDependent* pSource, BOOL)
{
    if (nValue == m_nValue)
        return 0;
    MarkPending();
    m_nValue = nValue;
    MarkOutputsPending();
    if (bNotify)
        ProcessUpdates(m_pOwner, pSource);
    return 1;
}

int CDependent::BeginUpdate()
{
    if (m_bPending && !m_bUpdating) {
        m_bPending = FALSE;
        m_bUpdating = TRUE;
    }
    return 1;
}

int CDependent::EndUpdate(int)
{
    m_bPending = m_bUpdating = FALSE;
    return 1;
}

int CDependent::Link(CDependent* pOther, EDependencyType nType)
{
    if (pOther && nType != kOutput)
        pOther->AddLink(this, nType == kBoth ? kBoth : kOutput);
    return AddLink(pOther, nType);
}

int CDependent::AddLink(CDependent* pOther, EDependencyType nType)
{
    if (pOther)
        pOther->AddRef();
    const int nIndex = m_links.GetCount();
    m_links.InsertAt(nIndex, pOther);
    m_linkTypes.InsertAt(nIndex, nType);
    return nIndex + 1;
}

void CDependent::Unlink(CDependent* pOther)
{
    if (!pOther)
        return;
    pOther->RemoveLink(this);
    RemoveLink(pOther);
}

int CDependent::RemoveLink(CDependent* pOther)
{
    int nIndex = 0;
    if (!m_links.Find(pOther, nIndex))
        return 0;
    *m_links.ElementAt(nIndex) = nullptr;
    *m_linkTypes.ElementAt(nIndex) = kRemoved;
    // Last: releasing a variable's final reference deletes it, and it unlinks its own links.
    if (pOther)
        pOther->Release();
    return nIndex + 1;
}

CDependent* CDependent::GetLink(int i, EDependencyType* pType) const
{
    if (i <= 0 || i > m_links.GetCount())
        return nullptr;
    if (pType)
        *pType = m_linkTypes.GetAt(i - 1);
    return m_links.GetAt(i - 1);
}

CDependent* CDependent::GetInput(int i) const
{
    EDependencyType nType = kRemoved;
    CDependent* pNode = GetLink(i, &nType);
    return (nType & kInput) ? pNode : nullptr;
}

CDependent* CDependent::GetOutput(int i) const
{
    EDependencyType nType = kRemoved;
    CDependent* pNode = GetLink(i, &nType);
    return (nType & kOutput) ? pNode : nullptr;
}

void CDependent::MarkPending()
{
    AssertPanelThread();
    if (m_bPending || m_bUpdating || CPendingQueue::Get().Holds(this))
        return;
    CPendingQueue::Get().Append(this);
}

void CDependent::MarkOutputsPending()
{
    for (int i = 1; i <= m_links.GetCount(); ++i) {
        if (CDependent* pOutput = GetOutput(i))
            pOutput->MarkPending();
    }
}

int CDependent::ProcessUpdates(CPanel* pPanel, CDependent* pSource)
{
    AssertPanelThread();
    CPendingQueue& queue = CPendingQueue::Get();
    if (queue.m_bInPass)
        return 1;
    queue.m_bInPass = TRUE;
    const int nNow = pPanel && pPanel->GetSeq() ? pPanel->GetSeq()->GetNowTicks() : 0;
    const auto fail = [&queue] {
        queue.Empty(TRUE);
        queue.m_bInPass = FALSE;
        return 0;
    };

    for (int nStart = 0; nStart < queue.GetCount();) {
        const int nEnd = queue.GetCount();
        for (int i = nStart; i < nEnd; ++i) {
            CDependent* pNode = queue.GetAt(i);
            if (pNode && !pNode->BeginUpdate())
                return fail();
        }
        for (int i = nStart; i < nEnd; ++i) {
            CDependent* pNode = queue.GetAt(i);
            if (pNode && pNode != pSource && !pNode->EndUpdate(nNow))
                return fail();
        }
        nStart = nEnd;
    }
    queue.Empty(FALSE);
    queue.m_bInPass = FALSE;
    return 1;
}

int CDependent::GetQueueLength()
{
    return CPendingQueue::Get().GetCount();
}
