/*
 * Moves one filter record between its stored form, the shared properties and the controls.
 * OnInitDialog turns the record index into a pointer, keeps a copy of the record and loads the
 * properties before the controls are filled. From then on a saving exchange carries controls to
 * properties to record, and Reload carries a changed record back the other way. Clicks write the
 * live record before OK, so OnCancel depends on that first copy. With a null record nothing is
 * loaded or stored, and clicks go to the base class.
 */
#include "editing/ui/EvtFiltPropPage.h"

#include "editing/EvtFiltProps.h"
#include "editing/SearchReplace.h"
#include "editing/ui/resources.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"

namespace {

// Each channel kind's box and the fields that belong to it (from .. thru).
struct CKindFields
{
    int nKindId;
    int nFirst;
    int nLast;
};
// UpdateControls walks every id from nFirst to nLast, so a range must hold only its own kind's
// fields. Notes take 1507 to 1515: three criteria of three ids each (exclude, minimum, maximum).
constexpr CKindFields kKindFields[] = {
    {IDC_FILT_NOTE, 1507, 1515},    {IDC_FILT_KEYAFT, 1517, 1522}, {IDC_FILT_CONTROL, 1524, 1529},
    {IDC_FILT_PATCH, 1545, 1550},   {IDC_FILT_CHANAFT, 1552, 1554}, {IDC_FILT_WHEEL, 1556, 1558},
    {IDC_FILT_RPN, 1531, 1536},     {IDC_FILT_NRPN, 1538, 1543},
};

// What the replace record leaves alone: the kinds without criteria and beat and tick.
constexpr int kNotReplaced[] = {
    IDC_FILT_AUDIO, IDC_FILT_SYSXBANK, IDC_FILT_SYSXDATA, IDC_FILT_TEXT, IDC_FILT_LYRIC, IDC_FILT_MCI,
    IDC_FILT_EXPRESSION, IDC_FILT_CHORD, IDC_FILT_HAIRPIN, IDC_FILT_SHAPE, IDC_FILT_BEAT_MIN,
    IDC_FILT_BEAT_MAX, IDC_FILT_TICK_MIN, IDC_FILT_TICK_MAX, IDC_FILT_NONE,
};

}  // namespace

CEvtFiltPropPage::CEvtFiltPropPage(CSeq* pSeq, CEvtFiltProps& props, int nRecord)
    : CGenPropertyPage(IDD_EVT_FILTER), m_pSeq(pSeq), m_props(props), m_nRecord(nRecord)
{
    SetContextSeq(pSeq);
    for (int i = 0; i < CEvtFiltProps::kCount; ++i) {
        const int nID = CEvtFiltProps::GetBinding(i).nID;
        // The shape flag is shown but is no part of a preset.
        if (nID == IDC_FILT_SHAPE)
            CBoundDialog::AddProperty(nID, props.GetAt(i));
        else
            AddProperty(nID, props.GetAt(i));
    }
}

BOOL CEvtFiltPropPage::OnInitDialog()
{
    // Looked up at each opening, because SetFilterIndex may have changed the index since the last
    // one.
    m_pRecord = GetEvtFilter(m_nRecord);
    if (m_pRecord)
        m_opened = *m_pRecord;
    const CMeterMap* pMeters = m_pSeq ? m_pSeq->GetMeterMap() : nullptr;
    // Without a song or a meter entry the key falls back to 0.
    m_nKey = pMeters && pMeters->GetCount() > 0 ? pMeters->GetEntry(0).nKey : 0;
    if (m_pRecord)
        m_props.LoadFromFilter(*m_pRecord, m_pSeq);
    CGenPropertyPage::OnInitDialog();
    if (m_nRecord == kFilterReplace) {
        // The second call decides where the focus ends, on the key minimum 1508. Returning FALSE
        // keeps the dialog from moving it to the first control.
        GotoDlgCtrl(GetDlgItem(1509));
        GotoDlgCtrl(GetDlgItem(1508));
        return FALSE;
    }
    return TRUE;
}

void CEvtFiltPropPage::DoDataExchange(CDataExchange* pDX)
{
    // The base exchange comes first: when saving it fills the properties that StoreToFilter reads,
    // when loading it sets the check boxes that UpdateControls reads.
    CGenPropertyPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        UpdateControls();
    else if (m_pRecord)
        m_props.StoreToFilter(*m_pRecord, m_pSeq);
}

BOOL CEvtFiltPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED || !m_pRecord)
        return CGenPropertyPage::OnCommand(wParam, lParam);
    for (const CKindFields& kind : kKindFields) {
        if (kind.nKindId == nID) {
            // Stores the whole page, typed fields included, not just the clicked box. The saving
            // branch of DoDataExchange does not refresh the enabling, hence the separate
            // UpdateControls.
            UpdateData(TRUE);
            UpdateControls();
            return TRUE;
        }
    }
    if (nID == IDC_FILT_ALL) {
        ResetEvtFilterRecord(*m_pRecord, m_nRecord == kFilterReplace ? -1 : 1);
        Reload();
        return TRUE;
    }
    if (nID == IDC_FILT_NONE) {
        // Disabling the button does not stop a WM_COMMAND sent straight to the page, so the
        // replace record is also guarded here and the click is swallowed.
        if (m_nRecord != kFilterReplace) {
            ResetEvtFilterRecord(*m_pRecord, 0);
            Reload();
        }
        return TRUE;
    }
    return CGenPropertyPage::OnCommand(wParam, lParam);
}

void CEvtFiltPropPage::OnOK()
{
    if (m_nRecord == kFilterReplace)
        SetReplaceSpellings(m_nKey);
    CGenPropertyPage::OnOK();
}

void CEvtFiltPropPage::OnCancel()
{
    if (m_pRecord)
        *m_pRecord = m_opened;
    CGenPropertyPage::OnCancel();
}

// Needs a non-null m_pRecord, which OnCommand checks first. UpdateData(FALSE) also refreshes the
// enabling through DoDataExchange.
void CEvtFiltPropPage::Reload()
{
    m_props.LoadFromFilter(*m_pRecord, m_pSeq);
    UpdateData(FALSE);
}

void CEvtFiltPropPage::Enable(int nID, BOOL bEnable)
{
    if (CWnd* pControl = GetDlgItem(nID))
        pControl->EnableWindow(bEnable);
}

void CEvtFiltPropPage::UpdateControls()
{
    const BOOL bReplace = m_nRecord == kFilterReplace;
    for (const CKindFields& kind : kKindFields) {
        // On the replace record the kind box is disabled but its check still counts, so the fields
        // of a checked kind stay open for the replacement values.
        const BOOL bOn = IsDlgButtonChecked(kind.nKindId) == BST_CHECKED;
        for (int nID = kind.nFirst; nID <= kind.nLast; ++nID)
            Enable(nID, bOn);
        Enable(kind.nKindId, !bReplace);
    }
    for (int nID : kNotReplaced)
        Enable(nID, !bReplace);
}
