/*
 * Edits a copy of a marker through property objects bound to the dialog's controls.
 * RunMarkerDialog builds the properties from the marker, shows CMarkerDlg and writes the results
 * back only after OK. The dialog class itself handles just the pitch box, which has no property
 * and passes its index through m_nPitchIndex.
 */
#include "uikit/ui/MarkerDlg.h"

#include <climits>

#include "foundation/XTime.h"
#include "model/Seq.h"
#include "platform/ui/CtrlDefs.h"
#include "uikit/MarkerText.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropSamples.h"
#include "uikit/PropText.h"
#include "uikit/ui/resources.h"

namespace {

// No pitch, then the pitch classes from A.
const char* const kPitchEntries[] = {"<No Pitch>", "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};

// Marker times run from 0 to the largest tick.
constexpr LONGLONG kMaxMarkerUTicks = static_cast<LONGLONG>(INT_MAX) << 16;

} // namespace

CMarkerDlg::CMarkerDlg(CWnd* pParent) : CGenDialog(IDD_MARKER, pParent)
{
}

BOOL CMarkerDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    for (const char* pszEntry : kPitchEntries)
        SendDlgItemMessage(IDC_MARKER_PITCH, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszEntry));
    // The entries must be in the box before one of them can be selected.
    SendDlgItemMessage(IDC_MARKER_PITCH, CB_SETCURSEL, static_cast<WPARAM>(m_nPitchIndex));
    return bResult;
}

void CMarkerDlg::OnOK()
{
    const auto nIndex = static_cast<int>(SendDlgItemMessage(IDC_MARKER_PITCH, CB_GETCURSEL));
    // CB_GETCURSEL gives -1 when nothing is selected, which counts as no pitch.
    m_nPitchIndex = nIndex < 0 ? 0 : nIndex;
    CGenDialog::OnOK();
}

BOOL RunMarkerDialog(CSeq* pSeq, CMarkerList::Marker& marker)
{
    const CMarkerList* pList = pSeq ? pSeq->GetMarkerList() : nullptr;
    if (!pList)
        return FALSE;
    const bool bLocked = marker.nTimeKind != CMarkerList::kTimeMusical;
    const LONGLONG nUTicks = pList->GetMarkerUTicks(marker);
    CPropText name(marker.strName, UINT_MAX);
    CPropBool locked(bLocked);
    CPropXTime time(pSeq, MarkerTicks(nUTicks), 0, kMaxMarkerUTicks);
    CXTime value(time.Get());
    // Puts the marker's full utick value in place of the one the property was built with.
    value.SetUTicks(nUTicks);
    time.Set(value);
    time.SetMode(bLocked ? CPropXTime::kHmsf : CPropXTime::kMbt);

    CMarkerDlg dlg;
    dlg.SetContextSeq(pSeq);
    // Pitch -1, for none, becomes entry 0, and pitch 3 becomes entry 4, "C"; OK subtracts the 1
    // again.
    dlg.m_nPitchIndex = marker.nPitch + 1;
    dlg.AddProperty(IDC_MARKER_NAME, &name);
    dlg.AddProperty(IDC_MARKER_LOCK, &locked);
    dlg.AddProperty(IDC_MARKER_TIME, &time);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    marker.strName = name.Get();
    marker.nTimeKind = locked.Get() ? CMarkerList::kTimeFrames : CMarkerList::kTimeMusical;
    marker.nPitch = dlg.m_nPitchIndex - 1;
    // Comes after the kind is set, because the time is stored in the form that the marker's kind
    // asks for.
    pList->SetMarkerTime(marker, time.Get().GetTicks());
    return TRUE;
}
