/*
 * Edits a drag-and-drop options record through bound properties, either the caller's record or one
 * the page owns. Clicks save the controls into the record and refresh which boxes are enabled;
 * OnKillActive settles the one value that two boxes share.
 */
#include "settings/ui/EditPropPage.h"

#include "platform/ui/CtrlDefs.h"
#include "settings/ui/resources.h"

CEditPropPage::CEditPropPage(CEditOptionsRecord& record) : CGenPropertyPage(IDD_EDIT_OPTIONS), m_record(record)
{
    BindRecord();
}

// m_record refers to what m_pOwnRecord owns, so m_pOwnRecord must be initialized first.
CEditPropPage::CEditPropPage()
    : CGenPropertyPage(IDD_EDIT_OPTIONS), m_pOwnRecord(std::make_unique<CEditOptionsRecord>()), m_record(*m_pOwnRecord)
{
    BindRecord();
}

CEditPropPage::~CEditPropPage() = default;

void CEditPropPage::BindRecord()
{
    AddProperty(IDC_EDIT_BLEND, &m_record.dragDrop.dropBehavior);
    AddProperty(IDC_EDIT_CROSSFADE, &m_record.autoCrossfade);
    // Two check boxes are bound to the same measureAlign, one for sliding and one for replacing.
    AddProperty(IDC_EDIT_SLIDE_ALIGN, &m_record.dragDrop.measureAlign);
    AddProperty(IDC_EDIT_REPLACE_ALIGN, &m_record.dragDrop.measureAlign);
    AddProperty(IDC_EDIT_ASK, &m_record.dragDrop.askEveryTime);
    AddProperty(IDC_EDIT_LINKED, &m_record.dragDrop.linkedClips);
}

BOOL CEditPropPage::OnInitDialog()
{
    const BOOL bFocusDefault = CGenPropertyPage::OnInitDialog();
    UpdateControls();
    return bFocusDefault;
}

void CEditPropPage::UpdateControls()
{
    GetDlgItem(IDC_EDIT_CROSSFADE)->EnableWindow(IsChecked(IDC_EDIT_BLEND));
    GetDlgItem(IDC_EDIT_REPLACE_ALIGN)->EnableWindow(IsChecked(IDC_EDIT_REPLACE));
    GetDlgItem(IDC_EDIT_SLIDE_ALIGN)->EnableWindow(IsChecked(IDC_EDIT_SLIDE));
}

BOOL CEditPropPage::OnKillActive()
{
    if (!CGenPropertyPage::OnKillActive())
        return FALSE;
    // The base class's save cannot tell which of the two alignment boxes counts, so the value is
    // taken again from the box of the chosen drop behavior. Blending has no alignment and clears
    // it.
    CPropBool& align = m_record.dragDrop.measureAlign;
    switch (m_record.dragDrop.dropBehavior.Get()) {
    case EPasteExisting::kBlend:
        align.Set(FALSE);
        break;
    case EPasteExisting::kReplace:
        align.Set(IsChecked(IDC_EDIT_REPLACE_ALIGN));
        break;
    case EPasteExisting::kSlide:
        align.Set(IsChecked(IDC_EDIT_SLIDE_ALIGN));
        break;
    }
    return TRUE;
}

BOOL CEditPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL bResult = CGenPropertyPage::OnCommand(wParam, lParam);
    const int nID = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED &&
        (nID == IDC_EDIT_BLEND || nID == IDC_EDIT_REPLACE || nID == IDC_EDIT_SLIDE || nID == IDC_EDIT_CROSSFADE)) {
        SaveControlValues(this);
        UpdateControls();
    }
    return bResult;
}
