/*
 * Moves values between properties and dialog controls through adaptors kept in a map by control
 * id. Init copies the properties, then hooks an adaptor to each control MakeDlgItem recognises;
 * Exchange runs the adaptors in either direction, with a validation pass before saving. Edits go
 * through the property's own Parse and Format, while check boxes, radio groups and sliders go
 * through ValueAsLong and SetLong. Init must come before Exchange, which walks only the adaptors
 * Init made, and before RestoreProperties, which needs its copies.
 */
#include "uikit/ui/PropertyBinder.h"

#include "platform/base/MessageBox.h"
#include "platform/base/Variant.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "uikit/Property.h"
#include "uikit/ui/ActiveObjects.h"
#include "uikit/ui/DlgItems.h"
#include "uikit/ui/resources.h"

namespace {

bool ClassIs(const CWnd& wnd, const char* pszClass)
{
    return wnd.GetClassName().CompareNoCase(pszClass) == 0;
}

DWORD ButtonType(const CWnd& wnd)
{
    // Button types are numbers in the low bits, not flags, so callers compare the masked value for
    // equality: BS_AUTOCHECKBOX (3) contains the bit of BS_CHECKBOX (2).
    return wnd.GetStyle() & BS_TYPEMASK;
}

bool IsRadioButton(const CWnd& wnd)
{
    return ClassIs(wnd, "Button") && (ButtonType(wnd) == BS_RADIOBUTTON || ButtonType(wnd) == BS_AUTORADIOBUTTON);
}

// The adaptor the control's class and button type call for; null for any other control.
std::unique_ptr<CDlgItem> MakeDlgItem(const CWnd& control, CProperty* pProp)
{
    if (ClassIs(control, "Edit"))
        return std::make_unique<CDlgItemEdit>(pProp);
    if (ClassIs(control, "Button")) {
        const DWORD dwType = ButtonType(control);
        if (dwType == BS_CHECKBOX || dwType == BS_AUTOCHECKBOX)
            return std::make_unique<CDlgItemCheckBox>(pProp);
        if (dwType == BS_AUTORADIOBUTTON)
            return std::make_unique<CDlgItemRadioGroup>(pProp);
        return nullptr;
    }
    if (ClassIs(control, "msctls_trackbar32"))
        return std::make_unique<CDlgItemSlider>(pProp);
    return nullptr;
}

LONG ValueAsLong(const CProperty& prop)
{
    VARIANT var;
    VariantInit(&var);
    prop.GetValue(var);
    VARIANT asLong;
    VariantInit(&asLong);
    // A value that cannot be converted counts as 0; asLong holds a plain VT_I4 at most, so only
    // var needs clearing.
    const LONG nValue = SUCCEEDED(VariantChangeType(&asLong, &var, 0, VT_I4)) ? asLong.lVal : 0;
    VariantClear(&var);
    return nValue;
}

BOOL SetLong(CProperty& prop, LONG nValue)
{
    VARIANT var;
    var.vt = VT_I4;
    var.lVal = nValue;
    return prop.SetValue(var);
}

} // namespace

// --- Adaptors ---------------------------------------------------------------------------------

void CDlgItem::Attach(int, CWnd*, CSeq*)
{
}

BOOL CDlgItem::Validate(int, CWnd*, CSeq*)
{
    return TRUE;
}

CDlgItemEdit::CDlgItemEdit(CProperty* pProp) : CDlgItem(pProp), m_edit(pProp, TRUE)
{
}

void CDlgItemEdit::Attach(int nID, CWnd* pDlg, CSeq*)
{
    if (m_edit.SubclassDlgItem(static_cast<UINT>(nID), pDlg) && m_pProp->IsNumeric())
        m_edit.CreateSpin(TRUE);
}

