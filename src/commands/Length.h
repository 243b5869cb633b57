#pragma once
// Length: scales the selected events by a percentage about the selection's start. Start times
// move toward or away from it, durations shrink or grow, audio can be time-stretched, envelopes
// follow their track's events, and the clips that hold the events grow or shrink by their part
// inside the selection. Scaled times
// and durations saturate at the largest value instead of wrapping.
// Thread: user-interface thread.
#include <map>
#include <vector>

#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "uikit/PropNumeric.h"

struct CLengthOptions
{
    CPropInt percentage{100, 1, INT32_MAX};
    CPropBool startTimes{TRUE};
    CPropBool durations{TRUE};
    CPropBool stretchAudio{FALSE};
};

// A note's or hairpin's duration of nTicks at nPercent, rounded half away from zero and held
// at 2147483647 ticks.
int ScaleTickDuration(int nTicks, int nPercent);

class CCmdLength final : public CCommand, public IForEachEvent, public IForEachStream
{
public:
    static constexpr UINT kCommandId = 32868;

    CString GetScriptKeyword() override { return "EditLength40"; }
    UINT GetCommandId() override { return kCommandId; }
    // The dialog through the options hook, whose runner copies the confirmed values (with the
    // percentage's range) into GetOptions(); executes on OK.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Percentage, start times and durations (4 words with the keyword), or those and stretch
    // audio.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    // Clip spans, events, then clip lengths; the audio stretches, when asked for, run as one
    // batch of the engine, closed on every path.
    BOOL DoIt(CSelection* pWorking) override;
    // Stops the walk when an audio stretch fails.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;
    int Visit(CSelection* pSelection, CStream* pStream) override;

    CLengthOptions& GetOptions() { return m_options; }

private:
    double Factor() const { return m_options.percentage.Get() / 100.0; }
    // time scaled about the selection's from; times at or before it stay.
    CXTime ScaledTime(const CXTime& time) const;
    // Whether the options move the envelope nodes of pStream's track: a MIDI track's with start
    // times, an audio track's with stretch audio.
    bool MovesEnvelopesOf(CStream* pStream) const;
    // Scales the envelope nodes the event walk collected. A node reaching across from is split
    // there and its part before from stays; a node reaching past thru is split there and its part
    // after thru moves, unstretched, to where thru lands. Runs after the walk, so that the pieces
    // it adds are never visited (and scaled) again.
    BOOL ScaleEnvelopeNodes();
    // node scaled, with the pieces split off it; node is left as its scaled part.
    std::vector<CEvent> ScaledEnvelopePieces(CEvent& node, ITimeConvert* pTimeBase) const;

    CLengthOptions m_options;
    CXTime m_from;
    CXTime m_thru;
    int m_nPass = 0;
    // Per clip, for one run: its length, and its part inside the selection.
    std::map<CStream*, CXTime> m_lengths;
    std::map<CStream*, CXTime> m_spans;
    // Per envelope stream, for one run: the indices of its selected nodes.
    std::map<CStream*, std::vector<int>> m_nodes;
};
