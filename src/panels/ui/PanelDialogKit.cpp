/*
 * Runs a modal dialog over a caller's table of fields. PanelDialogBox finds the template and
 * builds a CPanelDialog, whose OnWndMsg fills the controls at WM_INITDIALOG and then passes each
 * message to the caller's procedure or to PanelDialogDefault. Integer edits and check boxes are
 * subclassed for their step keys, and the edits look up their limits in the same table. OK leads
 * to ValidateAndStore, which writes the table after all integers have passed. Two file-level cells
 * hold the open dialog and the context, so dialogs must not nest.
 */
#include "panels/ui/PanelDialogKit.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <string>

#include "foundation/ResString.h"
#include "panels/PanelDisplay.h"
#include "panels/ui/PanelDialogResources.h"
#include "panels/ui/PanelSpinCtrl.h"
#include "platform/base/CString.h"
#include "platform/base/MessageBox.h"
#include "platform/base/VirtualKeys.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/ui/resources.h"

namespace {

// Set at the start of PanelDialogBox and left standing after the dialog closes.
CSeq* g_pDialogContext = nullptr;
// Set by CPanelDialog's constructor and cleared by its destructor.
CPanelDialog* g_pOpenDialog = nullptr;

std::string LoadKitString(UINT nId)
{
    return LoadResString(nullptr, nId);
}

// A field's text as a decimal integer: leading blanks and a sign, then digits up to the first
// other character; 0 when there are none. Values beyond int are held at its limits.
int ReadDecimal(const CString& strText)
{
    // Read as 64 bits and then clamped, so that an oversized entry cannot wrap round into the
    // field's range: 99999999999 becomes 2147483647.
    const long long nValue = std::strtoll(strText.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(nValue, INT_MIN, INT_MAX));
}

// The text cut to at most nBytes bytes, never inside a UTF-8 character.
std::string CutUtf8(std::string strText, int nBytes)
{
    if (nBytes < 0)
        nBytes = 0;
    if (strText.size() <= static_cast<std::size_t>(nBytes))
        return strText;
    // Steps back while the first byte to be dropped is a continuation byte (10xxxxxx). With the
    // bytes 61 C3 A9 and a limit of 2, byte 2 is A9, so the cut moves to 1 and the whole two-byte
    // character goes.
    std::size_t nCut = static_cast<std::size_t>(nBytes);
    while (nCut > 0 && (static_cast<unsigned char>(strText[nCut]) & 0xC0) == 0x80)
        --nCut;
    strText.resize(nCut);
    return strText;
}

// An integer field's edit: the keypad's plus and minus step by 1, "[" and "]" by 10, the spin's
// requests by 1 or a page of 10; it types only digits, "+" and "-".
class CPanelIntEdit final : public CEdit
{
public:
    explicit CPanelIntEdit(CPanelDialog& dlg) : m_dlg(dlg) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The field is looked up by control id for each message; a control without an integer
        // field behaves as a plain edit.
        const PanelField* pField = m_dlg.FindIntField(GetDlgCtrlID());
        if (!pField)
            return CEdit::WindowProc(message, wParam, lParam);
        switch (message) {
        case WM_KEYDOWN:
            switch (wParam) {
            // The keypad key still yields a "+" character after this, which the WM_CHAR filter
            // below drops, so the key steps the value and types nothing.
            case VK_ADD:
                Step(*pField, 1);
                return 0;
            case VK_SUBTRACT:
                Step(*pField, -1);
                return 0;
            // The main keyboard's sign keys are typed here by key code, with or without Shift,
            // because WM_CHAR lets no sign through.
            case VK_OEM_PLUS:
                ReplaceSel("+");
                return 0;
            case VK_OEM_MINUS:
                ReplaceSel("-");
                return 0;
            default:
                break;
            }
            break;
        case WM_CHAR:
            if (wParam == '[' || wParam == ']') {
                Step(*pField, wParam == ']' ? 10 : -10);
                return 0;
            }
            // The key-down handling types "+" and "-"; a field takes no other character.
            if (wParam != VK_BACK && (wParam < '0' || wParam > '9'))
                return 0;
            break;
        // Scroll requests are consumed here, the unhandled codes too, so none scrolls the edit's
        // text.
        case WM_VSCROLL:
            switch (LOWORD(wParam)) {
            case SB_LINEUP:
                Step(*pField, 1);
                return 0;
            case SB_LINEDOWN:
                Step(*pField, -1);
                return 0;
            case SB_PAGEUP:
                Step(*pField, 10);
                return 0;
            case SB_PAGEDOWN:
                Step(*pField, -10);
                return 0;
            default:
                return 0;
            }
        default:
            break;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }

private:
    // Up by nStep (down when negative), held within a..b; a text that reads as no number
    // counts as 0.
    void Step(const PanelField& field, int nStep)
    {
        CString strText;
        GetWindowText(strText);
        const long long nValue = ReadDecimal(strText);
        long long nNew = 0;
        // The limit is compared before stepping, in 64 bits so that neither side overflows. With b
        // = 127 and a step of 10, 120 is above 117 and gives 127; with a = 0 and a step of -10, 5
        // is not above 10 and gives 0.
        if (nStep > 0)
            nNew = nValue > static_cast<long long>(field.b) - nStep ? field.b : nValue + nStep;
        else
            nNew = nValue <= static_cast<long long>(field.a) - nStep ? field.a : nValue + nStep;
        SetWindowText(std::to_string(nNew).c_str());
        Invalidate();
        UpdateWindow();
    }

