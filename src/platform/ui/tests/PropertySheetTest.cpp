#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

constexpr UINT IDD_PAGE_NAME = 9301;
constexpr UINT IDD_PAGE_CHANNEL = 9302;
constexpr UINT IDD_PAGE_THIRD = 9303;
constexpr int IDC_VALUE = 1301;

// Three pages alike but for their captions: one edit that holds a number from 1 to 16.
void RegisterPages()
{
    auto page = [](const char* pszCaption) {
        return CDialogTemplate{pszCaption, WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 160, 80}, "MS Shell Dlg", 8,
                               {{"Static", "&Значение:", -1, SS_LEFT, {7, 9, 40, 8}},
                                {"Edit", "", IDC_VALUE, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, {50, 7, 60, 14}}}};
    };
    static const CDialogResource kDialogs[] = {
        {IDD_PAGE_NAME, page("Первая")},
        {IDD_PAGE_CHANNEL, page("Вторая")},
        {IDD_PAGE_THIRD, page("Третья")},
    };
    GetResources().RegisterDialogs("ui sheet tests", kDialogs);
}

// A page that logs what its sheet asks of it, with its own name first.
class CLogPage : public CPropertyPage
{
public:
    CLogPage(UINT nIDTemplate, std::string strName, std::vector<std::string>& log)
        : CPropertyPage(nIDTemplate), m_strName(std::move(strName)), m_log(log)
    {
    }
    int m_nValue = 1;
    BOOL m_bRefuseCancel = FALSE;
    LRESULT m_lNext = 0;            // OnWizardNext's answer
    LRESULT m_lBack = 0;
    DWORD m_dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT;

    BOOL OnSetActive() override
    {
        m_log.push_back(m_strName + " set active");
        if (GetSheet()->IsWizard())
            GetSheet()->PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(m_dwWizButtons));
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        const BOOL bOk = CPropertyPage::OnKillActive();
        m_log.push_back(m_strName + (bOk ? " kill active" : " refuses to go"));
        return bOk;
    }
    BOOL OnApply() override
    {
        m_log.push_back(m_strName + " apply");
        return CPropertyPage::OnApply();
    }
    void OnReset() override { m_log.push_back(m_strName + " reset"); }
    BOOL OnQueryCancel() override { return !m_bRefuseCancel; }
    LRESULT OnWizardNext() override { return m_lNext; }
    LRESULT OnWizardBack() override { return m_lBack; }
    BOOL OnWizardFinish() override
    {
        m_log.push_back(m_strName + " finish");
        return CPropertyPage::OnWizardFinish();
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_VALUE, m_nValue);
        DDV_MinMaxInt(pDX, m_nValue, 1, 16);
    }

private:
    std::string m_strName;
    std::vector<std::string>& m_log;
};

constexpr UINT WM_TEST_STEP = WM_APP + 11;

// A sheet that runs the test's steps from inside its modal loop, one posted message each.
class CScriptedSheet : public CPropertySheet
{
public:
    using CPropertySheet::CPropertySheet;
    std::vector<std::function<void()>> m_steps;

    BOOL OnInitDialog() override
    {
        const BOOL bResult = CPropertySheet::OnInitDialog();
        PostMessage(WM_TEST_STEP, 0);
        return bResult;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_TEST_STEP)
            return CPropertySheet::WindowProc(message, wParam, lParam);
        if (wParam < m_steps.size()) {
            m_steps[wParam]();
            PostMessage(WM_TEST_STEP, wParam + 1);
        }
        return 0;
    }
};

void TypeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    CWnd* pFocus = CWnd::GetFocus();
    ASSERT_NE(nullptr, pFocus);
    QTest::keyClick(pFocus->GetSafeWidget(), key, modifiers);
}

void ClickAt(CWnd* pWnd, QPoint pt = QPoint(5, 5))
{
    ASSERT_NE(nullptr, pWnd);
    QTest::mouseClick(pWnd->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, pt);
}

bool IsEnabled(CWnd* pSheet, int nID)
{
    CWnd* pButton = pSheet->GetDlgItem(nID);
    return pButton && pButton->IsWindowEnabled();
}

class PropertySheet : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        RegisterPages();
    }
    CTestApp m_app;
    std::vector<std::string> m_log;
    CLogPage m_first{IDD_PAGE_NAME, "first", m_log};
    CLogPage m_second{IDD_PAGE_CHANNEL, "second", m_log};
    CLogPage m_third{IDD_PAGE_THIRD, "third", m_log};
};

