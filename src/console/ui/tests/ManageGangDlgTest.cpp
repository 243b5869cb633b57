/*
 * Drives the modal dialog that edits a group of automation parameters, using a group made in a
 * test song, and then checks what the dialog wrote back. Each test builds the group with MakeGang
 * and gives Run a step that works the dialog's controls while DoModal blocks. Afterwards it reads
 * the group's mode and the members' limits. The fixture holds a reference to the group, each
 * parameter and each connection, so TearDownGang must run before another MakeGang overwrites the
 * group pointer. Limits and values are 0 to 1 in the model but whole steps in the dialog, hence
 * the expected fractions of 127.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "automation/ui/ManageGangDlg.h"
#include "automation/ui/resources.h"
#include "console/ui/ConsoleControl.h"
#include "console/ui/resources.h"
#include "model/tests/FakeParamConnection.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/base/MediaParams.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "ConsoleControlKit.h"

namespace {

// A member's connection: it names the member and says whether it switches on and off.
class CNamingConnection final : public CNullParamConnection
{
public:
    CNamingConnection(std::u16string strName, bool bSwitch) : m_strName(std::move(strName)), m_bSwitch(bSwitch) {}

    // The caller owns the returned name and frees it with CoTaskMemFree, as COM out-strings
    // require, so it must come from CoTaskMemAlloc.
    HRESULT GetName(LPWSTR* pp) override
    {
        *pp = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(WCHAR) * (m_strName.size() + 1)));
        // Copying size() + 1 characters brings the terminating zero along: 4 for "Vol".
        std::copy(m_strName.c_str(), m_strName.c_str() + m_strName.size() + 1, *pp);
        return S_OK;
    }
    HRESULT GetParamInfo(MP_PARAMINFO* pInfo) override
    {
        // Only the type is filled in. It decides the dialog's scale: MPT_BOOL gives a member 1
        // step, MPT_FLOAT gives it 127.
        pInfo->mpType = m_bSwitch ? MPT_BOOL : MPT_FLOAT;
        return S_OK;
    }
    // Value changes and advise notices are accepted and dropped, because the tests read results
    // from the parameters and the dialog.
    HRESULT SetParam(IAutomationParam*) override { return S_OK; }
    HRESULT OnAdvise(IAutomationParam*) override { return S_OK; }
    HRESULT OnUnadvise(IAutomationParam*) override { return S_OK; }
    HRESULT OnGangAdvise(IAutomationParam*, IAutomationGang*) override { return S_OK; }
    HRESULT OnGangUnadvise(IAutomationParam*, IAutomationGang*) override { return S_OK; }

private:
    std::u16string m_strName;
    bool m_bSwitch;
};

// One member for MakeGang. Limits and value are on the model's 0 to 1 scale, not in dialog steps.
struct MemberSetup
{
    const char16_t* pszName;
    bool bSwitch;
    double dLow, dHigh, dValue;
};

// A member's start and end as stored. dLow may be above dHigh, since a reversed range is legal
// here.
struct Limits
{
    double dLow, dHigh;
};

class ManageGangDlgTest : public testing::Test
{
protected:
    ManageGangDlgTest()
    {
        RegisterConsoleUiResources();
        RegisterAutomationUiResources();
    }
    // The body runs before m_song and the other fields are destroyed, so group and parameters are
    // released while their song still exists.
    ~ManageGangDlgTest() override { TearDownGang(); }

    // Lets the members and the group go; the next group gets the next number.
    void TearDownGang()
    {
        // Each member leaves the group and loses its connection before any reference is dropped,
        // so no pointer is used after its release. Links returns a reference of its own, which is
        // released here too.
        for (auto& [pParam, pConnection] : m_members) {
            IAutomationParamLinks* pLinks = Links(pParam);
            m_pGang->RemoveParam(pParam);
            pLinks->Unadvise(pConnection);
            pLinks->Release();
            pConnection->Release();
            pParam->Release();
        }
        // The pairs now hold released pointers. Emptying the list lets a test call this and the
        // destructor call it again without a second release.
        m_members.clear();
        if (m_pGang)
            m_pGang->Release();
        m_pGang = nullptr;
    }

    // A group named "Drums" of the given mode and members.
    void MakeGang(LONG nMode, const std::vector<MemberSetup>& members)
    {
        // The name ends up in the dialog's title, which Run searches for, so the two must change
        // together. The number goes up before use: the first group is 1, and TearDownGang doesn't
        // reset it.
        ASSERT_EQ(S_OK, m_song.Gangs()->CreateGang(++m_nGangNumber, u"Drums", &m_pGang));
        // 0 is absolute, 1 relative and 2 custom, as the tests below pair them with the type
        // buttons.
        m_pGang->SetMode(nMode);
        IParamLocator* pLocator = nullptr;
        m_song.song.pDoc->QueryInterface(IID_IParamLocator, reinterpret_cast<void**>(&pLocator));
        for (const MemberSetup& m : members) {
            IAutomationParam* pParam = nullptr;
            ASSERT_EQ(S_OK, pLocator->CreateParam(GUID_NULL, 0, &pParam));
            // Made with the one reference the member list keeps.
            auto* pConnection = new CNamingConnection(m.pszName, m.bSwitch);
            IAutomationParamLinks* pLinks = Links(pParam);
            pLinks->Advise(pConnection);
            ASSERT_EQ(S_OK, pLinks->SetLimits(m.dLow, m.dHigh));
            pLinks->Release();
            pParam->SetValue(0, m.dValue);
            m_pGang->AddParam(pParam);
            // The reference from CreateParam passes to the list here, and TearDownGang gives it
            // back.
            m_members.emplace_back(pParam, pConnection);
        }
        pLocator->Release();
    }
    // Returns a new reference, which the caller must release.
    static IAutomationParamLinks* Links(IAutomationParam* pParam)
    {
        IAutomationParamLinks* pLinks = nullptr;
        pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
        return pLinks;
    }
    Limits LimitsOf(int nMember) const
    {
        // -1 lies outside the 0 to 1 scale, so limits that were never filled in can't pass for a
        // real range.
        Limits limits{-1.0, -1.0};
        IAutomationParamLinks* pLinks = Links(m_members[nMember].first);
        pLinks->GetLimits(&limits.dLow, &limits.dHigh);
        pLinks->Release();
        return limits;
    }
    LONG Mode() const
    {
        LONG nMode = -1;
        m_pGang->GetMode(&nMode);
        return nMode;
    }

    // Runs the dialog; the step works in it and closes it. The dialog's answer.
    INT_PTR Run(const std::function<void(CManageGangDlg&, CWnd*)>& step)
    {
        CManageGangDlg dlg(m_pGang);
        // The step is queued before DoModal, which doesn't return until the dialog closes, so it
        // runs from the dialog's own message loop. It may hold dlg by reference because dlg lives
        // until DoModal is done.
        RunStepsInLoop({[&] {
            CWnd* pDlg = FindShownWindow("Group Drums Properties");
            ASSERT_NE(nullptr, pDlg);
            step(dlg, pDlg);
        }});
        return dlg.DoModal();
    }

    static CListBox* List(CWnd* pDlg) { return static_cast<CListBox*>(pDlg->GetDlgItem(IDC_GANG_MEMBERS)); }
    // The list's lines as stored: name, start and end with tabs between them, such as
    // "Vol\t63\t127".
    static std::vector<std::string> Lines(CWnd* pDlg)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < List(pDlg)->GetCount(); ++i) {
            CString text;
            List(pDlg)->GetText(i, text);
            lines.emplace_back(static_cast<const char*>(text));
        }
        return lines;
    }
    // The user picks line nLine.
    static void SelectLine(CWnd* pDlg, int nLine)
    {
        // SetCurSel moves the selection without telling the parent, so the notice a real click
        // would cause is sent by hand. The dialog reacts to that notice, not to the selection
        // itself.
        List(pDlg)->SetCurSel(nLine);
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GANG_MEMBERS, LBN_SELCHANGE), 0);
    }
    // Sent rather than posted, so the dialog has already reacted when this returns.
    static void Press(CWnd* pDlg, int nID) { pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }

    // Fields are built in this order and destroyed in reverse, so the song goes before the
    // application it was made under.
    CConsoleUiReady m_ready;
    CConsoleTestApp m_app;
    CConsoleSong m_song;
    IAutomationGang* m_pGang = nullptr;
    int m_nGangNumber = 0;
    std::vector<std::pair<IAutomationParam*, CNamingConnection*>> m_members;
};

// A continuous member is edited in 127 steps, a two-state one in 1; a start of 0.5 shows as 63
// and OK writes 63/127 only for the member selected at OK, the other keeping its exact range.
TEST_F(ManageGangDlgTest, MembersShowInTheirStepsAndOnlyTheCommittedOneIsRounded)
{
    // 0.5 * 127 is 63.5, which shows as 63. Vol and Pan share a range so that one can be committed
    // and the other serve as the untouched comparison.
    MakeGang(2, {{u"Vol", false, 0.5, 1.0, 0.75}, {u"Mute", true, 0.0, 1.0, 1.0}, {u"Pan", false, 0.5, 1.0, 0.5}});
    EXPECT_EQ(IDOK, Run([](CManageGangDlg&, CWnd* pDlg) {
        EXPECT_EQ((std::vector<std::string>{"Vol\t63\t127", "Mute\t0\t1", "Pan\t63\t127"}), Lines(pDlg));
        EXPECT_EQ(0, List(pDlg)->GetCurSel());
        EXPECT_STREQ("63", ItemText(pDlg, IDC_GANG_START));
        EXPECT_STREQ("127", ItemText(pDlg, IDC_GANG_END));
        SelectLine(pDlg, 1);
        EXPECT_STREQ("0", ItemText(pDlg, IDC_GANG_START));
        EXPECT_STREQ("1", ItemText(pDlg, IDC_GANG_END));
        // Returning to Vol makes it the member selected at OK.
        SelectLine(pDlg, 0);
        Press(pDlg, IDOK);
    }));
    EXPECT_EQ(2, Mode());
    // 63/127 is about 0.496, so the comparison tells the rounded start from the original 0.5.
    EXPECT_DOUBLE_EQ(63.0 / 127.0, LimitsOf(0).dLow);
    EXPECT_DOUBLE_EQ(1.0, LimitsOf(0).dHigh);
    EXPECT_DOUBLE_EQ(0.5, LimitsOf(2).dLow);
}

// Swap exchanges the ends and mirrors the value between them.
TEST_F(ManageGangDlgTest, SwapExchangesTheEndsAndMirrorsTheValue)
{
    // The value sits on step 100. Mirrored between 0 and 127 it becomes 0 + 127 - 100 = 27.
    MakeGang(2, {{u"Vol", false, 0.0, 1.0, 100.0 / 127.0}});
    EXPECT_EQ(IDOK, Run([](CManageGangDlg& dlg, CWnd* pDlg) {
        Press(pDlg, IDC_GANG_SWAP);
        EXPECT_EQ((std::vector<std::string>{"Vol\t127\t0"}), Lines(pDlg));
        EXPECT_STREQ("127", ItemText(pDlg, IDC_GANG_START));
        EXPECT_STREQ("0", ItemText(pDlg, IDC_GANG_END));
        // The dialog's own records hold the value in steps, so 27 is expected here rather than
        // 27/127.
        EXPECT_NEAR(27.0, dlg.GetMembers()[0]->dValue, 1e-9);
        Press(pDlg, IDOK);
    }));
    EXPECT_DOUBLE_EQ(1.0, LimitsOf(0).dLow);
    EXPECT_DOUBLE_EQ(0.0, LimitsOf(0).dHigh);
}

// A start typed above the end is kept; the value is clamped between the two.
TEST_F(ManageGangDlgTest, AReversedRangeIsKeptAndTheValueClampedIntoIt)
{
    struct Case
    {
        const char* pszStart;
        const char* pszEnd;
        double dValue;   // in steps, before
        double dClamped;
    };
    // Between 100 and 20, a value of 120 drops to 100 and 5 rises to 20, though the start is the
    // larger number. In 10 to 90 the value 50 stays.
    const Case cases[] = {{"100", "20", 120.0, 100.0}, {"100", "20", 5.0, 20.0}, {"10", "90", 50.0, 50.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszStart + std::string("..") + c.pszEnd);
        TearDownGang();
        // Pan is there only so that the selection can leave Vol.
        MakeGang(2, {{u"Vol", false, 0.0, 1.0, c.dValue / 127.0}, {u"Pan", false, 0.0, 1.0, 0.0}});
        EXPECT_EQ(IDOK, Run([&](CManageGangDlg& dlg, CWnd* pDlg) {
            pDlg->SetDlgItemText(IDC_GANG_START, c.pszStart);
            pDlg->SetDlgItemText(IDC_GANG_END, c.pszEnd);
            // Changing the selection makes the dialog take the typed texts into Vol's record,
            // which the next two checks read.
            SelectLine(pDlg, 1);
            EXPECT_EQ(std::string("Vol\t") + c.pszStart + "\t" + c.pszEnd, Lines(pDlg)[0]);
            EXPECT_NEAR(c.dClamped, dlg.GetMembers()[0]->dValue, 1e-9);
            Press(pDlg, IDOK);
        }));
        // Pan is selected at OK, yet Vol's typed range is written as well: 100 and 20 become
        // 100/127 and 20/127.
        EXPECT_DOUBLE_EQ(atoi(c.pszStart) / 127.0, LimitsOf(0).dLow);
        EXPECT_DOUBLE_EQ(atoi(c.pszEnd) / 127.0, LimitsOf(0).dHigh);
    }
}

// Absolute and relative empty the list and write only the type; Cancel writes nothing.
TEST_F(ManageGangDlgTest, OtherTypesAndCancelLeaveTheRangesAlone)
{
    struct Case
    {
        int nButton;
        int nClose;
        LONG nMode;
    };
    // The type buttons are confirmed and must change the mode. Swap is cancelled and must leave
    // mode 2 as it was.
    const Case cases[] = {{IDC_GANG_ABSOLUTE, IDOK, 0}, {IDC_GANG_RELATIVE, IDOK, 1}, {IDC_GANG_SWAP, IDCANCEL, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nButton);
        TearDownGang();
        MakeGang(2, {{u"Vol", false, 0.25, 0.75, 0.5}});
        EXPECT_EQ(c.nClose, Run([&](CManageGangDlg&, CWnd* pDlg) {
            // If this text were ever written, the start would become 3/127 instead of the 0.25
            // checked below.
            pDlg->SetDlgItemText(IDC_GANG_START, "3");
            Press(pDlg, c.nButton);
            // Swap keeps the custom type, so its list stays filled and these checks don't apply to
            // it.
            if (c.nButton != IDC_GANG_SWAP) {
                EXPECT_EQ(0, List(pDlg)->GetCount());
                EXPECT_FALSE(pDlg->GetDlgItem(IDC_GANG_SWAP)->IsWindowEnabled());
                EXPECT_STREQ("", ItemText(pDlg, IDC_GANG_START));
            }
            Press(pDlg, c.nClose);
        }));
        EXPECT_EQ(c.nMode, Mode());
        EXPECT_DOUBLE_EQ(0.25, LimitsOf(0).dLow);
        EXPECT_DOUBLE_EQ(0.75, LimitsOf(0).dHigh);
    }
}

// Switching back to custom refills the list from the records; an empty group shows no line.
TEST_F(ManageGangDlgTest, CustomRefillsTheListAndAnEmptyGroupHasNoLines)
{
    // Mode 0 opens the dialog as absolute, with the member list disabled until Custom is pressed.
    MakeGang(0, {});
    EXPECT_EQ(IDCANCEL, Run([](CManageGangDlg&, CWnd* pDlg) {
        EXPECT_EQ(BST_CHECKED, pDlg->IsDlgButtonChecked(IDC_GANG_ABSOLUTE));
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_GANG_MEMBERS)->IsWindowEnabled());
        Press(pDlg, IDC_GANG_CUSTOM);
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_GANG_MEMBERS)->IsWindowEnabled());
        EXPECT_EQ(0, List(pDlg)->GetCount());
        Press(pDlg, IDC_GANG_SWAP);   // nothing selected: nothing happens
        Press(pDlg, IDCANCEL);
    }));
    // Cancel also drops the switch to custom, so the group is still absolute.
    EXPECT_EQ(0, Mode());
}

} // namespace
