#pragma once
// The custom controls' bitmaps, drawn by code and registered by name with the window layer's
// LoadImage: fader and pan backgrounds and thumbs with their masks, the knob with its mask, the
// send buttons, the console's backgrounds and the quick start's pictures ("QS_OPEN",
// "QS_RECENT", "QS_NEW", "QS_HELP", on the 3-D face colours). Each control name resolves in its 8-bit and 24-bit form
// (the true-colour display draws both alike). Masks are black where the shape is and white
// around it; the shapes that are OR-drawn over a masked background are black around
// themselves.
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "platform/ui/WinDefs.h"

// The sizes the controls' drawing assumes.
constexpr int kVertThumbWidth = 16;
constexpr int kVertThumbHeight = 30;
constexpr int kHorzThumbWidth = 10;
constexpr int kHorzThumbHeight = 11;
constexpr int kKnobSize = 30;

// Registers every name; harmless when repeated. RegisterUikitUiResources calls it.
void RegisterControlBitmaps();

// A new bitmap of the variant the display's colour depth asks for: psz24Bit on displays of more
// than 256 colours, else psz8Bit (names, or numbered resources by MAKEINTRESOURCE). Null when it
// is missing; the caller deletes it.
HBITMAP LoadColourDepthBitmap(LPCTSTR psz8Bit, LPCTSTR psz24Bit);
