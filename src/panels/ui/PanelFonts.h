#pragma once
// The drawing fonts of the panel fonts: one CFont per face and size, made on first use and
// kept for the run, so every control that names a font draws with the same object.
// Thread: user-interface thread only.
struct CPanelFont;
class CFont;

// The font for pFont, or for pDefault when pFont is null.
CFont* GetPanelDrawingFont(const CPanelFont* pFont, const CPanelFont* pDefault);
