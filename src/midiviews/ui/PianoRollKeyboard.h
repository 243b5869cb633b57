#pragma once
// The piano roll's keyboard pane, left of the note pane in its splitter row and scrolled with
// it: a piano keyboard on the note pane's rows, or the names that the current track's
// instrument gives its notes (a drum map) when it names them otherwise than as pitches. Pressing a key sounds it through the current
// track's output; dragging over the keys sounds each key once; the release silences the last
// one and selects every note of the keys passed over in the unmasked tracks (Ctrl toggles them,
// and without Ctrl or Shift the rest is deselected).
// Thread: user-interface thread. The note pane is the splitter pane beside this one.
#include "model/Event.h"
#include "platform/ui/CView.h"

class CNameList;
class CPianoRollView;

class CPianoRollLabelView : public CView
{
public:
    static CView* CreateObject() { return new CPianoRollLabelView; }

    // The note pane's row height and top pitch; 0 and 72 without a note pane.
    int KeyHeight() const;
    int GetTopKey() const;
    // The key under y, 0..127.
    int KeyAt(int y) const;
    // The key sounding while the button is down, -1 when none.
    int GetSoundingKey() const { return m_bPressed ? m_sounding.GetKey() : -1; }

protected:
    // Track output (7), now time (13), track events (14) and the instrument assignments (23) may
    // change the instrument's note names; the pane repaints when they did.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    // The note pane's note-name dialog.
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CPianoRollView* GetNotePane() const;
    void Sound(int nVelocity);
    void DrawKeys(CDC* pDC, const CRect& rcClip);
    void DrawNames(CDC* pDC, const CRect& rcClip, CNameList* pNames);
    // Ends the press: silences the key and selects the notes of the keys passed over.
    void EndPress(UINT nFlags);
    // An inverted frame over the rows of the keys from the anchor to the sounding key.
    void InvertHighlight();

    bool m_bPressed = false;
    CEvent m_sounding;
    int m_nAnchor = -1;
};
