/*
 * Checks that BuildDeviceParamMessage turns an address and a value into a 12-byte system exclusive
 * message and a filled record, case by case from a table of expected bytes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/DeviceParamMessage.h"

namespace {

struct CDeviceParamCase
{
    int nAddress;
    int nValue;
    std::vector<BYTE> bytes;
};

} // namespace

TEST(DeviceParamMessage, CarriesAddressValueAndChecksum)
{
    const CDeviceParamCase cases[] = {
        {0x320004, 1, {0xF0, 0x41, 0x10, 0x00, 0x21, 0x12, 0x32, 0x00, 0x04, 0x01, 0x49, 0xF7}},
        {0x000000, 0, {0xF0, 0x41, 0x10, 0x00, 0x21, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}},
        {0x000000, 2, {0xF0, 0x41, 0x10, 0x00, 0x21, 0x12, 0x00, 0x00, 0x00, 0x02, 0x7E, 0xF7}},
        {0x200247, 1, {0xF0, 0x41, 0x10, 0x00, 0x21, 0x12, 0x20, 0x02, 0x47, 0x01, 0x16, 0xF7}},
        {0x320231, 1, {0xF0, 0x41, 0x10, 0x00, 0x21, 0x12, 0x32, 0x02, 0x31, 0x01, 0x1A, 0xF7}},
        // Only the low 24 bits of the address and the low 8 of the value go out.
        {0x7F302003, 0x17F, {0xF0, 0x41, 0x10, 0x00, 0x21, 0x12, 0x30, 0x20, 0x03, 0x7F, 0x2E, 0xF7}},
    };
    for (const CDeviceParamCase& c : cases) {
        SCOPED_TRACE(c.nAddress);
        const CDeviceParamMessage record = BuildDeviceParamMessage(c.nAddress, c.nValue);
        EXPECT_EQ(12, record.nLength);
        // The record keeps the numbers as given, not cut down: 0x7F302003 stays whole here while
        // the message carries 30 20 03.
        EXPECT_EQ(c.nAddress, record.nAddress);
        EXPECT_EQ(c.nValue, record.nValue);
        EXPECT_EQ(0, record.nReserved[0]);
        EXPECT_EQ(0, record.nReserved[1]);
        EXPECT_EQ(c.bytes, std::vector<BYTE>(record.message, record.message + record.nLength));
        // Address, value and checksum bytes must add up to a multiple of 128: 0x32 + 0x04 + 0x01
        // is 0x37, and 0x49 makes it 0x80.
        int nSum = 0;
        for (int i = 6; i <= 10; ++i)
            nSum += record.message[i];
        EXPECT_EQ(0, nSum % 128);
    }
}
