/*
 * Feeds MIDI from two sources into one LV2 instrument and renders it block by block. Live messages
 * collect in m_pending; track windows become m_timed, sorted by song time. Process moves the first
 * and the due part of the second into one block list for m_runner. NotifyStart must precede a
 * playback's windows, since it sets the origin that Process measures from, and NotifyLoop must
 * precede the windows of the next pass.
 */
#include "plugins/Lv2SoftSynth.h"

#include <algorithm>
#include <cmath>

#include "engine/MidiDataQueue.h"
#include "engine/MidiEventQueue.h"
#include "model/TrackProps.h"
#include "platform/base/MidiBytes.h"
#include "plugins/Lv2MidiEffect.h"

namespace {

// A track's flags that silence it.
constexpr BYTE kMuteFlags = CTrackProps::kMute | CTrackProps::kSoloMuted | CTrackProps::kScrubMuted;

// The bytes of a short message as a data queue holds it (status in the low byte).
std::vector<BYTE> ShortMessage(DWORD dwMsg)
{
    // Masking with 0xE0 makes 0xC0 and 0xD0 (program change, channel pressure) match alike and
    // give 2 bytes; 0xF0 and up give 1, the rest 3. So 0x00403C90 becomes 90 3C 40.
    const BYTE bStatus = static_cast<BYTE>(dwMsg);
    const int nLength = (bStatus & 0xE0) == kMidiProgram ? 2 : bStatus >= kMidiSystem ? 1 : 3;
    std::vector<BYTE> bytes = {bStatus, static_cast<BYTE>(dwMsg >> 8), static_cast<BYTE>(dwMsg >> 16)};
    bytes.resize(static_cast<size_t>(nLength));
    return bytes;
}

} // namespace

HRESULT CLv2SoftSynth::AttachContext(IUnknown* pContext)
{
    void* pv = nullptr;
    IPlxTempoMap* pTempo = nullptr;
    if (pContext && SUCCEEDED(pContext->QueryInterface(IID_IPlxTempoMap, &pv)))
        pTempo = static_cast<IPlxTempoMap*>(pv);
    const std::lock_guard<std::mutex> lock(m_lock);
    m_pContext = pContext;
    if (pContext)
        pContext->Release();   // the caller's added reference is the one kept
    m_pTempo = pTempo;
    if (pTempo)
        pTempo->Release();
    return S_OK;
}

HRESULT CLv2SoftSynth::DetachContext()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_pTempo = nullptr;
    m_pContext = nullptr;
    return S_OK;
}

HRESULT CLv2SoftSynth::TakeLive(LONG, IPlxDataQueue* pQueue)
{
    if (!pQueue)
        return E_POINTER;
    // The queue is copied out before m_lock is taken, which keeps Process from waiting on it.
    // Track states do not apply to live messages.
    int nCount = 0;
    pQueue->GetCount(&nCount);
    std::vector<std::vector<BYTE>> messages;
    for (int i = 0; i < nCount; ++i) {
        MidiDataItem item{};
        if (SUCCEEDED(pQueue->GetAt(i, &item)))
            messages.push_back(ShortMessage(item.dwMsg));
    }
    const std::lock_guard<std::mutex> lock(m_lock);
    m_pending.insert(m_pending.end(), messages.begin(), messages.end());
    return S_OK;
}

HRESULT CLv2SoftSynth::GetBanks(int** ppBanks, int* pnCount)
{
    // An empty bank list is a success, whereas NoNames answers with E_FAIL.
    if (!ppBanks || !pnCount)
        return E_POINTER;
    *ppBanks = nullptr;
    *pnCount = 0;
    return S_OK;
}

HRESULT CLv2SoftSynth::NoNames(IPlxSynthNameList** ppNames)
{
    if (!ppNames)
        return E_POINTER;
    *ppNames = nullptr;
    return E_FAIL;
}

