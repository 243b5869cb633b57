#pragma once
// What the panel engine asks of the window that shows a panel: the widget holding the mouse,
// the pointer put back where a fine drag keeps it, and redraws of a value, a previewed value
// or a changed rectangle. The controls' mouse handling and the widgets' value changes talk to
// the window only through this, so they run and are tested without a window library.
// Every point and rectangle is in panel coordinates; the window applies its scroll origin.
// Thread: user-interface thread only.
#include "platform/base/Types.h"

class CWidget;

// The window's layout as the panel header stores it: the snap flag and grid steps, which are
// read back, and the screen size and panel font metrics when written, which only inform.
struct CPanelLayoutSettings
{
    int nSnap = 0;
    int nGridX = 0;
    int nGridY = 0;
    int nScreenWidth = 0;
    int nScreenHeight = 0;
    int nCharWidth = 0;
    int nLineHeight = 0;
};

class IPanelWindow
{
public:
    virtual ~IPanelWindow() = default;

    // Records the widget as captured (and with bMouse takes the mouse for the window) when no
    // widget is captured; otherwise nothing changes.
    virtual void CaptureWidget(CWidget* pWidget, BOOL bMouse) = 0;
    // Forgets the captured widget and lets the mouse go.
    virtual void ReleaseWidget(CWidget* pWidget) = 0;
    virtual CWidget* GetCapturedWidget() const = 0;
    // Moves the mouse pointer to the panel point; FALSE where the platform keeps the pointer
    // the user's.
    virtual BOOL PutPointerAt(int x, int y) = 0;
    // Prints nValue in the widget's value band in place of its value (a hover preview).
    virtual void ShowValueOf(CWidget* pWidget, int nValue) = 0;
    // The widget's control redraws the change from nOldValue at once.
    virtual void RedrawChange(CWidget* pWidget, int nOldValue) = 0;
    // Repaints the rectangle when the window paints next.
    virtual void InvalidatePanelRect(const RECT& rect, BOOL bErase) = 0;
    // Called while a widget is destroyed: the window lets go of every reference to it.
    virtual void ForgetWidget(CWidget* pWidget) = 0;
    // The layout written with the panel and taken back when it is read; a window without one
    // writes zeros and takes nothing.
    virtual void GetLayoutSettings(CPanelLayoutSettings& /*settings*/) const {}
    virtual void SetLayoutSettings(const CPanelLayoutSettings& /*settings*/) {}
};