    CPanelDialog& m_dlg;
};

// A check field's box: "+" checks it and "-" clears it.
class CPanelCheckBox final : public CButton
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Both characters are swallowed, so the button's own handling of them does not run as
        // well.
        if (message == WM_CHAR && (wParam == '+' || wParam == '-')) {
            SetCheck(wParam == '+' ? BST_CHECKED : BST_UNCHECKED);
            return 0;
        }
        return CButton::WindowProc(message, wParam, lParam);
    }
};

}   // namespace

void ReportPanelOutOfMemory()
{
    CMessageBoxCall call;
    call.nIDPrompt = IDS_PANEL_OUT_OF_MEMORY;
    call.strText = LoadKitString(IDS_PANEL_OUT_OF_MEMORY);
    call.nType = MB_OK | MB_ICONWARNING;
    ShowMessageBox(call);
}

CSeq* GetPanelDialogContext()
{
    return g_pDialogContext;
}

CPanelDialog* GetOpenPanelDialog()
{
    return g_pOpenDialog;
}

CPanelDialog::CPanelDialog(UINT nIDTemplate, CWnd* pOwner, PanelField* pFields, int nCount,
                           PanelDialogProc pfnProc)
    : CDialog(nIDTemplate, pOwner), m_pFields(pFields), m_nCount(nCount), m_pfnProc(pfnProc)
{
    // GetOpenPanelDialog can name one dialog, and the destructor resets it to null, so a second
    // dialog would lose the first.
    assert(!g_pOpenDialog && "one panel dialog at a time");
    g_pOpenDialog = this;
}

CPanelDialog::~CPanelDialog()
{
    g_pOpenDialog = nullptr;
}

const PanelField* CPanelDialog::FindIntField(int nId) const
{
    // The returned pointer leads into the caller's table and is valid as long as that table is.
    for (int i = 0; i < m_nCount; ++i) {
        if (m_pFields[i].nId == nId && m_pFields[i].nType == kPanelFieldInt)
            return &m_pFields[i];
    }
    return nullptr;
}

CWnd* CPanelDialog::GetSpinOf(int nId) const
{
    for (const auto& [nFieldId, pSpin] : m_spins) {
        if (nFieldId == nId)
            return pSpin.get();
    }
    return nullptr;
}