double CLv2SoftSynth::TickToMsLocked(LONG lTick)
{
    return m_pTempo ? static_cast<double>(m_pTempo->TicksToMilliseconds(lTick)) : 0.0;
}

HRESULT CLv2SoftSynth::NotifyStart(LONG lTick)
{
    // m_pending is left alone, so the all-notes-off messages of an earlier stop still go out.
    const std::lock_guard<std::mutex> lock(m_lock);
    m_bPlaying = true;
    m_timed.clear();
    m_dLoopShiftMs = 0;
    m_dStartMs = TickToMsLocked(lTick);
    m_llPlayed = 0;
    return S_OK;
}

HRESULT CLv2SoftSynth::NotifyLoop(LONG lLoopStart, LONG lLoopEnd)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    // The shift grows by one loop length per pass. For a loop from 1000 to 3000 ms it is 4000
    // after the second return, so an event at 1500 ms is then stored at 5500 ms. Messages already
    // in m_timed keep their times.
    m_dLoopShiftMs += TickToMsLocked(lLoopEnd) - TickToMsLocked(lLoopStart);
    return S_OK;
}

HRESULT CLv2SoftSynth::NotifyStop(LONG)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_bPlaying = false;
    m_timed.clear();
    // These go to m_pending because Process reads m_timed only while m_bPlaying is set.
    for (BYTE bChannel = 0; bChannel < 16; ++bChannel)
        m_pending.push_back({static_cast<BYTE>(kMidiController | bChannel), 123, 0});   // all notes off
    return S_OK;
}

void CLv2SoftSynth::AddTrackMessageLocked(CTrackState& state, double dMs, std::vector<BYTE> bytes)
{
    // A muted track returns before the pending flags are cleared, so a volume or pan set meanwhile
    // goes out with its first channel message after unmuting.
    if ((state.bFlags & kMuteFlags) || bytes.empty())
        return;
    const BYTE bStatus = bytes[0];
    const int nKind = MidiKindOf(bStatus);
    if (nKind == kMidiNoteOff || nKind == kMidiNoteOn || nKind == kMidiKeyAftertouch) {
        bytes[1] = static_cast<BYTE>(TransposeKey(bytes[1] & 0x7F, state.nKeyOffset));
        // A note-on of velocity 0 means note-off and stays 0. Others are kept at 1 or more, so a
        // negative offset cannot turn a note into a note-off: 10 with offset -20 gives 1.
        if (nKind == kMidiNoteOn && bytes[2] > 0)
            bytes[2] = static_cast<BYTE>(std::clamp(bytes[2] + state.nVelocityOffset, 1, 127));
    }
    // As in the time order: the new message goes after every message of its time.
    auto insert = [&](std::vector<BYTE> message) {
        const auto at = std::upper_bound(m_timed.begin(), m_timed.end(), dMs,
                                         [](double d, const CTimedMessage& m) { return d < m.dMs; });
        m_timed.insert(at, {dMs, std::move(message)});
    };
    // The inserts share one dMs, so the order of the calls is the order of sounding: volume, pan,
    // then the message. A system message has no channel and leaves both flags pending.
    if (bStatus < kMidiSystem) {
        const BYTE bChannel = static_cast<BYTE>(MidiChannelOf(bStatus));
        if (state.bVolumePending)
            insert({static_cast<BYTE>(kMidiController | bChannel), 7, static_cast<BYTE>(state.nVolume)});
        if (state.bPanPending)
            insert({static_cast<BYTE>(kMidiController | bChannel), 10, static_cast<BYTE>(state.nPan)});
        state.bVolumePending = state.bPanPending = false;
    }
    insert(std::move(bytes));
}

