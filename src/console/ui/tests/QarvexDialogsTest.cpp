// The hardware-mixer console's dialogs offscreen against the simulated mixer, through the
// program's MIDI hardware-mixer system: the clock sources following the hardware (a source it
// switched off by itself, a refused activation), the varispeed's texts on the test clock and
// its fader, the output patcher's patches, refusals, Cancel and OK, and a mixer without any.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ui/QarvexDialogs.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "QrvxConsoleUiTest.h"

namespace {

using namespace QrvxProtocol;

// The range 0.9 to 1.1 and the default speed 1.0 are what the varispeed tests expect on screen:
// scale ends 90 and 110, and the text 100.00%.
CClock Clock(const char* pszName, int nActive, bool bVarispeed, float fSpeed = 1.0f)
{
    CClock clock;
    clock.strName = pszName;
    clock.nActive = nActive;
    clock.bVarispeed = bVarispeed;
    clock.fFirst = 0.9f;
    clock.fSecond = 1.1f;
    clock.fSpeed = fSpeed;
    return clock;
}

// The groups are indices into the description's group names and say where the output may be
// patched. nGroup is the present patch, with -1 for an output that has none.
COutput Output(const char* pszName, std::vector<int> groups, int nGroup)
{
    COutput output;
    output.strName = pszName;
    output.groups = std::move(groups);
    output.nGroup = nGroup;
    return output;
}

// Fixture for all the dialog tests. The dialogs work through m_pSystem while the checks mostly
// read m_pMixer, so a test compares what a dialog shows with what the simulated hardware really
// holds.
class QarvexDialogsTest : public CQrvxConsoleUiTest
{
protected:
    CDescription MixerDescription() const override
    {
        CDescription d;
        if (!m_bEmpty) {
            // The order matters: tests address clocks by index, 0 Internal, 1 Word Clock, 2 ADAT,
            // while the dialog lists them sorted by name. Only Word Clock has no varispeed.
            d.clocks = {Clock("Internal", 1, true), Clock("Word Clock", 0, false), Clock("ADAT", 0, true, 1.02f)};
            d.groups = {"Bus 1-2", "Bus 3-4", "Inputs 1-2"};
            // Bus 1-2 can go to A, B and D, Bus 3-4 to A and B, Inputs 1-2 to B and C. Out D
            // starts unpatched, which lets Cancel be checked for restoring "no patch" as well.
            d.outputs = {Output("Out A", {0, 1}, 0), Output("Out B", {0, 1, 2}, 1), Output("Out C", {2}, 2),
                         Output("Out D", {0}, -1)};
        }
        return d;
    }
    void SetUp() override
    {
        CQrvxConsoleUiTest::SetUp();
        ASSERT_TRUE(m_parent.Create(nullptr, "console", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 400), nullptr, 0));
    }
    void TearDown() override
    {
        // The parent window is taken down before the base fixture, the reverse of SetUp.
        m_parent.DestroyWindow();
        CQrvxConsoleUiTest::TearDown();
    }

    ComPtr<IEnumQrvxClockSources> ClockSources()
    {
        IEnumQrvxClockSources* p = nullptr;
        EXPECT_EQ(S_OK, m_pSystem->EnumClockSources(&p));
        return ComPtr<IEnumQrvxClockSources>(p);
    }
    ComPtr<IEnumQrvxIO> Outputs()
    {
        IEnumQrvxIO* p = nullptr;
        EXPECT_EQ(S_OK, m_pSystem->EnumOutputs(&p));
        return ComPtr<IEnumQrvxIO>(p);
    }
    // Takes the source at position n of the enumeration, counted from 0 and not in the sorted
    // order of the list: it skips n entries and fetches one.
    ComPtr<IQrvxClockSource> ClockSource(int n)
    {
        ComPtr<IEnumQrvxClockSources> pEnum = ClockSources();
        pEnum->Skip(static_cast<ULONG>(n));
        IQrvxClockSource* p = nullptr;
        pEnum->Next(1, &p, nullptr);
        return ComPtr<IQrvxClockSource>(p);
    }

