/*
 * Runs a tabbed property sheet or a wizard over a list of page objects that the sheet points to
 * but does not delete. CreateDialogWindow measures the page templates, makes the window, tab strip
 * and buttons, then sends WM_INITDIALOG, which shows the start page. From there clicks, keys,
 * buttons and PSM_ messages end in ShowPage, ApplyAll or the cancel and wizard handlers. These ask
 * the pages through NotifyPage, a synchronous WM_NOTIFY that CPropertyPage::OnNotify turns into
 * virtual calls and a result. Sheet and page point at each other, so whichever goes first has to
 * clear the link. m_nActive counts while the window exists; before that m_psh.nStartPage stands
 * for the active page.
 */
#include "platform/ui/CPropertySheet.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/InterfaceLanguage.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/CommonControlImpl.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/ModalOwner.h"
#include "platform/ui/SystemMetrics.h"

namespace {

constexpr UINT kTabStripId = 0x3020;
constexpr int kSheetTabPadding = 8;          // pixels left and right of a tab's text

// A string missing from the resources gives an empty caption, not a failure.
CString LoadCaption(UINT nID)
{
    const std::string* pText = GetResources().FindString(nID);
    return pText ? CString(pText->c_str()) : CString();
}

// The texts of the sheet's buttons, as the system's dialogs name them.
struct CSheetButton
{
    int nID;
    const char* pszText;
};
constexpr CSheetButton kOk{IDOK, "OK"};
constexpr CSheetButton kCancel{IDCANCEL, "Отмена"};
constexpr CSheetButton kApply{ID_APPLY_NOW, "&Применить"};
constexpr CSheetButton kHelp{IDHELP, "Справка"};
constexpr CSheetButton kBack{ID_WIZBACK, "< &Назад"};
constexpr CSheetButton kNext{ID_WIZNEXT, "&Далее >"};
constexpr CSheetButton kFinish{ID_WIZFINISH, "Готово"};

} // namespace

// --- CPropertyPage -----------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate)
    , m_nIDCaption(nIDCaption)
{
}

void CPropertyPage::CancelToClose()
{
    // Without an open sheet there are no buttons to change, so the call does nothing.
    if (m_pSheet && m_pSheet->m_hWnd)
        m_pSheet->SendMessage(PSM_CANCELTOCLOSE);
}

CPropertyPage::~CPropertyPage()
{
    // The sheet holds a bare pointer, so a page that ends first has to leave the list. RemovePage
    // also turns an open sheet to a neighbour.
    if (m_pSheet)
        m_pSheet->RemovePage(this);
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    // The sheet finds the page by its window handle, so a mark set before the page's window exists
    // is dropped.
    if (m_pSheet && m_pSheet->m_hWnd && m_hWnd)
        m_pSheet->SendMessage(bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd));
}

CString CPropertyPage::GetCaption() const
{
    // A caption id given to the constructor wins over the template's own caption, even when its
    // string is missing and the tab stays blank.
    if (m_nIDCaption)
        return LoadCaption(m_nIDCaption);
    const CDialogTemplate* pTemplate = GetResources().FindDialog(m_nIDTemplate);
    return pTemplate ? CString(pTemplate->strCaption.c_str()) : CString();
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation follows directly on the window's creation in MakePage, which sets this
    // flag. Later ones load the controls again from the members, which may have changed while
    // another page was shown.
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // A failed transfer or validation answers FALSE, which OnNotify turns into a refusal, so the
    // user stays on this page.
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    // The members are up to date by now: ApplyAll sends PSN_KILLACTIVE to the active page first,
    // and the other pages had theirs when the user left them.
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

LRESULT CPropertyPage::OnWizardBack()
{
    // 0 goes to the neighbouring page, -1 stays, and any other value is taken as the template id
    // of the page to show. OnWizardNext answers the same way.
    return 0;
}

LRESULT CPropertyPage::OnWizardNext()
{
    return 0;
}

BOOL CPropertyPage::OnWizardFinish()
{
    return UpdateData(TRUE);
}

// Empty, since a page is a child window: closing belongs to the sheet, which calls EndDialog
// itself once all pages have agreed.
void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The page's own controls send WM_NOTIFY too. Only a notification whose sender is the sheet's
    // window is read as a PSN_ code; the rest goes to CDialog.
    const auto* pNotify = reinterpret_cast<const PSHNOTIFY*>(lParam);
    if (!pNotify || !m_pSheet || pNotify->hdr.hwndFrom != m_pSheet->m_hWnd)
        return CDialog::OnNotify(wParam, lParam, pResult);
    switch (pNotify->hdr.code) {
    case PSN_SETACTIVE: *pResult = OnSetActive() ? 0 : -1; return TRUE;
    // The sense turns round here: the handler's TRUE means "may go on", while a nonzero result
    // tells the sheet that the page refuses. PSN_QUERYCANCEL and PSN_WIZFINISH work the same way.
    case PSN_KILLACTIVE: *pResult = OnKillActive() ? FALSE : TRUE; return TRUE;
    case PSN_APPLY:
        *pResult = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        // Only the flag is cleared here; ApplyAll refreshes the Apply button after the last page
        // has accepted.
        if (*pResult == PSNRET_NOERROR)
            m_bChanged = false;
        return TRUE;
    case PSN_RESET: OnReset(); *pResult = 0; return TRUE;
    case PSN_QUERYCANCEL: *pResult = OnQueryCancel() ? FALSE : TRUE; return TRUE;
    case PSN_WIZBACK: *pResult = OnWizardBack(); return TRUE;
    case PSN_WIZNEXT: *pResult = OnWizardNext(); return TRUE;
    case PSN_WIZFINISH: *pResult = OnWizardFinish() ? FALSE : TRUE; return TRUE;
    default: return CDialog::OnNotify(wParam, lParam, pResult);
    }
}

