/*
 * Runs a plug-in's property pages as the tabs of one modal dialog, with one page active at a time.
 * DoModal makes the plug-in's pages before the window exists; OnInitDialog then adds the Mixing
 * page, lays out the controls around the page sizes, fills the preset row and activates the
 * remembered tab. Values reach the plug-in through a page's Apply, on OK, before an audition and
 * before a preset is saved; a loaded preset travels the other way, through SetObjects on the
 * current page. m_nCurrent links these paths and moves only when a page has been activated.
 */
#include "plugins/ui/PlugInDlg.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/Command.h"
#include "editing/EditGuard.h"
#include "foundation/ResString.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DesktopServices.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TabCtrl.h"
#include "plugins/PlugInManagers.h"
#include "plugins/ui/resources.h"
#include "uikit/ui/ChildRect.h"
#include "uikit/ui/resources.h"

namespace {

// The dialog's least height, in heights of its OK button.
constexpr int kLeastHeightInButtons = 10;



}   // namespace

CPlugInDlg::CPlugInDlg(CBaseDocument* pDoc, const GUID* pClassId, IUnknown* pPlugIn, const CString& strCaption,
                       CCommand* pCommand, CWnd* pParent)
    : CGenDialog(IDD_PLUGIN_DLG, pParent),
      m_pDoc(pDoc),
      m_classId(pClassId ? *pClassId : GUID_NULL),
      m_pPlugIn(pPlugIn),
      m_strCaption(strCaption),
      m_pCommand(pCommand)
{
    if (m_pPlugIn)
        m_pPlugIn->AddRef();
    AddCommand(IDC_AUDITION, [this] { PressAuditionButton(*this, m_pCommand, m_pDoc); });
    AddCommand(IDC_PRESET_SAVE, [this] { OnSavePreset(); });
    AddCommand(IDC_PRESET_DELETE, [this] {
        if (m_pPresets)
            m_pPresets->DeleteSelected();
    });
    AddControlNotify(CBN_SELCHANGE, IDC_PRESET_COMBO, [this] {
        if (m_pPresets)
            m_pPresets->LoadSelected();
    });
    AddCommand(IDC_PLUGIN_HELP, [this] { OnHelp(); });
    AddCommand(IDHELP, [this] { OnHelp(); });
}

CPlugInDlg::~CPlugInDlg()
{
    // The preset combo was given m_pPersist and the plug-in, so it goes before their references
    // do. Free makes the pages drop their site, which is this dialog, while the dialog is still
    // whole.
    m_pPresets.reset();
    m_pages.Free();
    if (m_pPersist)
        m_pPersist->Release();
    if (m_pPlugIn)
        m_pPlugIn->Release();
}

INT_PTR CPlugInDlg::DoModal()
{
    if (!m_pPlugIn)
        return IDCANCEL;
    // Optional: without IPersistStream the pointer stays null, and the dialog opens with its
    // preset row hidden.
    if (!m_pPersist)
        m_pPlugIn->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&m_pPersist));
    // Done before the window is made, so a failure shows nothing and the page sizes are known when
    // LayOut runs. Free clears away the pages made before the failure.
    if (!m_pages.Create(m_pPlugIn, this)) {
        m_pages.Free();
        return IDCANCEL;
    }
    return CGenDialog::DoModal();
}

CTabCtrl* CPlugInDlg::GetTabs()
{
    // Made by the template as a tab control.
    return static_cast<CTabCtrl*>(GetDlgItem(IDC_PLUGIN_TABS));
}

BOOL CPlugInDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    // The template's text is kept because SetAuditionMode replaces it during a trial and has to
    // put it back.
    if (CWnd* pAudition = GetDlgItem(IDC_AUDITION))
        pAudition->GetWindowText(m_strAuditionText);
    m_saveButton.SubclassDlgItem(IDC_PRESET_SAVE, this);
    m_deleteButton.SubclassDlgItem(IDC_PRESET_DELETE, this);

    // The Mixing page must join before the tabs are inserted and LayOut measures the pages. One
    // plug-in page plus Mixing gives two tabs; a single page alone gets none.
    if (m_bMixingTab) {
        m_mixing.returnTrack.Set(CMixingPropPage::DefaultReturnTrack(m_pDoc ? m_pDoc->GetSeq() : nullptr));
        m_pMixingPage = std::make_unique<CMixingPropPage>(&m_mixing);
        m_pages.Add(m_pMixingPage.get(), m_pPlugIn, this);
    }
    if (m_pages.GetCount() > 1) {
        for (int i = 0; i < m_pages.GetCount(); ++i)
            GetTabs()->InsertItem(i, m_pages.GetTitle(i));
    }
    LayOut();

    const bool bBusy = IsTransportPlaying() || IsTransportRecording();
    if (bBusy || !m_pCommand || !m_pCommand->CanAudition())
        ShowControl(IDC_AUDITION, FALSE);

    int nTab = 0;
    if (m_pPersist) {
        m_pPresets = std::make_unique<CPresetCombo>(static_cast<CComboBox*>(GetDlgItem(IDC_PRESET_COMBO)), m_classId,
                                                    this, m_pPersist, m_pPlugIn);
        m_pPresets->Fill(TRUE);
        nTab = m_pPresets->AttachRecord()->nTab;
        // The remembered tab may not exist this time: with tab 2 on record and only pages 0 and 1
        // present, page 0 is shown.
        if (nTab < 0 || nTab >= m_pages.GetCount())
            nTab = 0;
        m_toolTips.Create(this);
        m_toolTips.AddTool(&m_saveButton, CString(LoadResString(nullptr, IDS_PRESET_SAVE_TIP)));
        m_toolTips.AddTool(&m_deleteButton, CString(LoadResString(nullptr, IDS_PRESET_DELETE_TIP)));
    }
    // Selecting a tab from code sends no TCN_SELCHANGE, so the page has to be activated
    // explicitly.
    GetTabs()->SetCurSel(nTab);
    ActivatePage(nTab);
    return TRUE;
}

