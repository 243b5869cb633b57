#pragma once
// Draws note blocks for the note pane and its tools: a bevelled bar (mode 0), a diamond for drum
// notes (mode 1) or a plain bar outlined in the "Events" colour (mode 2, notes being recorded),
// filled with the colour the caller sets. The pens and brush it selects go back when it ends.
// Thread: user-interface thread. Borrows the device context for its lifetime.
#include "platform/ui/CGdiObject.h"

class CDC;

class CNotePainter
{
public:
    enum EMode
    {
        kBlock = 0,
        kDiamond = 1,
        kPlain = 2,
    };

    CNotePainter(CDC* pDC, int nMode);
    ~CNotePainter();
    CNotePainter(const CNotePainter&) = delete;
    CNotePainter& operator=(const CNotePainter&) = delete;

    void SetFillColor(COLORREF cr);
    // One note; the coordinates are clamped to the 16-bit range first.
    void Draw(int nLeft, int nTop, int nRight, int nBottom);

private:
    CDC* m_pDC;
    int m_nMode;
    CPen m_penHighlight;
    CPen m_penShadow;
    CPen m_penText;
    CPen m_penEvents;
    CBrush m_brushText;
    CBrush m_brushEvents;
    CBrush m_brushFill;
    CPen* m_pOldPen;
    CBrush* m_pOldBrush;
};
