#pragma once
// The levels the mix applies to one block: each mixer setting of a document (a track's volume,
// pan, send levels and pans; a main bus's volume and balance; an aux bus's send master level
// and balance and its return level and balance) comes from the automation parameter that
// drives it: its envelope while envelopes play (playback state 1) and no user holds it, else
// its value, else the document's own setting; past an envelope's last node the level playback
// reached holds until someone sets the parameter. Volumes and levels go through the fader law.
// Each level ramps across the block from where the block before left it (when the two
// follow each other), so that neither a moved fader nor an envelope steps within the mix.
// Thread: the mixer's; the document must not change during a block.
#include <vector>

#include "platform/audioengine/AudAutomationParam.h"
#include "platform/base/Types.h"

class CAudDocument;

// A level at the start of a block and at its end (the next block's start).
struct CLevelRamp
{
    double dFrom;
    double dTo;
};

class CAudMixerLevels
{
public:
    enum class ETarget { Track, MainBus, AuxBus };
    // What a level is: a gain (through the fader law) or a pan (0 left .. 1 right). On a track:
    // Volume, Pan, and SendLevel and SendPan numbered by send; on an aux bus: SendMaster and
    // SendMasterPan at its input, Volume and Pan at its return.
    enum class EParam { Volume, Pan, SendLevel, SendPan, SendMaster, SendMasterPan };

    CAudMixerLevels() = default;
    CAudMixerLevels(const CAudMixerLevels&) = delete;
    CAudMixerLevels& operator=(const CAudMixerLevels&) = delete;
    ~CAudMixerLevels();

    // Reads the document's mixer parameters for the frames nStart to nStart + nFrames.
    void BeginBlock(const CAudDocument& doc, LONGLONG nStart, int nFrames);
    // The block's ramp of one level. nNumber is the send for sends, the output bus for a
    // track's volume and pan (a parameter of another bus counts when none names this one), and
    // ignored otherwise; dOwn is the document's setting, used when no parameter has a value.
    CLevelRamp Level(ETarget target, int nIndex, EParam param, int nNumber, double dOwn);
    // Keeps the block's levels for the next block and lets the parameters go.
    void EndBlock();

private:
    struct CKey
    {
        ETarget target;
        int nIndex;
        EParam param;
        int nNumber;
        auto operator<=>(const CKey&) const = default;
    };
    struct CParamSlot
    {
        CKey key;
        CAudAutomationParam* pParam;   // counted
    };
    // A level a block ended on: taken from an envelope or not, and the parameter's set count then.
    struct CKept
    {
        CKey key;
        double dLevel;
        bool bEnvelope;
        unsigned nSetCount;
    };

    const CAudAutomationParam* Find(const CKey& key, bool bAnyNumber) const;
    // A parameter's value 0..1 as the level the mix applies.
    static double AsLevel(EParam param, double dValue);
    void ReleaseParams();

    std::vector<CParamSlot> m_params;   // sorted by key
    std::vector<CKept> m_kept;          // the previous block's end levels, sorted by key
    std::vector<CKept> m_ending;        // this block's end levels
    bool m_bEnvelopes = true;
    LONGLONG m_rtStart = 0;
    LONGLONG m_rtEnd = 0;
    LONGLONG m_nEnd = 0;                // the frame after the block
    bool m_bFollows = false;            // the block starts where the kept levels ended
};
