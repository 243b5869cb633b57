// The driver's input: messages from the back ends stamped and put in the input ring, MIDI
// clock and time code followed, thru echoed, and system exclusive buffered both ways.
#include "platform/seqdriver/SeqCore.h"

#include <algorithm>
#include <cstring>

#include "platform/base/MidiBytes.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqCoreParts.h"

namespace
{
// System exclusive longer than this is handed on in pieces: a 600-byte message arrives as 256, 256
// and 88 bytes, and only the first piece begins with 0xF0.
constexpr std::size_t kSysxPiece = 256;
}

// ---- input -------------------------------------------------------------------------------

void CSeqCore::OnMidiInput(CMidiBackend* pBackend, int nInput, const BYTE* pData,
                           std::size_t nLength, LONGLONG llTime)
{
    // Bytes are parsed one at a time and the parser state lives in the device record, so a message
    // split between two calls still comes out whole.
    std::lock_guard lock(m_mutex);
    int nDevice = -1;
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        if (m_inputs[i].pBackend == pBackend && m_inputs[i].nIndex == nInput)
            nDevice = static_cast<int>(i);
    if (nDevice < 0 || !m_inputs[nDevice].bStarted)
        return;
    // On a stepped clock, whatever falls due up to the arrival time is played before the input is
    // handled, so the thru output follows it in order.
    if (m_clock.IsStepped()) {
        ServiceLocked(llTime);
        m_clock.Set(llTime);
    }
    NoteActivityLocked(1);
    CDevice& dev = m_inputs[nDevice];
    for (std::size_t i = 0; i < nLength; ++i) {
        const BYTE b = pData[i];
        if (b >= 0xF8) {
            ShortInputLocked(nDevice, &b, 1, llTime);   // real-time bytes may come anywhere
            continue;
        }
        if (b == 0xF0) {
            // A new 0xF0 inside an unfinished message: what has gathered is handed on first,
            // because the assign below overwrites it.
            if (dev.bInSysx)
                SysxInputLocked(nDevice, llTime);
            dev.bInSysx = true;
            dev.sysx.assign(1, b);
            continue;
        }
        if (dev.bInSysx) {
            if (b < 0x80 || b == 0xF7) {
                dev.sysx.push_back(b);
                if (b == 0xF7)
                    dev.bInSysx = false;
                // After a full piece without 0xF7, bInSysx stays set, so the bytes that follow
                // start the next piece.
                if (b == 0xF7 || dev.sysx.size() == kSysxPiece)
                    SysxInputLocked(nDevice, llTime);
                continue;
            }
            dev.bInSysx = false;   // cut short by another status byte
            SysxInputLocked(nDevice, llTime);
        }
        // A status byte discards any incomplete message before it. A channel status is kept as
        // running status; a system common one (0xF1 to 0xF7) cancels it.
        if (b >= 0x80) {
            dev.pending.assign(1, b);
            dev.bRunning = b < 0xF0 ? b : 0;
        } else if (dev.pending.empty()) {
            // Running status: after 90 3C 40, the bytes 3E 40 become a second note-on 90 3E 40.
            // Data with no status to belong to is dropped.
            if (!dev.bRunning)
                continue;
            dev.pending.assign({dev.bRunning, b});
        } else {
            dev.pending.push_back(b);
        }
        // Complete once the status has its data bytes: 3 bytes for 0x90, 2 for 0xC0, 1 for 0xF6.
        if (static_cast<int>(dev.pending.size()) == 1 + DataLength(dev.pending[0])) {
            const std::vector<BYTE> msg = std::move(dev.pending);
            dev.pending.clear();
            ShortInputLocked(nDevice, msg.data(), msg.size(), llTime);
        }
    }
}

// Song tick to stamp on an input event. While the clock stands still this is the locate tick. A
// time before the anchor counts as the anchor, and a time past a loop end whose wrap has not been
// serviced yet gives the last tick inside the loop.
LONG CSeqCore::RingTickLocked(LONGLONG llTime) const
{
    if (!ClockRunningLocked())
        return m_nLocateTick;
    LONG nTick = TimeToTick(std::max(llTime, m_llAnchorTime));
    if (m_bLoop && nTick >= m_nLoopEnd)
        nTick = m_nLoopEnd - 1;
    return nTick;
}

