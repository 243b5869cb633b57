#pragma once
// What the panel engine needs of the display without drawing: the two default fonts, the
// height of "X" in a font (the controls lay out their value and caption bands by it), the
// panel font's character sizes and the four system colours the controls start with. The
// panel window library installs text metrics measured on the screen; until then (and in
// tests that install fixed ones) the built-in answers follow the point size at 96 pixels per
// inch, so layouts never depend on which fonts a machine has.
// Thread: user-interface thread only; the installed metrics are one program-wide cell.
#include <string>

#include "platform/base/Types.h"

// A font as a control refers to it: a face and a point size. The engine's two defaults live
// as long as the program; a control never deletes a font it was given.
struct CPanelFont
{
    std::string strFace;
    int nPoints = 0;
};

// The engine's default caption font ("Small Fonts" 6 point) and value font ("MS Sans Serif"
// 8 point), faces from the string table; made on first use.
const CPanelFont* GetPanelCaptionFont();
const CPanelFont* GetPanelValueFont();

class IPanelTextMetrics
{
public:
    virtual ~IPanelTextMetrics() = default;
    // Height in pixels of "X" in pFont as text is measured on the panel window (its line).
    virtual int GetXHeight(const CPanelFont& font) = 0;
    // The bold panel font's average character width and line height (at least 8).
    virtual void GetPanelCharSize(int& nAverageWidth, int& nLineHeight) = 0;
    // The screen's height in pixels: the track panel's sliders are shorter on small screens.
    virtual int GetScreenHeight() = 0;
};

// Installs the metrics (not owned; null returns to the built-in ones).
void SetPanelTextMetrics(IPanelTextMetrics* pMetrics);
IPanelTextMetrics& GetPanelTextMetrics();

// The system colours the controls take at construction (the classic grey scheme).
enum class EPanelSysColor
{
    kButtonFace,
    kButtonText,
    kButtonHighlight,
    kButtonShadow
};
COLORREF GetPanelSysColor(EPanelSysColor color);
// The panel window library sets the colours it reads from the system when it starts.
void SetPanelSysColor(EPanelSysColor color, COLORREF value);