// Apply is enabled by a page's change and applies every page made; a page whose data does
// not validate keeps the focus on itself; OK applies again and closes with the pages' data.
TEST_F(PropertySheet, ChangesEnableApplyAndOkAppliesEveryPageMade)
{
    CMessageBoxScript script;
    CScriptedSheet sheet("Свойства");
    sheet.AddPage(&m_first);
    sheet.AddPage(&m_second);
    sheet.AddPage(&m_third);
    sheet.m_steps.push_back([&] {
        EXPECT_EQ(3, sheet.GetPageCount());
        EXPECT_EQ(&m_first, sheet.GetActivePage());
        EXPECT_FALSE(IsEnabled(&sheet, ID_APPLY_NOW));
        EXPECT_EQ(m_first.GetDlgItem(IDC_VALUE), CWnd::GetFocus());
        m_first.SetDlgItemText(IDC_VALUE, "4");
        m_first.SetModified();
        EXPECT_TRUE(IsEnabled(&sheet, ID_APPLY_NOW));
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(4, m_first.m_nValue);
        EXPECT_FALSE(m_first.IsWindowVisible());
        EXPECT_EQ(reinterpret_cast<LRESULT>(m_second.m_hWnd), sheet.SendMessage(PSM_GETCURRENTPAGEHWND));
        // A value out of range keeps the page.
        m_second.SetDlgItemText(IDC_VALUE, "20");
        EXPECT_FALSE(sheet.SetActivePage(0));
        EXPECT_EQ(&m_second, sheet.GetActivePage());
        EXPECT_EQ(1u, script.GetCalls().size());
        EXPECT_EQ(m_second.GetDlgItem(IDC_VALUE), CWnd::GetFocus());
        m_log.clear();
        ClickAt(sheet.GetDlgItem(ID_APPLY_NOW));
    });
    sheet.m_steps.push_back([&] {
        EXPECT_EQ((std::vector<std::string>{"second refuses to go"}), m_log);
        EXPECT_EQ(2u, script.GetCalls().size());
        m_second.SetDlgItemText(IDC_VALUE, "9");
        m_log.clear();
        ClickAt(sheet.GetDlgItem(ID_APPLY_NOW));
    });
    sheet.m_steps.push_back([&] {
        // The third page was never shown: it has nothing to apply.
        EXPECT_EQ((std::vector<std::string>{"second kill active", "first apply", "second apply"}), m_log);
        EXPECT_FALSE(IsEnabled(&sheet, ID_APPLY_NOW));
        EXPECT_TRUE(sheet.IsWindowVisible());
        m_log.clear();
        TypeKey(Qt::Key_Return);
    });
    EXPECT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ((std::vector<std::string>{"second kill active", "first apply", "second apply"}), m_log);
    EXPECT_EQ(4, m_first.m_nValue);
    EXPECT_EQ(9, m_second.m_nValue);
    EXPECT_EQ(nullptr, m_first.m_hWnd);
    EXPECT_EQ(nullptr, sheet.m_hWnd);
}