// Takes one complete message of 1 to 3 bytes. System messages steer the clock and go no further;
// channel messages are echoed to the thru output, noted for GetLastNote, and pushed into the ring
// if the record filter lets them through.
void CSeqCore::ShortInputLocked(int nInput, const BYTE* pMsg, std::size_t nLength,
                                LONGLONG llTime)
{
    (void)nInput;
    const BYTE status = pMsg[0];
    if (status >= 0xF0) {
        if (m_nClockMode == SEQ_CLOCK_MIDI && m_bRunning) {
            switch (status) {
            case 0xF8:
                // Clocks count only after a start or continue. The gap between two of them gives
                // the tempo: 20833 microseconds / 40 ticks = 520.8 per tick, which is 120 beats a
                // minute at 960 ticks to the quarter. The pulse is called from here because
                // NextDueLocked offers none in this mode.
                if (m_bLocked) {
                    if (m_llLastClockIn >= 0 && llTime > m_llLastClockIn)
                        m_dExternalUsPerTick =
                            static_cast<double>(llTime - m_llLastClockIn) / kTicksPerClock;
                    AnchorLocked(m_nAnchorTick + kTicksPerClock, llTime);
                    m_llLastClockIn = llTime;
                    PulseLocked(llTime);
                }
                break;
            case 0xFA:
                // Start is a continue from position 0, hence the fall-through.
                m_nSyncPosition = 0;
                [[fallthrough]];
            case 0xFB:
                m_bLocked = true;
                m_bMasterStopped = false;
                // Forgetting the last clock keeps the pause before the start from being measured
                // as a tempo.
                m_llLastClockIn = -1;
                // The first clock after a start marks the position itself.
                AnchorLocked(m_nSyncPosition - kTicksPerClock, llTime);
                break;
            case 0xFC:
                m_bMasterStopped = true;
                m_bLocked = false;
                break;
            case 0xF2:
                // The song position is 14 bits, low seven first, counted in sixteenth notes: F2 10
                // 00 is 16 * 240 = tick 3840 at 960 to the quarter. It takes effect at the next
                // continue.
                if (nLength == 3)
                    m_nSyncPosition = (pMsg[1] | pMsg[2] << 7) * (m_nTicksPerQuarter / 4);
                break;
            default: break;
            }
        } else if (m_nClockMode == SEQ_CLOCK_SMPTE && status == 0xF1 && nLength == 2) {
            // The high nibble numbers the piece and the low nibble carries its value. A data byte
            // is below 0x80, so the number stays within 0..7.
            const int nPiece = pMsg[1] >> 4;
            m_mtcPieces[nPiece] = pMsg[1] & 0x0F;
            m_nQuarterFrames += 1;
            if (nPiece == 7) {
                const LONG fps = m_smpte.nFramesPerSecond;
                // Piece 7 holds the top bit of the hour in its lowest bit; the rate bits above it
                // are masked off. 01:02:03:04 at 30 frames gives 3723 * 30 + 4 + 2 = 111696.
                const LONG h = (m_mtcPieces[6] | (m_mtcPieces[7] & 0x01) << 4);
                const LONG m = m_mtcPieces[4] | m_mtcPieces[5] << 4;
                const LONG s = m_mtcPieces[2] | m_mtcPieces[3] << 4;
                const LONG f = m_mtcPieces[0] | m_mtcPieces[1] << 4;
                // A full cycle of eight takes two frames: the time it names is two frames ago.
                MtcPositionLocked(((h * 60 + m) * 60 + s) * fps + f + 2, llTime);
            }
        }
        return;
    }
    // MIDI thru.
    if (m_thru.nMode != 0 && m_thru.nDevice >= 0) {
        // Padded to three bytes so that the key and velocity can be changed below; the send still
        // uses the incoming length.
        BYTE out[3] = {status, nLength > 1 ? pMsg[1] : BYTE(0), nLength > 2 ? pMsg[2] : BYTE(0)};
        if (m_thru.nChannel >= 0 && m_thru.nChannel <= 15)
            out[0] = static_cast<BYTE>(MidiKindOf(status) | m_thru.nChannel);
        const int kind = MidiKindOf(status);
        // Note-offs and key aftertouch are transposed like note-ons, otherwise the echoed note
        // would never be released. Velocity is held at 1 or more because a note-on with velocity 0
        // means note-off: 10 with an offset of -20 goes out as 1.
        if (kind == kMidiNoteOff || kind == kMidiNoteOn || kind == kMidiKeyAftertouch) {
            out[1] = static_cast<BYTE>(TransposeKey(out[1] & 0x7F, m_thru.nKeyOffset));
            if (kind == kMidiNoteOn && out[2] > 0)
                out[2] = static_cast<BYTE>(std::clamp(out[2] + m_thru.nVelocityOffset, 1, 127));
        }
        SendLocked(m_thru.nDevice, out, nLength, llTime);
    }
    if (MidiKindOf(status) == kMidiNoteOn && nLength == 3 && pMsg[2] > 0) {
        m_bLastNote = true;
        m_nLastNote = pMsg[1];
    }
    // Event bits run from note-off (0x8n, bit 0) to pitch bend (0xEn, bit 6). The event bit and
    // the channel bit must both be set.
    const int nKindBit = (status >> 4) - 8;
    if (!(m_dwRecordEvents & (1u << nKindBit)) || !(m_dwRecordChannels & (1u << MidiChannelOf(status))))
        return;
    // Packed with the status lowest: 90 3C 40 becomes 0x00403C90. The top byte stays 0, where
    // other ring entries carry their type.
    DWORD dwMessage = status;
    if (nLength > 1)
        dwMessage |= static_cast<DWORD>(pMsg[1]) << 8;
    if (nLength > 2)
        dwMessage |= static_cast<DWORD>(pMsg[2]) << 16;
    PushRingLocked(static_cast<DWORD>(RingTickLocked(llTime)), dwMessage);
}

