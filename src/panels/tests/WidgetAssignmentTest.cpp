/*
 * Checks the logic behind a dialog that gives a widget a new track or port number. An assignment
 * is built from a widget, a bus count and a hardware port count; it tells whether the target can
 * be edited, judges typed text with Accepts and writes it with Apply. The tests go from parsing
 * the text, through the allowed ranges, to what Apply changes for constant, variable and fixed
 * targets.
 */
#include <gtest/gtest.h>

#include <string>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/Variable.h"
#include "panels/Widget.h"
#include "panels/WidgetAssignment.h"
#include "panels/WidgetCtl.h"
#include "panels/resources.h"
#include "panels/tests/PanelTestSupport.h"
#include "platform/resources/Resources.h"

namespace {

// Gives each test a fresh panel over a small song. The panel is declared last, so it is destroyed
// before the song and the host whose addresses it was given.
class WidgetAssignmentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The string lookup tells whether the resources are already registered, so they are not
        // registered a second time when another suite in the same program has done it.
        if (!GetResources().FindString(IDS_PANEL_TRACK_RANGE))
            RegisterPanelsResources();
    }
    // Runs while the panel still exists; a test that leaves an update queued fails here.
    void TearDown() override { EXPECT_EQ(0, CDependent::GetQueueLength()); }

    CWidget* MakeKnob() { return CreateWidget(kControlKnob, &m_panel, m_panel.GetRoot()); }

    CFixedPanelMetrics m_metrics;
    CRecordingHost m_host;
    CPanelSong m_song{0, 1, 2, 299};
    CPanel m_panel{m_song.Get(), &m_host};
};

// One typed text with the expected result and the number expected in the output variable
// afterwards.
struct CReadCase
{
    const char* szText;
    BOOL bRead;
    int nValue;
};

TEST_F(WidgetAssignmentTest, ATypedNumberIsDigitsWithBlanksAndASignAroundThem)
{
    // Text without digits reads as 0, even a lone sign, while blanks between digits or a second
    // sign are refused. Numbers too large for an int stop at its ends; the lowest is written as
    // -2147483647 - 1 because 2147483648 does not fit an int.
    const CReadCase kCases[] = {
        {" 12 ", TRUE, 12},     {"\t+ 7\r\n", TRUE, 7}, {"-3", TRUE, -3},   {"- 3 ", TRUE, -3},
        {"", TRUE, 0},          {"  ", TRUE, 0},        {"-", TRUE, 0},     {"12a", FALSE, 99},
        {"1 2", FALSE, 99},     {"--1", FALSE, 99},     {"0x10", FALSE, 99}, {"3-", FALSE, 99},
        {"99999999999", TRUE, 2147483647},              {"-99999999999", TRUE, -2147483647 - 1},
    };
    for (const CReadCase& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.szText + "\"");
        // 99 is a marker: refused text must leave the variable as it was.
        int nValue = 99;
        EXPECT_EQ(c.bRead, CWidgetAssignment::ReadNumber(c.szText, nValue));
        EXPECT_EQ(c.nValue, nValue);
    }
}

struct CRangeCase
{
    const char* szText;
    bool bPort;
    BOOL bAccepted;
};

TEST_F(WidgetAssignmentTest, TracksGoFromOneTo256AndPortsFromTheLastBusToTheLastHardwarePort)
{
    CWidget* pTrackWidget = MakeKnob();
    pTrackWidget->SetTrackNumber(3);
    // Two buses and four hardware ports: ports run from -2, the last bus, to 4 - 1 = 3. Track
    // numbers do not depend on these counts.
    const CWidgetAssignment tracks(*pTrackWidget, 2, 4);
    ASSERT_TRUE(tracks.IsEditable());
    EXPECT_FALSE(tracks.IsPortMode());
    EXPECT_EQ(3, tracks.GetNumber());
    CWidget* pPortWidget = MakeKnob();
    pPortWidget->SetPortNumber(1);
    const CWidgetAssignment ports(*pPortWidget, 2, 4);
    ASSERT_TRUE(ports.IsEditable());
    EXPECT_TRUE(ports.IsPortMode());
    EXPECT_EQ(1, ports.GetNumber());

    // Empty text counts as 0, which is a valid port but below the first track, so the same text is
    // accepted in one mode and refused in the other.
    const CRangeCase kCases[] = {
        {" 12 ", false, TRUE}, {"1", false, TRUE},   {"256", false, TRUE}, {"257", false, FALSE},
        {"0", false, FALSE},   {"", false, FALSE},   {"12a", false, FALSE}, {"-1", false, FALSE},
        {"-2", true, TRUE},    {"3", true, TRUE},    {"0", true, TRUE},     {"", true, TRUE},
        {"-3", true, FALSE},   {"4", true, FALSE},   {"x", true, FALSE},
    };
    for (const CRangeCase& c : kCases) {
        SCOPED_TRACE(std::string(c.bPort ? "port \"" : "track \"") + c.szText + "\"");
        CAssignmentRefusal refusal;
        EXPECT_EQ(c.bAccepted, (c.bPort ? ports : tracks).Accepts(c.szText, refusal));
        if (c.bAccepted)
            continue;
        EXPECT_EQ(c.bPort ? 29175u : 29174u, refusal.nMessageId);
        EXPECT_EQ(c.bPort ? "Port number must be in the range -2...3!" : "Track number must be in the range 1...256!",
                  refusal.strText);
    }
}

