#pragma once
// Velocity scale: sets the velocities of the selected notes along a straight line from a start
// value at the selection's start to an end value at its end, as velocities or as percentages
// of each note's own velocity; results are kept within 0..127, never refused.
// Thread: user-interface thread.
#include <cstdint>

#include "editing/Command.h"
#include "editing/ForEach.h"
#include "uikit/PropNumeric.h"

struct CVelocityScaleOptions
{
    CPropInt start{100, INT32_MIN, INT32_MAX};
    CPropInt end{100, INT32_MIN, INT32_MAX};
    CPropBool percent{FALSE};
};

// The new velocity of a note of velocity nVelocity at nTick, for the line from nStart at nFrom
// to nEnd at nThru (from = thru: the midpoint of the two values). 64-bit arithmetic, divisions
// truncated toward zero, the result clamped to 0..127.
int ScaleVelocity(int nVelocity, int nTick, int nFrom, int nThru, int nStart, int nEnd, BOOL bPercent);

class CCmdVelocityScale final : public CCommand, public IForEachEvent
{
public:
    static constexpr UINT kCommandId = 32871;

    CString GetScriptKeyword() override { return "EditVelocityScale40"; }
    UINT GetCommandId() override { return kCommandId; }
    // The dialog through the options hook, whose runner copies the confirmed values (with their
    // ranges) into GetOptions(); executes on OK.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Start, end and percent (4 words with the keyword).
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    BOOL DoIt(CSelection* pWorking) override;
    // Notes only; always goes on.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;

    CVelocityScaleOptions& GetOptions() { return m_options; }

private:
    CVelocityScaleOptions m_options;
    int m_nFrom = 0;   // the selection's range in ticks, rounded half up
    int m_nThru = 0;
};
