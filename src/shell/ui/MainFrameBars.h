#pragma once
// The main frame's eleven tool bars, one row each in creation and docking order: the control id
// is kFirstToolBarId + row. A bar that loads its resource takes its buttons from the tool-bar
// resource and its pictures from the row's bitmap; the display bars (position, markers,
// select, loop, tempo, metronome, record) load theirs as they are made and add their controls. A bar
// that docks anywhere sizes itself when it floats; the others dock at the top or bottom only.
// Thread: user-interface thread.
#include <memory>
#include <span>

#include "platform/base/Types.h"

constexpr UINT kFirstToolBarId = 59400;
constexpr int kToolBarCount = 11;
// The bar state's name among the program's settings.
constexpr const char* kToolBarStateName = "ToolBars0.94";
constexpr const char* kFlatToolBarsValue = "FlatToolbars";

struct CToolBarRow
{
    UINT nResource;        // the tool-bar resource
    bool bLoad;            // whether the buttons come from it
    UINT nTitle;           // the string of the bar's title
    bool bVisible;         // shown at first
    bool bDockAnywhere;    // else top or bottom only
    UINT nBitmap;          // the pictures
    UINT nShowCommand;     // the View-menu command that shows or hides it
};

class CFlatBar;
class CToolBar;

std::span<const CToolBarRow, kToolBarCount> GetToolBarTable();
// The bar object of a row: the row's display bar, or a plain flat bar.
std::unique_ptr<CFlatBar> MakeToolBar(int nRow);
// The buttons of the tool-bar resource with the pictures of another bitmap; the flat buttons'
// size follows the images. FALSE when either is missing.
BOOL LoadToolBarButtons(CToolBar& bar, UINT nResource, UINT nBitmap);
