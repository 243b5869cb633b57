/*
 * Builds dialogs from templates, runs them modal or modeless, and turns their keys into focus
 * moves, clicks and commands. CreateFromTemplate makes the window, then its controls, then sends
 * WM_INITDIALOG, which leads through OnInitDialog and UpdateData to DoDataExchange. DoModal puts a
 * local loop around that and publishes it in m_pLoop, through which EndDialog stops it. Keys enter
 * at PreTranslateMessage, and Enter, Escape and the close box end as button clicks or WM_COMMAND.
 * The item functions on CWnd find a child by its id and quietly do nothing when there is none.
 */
#include "platform/ui/CDialog.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/ControlImpl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/ModalOwner.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WndWidget.h"

namespace {

LOGFONT DialogLogFont(const char* pszFaceName, int nPointSize)
{
    LOGFONT lf;
    // 9 points at 96 dots per inch give -12; a negative height asks for the character height, not
    // the cell height.
    lf.lfHeight = -MulDiv(nPointSize, 96, 72);
    if (pszFaceName)
        std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return lf;
}

bool IsButtonOfType(CWnd* pWnd, DWORD dwType)
{
    // The button type is a number within the style bits, not a flag, so the masked value is
    // compared whole.
    return pWnd && pWnd->GetClassName().CompareNoCase("Button") == 0 && (pWnd->GetStyle() & BS_TYPEMASK) == dwType;
}

} // namespace

CSize GetDialogBaseUnits(const char* pszFaceName, int nPointSize)
{
    const QFontMetrics metrics(MakeQFont(DialogLogFont(pszFaceName, nPointSize)));
    const int cxLetters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halves the width per letter pair, rounding up: 338 pixels for the 52 letters give 13 per
    // pair, then (13 + 1) / 2 = 7.
    return CSize((cxLetters / 26 + 1) / 2, metrics.ascent() + metrics.descent());
}

CRect DialogUnitsToPixels(const RECT& rcUnits, CSize baseUnits)
{
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height: with a base of 6 by 16, 50 by 14 units become 75 by 28 pixels.
    return CRect(MulDiv(rcUnits.left, baseUnits.cx, 4), MulDiv(rcUnits.top, baseUnits.cy, 8),
                 MulDiv(rcUnits.right, baseUnits.cx, 4), MulDiv(rcUnits.bottom, baseUnits.cy, 8));
}

// --- Dialog items on any window --------------------------------------------------------------

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    CWnd* pItem = GetDlgItem(nID);
    return pItem ? pItem->SendMessage(message, wParam, lParam) : 0;
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* pItem = GetDlgItem(nID))
        pItem->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing item gives an empty string and length 0 instead of the caller's
    // old text.
    rString.Empty();
    if (CWnd* pItem = GetDlgItem(nID))
        pItem->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    // The same bits read differently by sign: 4294967295 is written as -1 when bSigned is set.
    const std::string text = bSigned ? std::to_string(static_cast<int>(nValue)) : std::to_string(nValue);
    SetDlgItemText(nID, text.c_str());
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString text;
    BOOL bOk = GetDlgItem(nID) ? TRUE : FALSE;
    GetDlgItemText(nID, text);
    text.Trim();
    long long nValue = 0;
    if (bOk) {
        const char* pszText = text.c_str();
        char* pEnd = nullptr;
        // strtoll reports overflow only through errno and doesn't clear it on success, so an old
        // error would fail a good number.
        errno = 0;
        nValue = std::strtoll(pszText, &pEnd, 10);
        // The whole text must be a number: "12a" stops at the 'a' and fails, as does empty text.
        // Unsigned reading refuses a leading minus, even in "-0".
        const bool bDigits = *pszText && pEnd && *pEnd == '\0' && (bSigned || pszText[0] != '-');
        // strtoll reads 64 bits, so the 32-bit limits are tested here: 3000000000 passes unsigned
        // and fails signed.
        const bool bInRange = errno == 0 && (bSigned ? nValue >= INT32_MIN && nValue <= INT32_MAX : nValue >= 0 && nValue <= UINT32_MAX);
        bOk = bDigits && bInRange ? TRUE : FALSE;
    }
    if (lpTrans)
        *lpTrans = bOk;
    // A failure also returns 0, so only lpTrans tells it from a real zero.
    return bOk ? static_cast<UINT>(nValue) : 0;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    // A missing button answers 0, which is the same as BST_UNCHECKED.
    return static_cast<UINT>(SendDlgItemMessage(nIDButton, BM_GETCHECK));
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // The group must have consecutive ids. An nIDCheckButton outside the range leaves every button
    // in it unchecked.
    for (int nID = nIDFirstButton; nID <= nIDLastButton; ++nID)
        CheckDlgButton(nID, nID == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pCtl, BOOL bPrevious) const
{
    return NextTabControl(this, pCtl, bPrevious != FALSE);
}

