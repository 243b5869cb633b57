#pragma once
// The heavy font of the views that show a time in large digits (big time, the video view's time
// band), and the font dialog that chooses it.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/ui/CGdiObject.h"

class CWnd;

// Makes font from strFace at nSize points (the screen's resolution, the interface's character
// set); when that fails the face becomes "MS Sans Serif" (string 16651) at 8 points and is
// tried once more. FALSE when even that fails (the font is left empty).
BOOL MakeTimeFont(CFont& font, CString& strFace, int& nSize);

// The font dialog over pOwner, screen fonts of 18 to 96 points starting on the three values;
// TRUE with the choice in them, FALSE (unchanged) when cancelled.
BOOL PickTimeFont(CWnd* pOwner, CString& strFace, int& nSize, COLORREF& crColour);