void CPanelDialog::OpenFields()
{
    // The first pass fills the controls and the second adds the spins. A field whose control is
    // missing from the template is skipped, so nId must name an existing control even for a radio
    // field, whose buttons are given by a and b.
    for (int i = 0; i < m_nCount; ++i) {
        const PanelField& field = m_pFields[i];
        CWnd* pControl = GetDlgItem(field.nId);
        if (!pControl)
            continue;
        switch (field.nType) {
        case kPanelFieldText:
            SetDlgItemText(field.nId, field.pszBuffer ? field.pszBuffer : "");
            // One byte of the buffer is kept for the terminator. This limits typing; CutUtf8
            // enforces the size in bytes when the text is stored.
            pControl->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(field.b - 1, 0)));
            break;
        case kPanelFieldInt: {
            SetDlgItemText(field.nId, std::to_string(field.nValue).c_str());
            // The wrapper must outlive the subclassing, so m_controls keeps it for the dialog's
            // lifetime; if subclassing fails it is dropped and the control stays plain.
            auto pEdit = std::make_unique<CPanelIntEdit>(*this);
            if (pEdit->SubclassDlgItem(field.nId, this))
                m_controls.push_back(std::move(pEdit));
            break;
        }
        case kPanelFieldCheck: {
            CheckDlgButton(field.nId, field.nValue != 0 ? BST_CHECKED : BST_UNCHECKED);
            auto pBox = std::make_unique<CPanelCheckBox>();
            if (pBox->SubclassDlgItem(field.nId, this))
                m_controls.push_back(std::move(pBox));
            break;
        }
        case kPanelFieldRadio:
            // nValue is an offset from the first button: with a = 100, b = 102 and nValue = 1,
            // button 101 is checked.
            CheckRadioButton(field.a, field.b, field.a + field.nValue);
            break;
        default:
            break;
        }
    }
    int nCharWidth = 0;
    int nLineHeight = 0;
    GetPanelTextMetrics().GetPanelCharSize(nCharWidth, nLineHeight);
    for (int i = 0; i < m_nCount; ++i) {
        CWnd* pEdit = m_pFields[i].nType == kPanelFieldInt ? GetDlgItem(m_pFields[i].nId) : nullptr;
        if (!pEdit)
            continue;
        CRect rcEdit;
        pEdit->GetWindowRect(&rcEdit);
        // GetWindowRect gives screen coordinates, while the spin is placed in the dialog's client
        // area: against the edit's right edge, at its height and two panel characters wide.
        ScreenToClient(&rcEdit);
        auto pSpin = std::make_unique<CPanelSpinCtrl>();
        const CRect rcSpin(rcEdit.right, rcEdit.top, rcEdit.right + 2 * nCharWidth, rcEdit.bottom);
        if (pSpin->Create(pEdit, rcSpin, this))
            m_spins.emplace_back(m_pFields[i].nId, std::move(pSpin));
    }
}

void CPanelDialog::HandleRadioCommand(int nId, UINT nCode)
{
    // Radio ranges must not overlap, as the first field whose a..b holds the id takes the command.
    for (int i = 0; i < m_nCount; ++i) {
        const PanelField& field = m_pFields[i];
        if (field.nType != kPanelFieldRadio || nId < field.a || nId > field.b)
            continue;
        if (nCode == BN_CLICKED || nCode == BN_DOUBLECLICKED)
            CheckRadioButton(field.a, field.b, nId);
        // Sent as a normal OK command, so it passes through the dialog's procedure and the
        // validation just as a press of the button does.
        if (nCode == BN_DOUBLECLICKED)
            SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    }
}

BOOL CPanelDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The kit acts before the procedure is called, so at WM_INITDIALOG the procedure finds the
    // controls filled and can still change them, and at a radio click it sees the new check.
    if (message == WM_INITDIALOG)
        OpenFields();
    else if (message == WM_COMMAND)
        HandleRadioCommand(LOWORD(wParam), HIWORD(wParam));
    *pResult = m_pfnProc ? m_pfnProc(*this, message, wParam, lParam)
                         : PanelDialogDefault(*this, message, wParam, lParam);
    // TRUE marks the message as handled, so the framework adds no processing of its own; the
    // default comes from DefaultProcessing, if the procedure asks for it.
    return TRUE;
}

