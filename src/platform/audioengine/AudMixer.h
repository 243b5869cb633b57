#pragma once
// Mixes a document's audio tracks off-line, block by block, into one stereo output at the
// document's rate in 32-bit float. Each audible track reads its events' samples (mono or stereo
// as it plays), is scaled by its trim and volume and panned onto the virtual bus it outputs to;
// its aux sends feed the aux buses, before or after the volume as each send is set. Effects run
// where their chains sit: a track's inserts after its trim, an FX loop on its aux bus before the
// return, an FX master on its main bus before the fader. Every virtual bus sums into the output
// with its volume and balance, every aux bus with its return volume, whatever its hardware
// destination (MixToOutputs routes them to it). A mono virtual bus (interleave 1, or its
// interleave envelope at mono) leaves its fader as the mean of its sides. Asked for readings, the mix measures every tap whose meter is on (AudMeter.h).
// Volumes, pans, send levels and bus levels come from the automation parameters that drive
// them, ramped across each block (AudMixerLevels.h), else from the document's own settings.
// An event whose clip has its own volume or pan is scaled and balanced by them before its
// track's effects; a clip without them plays at unity. On a mono track a clip panned off the
// centre makes the track carry two sides from its events to its panner for that block.
// Mute silences a track, sends included; while any track is soloed only soloed tracks sound.
// Pan laws: a mono track is panned at constant power (-3 dB each side at the centre), a
// stereo track is balanced (the centre leaves both sides whole).
// A block allocates nothing and takes no lock once the mixer has mixed a block as large (its
// sources are found through its own cache), and a track that plays one event through the whole
// block without effects is mixed from the event's stored samples in place.
// Thread: any one thread at a time; the document must not change during a Mix.
#include <memory>
#include <optional>
#include <vector>

#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMixerLevels.h"
#include "platform/base/Types.h"

class CAudDocument;
class CAudEvent;
class CAudMeterSlot;
class CAudTrack;
struct CAudBlockLevels;
struct CAudMeterReading;

struct CStereoGain
{
    float fLeft;
    float fRight;
};

// Side gains that move linearly over a block from the block's first frame (from) to the first
// frame of the next (to).
struct CStereoRamp
{
    CStereoGain from;
    CStereoGain to;

    bool IsFlat() const { return from.fLeft == to.fLeft && from.fRight == to.fRight; }
    // What a meter reads of a block through the ramp: its mean gain.
    CStereoGain Mean() const
    {
        return {0.5f * (from.fLeft + to.fLeft), 0.5f * (from.fRight + to.fRight)};
    }
};

class CAudMixer
{
public:
    // The aux bus count comes from the audio configuration as the mixer is made.
    explicit CAudMixer(CAudDocument& doc);
    CAudMixer(const CAudMixer&) = delete;
    CAudMixer& operator=(const CAudMixer&) = delete;

    // Overwrites pOut (nFrames interleaved stereo frames) with the mix of the document's
    // frames nStart to nStart + nFrames. Nothing for nFrames of 0 or below. With pReadings,
    // appends the block's levels at each tap of the document whose meter is on.
    void Mix(LONGLONG nStart, int nFrames, float* pOut,
             std::vector<CAudMeterReading>* pReadings = nullptr);
    // As Mix, into nFrames frames of nOutputs interleaved hardware outputs: each main bus
    // plays on its hardware destination d, a stereo bus on d and d + 1 (d alone, both sides
    // folded to their mean, when d is the last output), a mono bus on d, -1 or an output
    // beyond nOutputs nowhere; an aux bus returns to the outputs of the main bus its FX loop
    // names (bus 0 when it names none).
    void MixToOutputs(LONGLONG nStart, int nFrames, int nOutputs, float* pOut,
                      std::vector<CAudMeterReading>* pReadings = nullptr);

    // As Mix, each main bus apart: nFrames stereo frames per main bus, one bus after the
    // other, each after its fader with the returns of the aux buses that go to it.
    void MixToBusStems(LONGLONG nStart, int nFrames, float* pStems,
                       std::vector<CAudMeterReading>* pReadings = nullptr);

