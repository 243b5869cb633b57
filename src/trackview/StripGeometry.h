#pragma once
// The arithmetic of the strip panes: a strip's size states and the header height below which
// no strip goes, the placement of a strip's level meter, the height a border drag gives, and
// the panes' scroll positions (page down, page up, centring) over the visible strips' heights.
// Thread: any.
#include <vector>

#include "platform/base/Types.h"

namespace StripSize {
inline constexpr int kMaximized = 0;    // fills the pane's strip area, also after the pane is resized
inline constexpr int kMinimized = 1;    // the header only
inline constexpr int kRestored = 2;     // back at the size saved before minimising or maximising
inline constexpr int kSized = 3;        // sized by the pane or by a border drag; new strips
inline constexpr int kExpanded = 4;     // grown for a while to show a focused control
inline constexpr int kHeaderHeight = 18;
inline constexpr int kMinHeight = 18;
// A strip lower than this is restored, not minimised, by a double click on its border.
inline constexpr int kRestoreBelow = 22;
inline constexpr int kMeterGap = 2;
}   // namespace StripSize

// What SetSize makes of a height and a state: at most 18 pixels gives 18 and, unless the strip
// is maximised, the minimised state; the size buttons and the expanded flag follow the state.
struct CStripSizing
{
    int cy;
    int nState;
    bool bMinimizePressed;
    bool bMaximizePressed;
    bool bExpanded;
};
CStripSizing ResolveStripSizing(int cy, int nState);

// The meter's rectangle in a strip: 2 pixels under the controls when the client is tall enough,
// else at the bottom when the space below the header takes it, else empty (top and bottom at
// the client's bottom). Left and right 2 pixels inside the client.
RECT StripMeterRect(const RECT& rcClient, int nControlsBottom, int nMeterHeight);

// The height a border drag step gives a strip of height cy when the mouse moved by dy; a strip
// at the minimum ignores upward moves.
int DraggedStripHeight(int cy, int dy);

// Scroll positions over the visible strips' heights and the pane's client top and bottom.
// The first strip of a page starting at nStart that no longer fits; the last one when all fit;
// the count when nStart is past the end.
int StripPageDownIndex(const std::vector<int>& heights, int nStart, int nTop, int nBottom);
// The smallest index from which the strips up to nEnd - 1 still fit; 0 for an empty pane.
int StripPageUpIndex(const std::vector<int>& heights, int nEnd, int nTop, int nBottom);
// The first shown index that puts strip nIndex near the middle; nIndex when out of range.
int StripCenteringIndex(const std::vector<int>& heights, int nIndex, int nTop, int nBottom);

// The strip drag: moves smaller than this both ways keep a drag armed.
inline constexpr int kStripDragThreshold = 3;
bool IsPastStripDragThreshold(POINT press, POINT now);
// The shown row under y when the shown strips have these heights and row nFirst stands at the
// top (y 0): the first row from nFirst on whose running total of heights exceeds y; past the
// last strip every further 18 pixels count as one more row, so the answer can be the count or
// more.
int ShownRowAtY(const std::vector<int>& heights, int nFirst, int y);
