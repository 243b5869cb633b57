#pragma once
// The main frame's eleven tool bars, one row each in creation and docking order: the control id
// is kFirstToolBarId + row. A bar that loads its resource takes its buttons from the tool-bar
// resource and its pictures from the row's bitmap; the others build their own contents. A bar
// that docks anywhere sizes itself when it floats; the others dock at the top or bottom only.
// Thread: user-interface thread.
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

std::span<const CToolBarRow, kToolBarCount> GetToolBarTable();
