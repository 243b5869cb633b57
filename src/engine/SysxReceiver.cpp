#include "engine/SysxReceiver.h"

#include <vector>

#include "engine/EngineThreads.h"
#include "engine/SysxBuffers.h"
#include "engine/TransportHooks.h"

namespace {

constexpr WORD kPieceSize = 256;   // the driver's receive buffer

// The message being joined: its bytes so far and the tick of its first piece.
struct CJoin
{
    std::vector<BYTE> bytes;
    LONG nTick = 0;
};

CJoin& Join()
{
    static CJoin join;
    return join;
}

void Deliver(CJoin& join, bool bRecord)
{
    const std::vector<BYTE>& b = join.bytes;
    const DWORD dwLength = static_cast<DWORD>(b.size());
    if (bRecord && dwLength >= 2 && b.front() == 0xF0 && b.back() == 0xF7)
        if (ITransportRecording* pRec = GetTransportRecording())
            pRec->RecordLongMsg(join.nTick, b.data(), dwLength);
    CMidiInputMonitor::NotifyLongMsg(b.data(), dwLength);
    join.bytes.clear();
}

}   // namespace

void ReceiveSysxInput(LONG nTick, bool bRecord)
{
    BYTE piece[kPieceSize];
    const DWORD dwLength = TakeReceivedSysx(piece, kPieceSize);
    if (dwLength == 0)
        return;
    CJoin& join = Join();
    // A new message while another was being joined: the earlier one was cut.
    if (piece[0] == 0xF0 && !join.bytes.empty())
        Deliver(join, bRecord);
    if (join.bytes.empty())
        join.nTick = nTick;
    join.bytes.insert(join.bytes.end(), piece, piece + dwLength);
    // A full piece without the end byte has more to come; anything else ends the message.
    if (piece[dwLength - 1] == 0xF7 || dwLength < kPieceSize)
        Deliver(join, bRecord);
}