    // The names the list shows and which of them are selected.
    static std::vector<std::string> Listed(CListBox* pList, bool bSelectedOnly)
    {
        std::vector<std::string> names;
        for (int i = 0; i < pList->GetCount(); ++i) {
            // GetSel gives a positive number for a selected line, 0 for an unselected one and
            // LB_ERR, which is negative, on error. The test for <= 0 leaves out both of the
            // latter.
            if (bSelectedOnly && pList->GetSel(i) <= 0)
                continue;
            CString str;
            pList->GetText(i, str);
            names.emplace_back(str.c_str());
        }
        return names;
    }
    // The user's click on a line of a multiple-selection list: it toggles and the list tells.
    static void ToggleLine(CDialog& dlg, int nListId, const char* pszName)
    {
        auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(nListId));
        const int nIndex = pList->FindStringExact(-1, pszName);
        // A failed ASSERT returns from this helper only; the calling test is marked as failed but
        // runs on.
        ASSERT_GE(nIndex, 0) << pszName;
        // SetSel from code sends no LBN_SELCHANGE to the parent, so the notification is sent by
        // hand below. Without it the dialog would never learn of the click.
        pList->SetSel(nIndex, pList->GetSel(nIndex) <= 0);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nListId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
        PumpUiEvents();
    }
    static void ChooseGroup(CDialog& dlg, const char* pszName)
    {
        auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_QRVX_GROUP_COMBO));
        // SelectString matches by the beginning of the text, so the name passed must not be a
        // prefix of an earlier group's. Like SetSel it sends no notification, hence the message
        // that follows.
        ASSERT_GE(pCombo->SelectString(-1, pszName), 0);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QRVX_GROUP_COMBO, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
    }
    // Reads the patches from the mixer and not from the dialog, in the order of the description:
    // A, B, C, D.
    std::vector<int> OutputGroups() const
    {
        std::vector<int> groups;
        for (const COutput& output : m_pMixer->GetDescription().outputs)
            groups.push_back(output.nGroup);
        return groups;
    }
    std::vector<int> ActiveClocks() const
    {
        std::vector<int> active;
        for (const CClock& clock : m_pMixer->GetDescription().clocks)
            active.push_back(clock.nActive);
        return active;
    }

    // Must be set before the mixer's description is built, so a derived fixture sets it in its
    // constructor, which gtest runs ahead of SetUp.
    bool m_bEmpty = false;
    CWnd m_parent;
};

using Names = std::vector<std::string>;

TEST_F(QarvexDialogsTest, ClockListFollowsTheHardwareAfterEachChange)
{
    m_pMixer->SetExclusiveClocks(true);
    CQarvexClockSourcesDlg dlg(ClockSources().get(), &m_parent);
    ASSERT_TRUE(dlg.Create(IDD_QARVEX_CLOCK_SOURCES, &m_parent));
    auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_QARVEX_CLOCK_LIST));
    // Sorted by name, unlike the description, where Internal comes first and ADAT last.
    EXPECT_EQ((Names{"ADAT", "Internal", "Word Clock"}), Listed(pList, false));
    EXPECT_EQ((Names{"Internal"}), Listed(pList, true));
    EXPECT_TRUE(dlg.GetDlgItem(IDC_QARVEX_VARISPEED)->IsWindowEnabled());

    // The mixer runs on one clock: choosing the word clock switches the internal one off.
    ToggleLine(dlg, IDC_QARVEX_CLOCK_LIST, "Word Clock");
    EXPECT_EQ((std::vector<int>{0, 1, 0}), ActiveClocks());
    EXPECT_EQ((Names{"Word Clock"}), Listed(pList, true));
    // Word Clock is now the only active source and has no varispeed, so the button has nothing to
    // open.
    EXPECT_FALSE(dlg.GetDlgItem(IDC_QARVEX_VARISPEED)->IsWindowEnabled());

    // Deselecting a source switches it off.
    m_pMixer->SetExclusiveClocks(false);
    // With exclusivity off ADAT joins Word Clock, giving 0, 1, 1. The second toggle then takes
    // Word Clock away and leaves 0, 0, 1.
    ToggleLine(dlg, IDC_QARVEX_CLOCK_LIST, "ADAT");
    ToggleLine(dlg, IDC_QARVEX_CLOCK_LIST, "Word Clock");
    EXPECT_EQ((std::vector<int>{0, 0, 1}), ActiveClocks());
    EXPECT_EQ((Names{"ADAT"}), Listed(pList, true));
    EXPECT_TRUE(dlg.GetDlgItem(IDC_QARVEX_VARISPEED)->IsWindowEnabled());
    dlg.DestroyWindow();
}

