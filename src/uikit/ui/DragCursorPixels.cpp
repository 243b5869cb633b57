/*
 * Builds the move and copy drag cursors from one shared arrow, stamping a different badge on each.
 * Each picture is made on the first call and kept in a function static, so the returned reference
 * stays good for later calls.
 */
#include "uikit/ui/DragCursorPixels.h"

namespace {

// A 16 x 16 arrow cursor with an 8 x 5 badge (its pixels row by row) at its lower right.
std::string ArrowWithBadge(const char* pszBadge)
{
    // Sixteen rows of 16 characters, 256 in all. The arrow leaves columns 8 to 15 of the last five
    // rows empty, so the badge covers none of it.
    std::string pixels = "0..............."
                         "00.............."
                         "010............."
                         "0110............"
                         "01110..........."
                         "011110.........."
                         "0111110........."
                         "01111110........"
                         "011110.........."
                         "0100110........."
                         "00.0110........."
                         "....0110........"
                         "....0110........"
                         ".....00........."
                         "................"
                         "................";
    // Row 0 of the badge lands at 11 * 16 + 8 = 184 and row 4 at 248, ending exactly at 256. Eight
    // characters replace eight, so the length never changes; pszBadge must hold at least 40.
    for (int row = 0; row < 5; ++row)
        pixels.replace(static_cast<size_t>((11 + row) * 16 + 8), 8, pszBadge + row * 8, 8);
    return pixels;
}

}   // namespace

const std::string& DragMoveCursorPixels()
{
    static const std::string kDragMove = ArrowWithBadge("00000000"
                                                        "01111110"
                                                        "01111110"
                                                        "01111110"
                                                        "00000000");
    return kDragMove;
}

const std::string& DragCopyCursorPixels()
{
    static const std::string kDragCopy = ArrowWithBadge("00000000"
                                                        "01101110"
                                                        "00000000"
                                                        "01101110"
                                                        "00000000");
    return kDragCopy;
}
