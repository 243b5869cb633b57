#pragma once
// Insert Series of Controllers: fills a time range of the selected tracks (the current track
// when none is selected) with a ramp of pitch-wheel, controller, RPN or NRPN events from a begin
// to an end value, replacing the events of the same kind, channel and number in the range.
// The options are kept for the whole run; so are the begin and end values last used per type.
// Thread: user-interface thread.
#include <vector>

#include "editing/Command.h"
#include "shell/EditCommandIds.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropTime.h"

class CTrack;

enum class EControllerType : int
{
    kPitchWheel = 0,
    kController = 1,
    kRpn = 2,
    kNrpn = 3,
};

struct CInsertControllersOptions
{
    CPropTime from{0, 0, INT32_MAX};
    CPropTime thru{0, 0, INT32_MAX};
    CPropInt number{7, INT32_MIN, INT32_MAX};
    CPropInt channel{1, 1, 16};
    CPropInt begin{0, 0, 127};
    CPropInt end{0, 0, 127};
    CPropEnum<EControllerType> type{EControllerType::kController, 0, 3};
    // The begin and end values last used for each type.
    int rememberedBegin[4] = {};
    int rememberedEnd[4] = {};

    void Reset();
    // Stores the begin and end values under shown, then sets the value ranges of type and
    // loads the values remembered for it.
    void SwitchType(EControllerType shown, EControllerType type);
};

CInsertControllersOptions& GetInsertControllersOptions();

// The value range of a type: the wheel's -8192..8191, a controller's 0..127, 0..16383 for
// RPN and NRPN.
void GetControllerValueRange(EControllerType type, int& nMin, int& nMax);

class CCmdInsertControllers final : public CCommand
{
public:
    static constexpr UINT kCommandId = ID_INSERT_CONTROLLERS;

    CString GetScriptKeyword() override { return "EditControlFill"; }
    UINT GetCommandId() override { return kCommandId; }
    // Takes the selection's range unless it is empty and a range was set before.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // 7 words with the keyword: from, thru, number, channel, begin and end of a controller;
    // otherwise the type as a seventh value.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;

private:
    bool FillTrack(CTrack* pTrack);

    std::vector<int> m_tracks;   // the numbers of the tracks that receive the series
};
