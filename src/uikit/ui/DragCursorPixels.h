#pragma once
// The pictures of the cursors shown while something is dragged to be moved or copied: the arrow
// carrying a block, crossed for a copy. 16 x 16 pixels with the hot spot at the arrow's
// tip (0, 0), in the resource library's cursor notation; each view registers them under its own
// cursor ids.
// Thread: any; the pictures are constant.
#include <string>

const std::string& DragMoveCursorPixels();
const std::string& DragCopyCursorPixels();