// A constant target takes the number as its text; the other target text goes.
TEST_F(WidgetAssignmentTest, AConstantTargetTakesTheNumberAsItsText)
{
    CWidget* pWidget = MakeKnob();
    pWidget->SetTrackNumber(3);
    CWidgetAssignment tracks(*pWidget, 0, 1);
    // Clears what the setup may have marked, so the modified state below comes from Apply.
    m_panel.ClearModified();
    tracks.Apply(" 12 ");
    // The stored text is written from the number, so the typed blanks are gone.
    EXPECT_EQ("12", pWidget->GetTrackText());
    EXPECT_EQ(12, pWidget->GetTrackNumber());
    EXPECT_EQ("", pWidget->GetPortText());
    EXPECT_TRUE(m_panel.IsModified());

    pWidget->SetTrackText(nullptr);
    pWidget->SetPortNumber(0);
    CWidgetAssignment ports(*pWidget, 2, 4);
    ports.Apply("-2");
    EXPECT_EQ(CWidget::kTargetPort, pWidget->GetTargetMode());
    EXPECT_EQ("-2", pWidget->GetPortText());
    EXPECT_EQ(-2, pWidget->GetPort());
    EXPECT_EQ("", pWidget->GetTrackText());
}

// A variable target keeps its text and takes the number as its value, so every widget that
// names it follows.
TEST_F(WidgetAssignmentTest, AVariableTargetTakesTheNumberAsItsValue)
{
    CWidget* pWidget = MakeKnob();
    CWidget* pOther = MakeKnob();
    // The variable has its value before the widget names it, and the assignment must read 2
    // through that name.
    m_panel.GetVariable("Target")->SetValue(2, FALSE, nullptr, TRUE);
    pWidget->SetTrackText("Target");
    pOther->SetTrackText("Target");
    CWidgetAssignment tracks(*pWidget, 0, 1);
    ASSERT_TRUE(tracks.IsEditable());
    EXPECT_EQ(2, tracks.GetNumber());
    tracks.Apply("7");
    EXPECT_EQ("Target", pWidget->GetTrackText());
    EXPECT_EQ(7, m_panel.FindVariable("Target")->GetValue());
    EXPECT_EQ(7, pWidget->GetTrackNumber());
    EXPECT_EQ(7, pOther->GetTrackNumber());
    // Empties the update queue, which TearDown requires.
    CDependent::ProcessUpdates(&m_panel, nullptr);
}

// A formula, a missing target and port mode without any port cannot change: OK only closes.
TEST_F(WidgetAssignmentTest, ATargetThatCannotChangeAcceptsAnythingAndKeepsItsText)
{
    CWidget* pFormula = MakeKnob();
    // A formula yields a number but offers nowhere to store a new one.
    pFormula->SetTrackText("(+ 1 2)");
    CWidget* pNone = MakeKnob();
    CWidget* pPortless = MakeKnob();
    // With no buses and no hardware ports the range would run from 0 to -1, so no port number
    // could be valid.
    pPortless->SetPortNumber(0);
    struct CCase
    {
        const char* szName;
        CWidget* pWidget;
        int nBuses;
        int nHardwarePorts;
    };
    const CCase kCases[] = {
        {"formula", pFormula, 2, 4},
        {"no target", pNone, 2, 4},
        {"port mode without ports", pPortless, 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const std::string strTrack = c.pWidget->GetTrackText();
        const std::string strPort = c.pWidget->GetPortText();
        CWidgetAssignment assignment(*c.pWidget, c.nBuses, c.nHardwarePorts);
        EXPECT_FALSE(assignment.IsEditable());
        CAssignmentRefusal refusal;
        // An editable target refuses this text; here it must pass, or the dialog could not be
        // closed with OK.
        EXPECT_TRUE(assignment.Accepts("12a", refusal));
        assignment.Apply("5");
        EXPECT_EQ(strTrack, c.pWidget->GetTrackText());
        EXPECT_EQ(strPort, c.pWidget->GetPortText());
    }
}

}   // namespace
