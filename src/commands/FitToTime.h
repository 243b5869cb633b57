#pragma once
// Fit to time: makes the selected region, from the selection's from to its thru, end at a new
// time. In tempo-map mode the tempos inside the region are scaled (events keep their musical
// positions, the playing time changes), with entries added at the region's edges so that the
// tempo around it stays; audio can be stretched to follow the new map. In event-times mode
// the selected events move about from in proportion and their durations follow, the clips
// lying wholly inside the region with them; the tempo map stays.
// Thread: user-interface thread.
#include <array>
#include <map>

#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/XTime.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropTime.h"

struct CFitToTimeOptions
{
    CPropTime newEnd{0, 0, INT32_MAX};   // ticks
    CPropBool fitEventTimes{FALSE};
    CPropBool stretchAudio{FALSE};
};

// nTempo (hundredths of a beat per minute) times dRatio, truncated toward zero; a product
// within a millionth below a whole number counts as that number, so that ratios computed from
// seconds (0.9 arriving as 0.8999...) give the tempo the user asked for.
int ScaleTempo(int nTempo, double dRatio);

class CCmdFitToTime final : public CCommand, public IForEachEvent, public IForEachStream
{
public:
    static constexpr UINT kCommandId = 32872;

    CString GetScriptKeyword() override { return "EditFitToTime40"; }
    UINT GetCommandId() override { return kCommandId; }
    // The options through the options hook; executes on OK.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // New end in ticks and fit event times (3 words with the keyword; stretch audio off), or
    // those and stretch audio.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    // Tempo-map mode keeps the tempo map for undo, and with stretch audio every stream holding
    // audio; event-times mode needs only the selection.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    // 0 with "Invalid value." for an empty range or a new end at or before from, 0 with
    // "Required tempo exceeds available range." when a scaled tempo leaves 8.00..250.00;
    // 1 without change when the new end is thru.
    BOOL DoIt(CSelection* pWorking) override;
    // Event-times mode: moves one event and scales its duration; stops when an audio stretch
    // fails.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;
    // Event-times mode, by pass: records the clips inside the region, sorts, fits the clips.
    int Visit(CSelection* pSelection, CStream* pStream) override;

    CFitToTimeOptions& GetOptions() { return m_options; }

private:
    BOOL FitTempoMap(CSelection* pWorking, double dRatio);
    BOOL FitEventTimes(CSelection* pWorking);
    // t' = from + (t - from) x q on uticks, truncated toward zero and held within the largest
    // time, in musical form.
    LONGLONG ScaledUTicks(LONGLONG nUTicks) const;

    CFitToTimeOptions m_options;
    CXTime m_from;
    CXTime m_thru;
    double m_dRatio = 1.0;   // q: new span / old span, in seconds
    int m_nPass = 0;
    // Per clip wholly inside the region: its start, clip start and clip end in uticks.
    std::map<CStream*, std::array<LONGLONG, 3>> m_clipBounds;
};
