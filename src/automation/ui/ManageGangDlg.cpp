/*
 * Edits working copies of a gang's members and writes them back together at OK. BuildMembers makes
 * a record for each parameter, and FillMemberList gives each list line a pointer to its record.
 * Typed text goes through ReadEdits into the properties and from there through CommitMember into
 * the selected record, so ReadEdits must run before a commit. m_pSelected and the list's item
 * pointers borrow from m_members and are valid only while those records live.
 */
#include "automation/ui/ManageGangDlg.h"

#include <algorithm>
#include <cmath>

#include "automation/ParamConnectionTemplate.h"
#include "foundation/ResString.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/base/CodePage.h"
#include "platform/base/MediaParams.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"

namespace {

// Whether any connection of the parameter reports an on-or-off value.
bool IsTwoStateParam(IAutomationParamLinks* pLinks)
{
    IEnumParamConnections* pEnum = nullptr;
    if (FAILED(pLinks->EnumConnections(&pEnum)) || !pEnum)
        return false;
    bool bTwoState = false;
    IParamConnection* pConnection = nullptr;
    // One on-or-off connection is enough to make the whole parameter two-state, so the loop ends
    // at the first. A connection whose GetParamInfo fails does not count. Each connection is
    // released before the next is fetched.
    while (!bTwoState && pEnum->Next(1, &pConnection, nullptr) == S_OK) {
        MP_PARAMINFO info{};
        bTwoState = SUCCEEDED(pConnection->GetParamInfo(&info)) && info.mpType == MPT_BOOL;
        pConnection->Release();
    }
    pEnum->Release();
    return bTwoState;
}

// Null when the parameter does not offer the interface; otherwise the caller owns a reference and
// must release it.
IAutomationParamLinks* LinksOf(IAutomationParam* pParam)
{
    IAutomationParamLinks* pLinks = nullptr;
    pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
    return pLinks;
}

// Rounds toward zero for display, so 63.5 shows as 63 while the record keeps its fraction.
int Truncated(double d)
{
    return static_cast<int>(std::trunc(d));
}

} // namespace

// Takes a reference of its own, since BuildMembers releases the one it got from the enumerator. A
// parameter without links counts as continuous with limits 0 and 1.
CManageGangDlg::CGangMember::CGangMember(IAutomationParam* pMember) : pParam(pMember)
{
    pParam->AddRef();
    double dLow = 0.0;
    double dHigh = 1.0;
    if (IAutomationParamLinks* pLinks = LinksOf(pParam)) {
        bTwoState = IsTwoStateParam(pLinks);
        pLinks->GetLimits(&dLow, &dHigh);
        pLinks->Release();
    }
    double dNow = 0.0;
    pParam->GetValue(&dNow);
    // Scale depends on bTwoState, so it is read only after the connections were asked. A low limit
    // of 0.25 becomes 31.75 steps on a continuous member and stays 0.25 on a two-state one.
    const double dScale = Scale();
    dValue = dNow * dScale;
    dStart = dLow * dScale;
    dEnd = dHigh * dScale;
}

CManageGangDlg::CGangMember::~CGangMember()
{
    pParam->Release();
}

CString CManageGangDlg::CGangMember::GetName() const
{
    CString strName;
    IAutomationParamLinks* pLinks = LinksOf(pParam);
    if (!pLinks)
        return strName;
    IEnumParamConnections* pEnum = nullptr;
    if (SUCCEEDED(pLinks->EnumConnections(&pEnum)) && pEnum) {
        IParamConnection* pConnection = nullptr;
        // Only the first connection is asked. The name stays empty when there is none or when its
        // GetName fails.
        if (pEnum->Next(1, &pConnection, nullptr) == S_OK) {
            LPWSTR pszName = nullptr;
            if (SUCCEEDED(pConnection->GetName(&pszName)))
                strName = Utf16ToUtf8(TakeTaskText(pszName)).c_str();
            pConnection->Release();
        }
        pEnum->Release();
    }
    pLinks->Release();
    return strName;
}

CManageGangDlg::CManageGangDlg(IAutomationGang* pGang, CWnd* pParent)
    : CGenDialog(IDD_MANAGE_GANG, pParent), m_pGang(pGang)
{
    if (!m_pGang)
        return;
    m_pGang->AddRef();
    LONG nMode = kAbsolute;
    // If the gang cannot tell its mode, the type stays absolute.
    if (SUCCEEDED(m_pGang->GetMode(&nMode)))
        m_nGangType = static_cast<int>(nMode);
    AddProperty(IDC_GANG_START, &m_start);
    AddProperty(IDC_GANG_END, &m_end);
    AddProperty(IDC_GANG_ABSOLUTE, &m_type);
}

CManageGangDlg::~CManageGangDlg()
{
    // The records release their parameters before the gang itself is released.
    m_members.clear();
    if (m_pGang)
        m_pGang->Release();
}

CListBox* CManageGangDlg::GetList() const
{
    return static_cast<CListBox*>(GetDlgItem(IDC_GANG_MEMBERS));
}