TEST_F(QarvexDialogsTest, RefusedActivationWarnsAndDeselects)
{
    CQarvexClockSourcesDlg dlg(ClockSources().get(), &m_parent);
    ASSERT_TRUE(dlg.Create(IDD_QARVEX_CLOCK_SOURCES, &m_parent));
    CMessageBoxScript boxes;
    // Armed after the dialog is created, so that the refusal meets the set request made by the
    // toggle. Only one request is refused.
    m_pMixer->SetAnswer(kSet, CSimulatedMixer::kRefuse, E_FAIL, 1);
    ToggleLine(dlg, IDC_QARVEX_CLOCK_LIST, "ADAT");
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_QARVEX_CLOCK_REFUSED, boxes.GetCalls()[0].nIDPrompt);
    EXPECT_EQ(MB_ICONWARNING, boxes.GetCalls()[0].nType & MB_ICONMASK);
    // Find returning 0 means that the resource text begins with these words, so the id stands for
    // the expected message.
    EXPECT_EQ(0, CString(LoadResString(nullptr, IDS_QARVEX_CLOCK_REFUSED)).Find("The application was unable to set"));
    // ADAT was selected by the toggle and has to be deselected again, while Internal, which was
    // not touched, stays selected and active.
    EXPECT_EQ((Names{"Internal"}), Listed(static_cast<CListBox*>(dlg.GetDlgItem(IDC_QARVEX_CLOCK_LIST)), true));
    EXPECT_EQ((std::vector<int>{1, 0, 0}), ActiveClocks());
    dlg.DestroyWindow();
}

TEST_F(QarvexDialogsTest, SpeedButtonOpensTheFirstActiveSourceWithVarispeed)
{
    MixerChanges({kTargetClock, 2, 0, 0, kParamClockActive}, 1);   // ADAT, sorted before Internal
    CQarvexClockSourcesDlg dlg(ClockSources().get(), &m_parent);
    ASSERT_TRUE(dlg.Create(IDD_QARVEX_CLOCK_SOURCES, &m_parent));
    CString strShown;
    // The step is handed over before the click, since it has to run once the varispeed window is
    // open. It copies the text out before closing that window; if the window is not found,
    // strShown stays empty and the comparison below fails.
    RunStepsInLoop({[&] {
        CWnd* pVarispeed = FindShownWindow("Скорость генератора");
        ASSERT_TRUE(pVarispeed);
        strShown = ItemText(pVarispeed, IDC_QARVEX_SPEED_TEXT);
        pVarispeed->SendMessage(WM_COMMAND, IDOK, 0);
    }});
    Click(dlg.GetDlgItem(IDC_QARVEX_VARISPEED));
    PumpUiEvents();
    // Internal is active too and runs at 1.0, so 100.00% here would mean that the wrong source was
    // opened. ADAT's 1.02 gives 102.00%.
    EXPECT_EQ(CString("102.00%"), strShown);
    dlg.DestroyWindow();
}

TEST_F(QarvexDialogsTest, VarispeedShowsSpeedAndRateAndSetsTheSpeed)
{
    // Stands before the dialog is created, so that the dialog's timing runs on this clock and
    // moves only with Advance.
    CTestClock clock;
    ComPtr<IQrvxClockSource> pInternal = ClockSource(0);
    CQarvexVarispeedDlg dlg(pInternal.get(), &m_parent);
    ASSERT_TRUE(dlg.Create(IDD_QARVEX_VARISPEED, &m_parent));
    EXPECT_EQ(CString("100.00%"), ItemText(&dlg, IDC_QARVEX_SPEED_TEXT));
    EXPECT_EQ(CString("44.100 KHz"), ItemText(&dlg, IDC_QARVEX_RATE_TEXT));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_QARVEX_FADER_PLACE));

    // The scale's ends come from the range, the centre mark is unity.
    const std::vector<CMarkings::CMark>& marks = dlg.GetFader().GetMarks();
    ASSERT_EQ(3u, marks.size());
    EXPECT_EQ(CString("110"), marks[0].strText);
    EXPECT_FLOAT_EQ(1.1f, marks[0].fValue);
    EXPECT_EQ(CString("100"), marks[1].strText);
    EXPECT_EQ(CString("90"), marks[2].strText);
    EXPECT_FLOAT_EQ(0.9f, marks[2].fValue);
    EXPECT_EQ(CString("%"), dlg.GetFader().GetTitle());

    // The rate is read every second and written only when it changed.
    dlg.SetDlgItemText(IDC_QARVEX_RATE_TEXT, "unchanged");
    clock.Advance(1000);
    EXPECT_EQ(CString("unchanged"), ItemText(&dlg, IDC_QARVEX_RATE_TEXT));
    // The previous Advance ended exactly on a full second, so the next reading is due 1000 ms
    // later: 999 must still show the old text, and one more brings 48000 as 48.000 KHz.
    MixerChanges({kTargetClock, 0, 0, 0, kParamClockRate}, 48000.0f);
    clock.Advance(999);
    EXPECT_EQ(CString("unchanged"), ItemText(&dlg, IDC_QARVEX_RATE_TEXT));
    clock.Advance(1);
    EXPECT_EQ(CString("48.000 KHz"), ItemText(&dlg, IDC_QARVEX_RATE_TEXT));

    // The fader sets the speed; the text shows what the hardware reads back.
    dlg.GetFader().SetValue(1.05f);
    PumpUiEvents();
    EXPECT_NEAR(1.05f, m_pMixer->GetDescription().clocks[0].fSpeed, 1e-6);
    EXPECT_EQ(CString("105.00%"), ItemText(&dlg, IDC_QARVEX_SPEED_TEXT));
    m_pMixer->SetAnswer(kSet, CSimulatedMixer::kRefuse, E_FAIL, 1);
    dlg.GetFader().SetValue(0.95f);
    PumpUiEvents();
    EXPECT_NEAR(1.05f, m_pMixer->GetDescription().clocks[0].fSpeed, 1e-6);
    // The refused 0.95 must not appear as 95.00%; the text comes from the mixer, which still holds
    // 1.05.
    EXPECT_EQ(CString("105.00%"), ItemText(&dlg, IDC_QARVEX_SPEED_TEXT));
    dlg.DestroyWindow();
}