BOOL CPropertyPage::PreCreateWindow(CREATESTRUCT& cs)
{
    // A page's template may describe a framed popup. These styles give way to WS_CHILD, and
    // without WS_VISIBLE the page stays hidden until ShowPage shows it.
    constexpr DWORD kFrameStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_CENTER | WS_VISIBLE;
    cs.style = static_cast<LONG>((static_cast<DWORD>(cs.style) & ~kFrameStyles) | WS_CHILD | DS_CONTROL);
    // The page fills the area CreateDialogWindow computed, whatever position and size its template
    // names. This is why m_pSheet has to be set before the page is created.
    if (m_pSheet) {
        cs.x = m_pSheet->m_rcPage.left;
        cs.y = m_pSheet->m_rcPage.top;
        cs.cx = m_pSheet->m_rcPage.Width();
        cs.cy = m_pSheet->m_rcPage.Height();
    }
    return CDialog::PreCreateWindow(cs);
}

// --- The tab strip -----------------------------------------------------------------------------

// The tabs of a sheet's pages over the frame that holds the shown page; a click shows a page.
class CPropertySheet::CTabStrip final : public CWnd
{
public:
    explicit CTabStrip(CPropertySheet& sheet) : m_sheet(sheet) {}

    // The tab's rectangle in the strip's client coordinates.
    CRect TabRect(int nPage)
    {
        // Lays out all tabs anew on each call, with the same LayTabs that fixed the strip's
        // height, so painting and hit testing agree. nPage must be a valid index; it is not
        // checked here.
        CRect rcClient;
        GetClientRect(&rcClient);
        CClientDC dc(this);
        return m_sheet.LayTabs(dc, rcClient.Width())[static_cast<size_t>(nPage)];
    }

protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rcClient;
        GetClientRect(&rcClient);
        dc.FillSolidRect(&rcClient, GetSysColor(COLOR_BTNFACE));
        CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
        const int nActive = m_sheet.GetActiveIndex();
        const int nCount = m_sheet.GetPageCount();
        // The body frame starts below the last tab row, so its top line lies at y = m_cyTab.
        CRect rcBody(0, m_sheet.m_cyTab, rcClient.right, rcClient.bottom);
        dc.FrameRect(&rcBody, &shadow);
        dc.SelectObject(&m_sheet.m_sheetFont);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        for (int i = 0; i < nCount; ++i) {
            CRect rcTab = TabRect(i);
            // Tabs in the background start two pixels lower, which makes the active one stand out.
            if (i != nActive)
                rcTab.top += 2;
            // The extra pixel puts the tab's lower edge on the line below it. With one row of 21
            // pixels the tab ends at 21, and its lower line and the body's top line both lie at y
            // = 21.
            dc.FrameRect(CRect(rcTab.left, rcTab.top, rcTab.right, rcTab.bottom + 1), &shadow);
            // Wipes that shared line between the tab's side edges, so the active tab opens into
            // the page. It has to come after the frames are drawn.
            if (i == nActive)
                dc.FillSolidRect(rcTab.left + 1, rcTab.bottom, rcTab.Width() - 2, 1, GetSysColor(COLOR_BTNFACE));
            const CString strCaption = m_sheet.m_pages[static_cast<size_t>(i)]->GetCaption();
            dc.DrawText(strCaption, &rcTab, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    void OnLButtonDown(UINT, CPoint point) override
    {
        for (int i = 0; i < m_sheet.GetPageCount(); ++i) {
            if (TabRect(i).PtInRect(point)) {
                // The change is reported after the page has turned; when the old page refuses to
                // go, nothing is sent.
                if (m_sheet.SetActivePage(i))
                    m_sheet.NotifyTabChange();
                return;
            }
        }
    }

private:
    CPropertySheet& m_sheet;
};

// --- CPropertySheet ----------------------------------------------------------------------------

CPropertySheet::CPropertySheet()
{
    AddCommand(IDOK, [this] { OnOkButton(); });
    AddCommand(IDCANCEL, [this] { OnCancelButton(); });
    AddCommand(ID_APPLY_NOW, [this] { OnApplyButton(); });
    AddCommand(ID_WIZBACK, [this] { OnWizardButton(ID_WIZBACK); });
    AddCommand(ID_WIZNEXT, [this] { OnWizardButton(ID_WIZNEXT); });
    AddCommand(ID_WIZFINISH, [this] { OnWizardButton(ID_WIZFINISH); });
    AddCommand(IDHELP, [this] {
        // CPropertyPage::OnNotify has no case for PSN_HELP and passes it to CDialog, so a page
        // that offers help must handle the code in its own OnNotify.
        if (CPropertyPage* pPage = GetActivePage())
            NotifyPage(pPage, PSN_HELP);
    });
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(static_cast<LPCTSTR>(LoadCaption(nIDCaption)), pParentWnd, iSelectPage)
{
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet()
{
    m_strCaption = pszCaption ? pszCaption : "";
    m_pParentWnd = pParentWnd;
    // Kept unchecked, since no pages are added yet; OnInitDialog clamps it to the list.
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::~CPropertySheet()
{
    // The window goes while the page list, strip and font still exist, because destroying it runs
    // handlers that use them.
    if (m_hWnd)
        DestroyWindow();
    // Pages that went first have left the list.
    for (CPropertyPage* pPage : m_pages)
        pPage->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    // A null page or one already listed is ignored, so each page has exactly one index.
    if (!pPage || GetPageIndex(pPage) >= 0)
        return;
    m_pages.push_back(pPage);
    pPage->m_pSheet = this;
    if (m_pTabs && m_pTabs->m_hWnd)
        m_pTabs->Invalidate();
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    // A page that is not in the list gives index -1, which the other overload ignores.
    RemovePage(GetPageIndex(pPage));
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* pPage = m_pages[static_cast<size_t>(nPage)];
    // The neighbour is shown while the page is still in the list, so the indices hold. The page
    // after it is preferred, and the last page falls back to the one before. If there is none or
    // the turn is refused, no page is active.
    if (m_hWnd && nPage == m_nActive) {
        const int nNeighbour = nPage + 1 < GetPageCount() ? nPage + 1 : nPage - 1;
        if (nNeighbour < 0 || !ShowPage(nNeighbour, nNeighbour > nPage ? 1 : -1))
            m_nActive = -1;
    }
    if (pPage->m_hWnd)
        pPage->DestroyWindow();
    pPage->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
    // Closes the gap in the numbering. With pages 0, 1, 2 and active page 1 removed, page 2 was
    // shown above and now becomes index 1.
    if (m_nActive > nPage)
        --m_nActive;
    if (m_pTabs && m_pTabs->m_hWnd)
        m_pTabs->Invalidate();
    UpdateApplyButton();
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    const auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

int CPropertySheet::GetActiveIndex() const
{
    // Lets callers ask for or set the active page before the window exists; SetActivePage then
    // writes the same start index.
    return m_hWnd ? m_nActive : static_cast<int>(m_psh.nStartPage);
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    // The direction says where ShowPage looks on if the wanted page declines: going from page 3 to
    // page 1, it tries page 0 next and does not run back toward 3.
    return ShowPage(nPage, nPage >= m_nActive ? 1 : -1) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    return SetActivePage(GetPageIndex(pPage));
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    // The caption is stored even without a window, and CreateDialogWindow uses it later.
    m_strCaption = lpszText ? lpszText : "";
    if (nStyle & PSH_PROPTITLE)
        m_strCaption = CString(InterfaceText("Свойства: ", "Properties for ")) + m_strCaption;
    if (m_hWnd)
        SetWindowText(m_strCaption);
}

void CPropertySheet::CancelToClose()
{
    if (!m_hWnd)
        return;
    // For changes that can no longer be undone: OK becomes a Close button and Cancel is greyed.
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->SetWindowText("Закрыть");
    if (CWnd* pCancel = GetDlgItem(IDCANCEL))
        pCancel->EnableWindow(FALSE);
}

void CPropertySheet::SetWizardMode()
{
    m_psh.dwFlags |= PSH_WIZARD;
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    // The flags are kept, so buttons chosen before the sheet opens take effect when
    // CreateDialogWindow makes them.
    m_dwWizButtons = dwFlags;
    UpdateWizardButtons();
}

void CPropertySheet::PressButton(int nButton)
{
    // nButton is a PSBTN_ value used as an index, so the order of the table must stay: 0 is Back,
    // 3 is OK, 6 is Help.
    static const int kIds[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
    if (nButton < 0 || nButton >= static_cast<int>(std::size(kIds)) || !m_hWnd)
        return;
    CWnd* pButton = GetDlgItem(kIds[nButton]);
    // A button this sheet lacks, or one that is greyed, ignores the press, as it would a mouse
    // click.
    if (pButton && pButton->IsWindowEnabled())
        pButton->SendMessage(BM_CLICK);
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    m_pParentWnd = pParentWnd;
    // Read by CreateDialogWindow, where a style of -1 stands for the default frame.
    m_dwSheetStyle = dwStyle;
    m_dwSheetExStyle = dwExStyle;
    return CreateDialogWindow(pParentWnd, true);
}

CWnd* CPropertySheet::GetTabControl() const
{
    return m_pTabs && m_pTabs->m_hWnd ? m_pTabs.get() : nullptr;
}

std::vector<CRect> CPropertySheet::LayTabs(CDC& dc, int cxStrip)
{
    // Tabs that do not fit beside each other go on into further rows, as the system's sheets
    // stack them; one row alone would cut the last tabs off at the strip's edge.
    CFont* pOld = dc.SelectObject(&m_sheetFont);
    std::vector<CRect> tabs;
    int x = 2;
    int y = 0;
    for (const CPropertyPage* pPage : m_pages) {
        const int cx = dc.GetTextExtent(pPage->GetCaption()).cx + 2 * kSheetTabPadding;
        // With a strip of 200 and tabs 80 wide, the first two take 2 to 82 and 82 to 162; the
        // third would end at 242, past 198, and starts the next row. The test x > 2 keeps a tab
        // wider than the strip from leaving an empty row before it.
        if (x > 2 && x + cx > cxStrip - 2) {
            x = 2;
            y += m_cyTabRow;
        }
        tabs.emplace_back(x, y, x + cx, y + m_cyTabRow);
        x += cx;
    }
    // Gives the DC back with the font it came with, since the callers own it.
    if (pOld)
        dc.SelectObject(pOld);
    return tabs;
}

CRect CPropertySheet::GetTabRect(int nPage) const
{
    if (!m_pTabs || !m_pTabs->m_hWnd || nPage < 0 || nPage >= GetPageCount())
        return CRect();
    return m_pTabs->TabRect(nPage);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // Ctrl+Tab and Ctrl+PageDown turn to the next page, with Shift or PageUp to the previous.
    if (m_hWnd && pMsg->message == WM_KEYDOWN && !IsWizard() && GetKeyState(VK_CONTROL) < 0 && GetPageCount() > 0
        && IsWithin(this, FromHandle(static_cast<HWND>(pMsg->hwnd)))
        && (pMsg->wParam == VK_TAB || pMsg->wParam == VK_NEXT || pMsg->wParam == VK_PRIOR)) {
        // PageUp goes back with or without Shift; Shift matters for Tab alone.
        const bool bBack = pMsg->wParam == VK_PRIOR || (pMsg->wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
        const int nCount = GetPageCount();
        // Adding nCount keeps the remainder from going negative: with four pages, back from 0
        // gives (0 - 1 + 4) % 4 = 3, and forward from 3 gives 0. The key is used up even if the
        // page refuses to change.
        if (ShowPage((m_nActive + (bBack ? -1 : 1) + nCount) % nCount, bBack ? -1 : 1))
            NotifyTabChange();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CPropertySheet::OnInitDialog()
{
    // Start index 7 with three pages becomes 2. The list must not be empty, or the upper bound
    // would lie below the lower one; CreateDialogWindow refuses such a sheet beforehand.
    const int nStart = std::clamp(static_cast<int>(m_psh.nStartPage), 0, GetPageCount() - 1);
    ShowPage(nStart, 1);
    return CDialog::OnInitDialog();
}

void CPropertySheet::NotifyTabChange()
{
    // Sent when the user turns the page by click or key; SetActivePage called from code does not
    // report a change.
    NMHDR hdr;
    if (m_pTabs && m_pTabs->m_hWnd)
        SendNotify(m_pTabs->m_hWnd, hdr, TCN_SELCHANGE);
}

LRESULT CPropertySheet::NotifyPage(CPropertyPage* pPage, UINT nCode, LPARAM lParam)
{
    // A page not yet shown has no window and cannot object: 0 means agreement for each code the
    // sheet checks.
    if (!pPage || !pPage->m_hWnd)
        return 0;
    PSHNOTIFY notify;
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.code = nCode;
    notify.lParam = lParam;
    return pPage->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

bool CPropertySheet::MakePage(CPropertyPage* pPage)
{
    // A page's window is made the first time it is to be shown, then kept and hidden, so its
    // controls hold their contents between visits.
    if (pPage->m_hWnd)
        return true;
    pPage->m_pSheet = this;
    pPage->m_bFirstSetActive = true;
    // Cleared before Create, so that a SetModified made while the page initialises is not lost.
    pPage->m_bChanged = false;
    if (!pPage->Create(pPage->m_nIDTemplate, this))
        return false;
    // A page goes before the buttons, so the tab order runs through it first.
    if (!m_buttons.empty() && m_buttons.front()->m_hWnd)
        pPage->GetSafeWidget()->stackUnder(m_buttons.front()->GetSafeWidget());
    return true;
}

// Turns from the active page to nPage, or to the first one beyond it in nDirection that accepts.
// The old page can refuse, and then nothing changes. nDirection must be 1 or -1, as 0 would ask a
// declining page forever. Returns whether a page is shown as wanted.
bool CPropertySheet::ShowPage(int nPage, int nDirection)
{
    const int nCount = GetPageCount();
    if (nPage < 0 || nPage >= nCount || !m_hWnd)
        return false;
    CPropertyPage* pOld = GetPage(m_nActive);
    if (pOld && nPage == m_nActive)
        return true;
    if (pOld && NotifyPage(pOld, PSN_KILLACTIVE))
        return false;
    for (int n = nPage; n >= 0 && n < nCount; n += nDirection) {
        CPropertyPage* pNew = m_pages[static_cast<size_t>(n)];
        if (!MakePage(pNew))
            break;
        // A page that answers -1 is skipped: going from 0 to 1 with page 1 declining tries page 2.
        // The search stops at the end of the list and does not wrap.
        if (NotifyPage(pNew, PSN_SETACTIVE) == -1)
            continue;
        CWnd* pFocus = GetFocus();
        // Taken before the old page is hidden, while the focus is still where the user left it.
        // Focus on the tab strip or a button stays there; focus in the old page, outside the sheet
        // or nowhere moves into the new page.
        const bool bFocusInPage = !pFocus || !IsWithin(this, pFocus) || (pOld && IsWithin(pOld, pFocus));
        m_nActive = n;
        pNew->ShowWindow(SW_SHOW);
        // The search can come back to the old page: Ctrl+Tab from the last of four pages tries 0,
        // 1 and 2, and if all decline it reaches 3 again. Hiding it then would leave the sheet
        // empty.
        if (pOld && pOld != pNew)
            pOld->ShowWindow(SW_HIDE);
        if (bFocusInPage)
            FocusDialogControl(NextTabControl(pNew, nullptr, false));
        if (m_pTabs && m_pTabs->m_hWnd)
            m_pTabs->Invalidate();
        return true;
    }
    // No page would be shown: the old one stays.
    if (pOld)
        NotifyPage(pOld, PSN_SETACTIVE);
    return false;
}

// Asks the active page to give up its data, then each page with a window to apply, in list order.
// The first refusal stops the run, but pages before it have already applied. bClosing travels as
// lParam and tells OK from Apply.
bool CPropertySheet::ApplyAll(bool bClosing)
{
    if (CPropertyPage* pActive = GetActivePage(); pActive && NotifyPage(pActive, PSN_KILLACTIVE))
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* pPage = m_pages[static_cast<size_t>(i)];
        if (!pPage->m_hWnd)
            continue;
        const LRESULT lResult = NotifyPage(pPage, PSN_APPLY, bClosing ? TRUE : FALSE);
        // This answer brings the refusing page to the front, while PSNRET_INVALID_NOCHANGEPAGE
        // leaves the shown page in place.
        if (lResult == PSNRET_INVALID) {
            ShowPage(i, 1);
            return false;
        }
        if (lResult == PSNRET_INVALID_NOCHANGEPAGE)
            return false;
    }
    UpdateApplyButton();
    return true;
}

void CPropertySheet::OnOkButton()
{
    if (ApplyAll(true))
        EndDialog(IDOK);
}

void CPropertySheet::OnCancelButton()
{
    // The active page alone can stop the cancel; once it agrees, the pages that were created get
    // PSN_RESET.
    if (CPropertyPage* pActive = GetActivePage(); pActive && NotifyPage(pActive, PSN_QUERYCANCEL))
        return;
    for (CPropertyPage* pPage : m_pages)
        NotifyPage(pPage, PSN_RESET);
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyButton()
{
    ApplyAll(false);
}

void CPropertySheet::OnWizardButton(int nID)
{
    CPropertyPage* pActive = GetActivePage();
    if (!pActive || !IsWizard())
        return;
    if (nID == ID_WIZFINISH) {
        // Finish does not go through ApplyAll, so no page gets PSN_KILLACTIVE or PSN_APPLY;
        // OnWizardFinish has to fetch the last page's data itself.
        if (!NotifyPage(pActive, PSN_WIZFINISH))
            EndDialog(ID_WIZFINISH);
        return;
    }
    const bool bBack = nID == ID_WIZBACK;
    const LRESULT lResult = NotifyPage(pActive, bBack ? PSN_WIZBACK : PSN_WIZNEXT);
    if (lResult == -1)
        return;
    // From page 1, a result of 0 leads to page 2 on Next and page 0 on Back. An unknown template
    // id, or a step past either end, gives an index ShowPage rejects, so the wizard stays put.
    const int nPage = lResult == 0 ? m_nActive + (bBack ? -1 : 1) : PageIndexOfTemplate(static_cast<UINT>(lResult));
    ShowPage(nPage, bBack ? -1 : 1);
}

void CPropertySheet::PageChanged(HWND hPage, bool bChanged)
{
    for (CPropertyPage* pPage : m_pages) {
        if (pPage->m_hWnd && pPage->m_hWnd == hPage)
            pPage->m_bChanged = bChanged;
    }
    UpdateApplyButton();
}

void CPropertySheet::UpdateApplyButton()
{
    // A wizard or a sheet with PSH_NOAPPLYNOW has no such button, and there is nothing to update.
    CWnd* pApply = m_hWnd ? GetDlgItem(ID_APPLY_NOW) : nullptr;
    if (!pApply)
        return;
    const bool bChanged = std::any_of(m_pages.begin(), m_pages.end(), [](const CPropertyPage* p) { return p->m_bChanged; });
    pApply->EnableWindow(bChanged ? TRUE : FALSE);
}

void CPropertySheet::UpdateWizardButtons()
{
    if (!m_hWnd || !IsWizard())
        return;
    // PSWIZB_DISABLEDFINISH also swaps Finish in for Next, but greyed. With PSWIZB_BACK |
    // PSWIZB_FINISH, Back and Finish work, Next is hidden and Enter means Finish.
    const bool bFinish = (m_dwWizButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    if (CWnd* pBack = GetDlgItem(ID_WIZBACK))
        pBack->EnableWindow((m_dwWizButtons & PSWIZB_BACK) ? TRUE : FALSE);
    if (CWnd* pNext = GetDlgItem(ID_WIZNEXT)) {
        pNext->EnableWindow((m_dwWizButtons & PSWIZB_NEXT) ? TRUE : FALSE);
        pNext->ShowWindow(bFinish ? SW_HIDE : SW_SHOW);
    }
    if (CWnd* pFinish = GetDlgItem(ID_WIZFINISH)) {
        pFinish->EnableWindow((m_dwWizButtons & PSWIZB_FINISH) ? TRUE : FALSE);
        pFinish->ShowWindow(bFinish ? SW_SHOW : SW_HIDE);
    }
    SetDefID(bFinish ? ID_WIZFINISH : ID_WIZNEXT);
}

int CPropertySheet::PageIndexOfTemplate(UINT nIDTemplate) const
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[static_cast<size_t>(i)]->m_nIDTemplate == nIDTemplate)
            return i;
    }
    return -1;
}

BOOL CPropertySheet::CreateDialogWindow(CWnd* pOwner, bool bShow)
{
    if (m_pages.empty() || m_hWnd)
        return FALSE;
    // The sheet speaks in its first page's font; the page area holds the largest page.
    std::string strFace = "MS Shell Dlg";
    // These values serve when the first page's template cannot be found.
    int nPoints = 8;
    if (const CDialogTemplate* pFirst = GetResources().FindDialog(m_pages.front()->m_nIDTemplate)) {
        strFace = pFirst->strFontFace;
        nPoints = pFirst->nPointSize;
    }
    m_sheetFont.DeleteObject();
    LOGFONT lf;
    // A negative height asks for the character height in pixels: 8 points at 96 per inch give 8 *
    // 96 / 72, rounded to 11, so -11.
    lf.lfHeight = -MulDiv(nPoints, 96, 72);
    std::strncpy(lf.lfFaceName, strFace.c_str(), LF_FACESIZE - 1);
    m_sheetFont.CreateFontIndirect(&lf);
    const CSize base = GetDialogBaseUnits(strFace.c_str(), nPoints);
    CSize sizePage(0, 0);
    for (const CPropertyPage* pPage : m_pages) {
        const CDialogTemplate* pTemplate = GetResources().FindDialog(pPage->m_nIDTemplate);
        if (!pTemplate)
            continue;
        // Each page is measured in its own template's font, since dialog units depend on it; the
        // widest and the tallest page may be different ones.
        const CRect rc = DialogUnitsToPixels(CRect(0, 0, pTemplate->rect.cx, pTemplate->rect.cy),
                                             GetDialogBaseUnits(pTemplate->strFontFace.c_str(), pTemplate->nPointSize));
        sizePage.cx = std::max(sizePage.cx, static_cast<LONG>(rc.Width()));
        sizePage.cy = std::max(sizePage.cy, static_cast<LONG>(rc.Height()));
    }

    // Dialog units become pixels as x * base.cx / 4 and y * base.cy / 8. With a base of 6 by 13 a
    // button is 75 by 23 and the gap is 6.
    const int cxMargin = MulDiv(7, base.cx, 4);
    const int cyMargin = MulDiv(7, base.cy, 8);
    const int cxButton = MulDiv(50, base.cx, 4);
    const int cyButton = MulDiv(14, base.cy, 8);
    const int cxGap = MulDiv(4, base.cx, 4);
    m_cyTabRow = base.cy + 8;
    m_cyTab = 0;
    if (!IsWizard()) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // The width must equal that of rcTabs below, or the strip would break its rows elsewhere
        // than reserved here.
        const std::vector<CRect> tabs = LayTabs(dc, sizePage.cx + 4);
        // The last tab lies in the lowest row, so its bottom is the height of all rows: 63 for
        // three rows of 21.
        m_cyTab = tabs.empty() ? m_cyTabRow : tabs.back().bottom;
    }
    // The 4 extra pixels leave 2 on each side between the strip's frame and the page, which
    // m_rcPage allows for.
    const CRect rcTabs(cxMargin, cyMargin, cxMargin + sizePage.cx + 4, cyMargin + m_cyTab + sizePage.cy + 4);
    m_rcPage = IsWizard() ? CRect(CPoint(cxMargin, cyMargin), sizePage)
                          : CRect(CPoint(rcTabs.left + 2, rcTabs.top + m_cyTab + 2), sizePage);
    const int yButtons = (IsWizard() ? m_rcPage.bottom : rcTabs.bottom) + cyMargin;

    std::vector<CSheetButton> buttons;
    if (IsWizard()) {
        buttons = {kBack, kNext, kCancel};
    } else {
        buttons = {kOk, kCancel};
        if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
            buttons.push_back(kApply);
    }
    if (m_psh.dwFlags & PSH_HASHELP)
        buttons.push_back(kHelp);
    // No gap follows the last button: three of 75 with gaps of 6 take 3 * 81 - 6 = 237.
    const int cxButtons = static_cast<int>(buttons.size()) * (cxButton + cxGap) - cxGap;
    const CSize sizeClient(std::max(static_cast<int>(rcTabs.right), m_rcPage.right) + cxMargin,
                           yButtons + cyButton + cyMargin);
    const int cxClient = std::max(static_cast<int>(sizeClient.cx), cxButtons + 2 * cxMargin);

    const CRect rcSheet = CenteredOnOwner(CSize(cxClient, sizeClient.cy), pOwner);
    // A caller's style loses WS_VISIBLE and WS_CHILD: the sheet is a popup and stays hidden until
    // its first page is in place.
    const DWORD dwStyle = m_dwSheetStyle != static_cast<DWORD>(-1)
                              ? (m_dwSheetStyle & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP
                              : WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    if (!CreateEx(m_dwSheetExStyle, "#32770", m_strCaption, dwStyle, rcSheet, pOwner, 0))
        return FALSE;
    // Handlers run by WM_INITDIALOG may destroy the window; this copy lets the check below notice
    // it.
    const HWND hWnd = m_hWnd;

    // A sheet can be opened again after it closed, so the objects of the earlier window go first.
    m_buttons.clear();
    m_pTabs.reset();
    m_nActive = -1;
    if (!IsWizard()) {
        m_pTabs = std::make_unique<CTabStrip>(*this);
        m_pTabs->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rcTabs, this, kTabStripId);
    }
    // The row ends at the right margin: a client width of 400 with margin 11 and 237 of buttons
    // starts at 152.
    int x = cxClient - cxMargin - cxButtons;
    for (const CSheetButton& button : buttons) {
        auto pButton = std::make_unique<CWnd>();
        const CRect rcButton(CPoint(x, yButtons), CSize(cxButton, cyButton));
        const DWORD dwType = button.nID == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if (pButton->Create("Button", button.pszText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | dwType, rcButton, this,
                            static_cast<UINT>(button.nID)))
            pButton->SetFont(&m_sheetFont, FALSE);
        m_buttons.push_back(std::move(pButton));
        if (button.nID == ID_WIZNEXT) {
            // Finish takes Next's place when the wizard's last page asks for it.
            auto pFinish = std::make_unique<CWnd>();
            if (pFinish->Create("Button", kFinish.pszText, WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, rcButton, this,
                                static_cast<UINT>(ID_WIZFINISH)))
                pFinish->SetFont(&m_sheetFont, FALSE);
            m_buttons.push_back(std::move(pFinish));
        }
        x += cxButton + cxGap;
    }
    // Cleared before WM_INITDIALOG, which creates the first page. Marks and wizard buttons that
    // page sets while it initialises therefore last.
    for (CPropertyPage* pPage : m_pages)
        pPage->m_bChanged = false;
    UpdateApplyButton();
    if (IsWizard())
        UpdateWizardButtons();
    else
        SetDefID(IDOK);

    const BOOL bSetFocus = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
    // m_nActive is still -1 when no page could be created or none accepted activation; a sheet
    // without a page is taken down again.
    if (!IsWindow(hWnd) || m_nActive < 0) {
        if (IsWindow(hWnd))
            DestroyWindow();
        return FALSE;
    }
    if (bShow)
        ShowWindow(SW_SHOW);
    // A nonzero answer to WM_INITDIALOG leaves the first focus to the sheet; zero means a handler
    // has placed it.
    if (bSetFocus)
        FocusDialogControl(NextTabControl(this, nullptr, false));
    return TRUE;
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PSM_CHANGED:
    case PSM_UNCHANGED:
        // The page's SetModified arrives here with its window handle in wParam.
        PageChanged(reinterpret_cast<HWND>(wParam), message == PSM_CHANGED);
        return TRUE;
    case PSM_SETWIZBUTTONS:
        SetWizardButtons(static_cast<DWORD>(lParam));
        return 0;
    case PSM_PRESSBUTTON:
        PressButton(static_cast<int>(wParam));
        return 0;
    case PSM_SETCURSEL:
        return SetActivePage(static_cast<int>(wParam));
    case PSM_CANCELTOCLOSE:
        CancelToClose();
        return 0;
    case PSM_APPLY:
        return m_hWnd && ApplyAll(false) ? TRUE : FALSE;
    case PSM_SETTITLE: {
        const auto nID = static_cast<UINT_PTR>(lParam);
        // A value up to 0xFFFF is a string id, anything else a pointer to the text. The loaded
        // string is a temporary that lives until SetTitle returns, which is long enough because
        // SetTitle stores it in m_strCaption.
        SetTitle(nID > 0 && nID <= 0xFFFF ? LoadCaption(static_cast<UINT>(nID)).c_str() : reinterpret_cast<LPCTSTR>(lParam),
                 static_cast<UINT>(wParam));
        return 0;
    }
    case PSM_GETCURRENTPAGEHWND: {
        CPropertyPage* pPage = GetActivePage();
        return reinterpret_cast<LRESULT>(pPage ? pPage->m_hWnd : nullptr);
    }
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CPropertySheet::OnDestroy()
{
    // No page counts as active while the window goes down; the next opening starts from
    // m_psh.nStartPage again.
    m_nActive = -1;
    CDialog::OnDestroy();
}
