/*
 * Fills an owner-drawn list with the song's special positions and markers and hands back the time
 * of the chosen row. FillEntries collects the times once, when the dialog opens; the list's
 * strings stay empty, and DrawItem formats each row from its entry as it is painted. Row numbers
 * are used directly as indexes into m_entries and, past the fixed rows, into the marker list, so
 * the markers must stay as they are while the dialog shows.
 */
#include "uikit/ui/MarkerPickDlg.h"

#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "foundation/XTime.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "uikit/MarkerText.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/MarkerRows.h"
#include "uikit/ui/resources.h"

namespace {

// The special positions, in the order of their rows.
const char* const kFixedRows[] = {"<Now>",      "<Beginning>", "<End>",        "<From>",     "<Thru>",
                                  "<Punch In>", "<Punch Out>", "<Loop Start>", "<Loop End>"};
// Also the distance from a marker's index to its row: marker 0 sits in row 9.
constexpr int kFixedRowCount = static_cast<int>(std::size(kFixedRows));

const CMarkerColumns kPickColumns = {13, 27, 0, 29};

} // namespace

CMarkerPickDlg::CMarkerPickDlg(CBaseDocument* pDoc, CWnd* pParent) : CGenDialog(IDD_MARKER_PICK, pParent), m_pDoc(pDoc)
{
}

void CMarkerPickDlg::FillEntries()
{
    m_entries.clear();
    CSeq* pSeq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return;
    // Without a selection both keep their default-constructed value, and their rows are still
    // listed.
    CXTime from, thru;
    if (CSelection* pSelection = m_pDoc->GetCommandSelection()) {
        pSelection->GetFrom(from);
        pSelection->GetThru(thru);
    }
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    // Must keep the order of kFixedRows, since a row takes its name from there and its time from
    // here.
    const LONGLONG fixed[kFixedRowCount] = {
        pSeq->GetNowTime().GetTicks(), 0, CXTime::TicksToUTicks(pSeq->GetEndTicks(TRUE)), from.GetTicks(), thru.GetTicks(),
        pSeq->GetPunchInTime(), pSeq->GetPunchOutTime(), loop.nStart, loop.nEnd,
    };
    for (LONGLONG nUTicks : fixed)
        m_entries.push_back({0, nUTicks});
    const CMarkerList* pMarkers = pSeq->GetMarkerList();
    for (int i = 0; pMarkers && i < pMarkers->GetCount(); ++i) {
        const CMarkerList::Marker& marker = pMarkers->GetMarker(i);
        m_entries.push_back({marker.nTimeKind != CMarkerList::kTimeMusical ? 1 : 0, pMarkers->GetMarkerUTicks(marker)});
    }
}

BOOL CMarkerPickDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_MARKER_PICK_LIST, this);
    m_list.SetFont(&g_fontDialog);
    FillEntries();
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_list.SetItemData(m_list.AddString(""), i);
    return bResult;
}

void CMarkerPickDlg::CPickList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(g_nFontLineHeight);
}

void CMarkerPickDlg::CPickList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const int nRow = static_cast<int>(lpDrawItemStruct->itemID);
    // An empty list is drawn with item id -1 to show its focus, so there is no entry to look up.
    if (nRow < 0 || nRow >= static_cast<int>(m_dlg.m_entries.size())) {
        DrawMarkerRow(*lpDrawItemStruct, kPickColumns, nullptr);
        return;
    }
    CSeq* pSeq = m_dlg.m_pDoc->GetSeq();
    const CEntry& entry = m_dlg.m_entries[static_cast<size_t>(nRow)];
    CMarkerRow row;
    FormatMarkerTimes(pSeq, entry.nUTicks, row.strSmpte, row.strMbt);
    row.bLocked = entry.bLocked;
    // Row 11, for example, shows the name of marker 2, cut to 127 characters.
    row.strText = nRow < kFixedRowCount ? CString(kFixedRows[nRow])
                                        : FirstCharacters(pSeq->GetMarkerList()->GetMarker(nRow - kFixedRowCount).strName, 127);
    DrawMarkerRow(*lpDrawItemStruct, kPickColumns, &row);
}

void CMarkerPickDlg::OnOK()
{
    // GetCurSel gives -1 when no row is selected, and the picked time then stays as it was.
    const int nSel = m_list.GetCurSel();
    if (nSel >= 0 && nSel < static_cast<int>(m_entries.size()))
        m_nPickedTime = m_entries[static_cast<size_t>(nSel)].nUTicks;
    CGenDialog::OnOK();
}
