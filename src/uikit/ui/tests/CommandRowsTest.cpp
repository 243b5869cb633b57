/*
 * Checks how RouteToCommandRows matches an id and a message code against a table of rows and runs
 * the matching row's command or update rule. The rows cover a range with both parts, an id with
 * only a rule and an id with only a command. Their lambdas write into a CCountingTarget, so each
 * case can compare what ran, what was updated and whether the message was claimed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "uikit/ui/CommandRows.h"

namespace {

struct CCountingTarget
{
    std::vector<UINT> runs;
    int nUpdates = 0;
};

// Notes what the update rule set.
class CRecordingCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override { nEnabled = bOn; }
    // -1 means that no rule has called Enable, which keeps that apart from an explicit FALSE.
    int nEnabled = -1;
};

constexpr UINT kFirstOfRange = 500;
constexpr UINT kLastOfRange = 502;
constexpr UINT kUpdateOnly = 600;
constexpr UINT kRunOnly = 700;

// Both ends of a range belong to it: 500 to 502 match the first row and 503 matches none. A null
// entry makes its row decline that kind of message.
const CWindowCommand<CCountingTarget> kRows[] = {
    {kFirstOfRange, kLastOfRange, [](CCountingTarget& target, UINT nID) { target.runs.push_back(nID); },
     [](CCountingTarget& target, CCmdUI& cmdUI) {
         ++target.nUpdates;
         cmdUI.Enable(cmdUI.m_nID != kLastOfRange);
     }},
    {kUpdateOnly, kUpdateOnly, nullptr, [](CCountingTarget& target, CCmdUI&) { ++target.nUpdates; }},
    {kRunOnly, kRunOnly, [](CCountingTarget& target, UINT nID) { target.runs.push_back(nID); }, nullptr},
};

struct CRouteCase
{
    const char* szName;
    UINT nID;
    int nCode;
    bool bAskWhoHandles;
    BOOL bHandled;
    std::vector<UINT> runs;
    int nUpdates;
};

// A row answers only the messages it has something for, so that the rest go on along the route.
TEST(CommandRows, RouteEachMessageToItsRowsPart)
{
    const CRouteCase kCases[] = {
        {"a command in a range runs with its id", 501, CN_COMMAND, false, TRUE, {501}, 0},
        {"asked who handles, nothing runs", 501, CN_COMMAND, true, TRUE, {}, 0},
        {"an update runs the rule", 500, CN_UPDATE_COMMAND_UI, false, TRUE, {}, 1},
        {"a row without a command lets the command go on", kUpdateOnly, CN_COMMAND, false, FALSE, {}, 0},
        {"nor does it claim to handle it", kUpdateOnly, CN_COMMAND, true, FALSE, {}, 0},
        {"a row without a rule lets the update go on", kRunOnly, CN_UPDATE_COMMAND_UI, false, FALSE, {}, 0},
        {"a control's notification is not a command", kRunOnly, 0x0300, false, FALSE, {}, 0},
        {"an id no row holds", 503, CN_COMMAND, false, FALSE, {}, 0},
    };
    for (const CRouteCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // A fresh target for each case keeps runs and updates from adding up across the table.
        CCountingTarget target;
        CCmdTarget handler;
        CRecordingCmdUI cmdUI;
        cmdUI.m_nID = c.nID;
        AFX_CMDHANDLERINFO info;
        void* pExtra = c.nCode == CN_UPDATE_COMMAND_UI ? &cmdUI : nullptr;
        EXPECT_EQ(c.bHandled, RouteToCommandRows(std::span<const CWindowCommand<CCountingTarget>>(kRows), target,
                                                 &handler, c.nID, c.nCode, pExtra, c.bAskWhoHandles ? &info : nullptr));
        EXPECT_EQ(c.runs, target.runs);
        EXPECT_EQ(c.nUpdates, target.nUpdates);
        // The handler is reported only when the caller asked and a row claimed the message. In the
        // other cases pTarget is expected to be null.
        EXPECT_EQ(c.bAskWhoHandles && c.bHandled ? &handler : nullptr, info.pTarget);
    }
}

TEST(CommandRows, TheUpdateRuleSeesWhichIdOfItsRangeItSets)
{
    CCountingTarget target;
    // One rule serves the whole range and tells the ids apart by m_nID: 500 is enabled, 502 is
    // disabled.
    for (UINT nID : {kFirstOfRange, kLastOfRange}) {
        CRecordingCmdUI cmdUI;
        cmdUI.m_nID = nID;
        ASSERT_TRUE(RouteToCommandRows(std::span<const CWindowCommand<CCountingTarget>>(kRows), target, nullptr, nID,
                                       CN_UPDATE_COMMAND_UI, &cmdUI, nullptr));
        EXPECT_EQ(nID == kFirstOfRange ? TRUE : FALSE, cmdUI.nEnabled);
    }
}

} // namespace
