#pragma once
// The parameter message of the supported hardware device's own system-exclusive protocol: a
// 24-bit address and an 8-bit value with the device's checksum, 12 bytes from F0 to F7.
// Thread: plain data.
#include "platform/base/Types.h"

struct CDeviceParamMessage
{
    int nAddress = 0;          // only the low 24 bits go into the message
    int nValue = 0;            // only the low 8 bits go into the message
    int nReserved[2] = {};
    BYTE message[16] = {};     // the first nLength bytes are the message
    int nLength = 0;
};

// The record for (nAddress, nValue), its message built and nLength 12.
CDeviceParamMessage BuildDeviceParamMessage(int nAddress, int nValue);