TEST_F(QarvexDialogsTest, PatcherCancelPutsEveryOutputBack)
{
    CQrvxBusOutputDlg dlg(Outputs().get(), &m_parent);
    ASSERT_TRUE(dlg.Create(IDD_QRVX_BUS_OUTPUT, &m_parent));
    auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_QRVX_OUTPUT_LIST));
    auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_QRVX_GROUP_COMBO));
    ASSERT_EQ(3, pCombo->GetCount());
    CString strGroup;
    pCombo->GetLBText(pCombo->GetCurSel(), strGroup);
    EXPECT_EQ(CString("Bus 1-2"), strGroup);
    // Out C is missing because it accepts only Inputs 1-2. Of the three listed, only Out A is
    // patched to this group, so it alone starts selected.
    EXPECT_EQ((Names{"Out A", "Out B", "Out D"}), Listed(pList, false));
    EXPECT_EQ((Names{"Out A"}), Listed(pList, true));

    ToggleLine(dlg, IDC_QRVX_OUTPUT_LIST, "Out B");
    ToggleLine(dlg, IDC_QRVX_OUTPUT_LIST, "Out D");
    // Out B moved from 1 to 0 and Out D from -1 to 0; Out C keeps 2.
    EXPECT_EQ((std::vector<int>{0, 0, 2, 0}), OutputGroups());
    // Deselecting leaves the patch.
    ToggleLine(dlg, IDC_QRVX_OUTPUT_LIST, "Out A");
    EXPECT_EQ((std::vector<int>{0, 0, 2, 0}), OutputGroups());

    ChooseGroup(dlg, "Inputs 1-2");
    EXPECT_EQ((Names{"Out B", "Out C"}), Listed(pList, false));
    EXPECT_EQ((Names{"Out C"}), Listed(pList, true));
    ToggleLine(dlg, IDC_QRVX_OUTPUT_LIST, "Out B");
    EXPECT_EQ((std::vector<int>{0, 2, 2, 0}), OutputGroups());

    // Out A and Out D are not listed for the group chosen last; they go back too.
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    // Out B went from 1 to 0 and then to 2, yet returns to 1: Cancel restores the patches held
    // when the dialog opened, not those before the last change. Out D becomes unpatched again.
    EXPECT_EQ((std::vector<int>{0, 1, 2, -1}), OutputGroups());
    dlg.DestroyWindow();
}

