#pragma once
// Drag-and-drop of events and clips: the dragged material is copied (or cut) to the song
// clipboard and pasted, without dialog, at the drop's time and tracks; the whole drop is one
// undo step ("Drag Move" or "Drag Copy"). How the drop treats the material already there,
// whether it aligns to measures, links copied clips and asks every time are the drag-and-drop
// options, stored under "DragDrop".
// Thread: user-interface thread.
#include <memory>

#include "commands/PasteEngine.h"
#include "editing/Command.h"
#include "foundation/Dict.h"
#include "foundation/Set.h"
#include "foundation/XTime.h"
#include "uikit/PropNumeric.h"

class CBaseDocument;
class CSelection;
class CTrack;
class CUndoComposite;

struct CDragDropProps
{
    CPropEnum<EPasteExisting> dropBehavior{EPasteExisting::kBlend, 0, 2};
    CPropBool measureAlign{FALSE};
    CPropBool askEveryTime{TRUE};
    CPropBool linkedClips{FALSE};   // copied clips are linked to their sources when possible
};
CDragDropProps& GetDragDropOptions();

// With bWrite the four options go to the registry (the key made when missing), else they are
// read from it.
void StoreDragDropOptions(bool bWrite);
// Reads the options and remembers the linked-clips option and the automatic-crossfade switch,
// for the options sheet.
void LoadDragDropOptions();
// After OK on a sheet holding the options page (mode 0 a move, 1 a copy, 2 the options
// sheet): a move or a transposing drop cannot change the linked-clips option, which goes back
// to its remembered value; then the options are stored.
void ApplyDragDropOptions(int nMode, BOOL bTransposing);

// The options sheet the window library installs: TRUE for OK. Without one nobody can confirm.
using DragDropOptionsSheet = BOOL (*)(int nMode, BOOL bTransposing);
void SetDragDropOptionsSheet(DragDropOptionsSheet pfnSheet);
// The drop-time sheet (mode 1 for a copy, 0 for a move); on OK the options are applied.
BOOL AskDragDropOptions(BOOL bCopy, BOOL bTransposing);
// The document's Drag & Drop Options command (32788): the sheet in mode 2.
void RunDragDropOptionsCommand();

enum EDragDropFlags : UINT {
    kDragCopy = 0x01,         // else a move
    kDragNewClips = 0x04,     // loose events become new clips, else they join the clips there
    kDragChromatic = 0x08,    // the transposition counts semitones, else scale steps
    kDragNoAsk = 0x10,        // never show the options sheet
    kDragEventLevel = 0x20,   // events rather than clips; a start before time zero is allowed
};

struct CDragDropRequest
{
    CSelection* pSelection = nullptr;          // the dragged material
    CDict<int, CTrack*>* pTrackList = nullptr; // destination tracks, in order (borrowed)
    CXTime timeOffset;
    int nTrackOffset = 0;
    int nTranspose = 0;
    UINT nFlags = 0;
    BOOL bAllowNewTracks = FALSE;              // a track list may be extended by new tracks
};

// 1 when the drop was done and put on the document's undo list; else nothing of it remains.
BOOL PerformDragDrop(const CDragDropRequest& request);

class CCmdDragDrop : public CUndoAction
{
public:
    CCmdDragDrop(CBaseDocument* pDoc, BOOL bCopy);
    ~CCmdDragDrop() override;

    CString GetName() override;
    BOOL IsDone() override;
    BOOL IsUndone() override;
    // Under an edit guard; track-removed hints (17) for the tracks the drop created, event
    // hints (14) for the other tracks it touched.
    BOOL Undo() override;
    BOOL Redo() override;

private:
    friend BOOL PerformDragDrop(const CDragDropRequest& request);
    void NotifyTracks(bool bUndone);

    CBaseDocument* m_pDoc;   // borrowed
    std::unique_ptr<CUndoComposite> m_pComposite;
    CDict<int, int> m_trackMap;   // source track -> destination track
    CXTime m_fromBase;
    CXTime m_fromOffset;
    CXTime m_thruBase;
    CXTime m_thruOffset;
    CSet<int> m_affected;
    CSet<int> m_newTracks;
};
