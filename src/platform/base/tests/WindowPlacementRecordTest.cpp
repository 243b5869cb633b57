#include <gtest/gtest.h>

#include <array>

#include "platform/base/WindowPlacementRecord.h"

namespace {

TEST(WindowPlacementBytes, AreWrittenFieldByFieldLittleEndian)
{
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

    std::array<BYTE, 44> wrongLength = expected;
    wrongLength[0] = 40;
    WINDOWPLACEMENT untouched;
    untouched.showCmd = 77;
    EXPECT_FALSE(WindowPlacementFromBytes(wrongLength.data(), wrongLength.size(), untouched));
    EXPECT_FALSE(WindowPlacementFromBytes(expected.data(), 43, untouched));
    EXPECT_EQ(77u, untouched.showCmd);
}

} // namespace