TEST_F(QarvexDialogsTest, PatcherRefusalDeselectsAndOkKeepsThePatches)
{
    CQrvxBusOutputDlg dlg(Outputs().get(), &m_parent);
    ASSERT_TRUE(dlg.Create(IDD_QRVX_BUS_OUTPUT, &m_parent));
    auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_QRVX_OUTPUT_LIST));
    // Every selected output is patched again on each change: only Out B is asked.
    ToggleLine(dlg, IDC_QRVX_OUTPUT_LIST, "Out A");
    {
        CMessageBoxScript boxes;
        m_pMixer->SetAnswer(kSet, CSimulatedMixer::kRefuse, E_FAIL, 1);
        ToggleLine(dlg, IDC_QRVX_OUTPUT_LIST, "Out B");
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ("Unable to patch to this output.", boxes.GetCalls()[0].strText);
        EXPECT_EQ("Patch Failed", boxes.GetCalls()[0].strCaption);
        EXPECT_EQ(MB_OK, boxes.GetCalls()[0].nType);
        // Out A was deselected above and Out B by the refusal, so no line is left selected, though
        // Out A is still patched to group 0.
        EXPECT_EQ((Names{}), Listed(pList, true));
        EXPECT_EQ((std::vector<int>{0, 1, 2, -1}), OutputGroups());
    }
    // The single refusal is used up, so this patch succeeds, and OK leaves it in place: Out D goes
    // from -1 to 0.
    ToggleLine(dlg, IDC_QRVX_OUTPUT_LIST, "Out D");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), OutputGroups());
    dlg.DestroyWindow();
}

TEST_F(QarvexDialogsTest, TheConsoleCommandsRunTheDialogsOverTheSystem)
{
    struct CCase
    {
        const char* pszCaption;
        BOOL (*pfnRun)(IQrvxSystem*, CWnd*);
        int nList;
        int nLines;
    };
    // Both lists hold three lines: the patcher opens on Bus 1-2, which A, B and D accept, and the
    // mixer has three clocks.
    for (const CCase& c : {CCase{"Выпуск патчера", &RunQrvxOutputPatcher, IDC_QRVX_OUTPUT_LIST, 3},
                           CCase{"Выбрать источник импульсов", &RunQarvexClockSources, IDC_QARVEX_CLOCK_LIST, 3}}) {
        SCOPED_TRACE(c.pszCaption);
        // -1 is no possible line count, so it shows that the dialog never appeared.
        int nShown = -1;
        // Set up before the call below, which returns only after the dialog is closed; the step
        // counts the lines and then presses OK.
        RunStepsInLoop({[&] {
            CWnd* pDlg = FindShownWindow(c.pszCaption);
            ASSERT_TRUE(pDlg);
            nShown = static_cast<CListBox*>(pDlg->GetDlgItem(c.nList))->GetCount();
            pDlg->SendMessage(WM_COMMAND, IDOK, 0);
        }});
        EXPECT_TRUE(c.pfnRun(m_pSystem.get(), &m_parent));
        EXPECT_EQ(c.nLines, nShown);
        // No step is waiting to close a dialog here, so with a null system the function has to
        // return FALSE by itself.
        EXPECT_FALSE(c.pfnRun(nullptr, &m_parent));
    }
}

class QarvexDialogsEmptyMixerTest : public QarvexDialogsTest
{
protected:
    QarvexDialogsEmptyMixerTest() { m_bEmpty = true; }
};

TEST_F(QarvexDialogsEmptyMixerTest, AMixerWithoutClocksOrOutputsGetsEmptyDialogs)
{
    // The enumerators are still obtained with S_OK; they simply have no entries.
    CQarvexClockSourcesDlg clocks(ClockSources().get(), &m_parent);
    ASSERT_TRUE(clocks.Create(IDD_QARVEX_CLOCK_SOURCES, &m_parent));
    EXPECT_EQ(0, static_cast<CListBox*>(clocks.GetDlgItem(IDC_QARVEX_CLOCK_LIST))->GetCount());
    EXPECT_FALSE(clocks.GetDlgItem(IDC_QARVEX_VARISPEED)->IsWindowEnabled());
    clocks.SendMessage(WM_COMMAND, IDOK, 0);
    clocks.DestroyWindow();

    CQrvxBusOutputDlg outputs(Outputs().get(), &m_parent);
    ASSERT_TRUE(outputs.Create(IDD_QRVX_BUS_OUTPUT, &m_parent));
    EXPECT_EQ(0, static_cast<CComboBox*>(outputs.GetDlgItem(IDC_QRVX_GROUP_COMBO))->GetCount());
    EXPECT_EQ(0, static_cast<CListBox*>(outputs.GetDlgItem(IDC_QRVX_OUTPUT_LIST))->GetCount());
    // Cancel with no outputs has nothing to put back and must still go through.
    outputs.SendMessage(WM_COMMAND, IDCANCEL, 0);
    outputs.DestroyWindow();
}

}   // namespace