BOOL CDlgItemEdit::Validate(int nID, CWnd* pDlg, CSeq* pSeq)
{
    CString text;
    pDlg->GetDlgItemText(nID, text);
    // Parsing goes into a clone, so a rejected text leaves the bound property as it was.
    std::unique_ptr<CProperty> pClone = m_pProp->Clone();
    if (pClone->Parse(text, pSeq))
        return TRUE;
    std::unique_ptr<CProperty> pMin;
    std::unique_ptr<CProperty> pMax;
    if (m_pProp->GetRange(pMin, pMax)) {
        CString strMin;
        CString strMax;
        pMin->Format(strMin, pSeq);
        pMax->Format(strMax, pSeq);
        const std::string* pFormat = GetResources().FindString(IDS_VALUE_RANGE);
        CString strMessage;
        // The resource string must take two strings, minimum then maximum; the built-in format
        // stands in when it is not found.
        strMessage.Format(pFormat ? pFormat->c_str() : "%s - %s", static_cast<LPCTSTR>(strMin),
                          static_cast<LPCTSTR>(strMax));
        AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
    }
    return FALSE;
}

void CDlgItemEdit::Exchange(BOOL bSave, int nID, CWnd* pDlg, CSeq* pSeq)
{
    CString text;
    if (bSave) {
        pDlg->GetDlgItemText(nID, text);
        m_pProp->Parse(text, pSeq);
        return;
    }
    m_pProp->Format(text, pSeq);
    pDlg->SetDlgItemText(nID, text);
}

void CDlgItemCheckBox::Exchange(BOOL bSave, int nID, CWnd* pDlg, CSeq*)
{
    if (bSave)
        SetLong(*m_pProp, static_cast<LONG>(pDlg->IsDlgButtonChecked(nID)));
    else {
        // A flag's variant true is -1; the other values are the box's states.
        const LONG nValue = ValueAsLong(*m_pProp);
        pDlg->CheckDlgButton(nID, nValue < 0 ? BST_CHECKED : static_cast<UINT>(nValue));
    }
}

// The value is the zero-based index of the checked button, counted from nID in sibling order. With
// three buttons and the last checked, saving stores 2; with none checked it stores -1, and loading
// -1 unchecks them all.
void CDlgItemRadioGroup::Exchange(BOOL bSave, int nID, CWnd* pDlg, CSeq*)
{
    const LONG nValue = bSave ? -1 : ValueAsLong(*m_pProp);
    LONG nChecked = -1;
    LONG nButton = 0;
    CWnd* pFirst = pDlg->GetDlgItem(nID);
    for (CWnd* pCtrl = pFirst; pCtrl; pCtrl = pCtrl->GetWindow(GW_HWNDNEXT)) {
        // The next WS_GROUP control starts another group; the first control is exempt because it
        // normally carries the style itself.
        if (pCtrl != pFirst && (pCtrl->GetStyle() & WS_GROUP))
            break;
        // Other controls inside the group are passed over without using up an index.
        if (!IsRadioButton(*pCtrl))
            continue;
        if (bSave) {
            if (nChecked < 0 && pCtrl->SendMessage(BM_GETCHECK) == BST_CHECKED)
                nChecked = nButton;
        } else {
            pCtrl->SendMessage(BM_SETCHECK, nButton == nValue ? BST_CHECKED : BST_UNCHECKED);
        }
        ++nButton;
    }
    if (bSave)
        SetLong(*m_pProp, nChecked);
}

void CDlgItemSlider::Attach(int nID, CWnd* pDlg, CSeq*)
{
    if (!m_slider.SubclassDlgItem(static_cast<UINT>(nID), pDlg))
        return;
    std::unique_ptr<CProperty> pMin;
    std::unique_ptr<CProperty> pMax;
    if (!m_pProp->GetRange(pMin, pMax)) {
        m_slider.EnableWindow(FALSE);
        return;
    }
    m_nMin = ValueAsLong(*pMin);
    m_nMax = ValueAsLong(*pMax);
    m_slider.SetRange(m_nMin, m_nMax);
    m_slider.SetLineSize(1);
    m_slider.SetPageSize((m_nMax - m_nMin) / 10);
    m_slider.SetTicFreq((m_nMax - m_nMin) / 10);
    m_slider.SetPos(m_nMin);
}

