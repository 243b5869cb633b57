#pragma once
// The levels the mix applies to one block: each mixer setting of a document (a track's volume,
// pan, send levels and pans; a main bus's volume and balance; an aux bus's send master level
// and balance and its return level and balance) comes from the automation parameter that
// drives it: its envelope while envelopes play (playback state 1) and no user holds it, else
// its value, else the document's own setting; past an envelope's last node the level playback
// reached holds until someone sets the parameter. Volumes and levels go through the fader law.
// Each level a parameter drives ramps across the block from where the block before left it
// (when the two follow each other), so that neither a moved fader nor an envelope steps
// within the mix; the document's own settings hold flat over a block. A clip's own volume and
// pan (AudClipParams.h) are levels of the clip, named by its id.
// Thread: the mixer's; the document must not change during a block.
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/base/Types.h"

class CAudAutomationDoc;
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
    enum class ETarget { Track, MainBus, AuxBus, Clip };
    // What a level is: a gain (through the fader law) or a pan (0 left .. 1 right). On a track:
    // Volume, Pan, and SendLevel and SendPan numbered by send; on an aux bus: SendMaster and
    // SendMasterPan at its input, Volume and Pan at its return; on a main bus also Interleave
    // (0 mono, 1 stereo).
    enum class EParam { Volume, Pan, SendLevel, SendPan, SendMaster, SendMasterPan, Interleave };

    CAudMixerLevels() = default;
    CAudMixerLevels(const CAudMixerLevels&) = delete;
    CAudMixerLevels& operator=(const CAudMixerLevels&) = delete;
    ~CAudMixerLevels();

    // Reads the document's mixer parameters for the frames nStart to nStart + nFrames.
    void BeginBlock(const CAudDocument& doc, LONGLONG nStart, int nFrames);
    // The block's ramp of one level. nNumber is the send for sends, the output bus for a
    // track's volume and pan (a parameter of another bus counts when none names this one), and
    // ignored otherwise; dOwn is the document's setting, used flat when no parameter drives
    // the level and when the one that does has no value.
    CLevelRamp Level(ETarget target, int nIndex, EParam param, int nNumber, double dOwn);
    // The block's ramp of a clip's Volume or Pan; null when the clip has no parameter for it.
    // Asked again within one block, it gives the same ramp.
    std::optional<CLevelRamp> ClipLevel(const GUID& clip, EParam param);
    // Main bus nBus's interleave in the block (1 mono, 2 stereo): as its interleave parameter's
    // envelope has it at the block's end (at least 0.5 stereo) while envelopes play, else nOwn,
    // the document's setting (which a value set on the parameter reaches, AudBusInterleave.h).
    int BusInterleave(int nBus, int nOwn);

private:
    struct CKey
    {
        ETarget target;
        int nIndex;
        EParam param;
        int nNumber;
        // The clip's id, in two words that compare fast; zero for other targets.
        std::array<ULONGLONG, sizeof(GUID) / sizeof(ULONGLONG)> clip{};
        auto operator<=>(const CKey&) const = default;
    };
    // What a block left of a level: the frame after it, the level, whether it came from an
    // envelope, and the parameter's set count then.
    struct CKept
    {
        LONGLONG nEnd = -1;
        double dLevel = 0.0;
        bool bEnvelope = false;
        unsigned nSetCount = 0;
    };
    struct CParamSlot
    {
        CKey key;
        CAudAutomationParam* pParam;   // counted
        std::shared_ptr<const CAudAutomationParam::CEnvelopeList> pEnvelopes;
        CKept kept;
        CLevelRamp ramp{0.0, 0.0};   // the last ramp given, in block nRampBlock
        unsigned nRampBlock = 0;
    };

    static bool SlotBefore(const CParamSlot& slot, const CKey& key);
    // The slot of the key; with bOtherNumber, when there is none, the first of the key's target,
    // index (and clip) and parameter, whatever its number.
    CParamSlot* Find(const CKey& key, bool bOtherNumber);
    // Find for track nTrack (0 or more), without making a key: the mix asks for every track
    // in every block.
    CParamSlot* FindOfTrack(int nTrack, EParam param, int nNumber, bool bOtherNumber);
    // Lists where each target's and each track's slots lie in m_params, after it was sorted.
    void IndexSlots();
    static CKey KeyOf(ETarget target, int nIndex, EParam param, int nNumber, const GUID& clip);
    // The slot's ramp for this block, from its parameter's envelope or value.
    CLevelRamp Ramp(CParamSlot& slot, EParam param, double dOwn);
    // Whether the envelopes of a target's parameters play in this block.
    bool PlaysEnvelopesOf(ETarget target) const;
    // A parameter's value 0..1 as the level the mix applies.
    static double AsLevel(EParam param, double dValue);
    void ForgetParams();

    // The parameters of m_pAutomation that drive the mix, as they were at its change count
    // m_nParamsChanges, sorted by key.
    CAudAutomationDoc* m_pAutomation = nullptr;   // counted
    unsigned m_nParamsChanges = 0;
    std::vector<CParamSlot> m_params;
    // Where each track's slots lie in m_params (first, end), by track number, and where each
    // target's begin, by ETarget (the last entry: the end): the mix looks up several levels
    // of every track in every block.
    std::vector<std::pair<int, int>> m_trackSlots;
    std::array<int, static_cast<std::size_t>(ETarget::Clip) + 2> m_targetSlots{};
    bool m_bEnvelopes = true;
    LONG m_nRenderFlags = IAutomationRender::kAll;   // the envelope kinds played
    LONGLONG m_rtStart = 0;
    LONGLONG m_rtEnd = 0;
    LONGLONG m_nStart = 0;
    LONGLONG m_nEnd = 0;                // the frame after the block
    unsigned m_nBlock = 0;              // counts the blocks begun
};
