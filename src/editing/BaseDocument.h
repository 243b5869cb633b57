#pragma once
// What the editing core asks of a project document: its song, its undo list, the selection its
// commands run on, and the way it tells its views of a change. The application shell's project
// document implements it; until then tests and tools supply their own. The editing core reaches
// a document only through this interface and through FindDocumentOfSeq.
// Thread: user-interface thread.
// Ownership: the document owns its song, undo list and selection holder; callers borrow them.
#include <cstdint>

#include "platform/base/Types.h"
#include "uikit/SeqDocument.h"

class CSelection;
class CSeq;
class CUndoList;
class CView;

class CBaseDocument : public ISeqDocument
{
public:
    // Update hints sent through NotifyViews by the editing core (the hint object in brackets).
    static constexpr int kHintMarkers = 1;             // -1
    static constexpr int kHintTempoMap = 2;            // -1
    static constexpr int kHintMeterMap = 3;            // -1
    static constexpr int kHintTrackName = 5;           // the track number
    static constexpr int kHintTrackProps = 6;          // the track number
    static constexpr int kHintTrackOutput = 7;         // the track number
    static constexpr int kHintTrackBank = 8;           // the track number
    static constexpr int kHintTrackPatch = 9;          // the track number
    static constexpr int kHintTrackVolPan = 10;        // the track number
    static constexpr int kHintTrackOffsets = 11;       // the track number
    static constexpr int kHintSelectionChanged = 12;   // the holder's two snapshots
    static constexpr int kHintTrackEvents = 14;        // the track number
    static constexpr int kHintStreamRemoved = 16;      // the CStream*
    static constexpr int kHintTrackRemoved = 17;       // the track number
    static constexpr int kHintTracksShifted = 18;      // shift << 16 | first number
    static constexpr int kHintTracksRemapped = 19;     // a table of 2048 WORDs
    static constexpr int kHintEffects = 22;            // -1
    static constexpr int kHintRedraw = 24;             // none
    static constexpr int kHintEditPause = 28;          // none
    static constexpr int kHintEditResume = 29;         // none

    // A track number or -1 as a hint object.
    static void* NumberHint(intptr_t nNumber) { return reinterpret_cast<void*>(nNumber); }

    CSeq* GetSeq() override = 0;
    virtual CUndoList& GetUndoList() = 0;
    // The document's current selection, on which menu commands run; null without one.
    virtual CSelection* GetCommandSelection() = 0;
    // Gives the hint to the document's selection holder first, then to every view but pSender
    // (null: every view). View-only hints (12 among them) leave the modified flag alone.
    virtual BOOL NotifyViews(CView* pSender, int nHint, void* pHint) = 0;
    // The selection holder's change notice (hint 12 with the snapshots before and after);
    // nothing when the document has no selection holder yet.
    virtual void NotifySelectionChanged() = 0;

    // Marks the project changed (or saved, with FALSE), for changes that send no hint of their
    // own: a project document shares the flag with its file handling.
    virtual void SetModifiedFlag(BOOL bModified = TRUE) = 0;

    // The document's current item (its current track), kept with its stored windows.
    virtual int GetCurrentItem() const = 0;
    // Returns the previous item; the current-item hint goes out only with bNotify.
    virtual int SetCurrentItem(int nItem, BOOL bNotify) = 0;

    // While nonzero, selecting or deselecting a whole clip also selects or deselects the nodes
    // of the song's automation envelopes inside the clip's window. On for a new document.
    int GetSelectEnvelopesWithClips() const { return m_nSelectEnvelopesWithClips; }
    void SetSelectEnvelopesWithClips(int nOn) { m_nSelectEnvelopesWithClips = nOn; }
    // While nonzero, a new track envelope starts with a linear node reaching to the song's end
    // instead of a jump. On for a new document.
    int GetLinearEnvelopes() const { return m_nLinearEnvelopes; }
    void SetLinearEnvelopes(int nOn) { m_nLinearEnvelopes = nOn; }

protected:
    ~CBaseDocument() = default;

private:
    int m_nSelectEnvelopesWithClips = 1;
    int m_nLinearEnvelopes = 1;
};

// The document that owns pSeq, or null (also while no finder is installed).
CBaseDocument* FindDocumentOfSeq(CSeq* pSeq);
// The application shell installs the lookup of its open documents; null removes it.
using DocumentFinder = CBaseDocument* (*)(CSeq* pSeq);
void SetDocumentFinder(DocumentFinder pfn);
