/*
 * Turns the words of a script call into MIDI messages and sends them straight to the hardware
 * outputs. The port, channel and kind are evaluated first, and the kind then picks either a
 * system-exclusive block or a short message with one or two data values. The data words are
 * evaluated and checked before the first send, so an error in them means that this call sends
 * nothing.
 */
#include "script/ZelSendMidi.h"

#include <vector>

#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "script/ZelError.h"
#include "script/ZelEval.h"
#include "script/ZelInterpreter.h"

namespace {

constexpr int kSysxStart = 0xF0;
constexpr int kSysxEnd = 0xF7;
constexpr int kFirstData = 4;   // words before the data: keyword, port, channel, kind

// The hardware output devices port nPort names: all of them for -1, else the one port when the
// table has it.
std::vector<CMidiOutDev*> PortsOf(int nPort)
{
    std::vector<CMidiOutDev*> devices;
    const int nCount = GetHardwareOutPortCount();
    // For -1 the loop covers the whole table; otherwise it runs at most once, and a port at or
    // past the count gives an empty list. Empty table slots are skipped.
    for (int i = nPort < 0 ? 0 : nPort; i < nCount && (nPort < 0 || i == nPort); ++i) {
        if (CMidiOutDev* pDevice = GetHardwareOutPort(i))
            devices.push_back(pDevice);
    }
    return devices;
}

void RequireDataCount(int nWords, char** ppWords, int nData)
{
    if (nWords != kFirstData + nData)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
}

// The message bytes of a system-exclusive call. Framed: 0xF0 first and 0xF7 last, data bytes
// below 128, a 0xF0 first or 0xF7 last among the arguments taken as the frame's own.
std::vector<BYTE> SysxBytes(int nWords, char** ppWords, CZelScope& scope)
{
    const BOOL bRaw = CZelInterpreter::Get().GetSendMidiRaw();
    std::vector<BYTE> bytes;
    if (!bRaw)
        bytes.push_back(kSysxStart);
    for (int i = kFirstData; i < nWords; ++i) {
        const int nByte = EvalZelInt(ppWords[i], scope, 0, 255);
        // When framed, the arguments 0x43 and 0xF0 0x43 0xF7 both give F0 43 F7: the script's own
        // frame bytes are dropped here because the frame is added outside the loop. Any other byte
        // from 0x80 up is an error.
        if (!bRaw && nByte >= 0x80) {
            const bool bOwnStart = i == kFirstData && nByte == kSysxStart;
            const bool bOwnEnd = i == nWords - 1 && nByte == kSysxEnd;
            if (!bOwnStart && !bOwnEnd)
                ThrowZelError(kZelErrOutOfRange, ppWords[i]);
            continue;
        }
        bytes.push_back(static_cast<BYTE>(nByte));
    }
    if (!bRaw)
        bytes.push_back(kSysxEnd);
    return bytes;
}

} // namespace

CZelValue ZelSendMidi(int nWords, char** ppWords, CZelScope& scope)
{
    if (nWords < kFirstData)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    const int nPort = EvalZelInt(ppWords[1], scope, -1, 15);
    const int nChannel = EvalZelInt(ppWords[2], scope, -1, 15);
    // Only the low byte counts, so 0x190 is taken as 0x90.
    const int nKind = EvalZelInt(ppWords[3], scope) & 0xFF;
    const CZelValue sent{kZelInt, 1, nullptr};
    // The channel word has been range-checked by now but plays no part in a system-exclusive
    // message.
    if (nKind == 0 || nKind == kSysxStart) {
        const std::vector<BYTE> bytes = SysxBytes(nWords, ppWords, scope);
        for (CMidiOutDev* pDevice : PortsOf(nPort))
            pDevice->SendSysx(bytes.data(), static_cast<DWORD>(bytes.size()));
        return sent;
    }
    int nData1 = 0;
    int nData2 = 0;
    switch (nKind) {
    case 0x90:
    case 0xA0:
    case 0xB0:
        RequireDataCount(nWords, ppWords, 2);
        nData1 = EvalZelInt(ppWords[4], scope, 0, 127);
        nData2 = EvalZelInt(ppWords[5], scope, 0, 127);
        break;
    case 0xC0:
    case 0xD0:
        RequireDataCount(nWords, ppWords, 1);
        nData1 = EvalZelInt(ppWords[4], scope, 0, 127);
        break;
    case 0xE0: {
        RequireDataCount(nWords, ppWords, 1);
        // The wheel is shifted to 0..16383 and split into two 7-bit halves, low half first: 0
        // becomes 8192, sent as 0 and 64, and 8191 becomes 16383, sent as 127 and 127.
        const int nWheel = EvalZelInt(ppWords[4], scope, -8192, 8191) + 8192;
        nData1 = nWheel & 0x7F;
        nData2 = (nWheel >> 7) & 0x7F;
        break;
    }
    default:
        ThrowZelError(kZelErrOutOfRange, "Event.Kind");
    }
    const int nFirstChannel = nChannel < 0 ? 0 : nChannel;
    const int nLastChannel = nChannel < 0 ? 15 : nChannel;
    for (CMidiOutDev* pDevice : PortsOf(nPort)) {
        // Status goes in the low byte, then the data: note 60 at velocity 100 on channel 2 is
        // 0x643C92.
        for (int nChan = nFirstChannel; nChan <= nLastChannel; ++nChan)
            pDevice->SendShortMsg(static_cast<DWORD>(nKind | nChan) | static_cast<DWORD>(nData1) << 8 |
                                  static_cast<DWORD>(nData2) << 16);
    }
    return sent;
}