    // The gains a live mono input monitored through track nTrack takes to each of nOutputs
    // hardware outputs (pGains), as the last block mixed left the track's trim, volume, pan
    // (at constant power) and phase and its main bus's fader, interleave and destination,
    // routed as MixToOutputs routes the bus. All 0 for a track that block did not sound (muted,
    // soloed out, archived) or without a bus. The track's effects and sends are not applied.
    void GetInputGains(int nTrack, int nOutputs, float* pGains) const;

private:
    // The main bus aux bus nAux returns to: the one its FX loop names, else bus 0.
    int AuxReturnBus(int nAux) const;
    // Mixes the block into the buses, each after its effects and fader (main buses) or its
    // effects and return (aux buses).
    void MixBuses(LONGLONG nStart, int nFrames, std::vector<CAudMeterReading>* pReadings);
    void Route(const float* pStereo, int nMainBus, int nFrames, int nOutputs, float* pOut) const;
    void MixTrack(int nTrack, const CAudTrack& track, LONGLONG nStart, int nFrames);
    // Adds the block's sounding events up in m_track (nFrames frames of nChannels), each
    // through its clip's gains, as a track of nLaw channels plays them.
    void MixTrackSignal(int nChannels, int nLaw, int nFrames);
    // Aux bus nAux's block: send master, effects, return.
    void MixAuxBus(int nAux, float* pBus, int nFrames);
    // Brings m_meters up to the meters that are on, when they changed since it was listed.
    void ListMeters();
    // Whether a meter watches nTap of nId in this block (none when the block takes no readings).
    bool IsMetered(int nTap, int nId) const;
    // Hands levels to each meter on nTap of nId.
    void AddReading(int nTap, int nId, const CAudBlockLevels& levels);
    float* Bus(int nBus, int nFrames) { return m_buses.data() + 2 * static_cast<std::size_t>(nBus) * nFrames; }

    // An event of the track being mixed that sounds in the block: from which of its frames,
    // where in the block, how many frames, and its clip's gains (none without them).
    struct CSoundingEvent
    {
        const CAudEvent* pEvent;
        LONGLONG nFrom;
        int nOffset;
        int nCount;
        std::optional<CStereoRamp> clip;
    };

    CAudDocument& m_doc;
    int m_nAuxBuses;
    std::vector<float> m_track;         // one track's frames, as it plays (mono or stereo)
    std::vector<float> m_event;         // one event's frames, before its clip's gains
    std::vector<CSoundingEvent> m_sounding;   // the events of one track in the block
    std::vector<float> m_buses;         // stereo frames of each virtual bus, then each aux bus
    std::vector<float> m_stereo;        // a mono track's frames as stereo, for its inserts
    std::vector<int> m_busInterleave;   // each virtual bus's interleave in the block
    CAudMixerLevels m_levels;           // the block's levels, ramped from the block before
    // What the last block left of the faders, for the inputs monitored through them.
    struct CTrackFader
    {
        int nBus = -1;                  // -1: the track did not sound in the last block
        double dGain = 0.0;             // trim and volume
        double dPan = 0.0;
        bool bInverted = false;
        double dTrimDB = 0.0;           // the trim, and its gain
        double dTrim = 1.0;
    };
    std::vector<CTrackFader> m_trackFaders;     // by track number
    std::vector<std::pair<int, const CAudTrack*>> m_playing;   // the block's unmuted tracks
    std::vector<CStereoGain> m_busGains;        // each virtual bus's volume and balance
    CAudSourceCache m_sources;
    LONGLONG m_rtBlock = 0;             // the block's start in song time (100-nanosecond units)
    // The meters that are on, sorted by tap and id, as they were at meter change count
    // m_nMeterChanges; kept from block to block, so that a block measures without a lock.
    std::vector<std::shared_ptr<CAudMeterSlot>> m_meters;
    unsigned m_nMeterChanges = 0;
    bool m_bMetersListed = false;
    // While a Mix measures: where its readings go.
    std::vector<CAudMeterReading>* m_pReadings = nullptr;
};

// Adds nFrames of event's audio, from frame nFrom of the event on, to pOut as nChannels (1 or
// 2) interleaved channels: a mono region goes to both sides of stereo, a stereo region into
// mono as the mean of its sides. Frames outside the event, and regions whose source holds no
// samples, add nothing. pSources, when given, finds the sources instead of the store.
void AudAddEventFrames(const CAudEvent& event, LONGLONG nFrom, int nFrames, int nChannels,
                       float* pOut, CAudSourceCache* pSources = nullptr);
// The samples of nFrames of event from frame nFrom on as they are stored, when one region's
// source holds them all in nChannels (1 or 2) interleaved channels; else null. Valid until
// sources' EndBlock.
const float* AudEventFramesInPlace(const CAudEvent& event, LONGLONG nFrom, int nFrames, int nChannels,
                                   CAudSourceCache& sources);