void CSeqCore::SysxInputLocked(int nInput, LONGLONG llTime)
{
    CDevice& dev = m_inputs[nInput];
    std::vector<BYTE> piece = std::move(dev.sysx);
    dev.sysx.clear();
    // Empty when a message is cut off just after a full piece was handed on.
    if (piece.empty())
        return;
    // A full-frame time code message sets the position at once and is neither echoed nor queued.
    // The mask takes the rate bits off the hour, and no two frames are added as they are for
    // quarter frames.
    if (m_nClockMode == SEQ_CLOCK_SMPTE && piece.size() == 10 && piece[1] == 0x7F &&
        piece[3] == 0x01 && piece[4] == 0x01) {
        const LONG fps = m_smpte.nFramesPerSecond;
        MtcPositionLocked((((piece[5] & 0x1F) * 60 + piece[6]) * 60 + piece[7]) * fps + piece[8],
                          llTime);
        return;
    }
    for (std::size_t i = 0; i < m_outputs.size(); ++i)
        if (m_bSysxEcho && m_outputs[i].bOpen && m_outputs[i].nSysxBuffers > 0)
            SendLocked(static_cast<int>(i), piece.data(), piece.size(), llTime);
    if (!m_bSysxReceive || dev.nSysxBuffers <= 0)
        return;
    // The buffer count of an input is a limit on its pieces waiting in the queue; GetSysxMessage
    // makes room again.
    int nWaiting = 0;
    for (const CSysxPiece& p : m_sysxPieces)
        nWaiting += p.nDevice == nInput;
    if (nWaiting >= dev.nSysxBuffers)
        return;   // every buffer of this input is full: the piece is lost
    m_sysxPieces.push_back({nInput, std::move(piece)});
    // The ring entry carries only the time and the type. The bytes wait in m_sysxPieces.
    PushRingLocked(static_cast<DWORD>(RingTickLocked(llTime)), kRingSysx << 28);
}

// One slot always stays free, since equal read and write indexes mean an empty ring. The entry is
// filled in before the write index moves past it; in the other order the engine could read a
// half-written one.
void CSeqCore::PushRingLocked(DWORD dwTime, DWORD dwMessage)
{
    InputRing* pRing = m_pRing.get();
    const WORD wWrite = SharedLoad<WORD>(pRing, kRingWriteOffset);
    const WORD wNext = static_cast<WORD>((wWrite + 1) % kInputRingEntries);
    if (wNext == SharedLoad<WORD>(pRing, kRingReadOffset))
        return;   // full: the engine has fallen behind
    pRing->entries[wWrite] = {dwTime, dwMessage};
    SharedStore<WORD>(pRing, kRingWriteOffset, wNext);
    if (m_hInput)
        SetEvent(m_hInput);
}

DWORD CSeqCore::SetRecordFilter(DWORD dwEvents, DWORD dwChannels)
{
    std::lock_guard lock(m_mutex);
    m_dwRecordEvents = dwEvents;
    m_dwRecordChannels = dwChannels;
    return 1;
}

DWORD CSeqCore::SetThru(LONG nMode, DWORD hEcho, LONG nChannel, LONG nKeyOffset,
                        LONG nVelocityOffset, DWORD, LONG)
{
    std::lock_guard lock(m_mutex);
    m_thru.nMode = nMode;
    // A zero or unknown handle leaves the device negative, which turns thru off whatever the mode.
    m_thru.nDevice = hEcho ? OutputFromHandle(hEcho) : -1;
    m_thru.nChannel = nChannel;
    m_thru.nKeyOffset = nKeyOffset;
    m_thru.nVelocityOffset = nVelocityOffset;
    return 1;
}

CSeqThruSettings CSeqCore::GetThru() const
{
    std::lock_guard lock(m_mutex);
    return m_thru;
}

