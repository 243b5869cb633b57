#pragma once
// A window that paints its whole client area in one colour; dialogs take over a static
// control with it to show a chosen colour.
// Thread: user-interface thread.
#include "platform/ui/CWnd.h"

class CColorSwatch : public CWnd
{
public:
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }

protected:
    void OnPaint() override;

private:
    COLORREF m_color = 0;
};
