#pragma once
// The note tools that act at the pointer without a drag: Erase removes the note under it (and
// each note it passes while the button stays down, one undo step each); Scrub plays the notes a
// vertical line crosses while the button is down. CreateNoteTool makes the tool of a frame's
// tool type.
// Thread: user-interface thread. A tool acts only on a CPianoRollView.
#include <memory>

#include "midiviews/NoteGestures.h"
#include "midiviews/ui/NoteTool.h"

class CPianoRollView;

class CNoteToolErase : public CNoteTool
{
public:
    CNoteToolErase();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
};

class CNoteToolScrub : public CNoteTool
{
public:
    CNoteToolScrub();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    // Silences what the line sounds and takes the line away.
    void Cancel(CWnd* pView) override;

private:
    // Moves the line from nOldX to nNewX (either kNoScrubLine for none), sounding the notes it
    // enters and silencing those it leaves.
    void ScrubMove(CPianoRollView* pPane, int nOldX, int nNewX);
    void EndScrub(CWnd* pView);

    int m_nLastX = kNoScrubLine;
};

// The tool of a frame tool type (kToolSelect ... kToolLine); the base tool for the types whose
// tools take their input as the base does.
std::unique_ptr<CNoteTool> CreateNoteTool(int nType);