BOOL CManageGangDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    if (!m_pGang)
        return FALSE;
    LPWSTR pszName = nullptr;
    m_pGang->GetName(&pszName);
    CString strTitle;
    strTitle.Format(LoadResString(nullptr, IDS_GANG_TITLE), Utf16ToUtf8(TakeTaskText(pszName)).c_str());
    SetWindowText(strTitle);

    m_type.Set(static_cast<EGangType>(std::clamp(m_nGangType, 0, 2)));
    UpdateData(FALSE);
    SetTypeRadios(m_nGangType);
    // The records are built for every type, because a later click on the custom button fills the
    // list from them without asking the gang again.
    BuildMembers();
    if (m_nGangType == kCustom) {
        FillMemberList();
        GetDlgItem(IDC_GANG_SWAP)->EnableWindow(TRUE);
    } else {
        GetDlgItem(IDC_GANG_SWAP)->EnableWindow(FALSE);
    }
    return TRUE;
}

void CManageGangDlg::SetTypeRadios(int nType)
{
    // A type outside the three leaves the buttons and member controls as they are.
    if (nType < kAbsolute || nType > kCustom)
        return;
    CheckDlgButton(IDC_GANG_ABSOLUTE, nType == kAbsolute);
    CheckDlgButton(IDC_GANG_RELATIVE, nType == kRelative);
    CheckDlgButton(IDC_GANG_CUSTOM, nType == kCustom);
    EnableMemberControls(nType == kCustom);
    if (nType != kCustom)
        GetList()->ResetContent();
}

void CManageGangDlg::EnableMemberControls(BOOL bEnable)
{
    for (UINT nID : {IDC_GANG_MEMBERS, IDC_GANG_START, IDC_GANG_END, IDC_GANG_SWAP})
        GetDlgItem(nID)->EnableWindow(bEnable);
    if (!bEnable) {
        SetDlgItemText(IDC_GANG_START, "");
        SetDlgItemText(IDC_GANG_END, "");
        // Emptying an edit control sends EN_CHANGE, which OnCommand takes for typing and marks as
        // a change; the flag must therefore be cleared after the two calls above.
        m_bChanged = false;
    }
}

void CManageGangDlg::BuildMembers()
{
    // The selected record is about to be destroyed, so the pointer to it goes first.
    m_pSelected = nullptr;
    m_members.clear();
    IEnumAutomationParams* pEnum = nullptr;
    if (FAILED(m_pGang->EnumParams(&pEnum)) || !pEnum)
        return;
    IAutomationParam* pParam = nullptr;
    while (pEnum->Next(1, &pParam, nullptr) == S_OK) {
        m_members.push_back(std::make_unique<CGangMember>(pParam));
        pParam->Release();
    }
    pEnum->Release();
}

BOOL CManageGangDlg::FillMemberList()
{
    CListBox* pList = GetList();
    pList->ResetContent();
    for (const auto& pMember : m_members) {
        const int nLine = pList->AddString(FormatMemberLine(*pMember));
        if (nLine < 0)
            return FALSE;
        // The records are held through unique_ptr, so these pointers stay good however the vector
        // moves its own elements.
        pList->SetItemDataPtr(nLine, pMember.get());
    }
    m_nSelectedLine = 0;
    pList->SetCurSel(0);
    if (!m_members.empty()) {
        // SetCurSel sends no LBN_SELCHANGE, so the first member has to be loaded by a direct call.
        OnSelectMember();
    } else {
        m_nSelectedLine = -1;
        m_pSelected = nullptr;
    }
    return TRUE;
}

CString CManageGangDlg::FormatMemberLine(const CGangMember& member) const
{
    CString strLine;
    strLine.Format("%s\t%d\t%d", static_cast<const char*>(member.GetName()), Truncated(member.dStart),
                   Truncated(member.dEnd));
    return strLine;
}

BOOL CManageGangDlg::ReadEdits()
{
    return UpdateData(TRUE);
}

void CManageGangDlg::OnSelectMember()
{
    // The list already shows the new selection, but m_pSelected and m_nSelectedLine still name the
    // old member. The pending edit must be committed before they are replaced, or it would be
    // lost.
    if (m_pSelected && m_bChanged)
        CommitMember();
    CListBox* pList = GetList();
    m_nSelectedLine = pList->GetCurSel();
    if (m_nSelectedLine < 0)
        return;
    m_pSelected = static_cast<CGangMember*>(pList->GetItemDataPtr(m_nSelectedLine));
    // The fields accept 0 to 127 for a continuous member and 0 to 1 for a two-state one.
    const int nScale = static_cast<int>(m_pSelected->Scale());
    m_start.SetRange(0, nScale);
    m_end.SetRange(0, nScale);
    m_start.Set(Truncated(m_pSelected->dStart));
    m_end.Set(Truncated(m_pSelected->dEnd));
    UpdateData(FALSE);
    // Cleared last, because writing the fields through UpdateData can raise EN_CHANGE and set the
    // flag.
    m_bChanged = false;
}

