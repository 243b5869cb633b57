#pragma once
// A node of a panel's dependency graph: anything that holds a value (variables, compiled
// expressions and formulas, actions, widgets). A node lists the nodes it reads and the nodes
// that read it, each link recorded on both sides with its direction, so a change queues exactly
// its readers. One update pass (ProcessUpdates) then brings the queued nodes up to date in
// batches: phase one recomputes every node of a batch, phase two lets it act; what a batch
// queues runs in the next batch. A node runs at most once per pass, which ends every cycle.
// Thread: user-interface thread only (the queue is one program-wide list without a lock).
// Ownership: links own nothing; a link to a variable holds one of its references.
#include <cstdint>
#include <string_view>

#include "foundation/WArray.h"
#include "platform/base/Types.h"

class CPanel;
class CVariable;

class CDependent
{
public:
    // Direction of a link, seen from the node that records it (a two-bit set).
    enum EDependencyType : int
    {
        kRemoved = 0,   // the entry of a removed link
        kInput = 1,     // this node reads the linked node
        kOutput = 2,    // the linked node reads this node
        kBoth = 3,
    };
    // What GetKind answers.
    enum EKind : int
    {
        kVariable = 0,
        kExpression = 1,
        kFormula = 2,
        kAction = 3,
        kWidget = 4,
    };

    // pOwner may be null for a node built outside a panel.
    explicit CDependent(CPanel* pOwner);
    // Unlinks every linked node (releasing the references the links hold) and leaves the queue.
    virtual ~CDependent();
    CDependent(const CDependent&) = delete;
    CDependent& operator=(const CDependent&) = delete;

    // Only variables count references; every other node answers 1 and is deleted by its owner.
    virtual ULONG AddRef() { return 1; }
    virtual ULONG Release() { return 1; }
    // Answers 1 for every node.
    virtual int Query() { return 1; }
    // Stores nValue when it differs, queues this node and its readers and, with bNotify, runs
    // the update pass started by pSource. Returns 0 when the value was already held.
    virtual int SetValue(int nValue, BOOL bNotify, CDependent* pSource, BOOL bForce);
    // The variable this node writes or stands for; null for none.
    virtual CVariable* GetTargetVariable() { return nullptr; }
    // The variable this node is or stands for; null for none.
    virtual CVariable* GetVariable() { return nullptr; }
    virtual int IsConstant() { return 0; }
    virtual int IsVariable() { return 0; }
    virtual int GetKind() = 0;
    virtual std::string_view GetName() const { return {}; }
    // Phase one of a pass: pending becomes updating. 0 stops the pass.
    virtual int BeginUpdate();
    // Phase two, with the sequence's now time in ticks: back to idle. 0 stops the pass.
    virtual int EndUpdate(int nNowTicks);
    virtual int GetValue() { return m_nValue; }

    // Links both sides: pOther records the reverse direction (3 for 3, else 2), this node
    // records nType. A type-2 link is recorded on this node only. Returns this side's 1-based
    // index.
    int Link(CDependent* pOther, EDependencyType nType);
    // One side: appends the entry (taking a reference on pOther) and returns its 1-based index.
    int AddLink(CDependent* pOther, EDependencyType nType);
    // Both sides: pOther forgets this node first, then this node forgets pOther.
    void Unlink(CDependent* pOther);
    // One side: the first entry for pOther becomes a null entry of type 0, its reference is
    // returned; 1-based index of the entry, 0 when pOther was not linked. Entries never move.
    int RemoveLink(CDependent* pOther);
    int GetLinkCount() const { return m_links.GetCount(); }
    // Entry i (1-based) and its type; null (type untouched) outside 1..count.
    CDependent* GetLink(int i, EDependencyType* pType = nullptr) const;
    // Entry i when this node reads it (input) or it reads this node (output), else null.
    CDependent* GetInput(int i) const;
    CDependent* GetOutput(int i) const;

    CPanel* GetOwner() const { return m_pOwner; }
    // For a panel destroyed while this node outlives it: the node no longer reaches it.
    void DetachFromOwner() { m_pOwner = nullptr; }
    // For a node moved to another panel; the caller moves it between the registries.
    void SetOwner(CPanel* pOwner) { m_pOwner = pOwner; }
    BOOL IsPending() const { return m_bPending; }
    BOOL IsUpdating() const { return m_bUpdating; }

    // Queues this node unless it is pending, updating or already queued in this pass.
    void MarkPending();
    void MarkOutputsPending();

    // The update pass over everything queued; pPanel's sequence gives the now time. pSource,
    // the node whose change started the pass (may be null), gets no EndUpdate. A call from
    // inside a pass returns 1 at once: the outer pass runs what it queued. Returns 0, with the
    // queue emptied and its nodes idle, when a node fails.
    static int ProcessUpdates(CPanel* pPanel, CDependent* pSource);
    // Nodes waiting in the program-wide queue, including those that ran in a pass under way.
    static int GetQueueLength();

protected:
    // For the overrides of the update protocol.
    void SetPendingFlag(BOOL bPending) { m_bPending = bPending; }
    void SetUpdatingFlag(BOOL bUpdating) { m_bUpdating = bUpdating; }
    void StoreValue(int nValue) { m_nValue = nValue; }
    int StoredValue() const { return m_nValue; }

private:
    friend class CPendingQueue;

    BOOL m_bPending = FALSE;
    BOOL m_bUpdating = FALSE;
    // Which filling of the program-wide queue the node joined (0: none). The node sits in the
    // queue while this is the queue's current filling: the queue is asked by this number, not
    // walked, so queueing stays constant time however long a pass grows, and emptying the queue
    // lets every node go at once instead of visiting each again after the pass.
    std::uint64_t m_nQueueFilling = 0;
    CWArray<CDependent*> m_links{16};
    CWArray<EDependencyType> m_linkTypes{16};   // parallel to m_links
    CPanel* m_pOwner;
    int m_nValue = 0;
};
