/*
 * Extends a property sheet with a button that auditions its command and with a row for loading,
 * saving and deleting presets. The constructor registers the handlers; OnInitDialog creates the
 * controls, arranges the buttons, records where the page belongs and binds m_pPresets to the
 * active page. That object exists only from there until OnDestroy, so the handlers test it first.
 * SetAuditionMode greys or enables the sheet's children, and the two audition callbacks bring back
 * the button and then the rest. Pages that appear later are moved to the recorded place by a
 * posted message.
 */
#include "uikit/ui/PresetAuditionPropertySheet.h"

#include <algorithm>

#include "editing/Command.h"
#include "editing/EditGuard.h"
#include "foundation/ResString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/ChildRect.h"
#include "uikit/ui/resources.h"

namespace {

// The preset row, in the sheet's base units: the combo box's width, each button's width and the
// row's height; the combo box's list shows this many rows.
constexpr int kPresetComboUnits = 30;
constexpr int kPresetButtonUnits = 3;
// Counted in half base heights: a base height of 16 makes a unit of 8 and a row of 32.
constexpr int kPresetRowUnits = 4;
constexpr int kPresetDropRows = 12;



void MoveDownBy(CWnd* pParent, CWnd* pChild, int cy)
{
    // The tab control or page may be missing or have no window yet; then there is nothing to move.
    if (!pChild || !pChild->m_hWnd)
        return;
    const CRect rc = ChildRectInParent(pParent, pChild);
    pChild->MoveWindow(rc.left, rc.top + cy, rc.Width(), rc.Height(), FALSE);
}

} // namespace

CPresetAuditionPropertySheet::CPresetAuditionPropertySheet(CBaseDocument* pDoc, const GUID* pCategory,
                                                           CCommand* pCommand, LPCTSTR pszCaption,
                                                           CWnd* pParent, UINT iSelectPage)
    : CGenPropertySheet(pszCaption, pParent, iSelectPage),
      m_pDoc(pDoc),
      m_category(pCategory ? *pCategory : GUID_NULL),
      m_pCommand(pCommand),
      m_pSaveButton(std::make_unique<CPresetButton>(CPresetButton::ESign::Save)),
      m_pDeleteButton(std::make_unique<CPresetButton>(CPresetButton::ESign::Delete))
{
    AddCommand(IDC_AUDITION, [this] { PressAuditionButton(*this, m_pCommand, m_pDoc); });
    // Validation comes first because it moves the page's fields into its data; without it the
    // preset could store old values. A field that fails validation stops the save.
    AddCommand(IDC_PRESET_SAVE, [this] {
        if (m_pPresets && ValidateActivePage())
            m_pPresets->SaveCurrent();
    });
    AddCommand(IDC_PRESET_DELETE, [this] {
        if (m_pPresets)
            m_pPresets->DeleteSelected();
    });
    AddControlNotify(CBN_SELCHANGE, IDC_PRESET_COMBO, [this] {
        if (m_pPresets)
            m_pPresets->LoadSelected();
    });
}

CPresetAuditionPropertySheet::~CPresetAuditionPropertySheet() = default;

BOOL CPresetAuditionPropertySheet::OnInitDialog()
{
    const BOOL bResult = CGenPropertySheet::OnInitDialog();
    CWnd* pOk = GetDlgItem(IDOK);
    if (m_pCommand && m_pCommand->CanAudition() && pOk) {
        // OK's rectangle only supplies the size here; ArrangeButtons below gives the button its
        // own place.
        m_audition.Create(CString(LoadResString(nullptr, IDS_AUDITION)), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                          ChildRectInParent(this, pOk), this, IDC_AUDITION);
        m_audition.SetFont(pOk->GetFont(), FALSE);
        // A page that greyed OK while it set up has nothing to audition either.
        m_audition.EnableWindow(pOk->IsWindowEnabled());
    }
    // A null category was stored as GUID_NULL and means a sheet without presets. The row has to be
    // made before the measuring below, because it pushes the tabs and the page down.
    if (m_category != GUID_NULL)
        CreatePresetRow();
    CRect rcColumnTop = GetContentRect();
    // With a preset row, the button column starts level with the combo box when that is higher
    // than the content.
    if (m_presetCombo.m_hWnd)
        rcColumnTop.top = std::min(rcColumnTop.top, ChildRectInParent(this, &m_presetCombo).top);
    ArrangeButtons(rcColumnTop, {IDOK, IDCANCEL, IDC_AUDITION, IDHELP});
    // Recorded after the row has moved the page, so PlaceActivePage puts later pages below the row
    // as well.
    if (CPropertyPage* pPage = GetActivePage(); pPage && pPage->m_hWnd)
        m_rcPage = ChildRectInParent(this, pPage);

    auto* pBoundPage = dynamic_cast<CGenPropertyPage*>(GetActivePage());
    // If the active page is not a CGenPropertyPage, m_pPresets stays null and the preset controls
    // do nothing.
    if (m_presetCombo.m_hWnd && pBoundPage) {
        m_pPresets = std::make_unique<CPresetCombo>(&m_presetCombo, m_category, this, pBoundPage, nullptr);
        // A sheet starts without a chosen preset, whatever was chosen in it before.
        m_pPresets->AttachRecord()->nPreset = -1;
        m_pPresets->Fill(TRUE);
        m_pPresets->RememberTab(0);
    }
    return bResult;
}

