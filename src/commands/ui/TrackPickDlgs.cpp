/*
 * Lets the user pick one track number or several from an owner-drawn list. The rows hold no text:
 * AddRows only sets their number, and DrawItem looks up each name in the active song as it paints.
 * Because row index and track number are the same, the dialogs pass selections straight to and
 * from the caller's index or set. Both fill the list before restoring the selection and write the
 * result back in OnOK, which a double click calls directly.
 */
#include "commands/ui/TrackPickDlgs.h"

#include <vector>

#include "commands/ui/resources.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/ui/CDC.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ActiveSong.h"
#include "uikit/ui/BaseApp.h"

void CTrackPickList::AddRows(int nRows)
{
    // Clearing first makes a repeated call replace the rows instead of adding to them.
    ResetContent();
    for (int i = 0; i < nRows; ++i)
        AddString("");
}

CString CTrackPickList::RowName(int nRow, BOOL* pbNew)
{
    const CSeq* pSeq = LookUpActiveSong();
    // Having no active song is treated like having no such track: the row counts as new.
    const CTrack* pTrack = pSeq ? pSeq->GetTrack(nRow) : nullptr;
    if (pbNew)
        *pbNew = pTrack == nullptr;
    if (pTrack)
        return pTrack->GetName();
    return LoadResString(nullptr, IDS_TRACK_PICK_NEW);
}

void CTrackPickList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(g_nFontLineHeight + 2);
    // The row is as wide as the list's client area, measured at the time of the call.
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(rcClient.Width());
}

void CTrackPickList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const DRAWITEMSTRUCT& dis = *lpDrawItemStruct;
    CDC* pDC = CDC::FromHandle(dis.hDC);
    const CRect rc(dis.rcItem);
    const int nRow = static_cast<int>(dis.itemID);
    // An id of -1 stands for an empty list, which then gets at most the focus frame.
    if (nRow >= 0) {
        const bool bSelected = (dis.itemState & ODS_SELECTED) != 0;
        pDC->FillSolidRect(&rc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        pDC->SetBkMode(TRANSPARENT);
        const int u = g_nFontAveCharWidth;
        // Centres the text in the row: with the height from MeasureItem, two pixels more than the
        // font, it starts one pixel below the top.
        const int y = rc.top + (rc.Height() - g_nFontLineHeight) / 2;
        CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
        CString strNumber;
        strNumber.Format("%d", nRow + 1);
        pDC->TextOut(rc.left + u / 2, y, strNumber);
        BOOL bNew = FALSE;
        const CString strName = RowName(nRow, &bNew);
        // The italic font is chosen after the number has been drawn, so only the name is slanted.
        // pOldFont still holds the font from before both changes.
        if (bNew)
            pDC->SelectObject(&g_fontItalic);
        pDC->TextOut(rc.left + 5 * u, y, strName);
        pDC->SelectObject(pOldFont);
    }
    if (dis.itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
}

CPickTrackDlg::CPickTrackDlg(int nTracks, int* pnIndex, CWnd* pParent)
    : CGenDialog(IDD_PICK_TRACK, pParent), m_nTracks(nTracks), m_pnIndex(pnIndex)
{
}

BOOL CPickTrackDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_TRACK_PICK_LIST, this);
    // One row more than there are tracks: 3 tracks give rows 0 to 3, and row 3 is the new one. The
    // rows must exist before one can be selected.
    m_list.AddRows(m_nTracks + 1);
    m_list.SetCurSel(*m_pnIndex);
    m_list.SetFocus();
    return FALSE;
}

BOOL CPickTrackDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The list's other notifications go on to the base class.
    if (LOWORD(wParam) == IDC_TRACK_PICK_LIST && HIWORD(wParam) == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CPickTrackDlg::OnOK()
{
    *m_pnIndex = m_list.GetCurSel();
    CGenDialog::OnOK();
}

CPickTracksDlg::CPickTracksDlg(int nTracks, CSet<int>* pChosen, CWnd* pParent)
    : CGenDialog(IDD_PICK_TRACKS, pParent), m_nTracks(nTracks), m_pChosen(pChosen)
{
}

BOOL CPickTracksDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_TRACK_PICK_LIST, this);
    m_list.AddRows(m_nTracks + 1);
    // SetSel works only on a list box with multiple selection, so the dialog template must give
    // the list that style.
    for (int i = 0; i < m_pChosen->GetCount(); ++i)
        m_list.SetSel(m_pChosen->GetAt(i), TRUE);
    // Selecting rows by code sends no LBN_SELCHANGE, so the OK button has to be brought up to date
    // by hand.
    UpdateOk();
    m_list.SetFocus();
    return FALSE;
}

void CPickTracksDlg::UpdateOk()
{
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(m_list.GetSelCount() > 0);
}

BOOL CPickTracksDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_TRACK_PICK_LIST) {
        if (HIWORD(wParam) == LBN_SELCHANGE)
            UpdateOk();
        else if (HIWORD(wParam) == LBN_DBLCLK)
            OnOK();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CPickTracksDlg::OnOK()
{
    const int nSelected = m_list.GetSelCount();
    // The disabled button does not cover the double click, which calls OnOK directly, so the count
    // is tested again here. The caller's set is still untouched when this returns.
    if (nSelected <= 0) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    std::vector<int> rows(static_cast<size_t>(nSelected));
    m_list.GetSelItems(nSelected, rows.data());
    // The old choice is dropped only once the new one has been read from the list.
    m_pChosen->RemoveAll();
    for (int nRow : rows)
        m_pChosen->Add(nRow);
    CGenDialog::OnOK();
}
