/*
 * Moves values between a dialog's controls and variables, in the direction m_bSaveAndValidate
 * selects. A DDX_ function prepares its control, which records the id in CDataExchange, then
 * leaves the transfer to a shared helper or sends the control's messages itself. A DDV_ function
 * receives only the value, so a failed check finds its control through that recorded id and would
 * point at the wrong field if another control had been prepared in between. A refused value leads
 * to a message box and then to Fail, whose exception ends the exchange.
 */
#include "platform/ui/DataExchange.h"

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/base/MessageBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CtrlDefs.h"

namespace {

// The user's messages of the exchange, in the interface's language.
constexpr const char* kEnterInteger = "Введите целое число.";
constexpr const char* kEnterNumber = "Введите число.";
constexpr const char* kEnterIntegerRange = "Введите целое число от %lld до %lld.";
constexpr const char* kEnterNumberRange = "Введите число от %g до %g.";
constexpr const char* kEnterAtMost = "Введите не более %d символов.";

CString ControlText(CDataExchange* pDX, int nIDC)
{
    CString text;
    pDX->m_pDlgWnd->GetDlgItemText(nIDC, text);
    return text;
}

// Reads a whole integer; false for anything else or out of [nMin, nMax].
bool ParseInteger(const CString& textIn, long long nMin, long long nMax, long long& nValue)
{
    CString text = textIn;
    text.Trim();
    const char* psz = text.c_str();
    // An empty text converts to 0 with pEnd on the terminator, so without this test a blank field
    // could pass as 0.
    if (!*psz)
        return false;
    char* pEnd = nullptr;
    // The conversions set errno on overflow but do not clear it on success, so an old error would
    // make a good number fail.
    errno = 0;
    // strtoull accepts a minus and wraps "-1" to a huge value, hence the sign test first. nMin
    // itself is not compared in this branch: the caller passes the lowest value of T, which is 0
    // for the unsigned types.
    if (nMin >= 0) {
        if (*psz == '-')
            return false;
        const unsigned long long nUnsigned = std::strtoull(psz, &pEnd, 10);
        if (errno || *pEnd || nUnsigned > static_cast<unsigned long long>(nMax))
            return false;
        nValue = static_cast<long long>(nUnsigned);
        return true;
    }
    nValue = std::strtoll(psz, &pEnd, 10);
    return !errno && !*pEnd && nValue >= nMin && nValue <= nMax;
}

// Same scheme as ParseInteger, but strtod also accepts the words "inf" and "nan" without an error,
// so isfinite has to refuse them.
bool ParseFloat(const CString& textIn, double& dValue)
{
    CString text = textIn;
    text.Trim();
    const char* psz = text.c_str();
    if (!*psz)
        return false;
    char* pEnd = nullptr;
    errno = 0;
    dValue = std::strtod(psz, &pEnd);
    return !errno && !*pEnd && std::isfinite(dValue);
}

// The limits of T are the accepted range, so for a short "40000" gets the same message as a text
// that is no number. value is written only after a successful parse.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value)
{
    pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, std::to_string(value).c_str());
        return;
    }
    long long nValue = 0;
    if (!ParseInteger(ControlText(pDX, nIDC), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), nValue)) {
        AfxMessageBox(kEnterInteger, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = static_cast<T>(nValue);
}

template <class T>
void ExchangeFloat(CDataExchange* pDX, int nIDC, T& value, int nDigits)
{
    pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        // nDigits counts significant digits, not decimals: with 6, the float nearest to 0.1 shows
        // as "0.1" without its binary rounding error.
        text.Format("%.*g", nDigits, static_cast<double>(value));
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, text);
        return;
    }
    double dValue = 0;
    if (!ParseFloat(ControlText(pDX, nIDC), dValue)) {
        AfxMessageBox(kEnterNumber, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = static_cast<T>(dValue);
}

// Both bounds belong to the range. The DDX_ before it has already stored the value, so the member
// keeps the refused number.
template <class T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString text;
    text.Format(kEnterIntegerRange, static_cast<long long>(minVal), static_cast<long long>(maxVal));
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    pDX->Fail();
}

void CheckFloatRange(CDataExchange* pDX, double value, double minVal, double maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString text;
    text.Format(kEnterNumberRange, minVal, maxVal);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Serves combo and list boxes, which differ only in the two messages. No selection is -1 both
// ways; the cast through INT_PTR keeps the sign when widening, so the set message sees -1 and
// clears the selection.
void ExchangeIndex(CDataExchange* pDX, int nIDC, int& index, UINT nGetCur, UINT nSetCur)
{
    const HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(hCtrl, nGetCur, 0, 0));
    else
        ::SendMessage(hCtrl, nSetCur, static_cast<WPARAM>(static_cast<INT_PTR>(index)), 0);
}