// Reports a note once: the call clears it. A null pointer just discards it.
DWORD CSeqCore::GetLastNote(LONG* pnKey)
{
    std::lock_guard lock(m_mutex);
    if (!pnKey || !m_bLastNote) {
        m_bLastNote = false;
        return 0;
    }
    *pnKey = m_nLastNote;
    m_bLastNote = false;
    return 1;
}

// ---- system exclusive --------------------------------------------------------------------

DWORD CSeqCore::AllocSysxRecvBuffers(LONG nCount)
{
    std::lock_guard lock(m_mutex);
    if (nCount <= 0)
        return 0;
    m_bSysxReceive = true;
    m_nSysxCapacity = nCount;
    return 1;
}

DWORD CSeqCore::AddSysxRecvBuffers(LONG nPerPort, DWORD dwDeviceIndex, LONG)
{
    std::lock_guard lock(m_mutex);
    if (!m_bSysxReceive || dwDeviceIndex >= m_inputs.size() || nPerPort <= 0)
        return 0;
    // Replaces the count rather than adding to it: 8 followed by 4 leaves 4.
    m_inputs[dwDeviceIndex].nSysxBuffers = nPerPort;
    return 1;
}

DWORD CSeqCore::RemoveSysxRecvBuffers(DWORD dwDeviceIndex)
{
    std::lock_guard lock(m_mutex);
    if (dwDeviceIndex >= m_inputs.size())
        return 0;
    m_inputs[dwDeviceIndex].nSysxBuffers = 0;
    // Ring entries already pushed for these pieces are not taken back, so a later GetSysxMessage
    // may find the queue empty and return 0.
    std::erase_if(m_sysxPieces, [&](const CSysxPiece& p) {
        return p.nDevice == static_cast<int>(dwDeviceIndex);
    });
    return 1;
}

DWORD CSeqCore::FreeSysxRecvBuffers()
{
    std::lock_guard lock(m_mutex);
    m_bSysxReceive = false;
    m_nSysxCapacity = 0;
    m_sysxPieces.clear();
    for (CDevice& dev : m_inputs)
        dev.nSysxBuffers = 0;
    return 1;
}

// Hands out the oldest piece, whichever input it came from. The piece leaves the queue even when
// wSize cuts it short, so the rest is lost; 256 bytes hold any piece.
DWORD CSeqCore::GetSysxMessage(BYTE* pBuffer, WORD wSize, LONG)
{
    std::lock_guard lock(m_mutex);
    if (m_sysxPieces.empty() || !pBuffer)
        return 0;
    CSysxPiece piece = std::move(m_sysxPieces.front());
    m_sysxPieces.pop_front();
    const std::size_t n = std::min<std::size_t>(piece.bytes.size(), wSize);
    std::memcpy(pBuffer, piece.bytes.data(), n);
    return static_cast<DWORD>(n);
}

DWORD CSeqCore::AllocSysxEchoBuffers(LONG nOutputs, LONG nPerPort)
{
    std::lock_guard lock(m_mutex);
    if (nOutputs <= 0 || nPerPort <= 0)
        return 0;
    // This is only the master switch; an output takes part in the echo once AddSysxEchoBuffers
    // gives it a count above zero.
    m_bSysxEcho = true;
    return 1;
}

LONG CSeqCore::AddSysxEchoBuffers(LONG nPerPort, DWORD hDevice, LONG)
{
    std::lock_guard lock(m_mutex);
    const int n = OutputFromHandle(hDevice);
    if (!m_bSysxEcho || n < 0 || nPerPort <= 0)
        return 0;
    m_outputs[n].nSysxBuffers = nPerPort;
    return nPerPort;
}

DWORD CSeqCore::FreeSysxEchoBuffers()
{
    std::lock_guard lock(m_mutex);
    m_bSysxEcho = false;
    for (CDevice& dev : m_outputs)
        dev.nSysxBuffers = 0;
    return 1;
}

// Calls the back end directly instead of through SendLocked because the caller needs its result.
// The due time equals the present, so nothing is delayed.
DWORD CSeqCore::SendSysx(DWORD hDevice, const BYTE* pData, DWORD dwLength)
{
    std::lock_guard lock(m_mutex);
    const int n = OutputFromHandle(hDevice);
    if (n < 0)
        return SEQ_ERR_BADHANDLE;
    if (!pData || dwLength == 0)
        return SEQ_OK;
    CDevice& dev = m_outputs[n];
    if (!dev.pBackend->Send(dev.nIndex, pData, dwLength, NowLocked(), NowLocked()))
        return SEQ_ERR_ERROR;
    NoteActivityLocked(2);
    return SEQ_OK;
}
