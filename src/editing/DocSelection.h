#pragma once
// The document's selection holder: owns the document's track and event selection, tells the
// views when it changed (hint 12, with snapshots of the selection before and after) and passes
// the document's track-renumbering hints on to it. Views learn of selection changes only
// through hint 12; whoever changes the selection calls NotifyChanged when done.
// Thread: user-interface thread only. Ownership: owned by its document; owns the selection.
#include <memory>

#include "foundation/Set.h"
#include "platform/base/Types.h"

class CBaseDocument;
class CTrkEvtSelection;
class CView;

// The selection as the views last saw it: the tracks counted as selected and the range edges
// in uticks.
struct CSelectionSnapshot
{
    CSet<int> tracks;
    LONGLONG nFrom = 0;
    LONGLONG nThru = 0;
};

class CDocSelection
{
public:
    // Creates the selection for the document's sequence; the holder stays usable without it
    // when that fails.
    explicit CDocSelection(CBaseDocument* pDocument);
    ~CDocSelection();
    CDocSelection(const CDocSelection&) = delete;
    CDocSelection& operator=(const CDocSelection&) = delete;

    // Null when it could not be made.
    CTrkEvtSelection* GetSelection() const { return m_pSelection.get(); }
    // Takes a snapshot and sends hint 12 to every view but pSender, with the two snapshots
    // ([0] before, [1] now) as the hint object; the document's answer.
    BOOL NotifyChanged(CView* pSender);
    // The current snapshot becomes the previous one; the current one is read from pSelection.
    void TakeSnapshot(CTrkEvtSelection* pSelection);
    // Called by the document for every hint before the views see it: 17 a deleted track, 18
    // numbers shifted (first number in the low 16 bits, the shift in the high 16, both
    // signed), 19 numbers remapped by a table of 2048 WORDs. 0 without a selection.
    BOOL OnDocumentHint(int nHint, intptr_t nParam);
    const CSelectionSnapshot* GetSnapshots() const { return m_snapshots; }

private:
    CBaseDocument* m_pDocument;
    std::unique_ptr<CTrkEvtSelection> m_pSelection;
    CSelectionSnapshot m_snapshots[2];   // [0] previous, [1] current
};