void CDlgItemSlider::Exchange(BOOL bSave, int, CWnd*, CSeq*)
{
    if (!m_slider.m_hWnd)
        return;
    // A vertical bar has its maximum at the top, where the track bar has its minimum.
    const bool bVertical = (m_slider.GetStyle() & TBS_VERT) != 0;
    if (bSave) {
        const int nPos = m_slider.GetPos();
        // Mirrored within the range: with 0 to 100, position 30 on a vertical bar means 70, and
        // the same sum turns 70 back into 30.
        SetLong(*m_pProp, bVertical ? m_nMax + m_nMin - nPos : nPos);
    } else {
        const LONG nValue = ValueAsLong(*m_pProp);
        m_slider.SetPos(bVertical ? m_nMax + m_nMin - nValue : nValue);
    }
}

// --- Binder ------------------------------------------------------------------------------------

CPropertyBinder::CPropertyBinder() = default;
// Defined here, where CProperty is a complete type, as the unique_ptr members need for deletion.
CPropertyBinder::~CPropertyBinder() = default;

BOOL CPropertyBinder::AddProperty(int nID, CProperty* pProp)
{
    return m_props.emplace(nID, pProp).second;
}

CSeq* CPropertyBinder::GetContextSeq() const
{
    return m_pSeq ? m_pSeq : GetActiveSeq();
}

void CPropertyBinder::Init(CWnd* pDlg)
{
    CSeq* pSeq = GetContextSeq();
    for (const auto& [nID, pProp] : m_props) {
        // A null clone is not stored, so RestoreProperties can dereference each copy it finds.
        if (std::unique_ptr<CProperty> pCopy = pProp->Clone())
            m_saved[nID] = std::move(pCopy);
        CWnd* pControl = pDlg->GetDlgItem(nID);
        if (!pControl)
            continue;
        std::unique_ptr<CDlgItem> pItem = MakeDlgItem(*pControl, pProp);
        if (!pItem)
            continue;
        CDlgItem& item = *pItem;
        // Storing first deletes an adaptor left from an earlier Init before the new one hooks the
        // same control.
        m_items[nID] = std::move(pItem);
        item.Attach(nID, pDlg, pSeq);
    }
}

void CPropertyBinder::Exchange(CDataExchange* pDX)
{
    CSeq* pSeq = GetContextSeq();
    if (pDX->m_bSaveAndValidate) {
        // All controls are checked before any property is written, so a bad entry in the last one
        // does not leave the earlier properties already changed.
        for (const auto& [nID, pItem] : m_items) {
            if (!pItem->Validate(nID, pDX->m_pDlgWnd, pSeq)) {
                if (dynamic_cast<CDlgItemEdit*>(pItem.get()))
                    pDX->PrepareEditCtrl(nID);
                else
                    pDX->PrepareCtrl(nID);
                pDX->Fail();
            }
        }
    }
    for (const auto& [nID, pItem] : m_items)
        pItem->Exchange(pDX->m_bSaveAndValidate, nID, pDX->m_pDlgWnd, pSeq);
}

void CPropertyBinder::RestoreProperties()
{
    for (const auto& [nID, pCopy] : m_saved) {
        if (auto it = m_props.find(nID); it != m_props.end())
            it->second->Assign(*pCopy);
    }
}

void CPropertyBinder::Clear()
{
    // The bindings in m_props stay, so a later Init can hook a new window.
    m_items.clear();
    m_saved.clear();
}

BOOL PressOkOnDoubleClick(CWnd* pDlg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pControl = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
    if (!pControl)
        return FALSE;
    const WORD nCode = HIWORD(wParam);
    // LBN_DBLCLK and CBN_DBLCLK are both 2, so one test covers both classes; the class check is
    // needed because other controls use the same numbers for other notifications.
    const bool bListPick = nCode == LBN_DBLCLK && (ClassIs(*pControl, "ListBox") || ClassIs(*pControl, "ComboBox"));
    const bool bRadioPick = nCode == BN_DOUBLECLICKED && IsRadioButton(*pControl);
    if (!bListPick && !bRadioPick)
        return FALSE;
    CWnd* pOk = pDlg->GetDlgItem(IDOK);
    // Posted rather than sent, so the double-click's own notification finishes before the dialog
    // handles OK.
    pDlg->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(pOk ? pOk->m_hWnd : nullptr));
    return TRUE;
}
