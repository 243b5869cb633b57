// Keeps the device told of the project's loop, punch, transport and track states.
#include "automation/Z9Device.h"
#include "automation/Z9DeviceHost.h"
#include "automation/Z9DeviceState.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/Track.h"
#include "model/TrackProps.h"

namespace {

// Slots of the state record.
constexpr int kZ9SlotLoop = 0;
constexpr int kZ9SlotAutoPunch = 1;
constexpr int kZ9SlotPlaying = 3;
constexpr int kZ9SlotTransport = 4;
// Slots 5 to 12 hold the copies and 13 to 36 the tracks, which fills kStateSize, 37. The two
// ranges must stay adjacent, because SyncDeviceState sends them as one run of 32 codes.
constexpr int kZ9SlotFirstRow = 5;      // 8 codes of chosen tracks, then the 24 tracks
constexpr int kZ9SlotTracks = 13;
constexpr int kZ9TrackCount = 24;
constexpr int kZ9TrackCodeCount = 32;
// The first row repeats these tracks, in this order, for the device's first bank of buttons.
constexpr int kZ9FirstRowTracks[8] = {0, 1, 2, 3, 17, 9, 10, 11};

// Track status codes.
constexpr int kZ9TrackSoloed = 1;
constexpr int kZ9TrackArmedRecording = 4;
constexpr int kZ9TrackMuted = 5;
constexpr int kZ9TrackArmed = 12;
// Transport codes.
constexpr int kZ9TransportRecording = 1;
constexpr int kZ9TransportArmed = 3;

struct CZ9StateAddress
{
    int nSlot;
    int nAddress;
};
constexpr CZ9StateAddress kZ9StateAddresses[] = {
    {kZ9SlotLoop, 0x32000B}, {kZ9SlotAutoPunch, 0x32000C}, {kZ9SlotPlaying, 0x32001B}, {kZ9SlotTransport, 0x32001C}};
constexpr int kZ9TransportAddress = 0x32001C;
constexpr int kZ9FirstTrackAddress = 0x320200;

// The first match wins: solo hides mute, and mute hides record arm, so a muted armed track reports
// 5 whether or not recording runs. A missing track reports 0, like one with none of these states.
int Z9TrackCode(CSeq& seq, int nTrack, bool bRecording)
{
    CTrack* pTrack = seq.GetTrack(nTrack);
    if (!pTrack)
        return 0;
    CTrackProps& props = pTrack->GetProps();
    if (props.IsSolo())
        return kZ9TrackSoloed;
    if (props.GetFlags() & CTrackProps::kMute)
        return kZ9TrackMuted;
    if (props.GetRecordArm())
        return bRecording ? kZ9TrackArmedRecording : kZ9TrackArmed;
    return 0;
}

void FillZ9State(std::array<int, CZ9DeviceState::kStateSize>& state, CSeq* pSeq)
{
    state.fill(0);
    if (!pSeq)
        return;
    IZ9DeviceHost* pHost = GetZ9DeviceHost();
    // Without a host, recording and playing read as off, while loop, punch and track states still
    // come from the project.
    const bool bRecording = pHost && pHost->IsRecording();
    state[kZ9SlotLoop] = pSeq->GetLoopRecord()->IsLooping() ? 1 : 0;
    state[kZ9SlotAutoPunch] = pSeq->GetAutoPunch() ? 1 : 0;
    state[kZ9SlotPlaying] = pHost && pHost->IsPlaying() ? 1 : 0;
    state[kZ9SlotTransport] = bRecording ? kZ9TransportRecording : pSeq->GetArmedCount() > 0 ? kZ9TransportArmed : 0;
    for (int n = 0; n < kZ9TrackCount; ++n)
        state[kZ9SlotTracks + n] = Z9TrackCode(*pSeq, n, bRecording);
    // Runs after the track loop because it copies finished codes: i = 4 names track 17, so slot 9
    // takes slot 30.
    for (int i = 0; i < 8; ++i)
        state[kZ9SlotFirstRow + i] = state[kZ9SlotTracks + kZ9FirstRowTracks[i]];
}

} // namespace

// A null pSeq yields an all-zero record, so whatever was on is sent as 0.
void SyncDeviceState(CSeq* pSeq, BOOL bForce)
{
    CZ9DeviceState& z9 = Z9State();
    FillZ9State(z9.state, pSeq);
    for (const CZ9StateAddress& entry : kZ9StateAddresses) {
        if (!bForce && z9.state[entry.nSlot] == z9.previous[entry.nSlot])
            continue;
        // The device takes a new transport state only after it was cleared.
        if (entry.nAddress == kZ9TransportAddress)
            SendDeviceParam(entry.nAddress, 0);
        SendDeviceParam(entry.nAddress, z9.state[entry.nSlot]);
    }
    for (int i = 0; i < kZ9TrackCodeCount; ++i) {
        const int nSlot = kZ9SlotFirstRow + i;
        // Each group of eight codes starts 16 addresses after the last: i = 7 goes to 0x320207, i
        // = 8 to 0x320210 and i = 31 to 0x320237.
        if (bForce || z9.state[nSlot] != z9.previous[nSlot])
            SendDeviceParam(kZ9FirstTrackAddress + 16 * (i / 8) + i % 8, z9.state[nSlot]);
    }
    // Stored even when SendDeviceParam had no output port to send to, so a port found later learns
    // unchanged states only through a call with bForce.
    z9.previous = z9.state;
}
