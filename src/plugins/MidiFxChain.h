#pragma once
// The MIDI-effect chain of one MIDI track and the insert that owns it. The chain makes each
// effect from its class id (platform/base/Com.h), connects it to the chain's host context and
// keeps it in processing order; the engine walks the effects by index on the play and input
// threads while the user-interface thread edits the chain.
// Thread: edits on the user-interface thread. Walkers (GetCount, GetUnknown, GetEffect) may run
// on any thread at the same time: the chain publishes its effects as an immutable list whose
// pointer is swapped under a short lock, so a walker uses the list it took, and an effect a
// walker still holds through an old list is released only when that list is let go.
// Ownership: the chain holds one reference on each effect and one on its context; it lives
// inside its insert, which is born with one reference.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/PlxMidiEffect.h"
#include "platform/audioengine/AudFx.h"

class CMidiFxContext;
class CSeq;

class CMidiFxChain final : public CUnknownImpl<IFxChain>
{
public:
    explicit CMidiFxChain(CSeq* pSeq);
    ~CMidiFxChain() override;

    int GetCount() override;
    // The chain serves track nTrack: its effects' parameters become that track's automation
    // parameters anew (none before the chain is told its track).
    HRESULT OnTrackNumberChanged(int nTrack) override;
    // E_FAIL, nothing made or changed, for an index outside 0..count, a class that cannot be
    // made with IPlxEventFilter, a failed Connect or an effect without IPersistStream.
    HRESULT Insert(int nIndex, const CFxInfo* pInfo) override;
    // The class id and the class's display name; flags 1 and 2 set, version left 0.
    BOOL GetInfo(int nIndex, CFxInfo* pInfo) override;
    BOOL GetUnknown(int nIndex, IUnknown** ppUnknown) override;

    // Disconnects and lets go of effect nIndex; FALSE out of range.
    BOOL Remove(int nIndex) override;
    void RemoveAll();
    // Moves effect nFrom to nTo of pDest (this chain or another MIDI-effect chain) without
    // reconnecting it; FALSE, both chains unchanged, when nFrom is out of range or the
    // destination refuses it.
    BOOL Move(int nFrom, IFxChain* pDest, int nTo) override;
    // Puts a connected effect at nIndex as it is, taking over the caller's reference; FALSE,
    // the reference still the caller's, for an index outside 0..count.
    BOOL InsertRaw(int nIndex, IPlxEventFilter* pEffect);
    // Effect nIndex with a reference added; FALSE, *ppEffect null, out of range.
    BOOL GetEffect(int nIndex, IPlxEventFilter** ppEffect);

private:
    // One published state of the chain; it holds one reference on each of its effects.
    struct CEffectList
    {
        std::vector<IPlxEventFilter*> effects;
        CEffectList() = default;
        explicit CEffectList(const CEffectList& other);
        ~CEffectList();
    };
    using ListPtr = std::shared_ptr<const CEffectList>;

    ListPtr Snapshot() const
    {
        const std::lock_guard<std::mutex> lock(m_listLock);
        return m_list;
    }
    // The old list is let go outside the lock: its last reference may release effects.
    void Publish(std::unique_ptr<CEffectList> pList)
    {
        ListPtr pNew(std::move(pList));
        const std::lock_guard<std::mutex> lock(m_listLock);
        m_list.swap(pNew);
    }
    IPlxEventFilter* EffectAt(const ListPtr& list, int nIndex) const;
    // Effect nIndex's parameters join the track's automation; they leave it again.
    void Expose(int nIndex);
    void Conceal(IPlxEventFilter* pEffect);

    CSeq* m_pSeq;
    int m_nTrack = -1;
    CMidiFxContext* m_pContext;   // one reference
    // The automation of each effect that has parameters; user-interface thread only.
    std::map<IPlxEventFilter*, IFxAutomation*> m_automation;   // one reference each
    // Held only to copy or swap the pointer, never while effects run. (A lock rather than
    // std::atomic<shared_ptr>, whose lock-bit hand-over thread checkers cannot follow.)
    mutable std::mutex m_listLock;
    ListPtr m_list;
};

// The MIDI-effect insert of one track.
class CMidiFxInsert final : public CUnknownImpl<IFxInsert>
{
public:
    // Born with one reference, the caller's.
    explicit CMidiFxInsert(CSeq* pSeq) : m_chain(pSeq) {}
    IFxChain* GetChain() override { return &m_chain; }
    CMidiFxChain* GetMidiChain() { return &m_chain; }
    int GetValue() override { return m_nValue; }
    void SetValue(int nValue) override { m_nValue = nValue; }

private:
    CMidiFxChain m_chain;
    int m_nValue = 0;
};