void CPlugInDlg::ShowControl(int nId, BOOL bShow)
{
    if (CWnd* pControl = GetDlgItem(nId)) {
        pControl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        // Hiding alone would leave the control enabled, so both states change together.
        pControl->EnableWindow(bShow);
    }
}

void CPlugInDlg::LayOut()
{
    const CSize base = GetDialogBaseUnits("MS Shell Dlg", 8);
    // A dialog unit is a quarter of the base width and an eighth of the base height; a base of 6
    // by 13 gives margins of 1 and 1.
    const int bx = base.cx / 4, by = base.cy / 8;
    CTabCtrl* pTabs = GetTabs();
    CRect rcTabs(CPoint(0, 0), m_pages.GetLargestSize());
    // Turns the page area into the outer tab rectangle, which may start at negative coordinates.
    // If pages of 200 by 150 give (-4, -24, 204, 154), the offset to a top left of (1, 1) below
    // makes it (1, 1, 209, 179).
    pTabs->AdjustRect(TRUE, &rcTabs);
    CPoint topLeft(bx, by);
    int nLeastRight = 0;
    if (m_pPersist) {
        topLeft.y = ChildRectInParent(this, GetDlgItem(IDC_PRESET_COMBO)).bottom + by;
        nLeastRight = ChildRectInParent(this, GetDlgItem(IDC_PRESET_DELETE)).right;
    } else {
        for (int nId : {IDC_PRESET_LABEL, IDC_PRESET_COMBO, IDC_PRESET_SAVE, IDC_PRESET_DELETE})
            ShowControl(nId, FALSE);
    }
    rcTabs.OffsetRect(topLeft.x - rcTabs.left, topLeft.y - rcTabs.top);
    // The tabs reach at least as far right as the preset row, so the buttons placed beside them
    // don't cover it.
    rcTabs.right = std::max(rcTabs.right, nLeastRight);
    pTabs->MoveWindow(&rcTabs);
    m_rcPage = rcTabs;
    // The reverse adjustment, made after the widening, so the pages get the full inner area.
    pTabs->AdjustRect(FALSE, &m_rcPage);

    CWnd* pOk = GetDlgItem(IDOK);
    for (int nId : {IDOK, IDCANCEL, IDC_AUDITION, IDC_PLUGIN_HELP}) {
        if (CWnd* pButton = GetDlgItem(nId)) {
            const CRect rc = ChildRectInParent(this, pButton);
            pButton->MoveWindow(rcTabs.right + bx, rc.top, rc.Width(), rc.Height());
        }
    }
    // The window layer sizes a dialog by its client area, which holds no frame.
    const CRect rcOk = ChildRectInParent(this, pOk);
    // rcOk is read after the buttons have moved, since its new right edge sets the width. An OK
    // button 23 high makes the dialog at least 230 plus one margin high, however small the pages
    // are.
    const int cx = rcOk.right + bx;
    const int cy = std::max(rcTabs.bottom, kLeastHeightInButtons * rcOk.Height()) + by;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    MoveWindow(rcWindow.left, rcWindow.top, cx, cy);
}

BOOL CPlugInDlg::ActivatePage(int nPage)
{
    IPropertyPage* pPage = GetPage(nPage);
    // TRUE tells the page that its frame is modal, where the parameter page holds its values back
    // until Apply. The current index and the remembered tab change only if this succeeds.
    if (!pPage || FAILED(pPage->Activate(m_hWnd, &m_rcPage, TRUE)))
        return FALSE;
    m_nCurrent = nPage;
    if (m_pPresets)
        m_pPresets->RememberTab(nPage);
    pPage->Show(SW_SHOW);
    return TRUE;
}

