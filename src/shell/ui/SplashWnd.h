#pragma once
// The start-up splash: a picture shown centred in the work area while a plain start runs,
// kept for at least a minimum time. The picture is "SplashTQ2002.dib" of the data folder; on
// a display of fewer than 256 colours, or without the file, no splash shows and start-up goes
// on without it. One splash at a time.
// Thread: user-interface thread.
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"

class CSplashWnd : public CWnd
{
public:
    // The picture's size; 0 x 0 before creation.
    CSize GetBitmapSize() const { return m_sizeBitmap; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    CBitmap m_bitmap;
    CSize m_sizeBitmap;
};

// Creates and shows the splash, to close no earlier than nMinimumMs from now. FALSE when the
// display has too few colours or the window cannot be made (no picture).
BOOL ShowSplash(UINT nMinimumMs);
// Closes the splash if it is open, first waiting for its minimum time unless bNoWait; then
// gives the focus to the main window, also when no splash was open.
void CloseSplash(BOOL bNoWait);
// Keeps an open splash above other windows or lets them cover it, without moving or sizing it.
void SetSplashTopmost(BOOL bTopmost);
// The open splash, or null.
CSplashWnd* GetSplashWnd();