void ExchangeString(CDataExchange* pDX, int nIDC, CString& value, bool bCombo, bool bExact)
{
    const HWND hCtrl = pDX->PrepareCtrl(nIDC);
    CWnd* pCtrl = CWnd::FromHandle(hCtrl);
    const UINT nGetCur = bCombo ? CB_GETCURSEL : LB_GETCURSEL;
    const UINT nGetTextLen = bCombo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT nGetText = bCombo ? CB_GETLBTEXT : LB_GETTEXT;
    const UINT nSetCur = bCombo ? CB_SETCURSEL : LB_SETCURSEL;
    const UINT nFind = bExact ? (bCombo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT) : (bCombo ? CB_FINDSTRING : LB_FINDSTRING);
    // The low two bits hold the combo box's kind as a number, not as flags: CBS_DROPDOWNLIST is 3,
    // while kinds 1 and 2 have an edit field.
    const bool bHasEdit = bCombo && (pCtrl->GetStyle() & 0x3) != CBS_DROPDOWNLIST;
    if (pDX->m_bSaveAndValidate) {
        if (bHasEdit) {
            pCtrl->GetWindowText(value);
            return;
        }
        const auto nIndex = static_cast<int>(::SendMessage(hCtrl, nGetCur, 0, 0));
        value.Empty();
        if (nIndex < 0)
            return;
        const auto nLength = static_cast<int>(::SendMessage(hCtrl, nGetTextLen, static_cast<WPARAM>(nIndex), 0));
        char* pBuffer = value.GetBuffer(nLength);
        ::SendMessage(hCtrl, nGetText, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pBuffer));
        value.ReleaseBuffer();
        return;
    }
    // A start of -1 searches from the first item. Without a match an editable combo box shows the
    // text itself, and a plain list loses its selection so that it does not show an item value
    // does not name.
    const auto nFound = static_cast<int>(::SendMessage(hCtrl, nFind, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str())));
    if (nFound >= 0)
        ::SendMessage(hCtrl, nSetCur, static_cast<WPARAM>(nFound), 0);
    else if (bHasEdit)
        pCtrl->SetWindowText(value);
    else
        ::SendMessage(hCtrl, nSetCur, static_cast<WPARAM>(-1), 0);
}

} // namespace

// Throws a pointer to a new object, so a handler has to catch by pointer; one that catches by
// reference is not entered.
void AfxThrowUserException()
{
    throw new CUserException;
}

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate)
    , m_pDlgWnd(pDlgWnd)
{
}

// Clears the edit mark each time, or a check box prepared after an edit control would be treated
// as one by Fail. With assertions off, a missing control gives a null handle.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* pCtrl = m_pDlgWnd->GetDlgItem(nIDC);
    assert(pCtrl && "a data exchange names a control the dialog does not have");
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return pCtrl ? pCtrl->m_hWnd : nullptr;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    const HWND hCtrl = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears it.
    m_bEditLastControl = TRUE;
    return hCtrl;
}

// Throws on each path, and callers count on it: ExchangeInteger stores its value after the call
// with no return in between. While loading, the focus is not moved.
void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate)
        AfxThrowUserException();
    if (CWnd* pCtrl = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
        if (auto* pDialog = dynamic_cast<CDialog*>(m_pDlgWnd)) {
            pDialog->GotoDlgCtrl(pCtrl);
        } else {
            pCtrl->SetFocus();
            if (m_bEditLastControl)
                pCtrl->SendMessage(EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { ExchangeInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { ExchangeInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { ExchangeInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { ExchangeInteger(pDX, nIDC, value); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { ExchangeFloat(pDX, nIDC, value, 15); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { ExchangeFloat(pDX, nIDC, value, 6); }

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        pDX->m_pDlgWnd->GetDlgItemText(nIDC, value);
    else
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    const HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(hCtrl, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(hCtrl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// Walks the sibling windows from nIDC and counts radio buttons only, so two buttons with a label
// between them are still 0 and 1. On loading, a value outside the group, such as -1, unchecks all
// its buttons.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* pButton = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group: the radio buttons from nIDC, in creation order, up to the next WS_GROUP.
    for (int nIndex = 0; pButton; pButton = pButton->GetWindow(GW_HWNDNEXT)) {
        // The first button carries WS_GROUP itself, so the test waits until one has been counted.
        // It precedes the type test because a control of another kind can also start the next
        // group.
        if (nIndex > 0 && (pButton->GetStyle() & WS_GROUP))
            break;
        // These bits mean a radio button only for the class Button; other classes give them other
        // meanings, hence the name test below.
        const DWORD dwType = pButton->GetStyle() & BS_TYPEMASK;
        if (pButton->GetClassName().CompareNoCase("Button") != 0
            || (dwType != BS_RADIOBUTTON && dwType != BS_AUTORADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (pButton->SendMessage(BM_GETCHECK) == BST_CHECKED)
                value = nIndex;
        } else {
            pButton->SendMessage(BM_SETCHECK, nIndex == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++nIndex;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) { ExchangeIndex(pDX, nIDC, index, CB_GETCURSEL, CB_SETCURSEL); }
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) { ExchangeIndex(pDX, nIDC, index, LB_GETCURSEL, LB_SETCURSEL); }
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) { ExchangeString(pDX, nIDC, value, true, false); }
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) { ExchangeString(pDX, nIDC, value, false, false); }
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) { ExchangeString(pDX, nIDC, value, true, true); }
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value) { ExchangeString(pDX, nIDC, value, false, true); }

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    const HWND hCtrl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(hCtrl, TBM_GETPOS, 0, 0));
    else
        ::SendMessage(hCtrl, TBM_SETPOS, TRUE, value);
}

// The exchange runs again for each load and save, so an object that already has a window is left
// alone. LastControl then still names the earlier control.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;
    const HWND hCtrl = pDX->PrepareCtrl(nIDC);
    [[maybe_unused]] const BOOL bSubclassed = rControl.SubclassWindow(hCtrl);
    assert(bSubclassed && "DDX_Control on a control that is already taken");
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) { CheckRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) { CheckFloatRange(pDX, value, minVal, maxVal); }
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal) { CheckFloatRange(pDX, value, minVal, maxVal); }

// Finds the control through LastControl when loading, so it has to follow the DDX_Text of the same
// field.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate) {
        // The edit control refuses longer text from then on.
        if (CWnd* pCtrl = pDX->m_pDlgWnd->GetDlgItem(pDX->LastControl()))
            pCtrl->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars));
        return;
    }
    if (value.GetLength() <= nChars)
        return;
    CString text;
    text.Format(kEnterAtMost, nChars);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    pDX->Fail();
}
