#pragma once
// The drawing objects every strip control shares (its font, the focus, arm and writing pens and
// the arrow images) and the focus and arm frames the controls draw with them. The objects exist
// exactly while a strip control exists: InstallStripControlDrawing lets the controls' live count
// make them with the first control and free them with the last (font metrics included).
// Thread: user-interface thread.
class CDC;
class CFont;
class CImageList;
class CTVControl;

// Installs the hooks; the program calls it once at start-up, tests before their first control.
void InstallStripControlDrawing();

// Null while no control exists; the font is also null when it could not be made, and the
// controls then draw with the device context's current font.
CFont* GetStripControlFont();
CImageList* GetStripControlArrows();
// The number boxes' spin picture.
CImageList* GetStripControlSpin();

// The control's focus outline with the focus pen, when it has the focus.
void DrawControlFocus(CDC* pDC, const CTVControl& control);
// The control's arm frame, when it is armed: the writing pen (2 pixels, red) inside a gesture,
// else the arm pen (1 pixel, red).
void DrawControlArmFrame(CDC* pDC, const CTVControl& control);