void CPresetAuditionPropertySheet::CreatePresetRow()
{
    const CSize base = GetBaseUnits();
    const int cyUnit = base.cy / 2;
    const CRect rcContent = GetContentRect();
    // The height given to a drop-down combo box includes its list. With base units of 8 by 16 the
    // box is 30 * 8 = 240 wide and 4 * 8 * 12 = 384 high, list included.
    const CRect rcCombo(rcContent.left, rcContent.top, rcContent.left + kPresetComboUnits * base.cx,
                        rcContent.top + kPresetRowUnits * cyUnit * kPresetDropRows);
    m_presetCombo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL,
                         rcCombo, this, IDC_PRESET_COMBO);
    if (CWnd* pOk = GetDlgItem(IDOK))
        m_presetCombo.SetFont(pOk->GetFont(), FALSE);
    // The field may stand taller than the row the units give; the row then takes its height.
    const int cyField = ChildRectInParent(this, &m_presetCombo).Height();
    const int cyRow = std::max(kPresetRowUnits * cyUnit, cyField);
    int x = rcCombo.right;
    // The buttons follow the combo box without a gap, Save first, each as tall as the field.
    for (CPresetButton* pButton : {m_pSaveButton.get(), m_pDeleteButton.get()}) {
        const UINT nID = pButton == m_pSaveButton.get() ? IDC_PRESET_SAVE : IDC_PRESET_DELETE;
        pButton->Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                        CRect(x, rcContent.top, x + kPresetButtonUnits * base.cx, rcContent.top + cyField), this, nID);
        x += kPresetButtonUnits * base.cx;
    }
    // The tips are attached to the buttons, so the buttons' windows must exist by now.
    m_toolTips.Create(this);
    m_toolTips.AddTool(m_pSaveButton.get(), CString(LoadResString(nullptr, IDS_PRESET_SAVE_TIP)));
    m_toolTips.AddTool(m_pDeleteButton.get(), CString(LoadResString(nullptr, IDS_PRESET_DELETE_TIP)));

    // The tabs and the page make room for the row and a unit's gap.
    MoveDownBy(this, GetTabControl(), cyRow + cyUnit);
    // The page is moved separately, by the same distance as the tabs; a row of 36 and a unit of 8
    // make 44 pixels.
    MoveDownBy(this, GetActivePage(), cyRow + cyUnit);
}

void CPresetAuditionPropertySheet::SetAuditionMode(BOOL bOn)
{
    // Walks the direct children only; a greyed page takes its own controls with it. The audition
    // button is greyed too, until EnableAuditionButton brings it back.
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        pChild->EnableWindow(!bOn);
        if (!bOn)
            pChild->Invalidate();
    }
    if (m_audition.m_hWnd)
        m_audition.SetWindowText(CString(LoadResString(nullptr, bOn ? IDS_AUDITION_STOP : IDS_AUDITION)));
}

void CPresetAuditionPropertySheet::EnableAuditionButton()
{
    if (m_audition.m_hWnd)
        m_audition.EnableWindow(TRUE);
}

void CPresetAuditionPropertySheet::OnNewPreset()
{
    // FALSE copies the page's data into its controls, so the fields show the values of the new
    // preset.
    if (CPropertyPage* pPage = GetActivePage(); pPage && pPage->m_hWnd)
        pPage->UpdateData(FALSE);
}

void CPresetAuditionPropertySheet::OnAuditionStarted()
{
    // SetAuditionMode greyed this button with the others; it must work again for the user to stop
    // the audition.
    EnableAuditionButton();
}

void CPresetAuditionPropertySheet::OnAuditionEnded()
{
    SetAuditionMode(FALSE);
}

BOOL CPresetAuditionPropertySheet::ValidateActivePage()
{
    auto* pPage = dynamic_cast<CGenPropertyPage*>(GetActivePage());
    // Without a bound page that has a window the result is FALSE, so nothing is saved.
    return pPage && pPage->m_hWnd && pPage->UpdateData(TRUE);
}

void CPresetAuditionPropertySheet::PlaceActivePage()
{
    CPropertyPage* pPage = GetActivePage();
    // An empty rectangle means that no place has been recorded, or that OnDestroy cleared it; the
    // page then stays where it is.
    if (pPage && pPage->m_hWnd && !m_rcPage.IsRectEmpty())
        pPage->MoveWindow(m_rcPage.left, m_rcPage.top, m_rcPage.Width(), m_rcPage.Height(), TRUE);
}

BOOL CPresetAuditionPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Posted rather than called, so the page is placed after the base class has finished with the
    // Apply command.
    if (LOWORD(wParam) == ID_APPLY_NOW)
        PostMessage(WM_PRESET_SHEET_PLACE_PAGE);
    return CGenPropertySheet::OnCommand(wParam, lParam);
}

LRESULT CPresetAuditionPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PRESET_SHEET_PLACE_PAGE) {
        PlaceActivePage();
        return 0;
    }
    // A page made on a turn to its tab stands where the sheet first put its pages, above the
    // preset row's room.
    if (message == WM_NOTIFY && lParam) {
        const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
        CWnd* pTabs = GetTabControl();
        // Only the sheet's own tab control counts, not one inside a page. The message is posted so
        // that the base class can first switch to the new page.
        if (pHeader->code == TCN_SELCHANGE && pTabs && pHeader->hwndFrom == pTabs->m_hWnd)
            PostMessage(WM_PRESET_SHEET_PLACE_PAGE);
    }
    return CGenPropertySheet::WindowProc(message, wParam, lParam);
}

void CPresetAuditionPropertySheet::OnDestroy()
{
    // The preset object goes first, while the combo box and the page it was bound to still have
    // their windows; from here on the preset handlers do nothing.
    m_pPresets.reset();
    if (m_toolTips.m_hWnd)
        m_toolTips.DestroyWindow();
    // Keeps a placing message that arrives late from moving a page to an outdated position.
    m_rcPage.SetRectEmpty();
    CGenPropertySheet::OnDestroy();
}