// --- CDialog -----------------------------------------------------------------------------------

CDialog::CDialog()
{
    AddCommand(IDOK, [this] { OnOK(); });
    AddCommand(IDCANCEL, [this] { OnCancel(); });
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog()
{
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog()
{
    // The derived parts are already gone here, so a subclass that needs its own handlers during
    // destruction must destroy the window earlier.
    if (m_hWnd)
        DestroyWindow();
}

void CDialog::AddBusyOwner(const CCmdTarget* pOwner)
{
    // Only the pointer is kept, and DoModal hands it to its loop at each run, so the owner must
    // still exist then.
    m_busyOwners.push_back(pOwner);
}

BOOL CDialog::InitModalIndirect(const CDialogTemplate* pTemplate, CWnd* pParentWnd)
{
    // The template isn't copied: it must live until the window is created from it.
    m_pTemplateIndirect = pTemplate;
    m_pParentWnd = pParentWnd;
    return pTemplate ? TRUE : FALSE;
}

BOOL CDialog::CreateFromTemplate(CWnd* pOwner, bool bShow)
{
    const CDialogTemplate* pTemplate = m_pTemplateIndirect ? m_pTemplateIndirect : GetResources().FindDialog(m_nIDTemplate);
    // A dialog that already has a window is refused, so one object never builds a second one over
    // it.
    if (!pTemplate || m_hWnd)
        return FALSE;
    m_font.DeleteObject();
    const LOGFONT lf = DialogLogFont(pTemplate->strFontFace.c_str(), pTemplate->nPointSize);
    m_font.CreateFontIndirect(&lf);
    m_baseUnits = GetDialogBaseUnits(pTemplate->strFontFace.c_str(), pTemplate->nPointSize);

    const CDlgUnitRect& units = pTemplate->rect;
    CRect rcDialog = DialogUnitsToPixels(CRect(units.x, units.y, units.x + units.cx, units.y + units.cy), m_baseUnits);
    // A child dialog sits at the template's offset in its parent's client area; a top-level
    // one is centred on its owner (the template's offset is no place on a screen whose size
    // it never knew), and OnInitDialog may place it elsewhere.
    const bool bChild = (pTemplate->dwStyle & WS_CHILD) && pOwner;
    if (!bChild)
        rcDialog = CenteredOnOwner(rcDialog.Size(), pOwner);
    // WS_VISIBLE is taken out so the dialog stays hidden until its controls exist and OnInitDialog
    // has run. WS_CHILD and WS_POPUP exclude each other, so one is cleared as the other is set.
    const DWORD dwStyle = bChild ? (pTemplate->dwStyle & ~(WS_VISIBLE | WS_POPUP)) | WS_CHILD
                                 : (pTemplate->dwStyle & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    if (!CreateEx(pTemplate->dwExStyle, "#32770", pTemplate->strCaption.c_str(), dwStyle, rcDialog, pOwner, 0))
        return FALSE;
    // Handlers run during the steps below and may destroy the window; this copy lets IsWindow test
    // the window created here, whatever m_hWnd holds by then.
    const HWND hWnd = m_hWnd;

    m_items.clear();
    m_nDefId = IDOK;
    for (const CDialogItemTemplate& item : pTemplate->items) {
        const CDlgUnitRect& r = item.rect;
        const CRect rcItem = DialogUnitsToPixels(CRect(r.x, r.y, r.x + r.cx, r.y + r.cy), m_baseUnits);
        std::unique_ptr<CWnd> pItem = NewTemplateItem(item.strClass);
        // A control that can't be created is left out, and the dialog goes on without it.
        if (!pItem->CreateEx(item.dwExStyle, item.strClass.c_str(), item.strText.c_str(),
                             item.dwStyle | WS_CHILD | WS_VISIBLE, rcItem, this, static_cast<UINT>(item.nId)))
            continue;
        pItem->SetFont(&m_font, FALSE);
        // With several default buttons in a template, the last one wins; with none, IDOK stays.
        if (IsButtonOfType(pItem.get(), BS_DEFPUSHBUTTON))
            m_nDefId = static_cast<UINT>(item.nId);
        m_items.push_back(std::move(pItem));
    }
    if (!IsWindow(hWnd))
        return FALSE;
    // A nonzero answer asks for the focus to go to the first tab stop; OnInitDialog returns FALSE
    // when it has placed the focus itself.
    const BOOL bSetFocus = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
    if (!IsWindow(hWnd))
        return FALSE;
    if (bShow)
        ShowWindow(SW_SHOW);
    if (bSetFocus)
        if (CWnd* pFirst = GetNextDlgTabItem(nullptr))
            GotoDlgCtrl(pFirst);
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    CModalOwner owner(m_pParentWnd);
    CWnd* pOwner = owner.Get();
    CModalLoop loop;
    loop.AddBusyOwner(pOwner);
    for (const CCmdTarget* pBusy : m_busyOwners)
        loop.AddBusyOwner(pBusy);

    // EndDialog inside OnInitDialog ends the loop before it starts.
    m_pLoop = &loop;
    const bool bCreated = CreateDialogWindow(pOwner, true);
    owner.SetModalWindow(m_hWnd);
    loop.SetEnterIdle(pOwner ? pOwner->m_hWnd : nullptr, MSGF_DIALOGBOX, m_hWnd);
    const INT_PTR nResult = bCreated ? loop.Run() : -1;
    // The loop is a local object, so the pointer to it must not outlast this call.
    m_pLoop = nullptr;

    // The owner comes back before the dialog goes, so the window manager activates it.
    owner.Release();
    if (m_hWnd)
        DestroyWindow();
    // The control objects go after their windows have been destroyed with the dialog.
    m_items.clear();
    return nResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_pParentWnd = pParentWnd;
    // A template left by InitModalIndirect would otherwise win over the id.
    m_pTemplateIndirect = nullptr;
    const CDialogTemplate* pTemplate = GetResources().FindDialog(nIDTemplate);
    return pTemplate && CreateFromTemplate(pParentWnd, (pTemplate->dwStyle & WS_VISIBLE) != 0);
}

void CDialog::EndDialog(int nResult)
{
    // Neither branch destroys the window: DoModal does so after its loop, and a modeless dialog is
    // only hidden, so its creator must destroy it.
    if (IsModal()) {
        ShowWindow(SW_HIDE);
        m_pLoop->End(nResult);
    } else if (m_hWnd) {
        ShowWindow(SW_HIDE);
    }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException* e) {
        // Failed validation arrives as a thrown pointer, which has to be deleted here. Fields
        // exchanged before the failure keep their new values.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    FocusDialogControl(pWndCtrl);
}

void CDialog::NextDlgCtrl()
{
    GotoDlgCtrl(GetNextDlgTabItem(GetFocus(), FALSE));
}

void CDialog::PrevDlgCtrl()
{
    GotoDlgCtrl(GetNextDlgTabItem(GetFocus(), TRUE));
}

void CDialog::SetDefID(UINT nID)
{
    // Only the id that Enter uses changes; no button is restyled.
    m_nDefId = nID;
}

UINT CDialog::GetDefID() const
{
    return m_nDefId;
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    *lpRect = DialogUnitsToPixels(*lpRect, m_baseUnits);
}

void CDialog::ClickDefaultButton()
{
    CWnd* pFocus = GetFocus();
    // Enter clicks the focused push button ahead of the default one, provided it belongs to this
    // dialog.
    if (IsPushButton(pFocus) && pFocus->IsWindowEnabled() && IsWithin(this, pFocus)) {
        pFocus->SendMessage(BM_CLICK);
        return;
    }
    CWnd* pDefault = GetDlgItem(static_cast<int>(m_nDefId));
    // A disabled default button makes Enter do nothing, instead of sending its command anyway.
    if (pDefault && !pDefault->IsWindowEnabled())
        return;
    if (IsPushButton(pDefault))
        pDefault->SendMessage(BM_CLICK);
    else
        SendCommand(static_cast<int>(m_nDefId));
}

void CDialog::SendCommand(int nID)
{
    CWnd* pButton = GetDlgItem(nID);
    SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(pButton ? pButton->m_hWnd : nullptr));
}

BOOL CDialog::IsDialogMessage(LPMSG lpMsg)
{
    if (!lpMsg || !m_hWnd)
        return FALSE;
    const UINT message = lpMsg->message;
    if (message != WM_KEYDOWN && message != WM_CHAR && message != WM_SYSCHAR)
        return FALSE;
    CWnd* pTarget = FromHandle(static_cast<HWND>(lpMsg->hwnd));
    if (!pTarget || !IsWithin(this, pTarget))
        return FALSE;
    if (message == WM_SYSCHAR)
        return RunMnemonic(this, static_cast<UINT>(lpMsg->wParam)) ? TRUE : FALSE;
    // A negative key state means the key is down. Ctrl combinations are left for others to handle.
    if (GetKeyState(VK_CONTROL) < 0)
        return FALSE;
    if (message == WM_CHAR) {
        // Plain letters choose controls only while the focus is on one that types none; a
        // letter without a key of its own comes as WM_CHAR even with Alt held.
        if (GetKeyState(VK_MENU) >= 0 && TakesCharacters(pTarget))
            return FALSE;
        return RunMnemonic(this, static_cast<UINT>(lpMsg->wParam)) ? TRUE : FALSE;
    }
    if (GetKeyState(VK_MENU) < 0)
        return FALSE;
    switch (lpMsg->wParam) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // An arrow that moves nothing in a group returns FALSE and goes on to the control itself.
        return MoveInGroup(pTarget, static_cast<UINT>(lpMsg->wParam)) ? TRUE : FALSE;
    case VK_TAB:
        if (GetKeyState(VK_SHIFT) < 0)
            PrevDlgCtrl();
        else
            NextDlgCtrl();
        return TRUE;
    case VK_RETURN:
        // A multi-line edit with ES_WANTRETURN keeps Enter for its line breaks.
        if (pTarget && pTarget->GetClassName().CompareNoCase("Edit") == 0 && (pTarget->GetStyle() & ES_WANTRETURN))
            return FALSE;
        if (pTarget && pTarget->GetClassName().CompareNoCase("ComboBox") == 0 && pTarget->SendMessage(CB_GETDROPPEDSTATE))
            return FALSE;
        ClickDefaultButton();
        return TRUE;
    case VK_ESCAPE:
        // While its list is open, a combo box gets Escape itself, so the key doesn't cancel the
        // whole dialog.
        if (pTarget && pTarget->GetClassName().CompareNoCase("ComboBox") == 0 && pTarget->SendMessage(CB_GETDROPPEDSTATE))
            return FALSE;
        SendCommand(IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // A dialog inside another dialog leaves its keys to the outer one, whose order it joins.
    if (IsControlParent(this) && dynamic_cast<CDialog*>(GetParent()))
        return FALSE;
    return IsDialogMessage(pMsg);
}

BOOL CDialog::CreateDialogWindow(CWnd* pOwner, bool bShow)
{
    return CreateFromTemplate(pOwner, bShow);
}

BOOL CDialog::OnInitDialog()
{
    // Fills the controls from the members; an override that skips this call leaves them as the
    // template made them.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // When validation fails the dialog stays open for the user to correct the input.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    // The controls aren't read, so the members keep the values they had.
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_INITDIALOG:
        *pResult = OnInitDialog();
        return TRUE;
    default:
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // The close box of a dialog is its Cancel.
        SendCommand(IDCANCEL);
        return 0;
    case WM_ERASEBKGND: {
        CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (!pDC)
            return 0;
        CRect rcClip;
        pDC->GetClipBox(&rcClip);
        // Only the part being repainted is filled, and the 1 returned below reports the background
        // as erased.
        pDC->FillSolidRect(&rcClip, GetSysColor(COLOR_BTNFACE));
        return 1;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