// Escape is Cancel: the shown page may refuse it; then every page made hears of it.
TEST_F(PropertySheet, CancelAsksTheShownPageAndResetsThePagesMade)
{
    CScriptedSheet sheet("Свойства", nullptr, 1);
    sheet.AddPage(&m_first);
    sheet.AddPage(&m_second);
    sheet.AddPage(&m_third);
    m_second.m_bRefuseCancel = TRUE;
    sheet.m_steps.push_back([&] {
        EXPECT_EQ(1, sheet.GetActiveIndex());
        EXPECT_EQ(nullptr, m_first.m_hWnd);
        m_second.SetDlgItemText(IDC_VALUE, "12");
        TypeKey(Qt::Key_Escape);
        EXPECT_TRUE(sheet.IsWindowVisible());
        // Ctrl+Tab turns to the next page; a click on the first tab goes back.
        TypeKey(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(2, sheet.GetActiveIndex());
        CWnd* pTabs = sheet.GetTabControl();
        ASSERT_NE(nullptr, pTabs);
        ClickAt(pTabs, QPoint(6, 6));
        EXPECT_EQ(0, sheet.GetActiveIndex());
        EXPECT_EQ(12, m_second.m_nValue);
        m_second.m_bRefuseCancel = FALSE;
        m_log.clear();
        TypeKey(Qt::Key_Escape);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_EQ((std::vector<std::string>{"first reset", "second reset", "third reset"}), m_log);
    // The sheet opens on the page chosen before it is shown.
    EXPECT_EQ(1, sheet.GetActiveIndex());
}

// Tab runs through the shown page's controls and the sheet's buttons, skipping Apply while
// it is disabled.
TEST_F(PropertySheet, TabRunsThroughThePageAndTheButtons)
{
    CScriptedSheet sheet("Свойства");
    sheet.AddPage(&m_first);
    sheet.AddPage(&m_second);
    sheet.m_steps.push_back([&] {
        std::vector<int> focused;
        for (int i = 0; i < 4; ++i) {
            TypeKey(Qt::Key_Tab);
            focused.push_back(CWnd::GetFocus()->GetDlgCtrlID());
        }
        EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL, IDC_VALUE, IDOK}), focused);
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
}

// A wizard moves by Back and Next; a page can send Next past a page or keep the wizard where
// it is, and the last page's Finish ends it.
TEST_F(PropertySheet, AWizardSkipsAPageWhenAskedAndFinishes)
{
    CScriptedSheet sheet("Мастер");
    sheet.AddPage(&m_first);
    sheet.AddPage(&m_second);
    sheet.AddPage(&m_third);
    sheet.SetWizardMode();
    m_first.m_dwWizButtons = PSWIZB_NEXT;
    m_third.m_dwWizButtons = PSWIZB_BACK | PSWIZB_FINISH;
    m_first.m_lNext = IDD_PAGE_THIRD;
    m_third.m_lBack = IDD_PAGE_NAME;
    sheet.m_steps.push_back([&] {
        EXPECT_EQ(nullptr, sheet.GetTabControl());
        EXPECT_FALSE(IsEnabled(&sheet, ID_WIZBACK));
        EXPECT_TRUE(sheet.GetDlgItem(ID_WIZNEXT)->IsWindowVisible());
        EXPECT_FALSE(sheet.GetDlgItem(ID_WIZFINISH)->IsWindowVisible());
        m_first.SetDlgItemText(IDC_VALUE, "3");
        ClickAt(sheet.GetDlgItem(ID_WIZNEXT));
    });
    sheet.m_steps.push_back([&] {
        EXPECT_EQ(&m_third, sheet.GetActivePage());
        EXPECT_EQ(nullptr, m_second.m_hWnd);
        EXPECT_EQ(3, m_first.m_nValue);
        EXPECT_TRUE(sheet.GetDlgItem(ID_WIZFINISH)->IsWindowVisible());
        EXPECT_FALSE(sheet.GetDlgItem(ID_WIZNEXT)->IsWindowVisible());
        ClickAt(sheet.GetDlgItem(ID_WIZBACK));
    });
    sheet.m_steps.push_back([&] {
        EXPECT_EQ(&m_first, sheet.GetActivePage());
        m_first.m_lNext = 0;
        sheet.PressButton(PSBTN_NEXT);
    });
    sheet.m_steps.push_back([&] {
        EXPECT_EQ(&m_second, sheet.GetActivePage());
        EXPECT_TRUE(IsEnabled(&sheet, ID_WIZBACK));
        m_second.m_lNext = -1;
        // Enter on a focused button presses that button; from the page it presses Next.
        m_second.GotoDlgCtrl(m_second.GetDlgItem(IDC_VALUE));
        TypeKey(Qt::Key_Return);
        EXPECT_EQ(&m_second, sheet.GetActivePage());
        m_second.m_lNext = 0;
        TypeKey(Qt::Key_Return);
    });
    sheet.m_steps.push_back([&] {
        EXPECT_EQ(&m_third, sheet.GetActivePage());
        m_third.SetDlgItemText(IDC_VALUE, "16");
        m_log.clear();
        // Finish is the default button now.
        TypeKey(Qt::Key_Return);
    });
    EXPECT_EQ(ID_WIZFINISH, sheet.DoModal());
    EXPECT_EQ((std::vector<std::string>{"third finish"}), m_log);
    EXPECT_EQ(16, m_third.m_nValue);
}

// Pages come and go while the sheet is shown; removing the shown page shows its neighbour.
TEST_F(PropertySheet, PagesAreAddedAndRemovedWhileShown)
{
    CPropertySheet sheet("Свойства");
    sheet.AddPage(&m_first);
    sheet.AddPage(&m_second);
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_EQ(0, sheet.GetActiveIndex());
    sheet.AddPage(&m_third);
    EXPECT_EQ(3, sheet.GetPageCount());
    EXPECT_TRUE(sheet.SetActivePage(&m_third));
    sheet.RemovePage(&m_third);
    EXPECT_EQ(nullptr, m_third.m_hWnd);
    EXPECT_EQ(nullptr, m_third.GetSheet());
    EXPECT_EQ(&m_second, sheet.GetActivePage());
    EXPECT_TRUE(m_second.IsWindowVisible());
    sheet.RemovePage(0);
    EXPECT_EQ(0, sheet.GetActiveIndex());
    EXPECT_EQ(1, sheet.GetPageCount());
    EXPECT_EQ(-1, sheet.GetPageIndex(&m_first));
    EXPECT_TRUE(sheet.DestroyWindow());
}

// More tabs than one row holds go on into further rows: every tab lies inside the tab window,
// none covers another, the page frame starts below them all and a click on each shows its page.
TEST_F(PropertySheet, TabsThatDoNotFitInOneRowAreStacked)
{
    std::vector<std::unique_ptr<CLogPage>> pages;
    CPropertySheet sheet("Свойства");
    for (int i = 0; i < 12; ++i) {
        const UINT nTemplate = i % 3 == 0 ? IDD_PAGE_NAME : i % 3 == 1 ? IDD_PAGE_CHANNEL : IDD_PAGE_THIRD;
        pages.push_back(std::make_unique<CLogPage>(nTemplate, "page", m_log));
        sheet.AddPage(pages.back().get());
    }
    ASSERT_TRUE(sheet.Create());
    CWnd* pTabs = sheet.GetTabControl();
    ASSERT_NE(nullptr, pTabs);
    CRect rcStrip;
    pTabs->GetClientRect(&rcStrip);
    int nBottom = 0;
    for (int i = 0; i < sheet.GetPageCount(); ++i) {
        SCOPED_TRACE(i);
        const CRect rcTab = sheet.GetTabRect(i);
        CRect rcInside;
        rcInside.IntersectRect(&rcTab, &rcStrip);
        EXPECT_EQ(rcTab, rcInside);
        for (int j = 0; j < i; ++j) {
            CRect rcBoth;
            const CRect rcOther = sheet.GetTabRect(j);
            EXPECT_FALSE(rcBoth.IntersectRect(&rcTab, &rcOther)) << "over tab " << j;
        }
        nBottom = std::max(nBottom, static_cast<int>(rcTab.bottom));
    }
    EXPECT_GT(sheet.GetTabRect(sheet.GetPageCount() - 1).top, 0) << "a second row";
    CRect rcPage;
    pages.front()->GetWindowRect(&rcPage);
    pTabs->ScreenToClient(&rcPage);
    EXPECT_GE(rcPage.top, nBottom);
    for (int i = sheet.GetPageCount() - 1; i >= 0; --i) {
        ClickAt(pTabs, QPoint(sheet.GetTabRect(i).CenterPoint().x, sheet.GetTabRect(i).CenterPoint().y));
        EXPECT_EQ(i, sheet.GetActiveIndex());
    }
    EXPECT_TRUE(sheet.DestroyWindow());
}

// The sheet messages a page or its owner sends: a new title, Apply without a click, and
// Cancel turned into Close once what was done cannot be undone.
TEST_F(PropertySheet, SheetMessagesSetTheTitleApplyAndTurnCancelIntoClose)
{
    constexpr UINT IDS_SHEET_TITLE = 9310;
    static const CStringResource kStrings[] = {{IDS_SHEET_TITLE, "Параметры дорожки"}};
    GetResources().RegisterStrings("ui sheet tests", kStrings);
    CScriptedSheet sheet("Свойства");
    sheet.AddPage(&m_first);
    sheet.AddPage(&m_second);
    sheet.m_steps.push_back([&] {
        CString title;
        sheet.SendMessage(PSM_SETTITLE, 0, reinterpret_cast<LPARAM>("Новое имя"));
        sheet.GetWindowText(title);
        EXPECT_EQ(CString("Новое имя"), title);
        sheet.SendMessage(PSM_SETTITLE, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCE(IDS_SHEET_TITLE)));
        sheet.GetWindowText(title);
        EXPECT_EQ(CString("Параметры дорожки"), title);
        sheet.SendMessage(PSM_SETTITLE, PSH_PROPTITLE, reinterpret_cast<LPARAM>("Дорожка 1"));
        sheet.GetWindowText(title);
        EXPECT_EQ(CString("Свойства: Дорожка 1"), title);

        // Apply by message: refused while the shown page's data is out of range.
        m_first.SetDlgItemText(IDC_VALUE, "30");
        {
            CMessageBoxScript script;
            EXPECT_EQ(FALSE, sheet.SendMessage(PSM_APPLY));
        }
        m_first.SetDlgItemText(IDC_VALUE, "7");
        m_log.clear();
        EXPECT_EQ(TRUE, sheet.SendMessage(PSM_APPLY));
        EXPECT_EQ((std::vector<std::string>{"first kill active", "first apply"}), m_log);
        EXPECT_EQ(7, m_first.m_nValue);
        EXPECT_TRUE(sheet.IsWindowVisible());

        m_first.CancelToClose();
        CString ok;
        sheet.GetDlgItem(IDOK)->GetWindowText(ok);
        EXPECT_EQ(CString("Закрыть"), ok);
        EXPECT_FALSE(IsEnabled(&sheet, IDCANCEL));
        ClickAt(sheet.GetDlgItem(IDOK));
    });
    EXPECT_EQ(IDOK, sheet.DoModal());
}

} // namespace