HRESULT CLv2SoftSynth::TakeWindow(LONG, LONG, int nTrack, CMidiEventQueue* pQueue)
{
    if (!pQueue)
        return E_POINTER;
    IPlxBufferFactory* pFactory = nullptr;
    pQueue->GetBufferFactory(&pFactory);
    const std::lock_guard<std::mutex> lock(m_lock);
    HRESULT hr = S_FALSE;
    if (m_bPlaying) {
        CTrackState& state = m_tracks[nTrack];
        std::vector<CLv2MidiEffect::Message> messages;
        for (int i = 0; i < pQueue->GetCount(); ++i) {
            PlxEventRecord record{};
            messages.clear();
            if (FAILED(pQueue->GetAt(i, &record)) || !PlxRecordToMidi(record, pFactory, messages))
                continue;
            // Each message's tick is converted on its own, so tempo changes within a window count.
            for (CLv2MidiEffect::Message& message : messages)
                AddTrackMessageLocked(state, TickToMsLocked(message.lTick) + m_dLoopShiftMs, std::move(message.bytes));
        }
        hr = S_OK;
    }
    if (pFactory)
        pFactory->Release();
    return hr;
}

HRESULT CLv2SoftSynth::SetTrackState(const SoftSynthTrackState* pState)
{
    if (!pState)
        return E_POINTER;
    const std::lock_guard<std::mutex> lock(m_lock);
    CTrackState& state = m_tracks[static_cast<int>(pState->dwTrack)];
    const int nSigned = static_cast<signed char>(pState->bValue1);
    switch (pState->dwKind) {
    // bValue2 holds the bits to clear, bValue1 the bits to set: flags 0x05 with 0x04 and 0x02
    // become 0x03.
    case 1: state.bFlags = static_cast<BYTE>((state.bFlags & ~pState->bValue2) | pState->bValue1); break;
    case 2:
        // nPan starts at -1, so the first value counts as a change. The flag then stays up until
        // AddTrackMessageLocked sends the controller, even if the same value comes again.
        state.bPanPending = state.bPanPending || pState->bValue1 != state.nPan;
        state.nPan = pState->bValue1 & 0x7F;
        break;
    case 3: state.nVelocityOffset = nSigned; break;
    case 4:
        state.bVolumePending = state.bVolumePending || pState->bValue1 != state.nVolume;
        state.nVolume = pState->bValue1 & 0x7F;
        break;
    case 5: state.nKeyOffset = nSigned; break;
    default: return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT CLv2SoftSynth::Process(float* pStereo, int nFrames, int nRate)
{
    if (nRate <= 0)
        return E_INVALIDARG;
    const std::lock_guard<std::mutex> lock(m_lock);
    std::vector<CLv2BlockMessage> block;
    for (std::vector<BYTE>& bytes : m_pending)
        block.push_back({0, std::move(bytes)});
    m_pending.clear();
    if (m_bPlaying) {
        // Frames are counted from the start, so blocks add no rounding of their own.
        size_t nDue = 0;
        for (; nDue < m_timed.size(); ++nDue) {
            // At 48000 Hz, with a start at 1000 ms and 23808 frames played, a message at 1500 ms
            // lands on 24000 - 23808 = frame 192. A late one comes out negative and is moved to 0
            // below. As m_timed is sorted, the first message at or past nFrames ends the search.
            const long long llFrame = std::llround((m_timed[nDue].dMs - m_dStartMs) * nRate / 1000.0) - m_llPlayed;
            if (llFrame >= nFrames)
                break;
            block.push_back({static_cast<int>(std::max(0LL, llFrame)), std::move(m_timed[nDue].bytes)});
        }
        m_timed.erase(m_timed.begin(), m_timed.begin() + static_cast<std::ptrdiff_t>(nDue));
        m_llPlayed += nFrames;
    }
    return m_runner.Process(pStereo, nFrames, nRate, block);
}

HRESULT CLv2SoftSynth::Reset()
{
    {
        // Only live messages go; m_timed and the play position stay. The inner scope frees m_lock
        // before the base class resets.
        const std::lock_guard<std::mutex> lock(m_lock);
        m_pending.clear();
    }
    return CLv2RunnerObject::Reset();
}
