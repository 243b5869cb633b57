#pragma once
// What the editing core asks of a project document: its song, its undo list, its views and its
// selection holder. The application shell's document implements it; the editing core reaches a
// document only through this interface and through FindDocumentOfSeq.
// Thread: user-interface thread.
// Ownership: the document owns its song, undo list and selection; callers borrow them.
#include <cstdint>

#include "platform/base/Types.h"

class CSeq;
class CUndoList;
struct IUndoSelection;

class CBaseDocument
{
public:
    // Update hints sent through NotifyViews by the editing core.
    enum EHint
    {
        kHintMarkers = 1,         // -1
        kHintTempoMap = 2,        // -1
        kHintMeterMap = 3,        // -1
        kHintTrackProps = 6,      // track number
        kHintSelection = 12,
        kHintTrackEvents = 14,    // track number
        kHintStreamRemoved = 16,  // the CStream*
        kHintTrackRemoved = 17,   // track number
        kHintEditPause = 28,      // no object
        kHintEditResume = 29,     // no object
    };

    virtual CSeq* GetSeq() = 0;
    virtual CUndoList& GetUndoList() = 0;
    // The document's current selection, on which menu commands run; null without one.
    virtual IUndoSelection* GetCommandSelection() = 0;
    // Gives the hint to the selection holder and then to every view; pSender (a view or null)
    // is not updated. nObject is a track number, -1, or a pointer, as the hint says.
    virtual void NotifyViews(void* pSender, int nHint, intptr_t nObject) = 0;
    // The selection holder's change notice (hint 12 with the snapshots before and after);
    // nothing when the document has no selection holder yet.
    virtual void NotifySelectionChanged() = 0;

protected:
    ~CBaseDocument() = default;
};

// The document that owns pSeq, or null (also while no finder is installed).
CBaseDocument* FindDocumentOfSeq(CSeq* pSeq);
// The application shell installs the lookup of its open documents; null removes it.
using DocumentFinder = CBaseDocument* (*)(CSeq* pSeq);
void SetDocumentFinder(DocumentFinder pfn);