void CManageGangDlg::CommitMember()
{
    if (!m_pSelected)
        return;
    CGangMember& member = *m_pSelected;
    member.dStart = m_start.Get();
    member.dEnd = m_end.Get();
    // A reversed range is kept as typed; the value stays between the two ends either way.
    const double dLow = std::min(member.dStart, member.dEnd);
    const double dHigh = std::max(member.dStart, member.dEnd);
    // std::clamp needs its low bound no higher than its high one, hence the ordered pair. Start
    // 100, end 20 and value 110 give the bounds 20 and 100 and a value of 100.
    member.dValue = std::clamp(member.dValue, dLow, dHigh);
    RewriteSelectedLine();
    m_bChanged = false;
}

void CManageGangDlg::RewriteSelectedLine()
{
    if (m_nSelectedLine < 0 || !m_pSelected)
        return;
    CListBox* pList = GetList();
    // A list box cannot change a line's text in place, so the line is deleted and inserted again
    // at the same position. That loses its item pointer, which is restored below, and its
    // selection, which the caller must restore if it is needed.
    pList->DeleteString(m_nSelectedLine);
    const int nLine = pList->InsertString(m_nSelectedLine, FormatMemberLine(*m_pSelected));
    if (nLine >= 0)
        pList->SetItemDataPtr(nLine, m_pSelected);
}

void CManageGangDlg::OnSwap()
{
    if (!m_pSelected)
        return;
    // Typed ends not yet in the record are taken first, so that the swap works on what the user
    // sees.
    if (m_bChanged)
        CommitMember();
    CGangMember& member = *m_pSelected;
    const double dStart = member.dStart;
    const double dEnd = member.dEnd;
    // Mirrors the value within the range, so it keeps its distance from the start. Start 20, end
    // 100 and value 40 give 80, which is 20 steps from the new start of 100.
    member.dValue = dStart + dEnd - member.dValue;
    member.dStart = dEnd;
    member.dEnd = dStart;
    m_start.Set(Truncated(member.dStart));
    m_end.Set(Truncated(member.dEnd));
    UpdateData(FALSE);
    m_bChanged = false;
    RewriteSelectedLine();
    CListBox* pList = GetList();
    pList->SetFocus();
    // RewriteSelectedLine removed the selected line, so the selection is set again.
    pList->SetCurSel(m_nSelectedLine);
}

BOOL CManageGangDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (m_pGang && nCode == BN_CLICKED && (nID == IDC_GANG_ABSOLUTE || nID == IDC_GANG_RELATIVE)) {
        // The records keep what was committed; only the list and fields go.
        m_type.Set(nID == IDC_GANG_ABSOLUTE ? kAbsolute : kRelative);
        SetTypeRadios(m_type.Get());
        return TRUE;
    }
    if (m_pGang && nCode == BN_CLICKED && nID == IDC_GANG_CUSTOM) {
        m_type.Set(kCustom);
        // With the flag still set, FillMemberList would reach OnSelectMember and commit properties
        // that were not read from the fields. Typing not yet committed is dropped here, and the
        // fields are loaded again from the record.
        m_bChanged = false;
        SetTypeRadios(kCustom);
        FillMemberList();
        return TRUE;
    }
    if (m_pGang && nCode == BN_CLICKED && nID == IDC_GANG_SWAP) {
        // OnSwap commits from the properties, so changed text is read first; text that does not
        // validate stops the swap.
        if (!m_bChanged || ReadEdits())
            OnSwap();
        return TRUE;
    }
    if (m_pGang && nCode == LBN_SELCHANGE && nID == IDC_GANG_MEMBERS) {
        if (!m_bChanged || ReadEdits())
            OnSelectMember();
        return TRUE;
    }
    if (m_pGang && nCode == EN_CHANGE && (nID == IDC_GANG_START || nID == IDC_GANG_END)) {
        m_bChanged = true;
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CManageGangDlg::OnOK()
{
    if (m_pGang) {
        // Only the custom type uses the fields. If one does not validate, the dialog stays open
        // and nothing has been written to the gang yet.
        if (m_type.Get() == kCustom && !ReadEdits())
            return;
        m_pGang->SetMode(m_type.Get());
        // For the other two types only the mode is written and the members' limits stay as they
        // were.
        if (m_type.Get() == kCustom) {
            CommitMember();
            for (const auto& pMember : m_members) {
                IAutomationParamLinks* pLinks = LinksOf(pMember->pParam);
                if (!pLinks)
                    continue;
                const double dScale = pMember->Scale();
                // Undoes the scaling of the CGangMember constructor: a typed 127 becomes 1.0 on a
                // continuous member. A reversed range is passed on reversed.
                pLinks->SetLimits(pMember->dStart / dScale, pMember->dEnd / dScale);
                pLinks->Release();
            }
        }
    }
    m_pSelected = nullptr;
    m_members.clear();
    CGenDialog::OnOK();
}

void CManageGangDlg::OnCancel()
{
    m_pSelected = nullptr;
    m_members.clear();
    CGenDialog::OnCancel();
}
