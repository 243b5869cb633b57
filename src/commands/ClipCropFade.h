#pragma once
// The clip tools' undoable changes: a crop moves a clip's start, trim offset and length (and
// for audio its fades, a neighbour's fades and its anchor offset), a fade change sets an audio
// clip's fade lengths. Each applies itself at once and goes straight onto the document's undo
// list as a plain undo action, without duplicates of the clip: the undo data of the other
// actions swaps contents but keeps stream identity, so the stream held here stays the one the
// song shows across the history.
// Thread: user-interface thread; every apply, undo and redo runs under the edit guard.
// Ownership: the streams are borrowed; the undo list owns an action it took.
#include "editing/Command.h"
#include "foundation/XTime.h"

class CStream;
class CView;

// Fade lengths in samples, as the clip object keeps them.
struct CClipFades
{
    LONG nIn = 0;
    LONG nOut = 0;
};

// What a crop gives the clip; audio values are ignored for a MIDI clip, the neighbour's fades
// when there is no neighbour.
struct CClipCrop
{
    CXTime start;
    CXTime offset;
    CXTime length;
    CClipFades fades;
    LONG nAnchor = 0;                   // samples; 0 when past the new length
    CStream* pNeighbour = nullptr;      // an adjacent audio clip whose fades change too
    CClipFades neighbourFades;
};

class CCmdCropStream final : public CUndoAction
{
public:
    explicit CCmdCropStream(CStream* pStream) : m_pStream(pStream) {}

    CString GetName() override;
    BOOL Undo() override;
    BOOL Redo() override;
    // Saves what the clip has and gives it crop's values; 1 (done).
    BOOL Apply(const CClipCrop& crop, CView* pSender);

private:
    // The offset and length in the form the clip keeps: seconds for a plain audio clip, ticks
    // for MIDI and for looping or stretching clips.
    void ToClipForm(CClipCrop& values) const;
    // Writes to over from; a fade that appears has the audio graph rebuilt.
    void Write(const CClipCrop& from, const CClipCrop& to, CView* pSender);
    // Undo (bUndo) or redo: 0, nothing changed, in another state.
    BOOL Step(bool bUndo);

    CStream* m_pStream;   // borrowed
    CClipCrop m_old;      // the neighbour, borrowed, is the same in both
    CClipCrop m_new;
};

class CCmdFadeStream final : public CUndoAction
{
public:
    explicit CCmdFadeStream(CStream* pStream) : m_pStream(pStream) {}

    CString GetName() override;
    BOOL Undo() override;
    BOOL Redo() override;
    // Saves the clip's fades and sets fades; the state becomes done either way. 0 when the
    // clip refused a call (the other steps still ran).
    BOOL Apply(const CClipFades& fades, CView* pSender);

private:
    BOOL SetFades(const CClipFades& fades, CView* pSender);
    BOOL Step(bool bUndo);

    CStream* m_pStream;   // borrowed
    CClipFades m_old, m_new;
};

// The crop tool's end of a drag: the crop as one undo step. FALSE, the clip as it was, when it
// could not be applied or filed.
BOOL CropClip(CStream* pStream, const CClipCrop& crop, CView* pSender);
// The fade tool's end of a drag: the new fades as one undo step. FALSE when the clip refused
// them (nothing filed) or the undo list did (taken back).
BOOL ChangeClipFades(CStream* pStream, const CClipFades& fades, CView* pSender);