LRESULT CPanelDialog::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class's OnWndMsg is called by its qualified name; a virtual call would come back to
    // the override and recurse without end.
    LRESULT lResult = 0;
    if (!CDialog::OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CPanelDialog::ValidateAndStore()
{
    // Integers are checked in a pass of their own, so a bad last field leaves the earlier ones
    // unstored. Empty text reads as 0 and therefore fails when a is above 0.
    for (int i = 0; i < m_nCount; ++i) {
        const PanelField& field = m_pFields[i];
        if (field.nType != kPanelFieldInt || !GetDlgItem(field.nId))
            continue;
        CString strText;
        GetDlgItemText(field.nId, strText);
        const int nValue = ReadDecimal(strText);
        if (nValue >= field.a && nValue <= field.b)
            continue;
        CString strRange;
        strRange.Format(LoadKitString(IDS_PANEL_NUMBER_RANGE).c_str(), field.a, field.b);
        const std::string strMessage =
            std::string(strRange.c_str()) + "\n" + LoadKitString(IDS_PANEL_TRY_AGAIN);
        AfxMessageBox(strMessage.c_str(), MB_ICONWARNING);
        GotoDlgCtrl(GetDlgItem(field.nId));
        return FALSE;
    }
    for (int i = 0; i < m_nCount; ++i) {
        PanelField& field = m_pFields[i];
        if (!GetDlgItem(field.nId))
            continue;
        switch (field.nType) {
        case kPanelFieldText: {
            // Without a buffer, or with no room for even the terminator, the text is not stored.
            if (!field.pszBuffer || field.b <= 0)
                break;
            CString strText;
            GetDlgItemText(field.nId, strText);
            // At most b - 1 bytes are kept, so the terminator written below stays inside the
            // buffer.
            const std::string strStored = CutUtf8(strText.c_str(), field.b - 1);
            std::copy(strStored.begin(), strStored.end(), field.pszBuffer);
            field.pszBuffer[strStored.size()] = '\0';
            break;
        }
        case kPanelFieldInt: {
            CString strText;
            GetDlgItemText(field.nId, strText);
            field.nValue = ReadDecimal(strText);
            break;
        }
        case kPanelFieldCheck:
            field.nValue = IsDlgButtonChecked(field.nId) == BST_CHECKED ? 1 : 0;
            break;
        case kPanelFieldRadio:
            // When no button is checked, nValue keeps its earlier value.
            for (int nId = field.a; nId <= field.b; ++nId) {
                if (IsDlgButtonChecked(nId) == BST_CHECKED)
                    field.nValue = nId - field.a;
            }
            break;
        default:
            break;
        }
    }
    return TRUE;
}

LRESULT PanelDialogDefault(CPanelDialog& dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case IDOK:
            // The dialog stays open when validation fails. Returning 0 instead of going on to the
            // default keeps CDialog's own OK handling from closing it.
            if (dlg.ValidateAndStore())
                dlg.EndDialog(1);
            return 0;
        case IDCANCEL:
            dlg.EndDialog(0);
            return 0;
        case IDC_PANEL_HELP:
            // Posted rather than sent, so this handler returns before the help command runs.
            if (CWnd* pParent = dlg.GetParent())
                pParent->PostMessage(WM_COMMAND, ID_HELP, 0);
            return 0;
        default:
            break;
        }
    }
    if (message == WM_DESTROY)
        return 0;
    return dlg.DefaultProcessing(message, wParam, lParam);
}

int PanelDialogBox(CSeq* pContext, CWnd* pOwner, const char* pszTemplate, PanelField* pFields,
                   int nCount, PanelDialogProc pfnProc)
{
    g_pDialogContext = pContext;
    // An unknown name gives 0, which leaves nResult at -1 and so ends in the same report as a
    // dialog that could not be created.
    const UINT nTemplate = pszTemplate ? FindPanelResourceId(pszTemplate) : 0;
    INT_PTR nResult = -1;
    if (nTemplate) {
        CPanelDialog dlg(nTemplate, pOwner, pFields, nCount, pfnProc);
        nResult = dlg.DoModal();
    }
    if (nResult == -1) {
        ReportPanelOutOfMemory();
        return 0;
    }
    // A procedure may end the dialog with a value of its own; anything but 1 counts as cancelled.
    return nResult == 1 ? 1 : 0;
}
