#pragma once
// A document for the editing tests: it owns an undo list and a selection holder, gives every
// hint to the holder first (as a project document does), records what its views got, and is
// found as the document of its song while it exists.
#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/DocSelection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"

// A hint code with its object; hint 12 is recorded with 0, its snapshots (when it has them)
// go to m_seen.
using CHint = std::pair<int, intptr_t>;

// The two snapshots of a hint 12.
struct CSeen
{
    std::set<int> previous, current;
    LONGLONG nPrevFrom, nPrevThru, nFrom, nThru;
};

class CFakeDocument final : public CBaseDocument
{
public:
    explicit CFakeDocument(CSeq* pSeq) : m_pSeq(pSeq), m_holder(this)
    {
        s_pDocument = this;
        SetDocumentFinder([](CSeq* p) -> CBaseDocument* {
            return s_pDocument && s_pDocument->m_pSeq == p ? s_pDocument : nullptr;
        });
    }
    ~CFakeDocument()
    {
        m_undoList.Clear();
        SetDocumentFinder(nullptr);
        s_pDocument = nullptr;
    }

    CSeq* GetSeq() override { return m_pSeq; }
    CUndoList& GetUndoList() override { return m_undoList; }
    CSelection* GetCommandSelection() override { return m_holder.GetSelection(); }
    BOOL NotifyViews(CView*, int nHint, void* pHint) override
    {
        m_holder.OnDocumentHint(nHint, reinterpret_cast<intptr_t>(pHint));
        if (nHint != kHintSelectionChanged) {
            m_hints.emplace_back(nHint, reinterpret_cast<intptr_t>(pHint));
            return TRUE;
        }
        m_hints.emplace_back(nHint, 0);
        const auto* pShots = static_cast<const CSelectionSnapshot*>(pHint);
        if (!pShots)
            return TRUE;
        m_seen.push_back({TracksOf(pShots[0]), TracksOf(pShots[1]), pShots[0].nFrom,
                          pShots[0].nThru, pShots[1].nFrom, pShots[1].nThru});
        return TRUE;
    }
    void NotifySelectionChanged() override { m_holder.NotifyChanged(nullptr); }
    void SetModifiedFlag(BOOL bModified) override { m_bModified = bModified; }
    int GetCurrentItem() const override { return m_nCurrentItem; }
    int SetCurrentItem(int nItem, BOOL) override { return std::exchange(m_nCurrentItem, nItem); }

    // Sends a hint as the document's own code would.
    BOOL Hint(int nHint, intptr_t nParam) { return NotifyViews(nullptr, nHint, NumberHint(nParam)); }
    CTrkEvtSelection* GetSelection() const { return m_holder.GetSelection(); }
    // Selects whole tracks in the document's selection.
    void SelectTracks(std::initializer_list<int> tracks)
    {
        for (int nTrack : tracks)
            GetSelection()->SelectTrack(nTrack, TRUE);
    }
    // The hint codes received since the last call.
    std::vector<int> TakeCodes()
    {
        std::vector<int> codes;
        for (const CHint& hint : m_hints)
            codes.push_back(hint.first);
        m_hints.clear();
        return codes;
    }

    static std::set<int> TracksOf(const CSelectionSnapshot& snapshot)
    {
        std::set<int> tracks;
        for (int i = 0; i < snapshot.tracks.GetCount(); ++i)
            tracks.insert(snapshot.tracks.GetAt(i));
        return tracks;
    }

    CSeq* m_pSeq;
    CUndoList m_undoList;
    CDocSelection m_holder;
    std::vector<CHint> m_hints;
    std::vector<CSeen> m_seen;
    int m_nCurrentItem = 0;
    BOOL m_bModified = FALSE;
    static inline CFakeDocument* s_pDocument = nullptr;
};
