/*
 * Lays out the message as six header bytes, three address bytes with the highest first, the value,
 * a checksum and the closing F7.
 */
#include "engine/DeviceParamMessage.h"

CDeviceParamMessage BuildDeviceParamMessage(int nAddress, int nValue)
{
    CDeviceParamMessage record;
    record.nAddress = nAddress;
    record.nValue = nValue;
    const BYTE payload[4] = {static_cast<BYTE>(nAddress >> 16), static_cast<BYTE>(nAddress >> 8),
                             static_cast<BYTE>(nAddress), static_cast<BYTE>(nValue)};
    const BYTE header[6] = {0xF0, 0x41, 0x10, 0x00, 0x21, 0x12};
    // Only address and value are summed, not the header: address 0x010203 with value 4 gives 10,
    // so the checksum is 118 (0x76).
    int nSum = 0;
    for (int i = 0; i < 6; ++i)
        record.message[i] = header[i];
    for (int i = 0; i < 4; ++i) {
        record.message[6 + i] = payload[i];
        nSum += payload[i];
    }
    // The checksum brings the sum of address, value and checksum to a multiple of 128.
    record.message[10] = static_cast<BYTE>((0 - nSum) & 0x7F);
    record.message[11] = 0xF7;
    record.nLength = 12;
    return record;
}
