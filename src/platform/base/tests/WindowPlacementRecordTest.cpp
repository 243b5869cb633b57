/*
 * Checks the byte form of a window placement record through WindowPlacementToBytes and
 * WindowPlacementFromBytes. The first test fixes the 44-byte layout and the refusal of a wrong
 * length, and the second fixes the limits on coordinates.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/base/WindowPlacementRecord.h"

namespace {

TEST(WindowPlacementBytes, AreWrittenFieldByFieldLittleEndian)
{
    // The length is never set here, yet the record must open with 44. The right edge 410 is
    // 0x019A, so it is stored as 0x9A, 0x01, 0, 0.
    WINDOWPLACEMENT placement;
    placement.flags = WPF_RESTORETOMAXIMIZED;
    placement.showCmd = 3;   // shown maximised
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {0x0102, 0x0304};
    placement.rcNormalPosition = {10, 20, 410, 0x10000};
    const std::array<BYTE, 44> expected = {
        44, 0, 0, 0,  2, 0, 0, 0,  3, 0, 0, 0,
        0xFF, 0xFF, 0xFF, 0xFF,  0xFF, 0xFF, 0xFF, 0xFF,
        0x02, 0x01, 0, 0,  0x04, 0x03, 0, 0,
        10, 0, 0, 0,  20, 0, 0, 0,  0x9A, 0x01, 0, 0,  0, 0, 1, 0,
    };
    EXPECT_EQ(expected, WindowPlacementToBytes(placement));

    WINDOWPLACEMENT read;
    ASSERT_TRUE(WindowPlacementFromBytes(expected.data(), expected.size(), read));
    EXPECT_EQ(expected, WindowPlacementToBytes(read));

    // The buffer still has 44 bytes, but its length field now says 40, so the field itself must be
    // checked.
    std::array<BYTE, 44> wrongLength = expected;
    wrongLength[0] = 40;
    // 77 is a marker: both refusals must leave the caller's placement as it was.
    WINDOWPLACEMENT untouched;
    untouched.showCmd = 77;
    EXPECT_FALSE(WindowPlacementFromBytes(wrongLength.data(), wrongLength.size(), untouched));
    EXPECT_FALSE(WindowPlacementFromBytes(expected.data(), 43, untouched));
    EXPECT_EQ(77u, untouched.showCmd);
}

// A damaged record can hold any coordinate; one no screen reaches is refused rather than moved
// about with overflowing arithmetic. The far corners of real desktops still read.
TEST(WindowPlacementBytes, CoordinatesBeyondAnyScreenAreRefused)
{
    // The limit itself is still accepted on either side, and one step past it is refused.
    const struct {
        RECT rc;
        bool bRead;
    } cases[] = {
        {{-32000, -32000, -31840, -31970}, true},   // a minimised window's stored spot
        {{-kMaxPlacementCoordinate, 0, kMaxPlacementCoordinate, 10}, true},
        {{INT32_MIN, 0, 100, 100}, false},
        {{0, 0, INT32_MAX, 100}, false},
        {{0, -kMaxPlacementCoordinate - 1, 100, 100}, false},
    };
    for (const auto& c : cases) {
        WINDOWPLACEMENT placement;
        placement.rcNormalPosition = c.rc;
        const auto bytes = WindowPlacementToBytes(placement);
        WINDOWPLACEMENT read;
        EXPECT_EQ(c.bRead, WindowPlacementFromBytes(bytes.data(), bytes.size(), read))
            << c.rc.left << "," << c.rc.top << "," << c.rc.right << "," << c.rc.bottom;
    }
    // The minimised position is held to a limit as well, not just the rectangle.
    WINDOWPLACEMENT hostileMinimum;
    hostileMinimum.ptMinPosition = {0, INT32_MIN};
    const auto bytes = WindowPlacementToBytes(hostileMinimum);
    WINDOWPLACEMENT read;
    EXPECT_FALSE(WindowPlacementFromBytes(bytes.data(), bytes.size(), read));
}

} // namespace