BOOL CPlugInDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->idFrom == static_cast<UINT_PTR>(IDC_PLUGIN_TABS) && pHeader->code == TCN_SELCHANGE) {
        OnTabChange();
        *pResult = 0;
        return TRUE;
    }
    return CGenDialog::OnNotify(wParam, lParam, pResult);
}

void CPlugInDlg::OnTabChange()
{
    CTabCtrl* pTabs = GetTabs();
    const int nNew = pTabs->GetCurSel();
    if (nNew == m_nCurrent || nNew < 0 || nNew >= m_pages.GetCount())
        return;
    IPropertyPage* pCurrent = GetPage(m_nCurrent);
    const bool bMixing = m_pMixingPage && pCurrent == m_pMixingPage.get();
    // The Mixing page is applied before it is left; a plug-in page is only deactivated. If either
    // step is refused, the old tab is selected again, which sends no new notification.
    if ((bMixing && pCurrent->Apply() != S_OK) || (pCurrent && FAILED(pCurrent->Deactivate()))) {
        pTabs->SetCurSel(m_nCurrent);
        return;
    }
    ActivatePage(nNew);
}

BOOL CPlugInDlg::ApplyCurrentAndMixing()
{
    IPropertyPage* pCurrent = GetPage(m_nCurrent);
    if (pCurrent && pCurrent->Apply() != S_OK)
        return FALSE;
    // The Mixing page is skipped when it is the current one, as it has just been applied above.
    return !m_pMixingPage || m_pMixingPage.get() == pCurrent || m_pMixingPage->Apply() == S_OK;
}

void CPlugInDlg::OnOK()
{
    IPropertyPage* pCurrent = GetPage(m_nCurrent);
    // Apply comes before Deactivate because the values are still in the page's controls. Any
    // result but S_OK, S_FALSE included, keeps the dialog open with the page active.
    if (pCurrent && pCurrent->Apply() != S_OK)
        return;
    if (pCurrent)
        pCurrent->Deactivate();
    if (m_pMixingPage && m_pMixingPage.get() != pCurrent)
        m_pMixingPage->Apply();
    CGenDialog::OnOK();
}

void CPlugInDlg::OnCancel()
{
    if (IPropertyPage* pCurrent = GetPage(m_nCurrent))
        pCurrent->Deactivate();
    CGenDialog::OnCancel();
}

void CPlugInDlg::OnSavePreset()
{
    IPropertyPage* pCurrent = GetPage(m_nCurrent);
    // The page's values must be in the plug-in before its state is saved; a refused Apply saves
    // nothing.
    if (m_pPresets && (!pCurrent || pCurrent->Apply() == S_OK))
        m_pPresets->SaveCurrent();
}

void CPlugInDlg::OnHelp()
{
    // A page that has help shows it itself; for one without, the plug-in's registration may name
    // a help file, which the desktop opens.
    IPropertyPage* pCurrent = GetPage(m_nCurrent);
    // Only E_NOTIMPL leads on to the help file; any other result, even another failure, ends here.
    if (!pCurrent || pCurrent->Help(u".\\") != E_NOTIMPL)
        return;
    const CPlugInManager* pManagers[] = {CAudioPlugInManager::GetInstance(), CMidiPlugInManager::GetInstance(),
                                         CSynthPlugInManager::GetInstance()};
    for (const CPlugInManager* pManager : pManagers)
        if (const CPlugIn* pEntry = pManager->FindByClsid(m_classId); pEntry && !pEntry->m_strHelpFile.empty()) {
            OpenDesktopFile(pEntry->m_strHelpFile.c_str());
            return;
        }
}

void CPlugInDlg::SetAuditionMode(BOOL bOn)
{
    // This also disables the audition button, so EnableAuditionButton has to come after it to let
    // the user stop the trial.
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        pChild->EnableWindow(!bOn);
    if (CWnd* pAudition = GetDlgItem(IDC_AUDITION))
        pAudition->SetWindowText(bOn ? CString(LoadResString(nullptr, IDS_AUDITION_STOP)) : m_strAuditionText);
}

void CPlugInDlg::EnableAuditionButton()
{
    if (CWnd* pAudition = GetDlgItem(IDC_AUDITION)) {
        pAudition->EnableWindow(TRUE);
        pAudition->SetFocus();
    }
}

void CPlugInDlg::OnNewPreset()
{
    if (IPropertyPage* pCurrent = GetPage(m_nCurrent))
        pCurrent->SetObjects(1, &m_pPlugIn);
}

HRESULT CPlugInDlg::OnStatusChange(DWORD dwFlags)
{
    // A page may report itself dirty because a preset is being loaded into it; counting that as an
    // edit would forget the preset just chosen.
    if ((dwFlags & PROPPAGESTATUS_DIRTY) && !(m_pPresets && m_pPresets->IsLoading()))
        FindPresetMemory(m_classId)->nPreset = -1;
    return S_OK;
}

