/*
 * Connects a mixdown dialog's controls with the options object it was given, which it changes in
 * place. Init fills the source list and selects everything; UpdateEachSourceCheck keeps the
 * separate-sources box in step with the selection; ExchangeMixBoxes and ReadSources carry the
 * choices into the options. The options are held by reference and the document by pointer, so both
 * must outlive the helper.
 */
#include "shell/ui/MixDlgHlpr.h"

#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"
#include "shell/MixdownOptions.h"
#include "shell/resources.h"

namespace {

// Every item of a list is chosen by one message.
constexpr int kAllItems = -1;

// Climbs out of nested child windows, so that a dialog embedded in another one reaches the window
// that carries the caption.
CWnd* TopLevelOf(CWnd* pWnd)
{
    while (pWnd && (pWnd->GetStyle() & WS_CHILD) && pWnd->GetParent())
        pWnd = pWnd->GetParent();
    return pWnd;
}

} // namespace

CMixDlgHlpr::CMixDlgHlpr(CBaseDocument* pDoc, CMixdownOptions& options) : m_pDoc(pDoc), m_options(options) {}

CSeq* CMixDlgHlpr::GetSeq() const
{
    return m_pDoc ? m_pDoc->GetSeq() : nullptr;
}

void CMixDlgHlpr::FillSourceList(CBaseDocument* pDoc, CWnd* pList)
{
    pList->SendMessage(LB_RESETCONTENT, 0, 0);
    if (!pDoc)
        return;
    for (const CMixdownSource& source : ListMixdownSources(pDoc->GetSeq(), pDoc->GetCommandSelection())) {
        const auto nItem =
            static_cast<int>(pList->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(source.strName.c_str())));
        // The bus number goes to the index the list returned, because a sorting list may not add
        // at the end.
        pList->SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nItem), source.nBus);
    }
}

// Call it once per dialog: the range is appended to the present caption, and a second call would
// append it again. FALSE, after a message, when there is no list or nothing to mix.
BOOL CMixDlgHlpr::Init(CWnd* pDlg)
{
    CWnd* pList = pDlg->GetDlgItem(IDC_MIX_SOURCES);
    if (pList)
        FillSourceList(m_pDoc, pList);
    if (!pList || pList->SendMessage(LB_GETCOUNT, 0, 0) <= 0) {
        AfxMessageBox(LoadResString(nullptr, IDS_MIXDOWN_NOTHING_TO_MIX), MB_OK | MB_ICONEXCLAMATION, 0);
        return FALSE;
    }
    pList->SendMessage(LB_SETSEL, TRUE, kAllItems);
    UpdateEachSourceCheck(pDlg);
    const CString strRange = FormatMixdownRange(GetSeq(), m_pDoc ? m_pDoc->GetCommandSelection() : nullptr);
    if (!strRange.IsEmpty()) {
        CWnd* pTop = TopLevelOf(pDlg);
        CString strCaption;
        pTop->GetWindowText(strCaption);
        pTop->SetWindowText(strCaption + strRange);
    }
    return TRUE;
}

void CMixDlgHlpr::UpdateEachSourceCheck(CWnd* pDlg)
{
    CWnd* pList = pDlg->GetDlgItem(IDC_MIX_SOURCES);
    if (!pList)
        return;
    // An empty selection is not allowed to stand: the first item is selected again.
    if (pList->SendMessage(LB_GETSELCOUNT, 0, 0) <= 0)
        pList->SendMessage(LB_SETSEL, TRUE, 0);
    const bool bSeveral = pList->SendMessage(LB_GETSELCOUNT, 0, 0) > 1;
    // Separate mixing needs at least two sources. Going down to one clears the option as well as
    // the box, and selecting more later enables the box without checking it.
    if (!bSeveral)
        m_options.bEachSourceSeparate = 0;
    if (CWnd* pBox = pDlg->GetDlgItem(IDC_MIX_EACH_SOURCE)) {
        if (!bSeveral)
            pDlg->CheckDlgButton(IDC_MIX_EACH_SOURCE, BST_UNCHECKED);
        pBox->EnableWindow(bSeveral);
    }
}

void CMixDlgHlpr::ExchangeMixBoxes(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_MIX_MUTE_SOLO, m_options.bMuteSolo);
    DDX_Check(pDX, IDC_MIX_TRACK_AUTOMATION, m_options.bTrackAutomation);
    DDX_Check(pDX, IDC_MIX_CLIP_AUTOMATION, m_options.bClipAutomation);
    DDX_Check(pDX, IDC_MIX_ADDITIONAL, m_options.bAdditional);
    DDX_Check(pDX, IDC_MIX_EFFECT_AUTOMATION, m_options.bEffectAutomation);
    DDX_Check(pDX, IDC_MIX_MAIN_AUTOMATION, m_options.bMainAutomation);
    DDX_Check(pDX, IDC_MIX_TRACK_EFFECTS, m_options.bTrackEffects);
    DDX_Check(pDX, IDC_MIX_RETURNS, m_options.bReturns);
    DDX_Check(pDX, IDC_MIX_TOP_EFFECTS, m_options.bTopEffects);
}

void CMixDlgHlpr::ReadSources(CWnd* pDlg)
{
    m_options.sources.clear();
    CWnd* pList = pDlg->GetDlgItem(IDC_MIX_SOURCES);
    const int nItems = pList ? static_cast<int>(pList->SendMessage(LB_GETCOUNT, 0, 0)) : 0;
    for (int nItem = 0; nItem < nItems; ++nItem) {
        // Tested against zero because LB_GETSEL reports an error as a negative number. The buses
        // are collected in list order.
        if (pList->SendMessage(LB_GETSEL, static_cast<WPARAM>(nItem), 0) > 0)
            m_options.sources.push_back(
                static_cast<int>(pList->SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nItem), 0)));
    }
}
