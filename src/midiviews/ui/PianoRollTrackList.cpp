/*
 * Fills, paints and handles the clicks of the track rows beside the note pane. The pane creates
 * the list box and fills it from the frame's track list; every row keeps its track number as item
 * data, and painting, clicking and selecting all start from that number. Show and mask clicks go
 * to the frame, mute, solo and arm clicks to the track itself, and a selected row to the document.
 * Document hints come back through OnUpdate, which repaints the rows or passes removed, renumbered
 * and current tracks on to the frame.
 */
#include "midiviews/ui/PianoRollTrackList.h"

#include <algorithm>
#include <vector>

#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "midiviews/PianoRollTracks.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/resources.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/BaseApp.h"

namespace
{

// The id every pane's first child takes.
constexpr UINT kTrackListBoxId = 0xE900;
// The number of entries in a renumbering table, indexed by old track number. A remap hint's table
// is read for exactly this many entries, so whoever sends one must supply them all.
constexpr int kTrackNumbers = 2048;
constexpr COLORREF kMaskedBoxColor = RGB(0xC0, 0xC0, 0xC0);

// The side of a square box, a quarter more than the dialog font's line height. A line height of 13
// gives 65 / 4 = 16 pixels; heights below 8 count as 8, so a box has at least 10.
int BoxSize()
{
    return std::max(8, g_nFontLineHeight) * 5 / 4;
}

// A flag box: lit with its colour gradient and sunken when on, shaded and raised when off.
void DrawFlagBox(CDC* pDC, const CRect& rc, bool bOn, COLORREF crFrom, COLORREF crTo, const char* pszLetter)
{
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    const COLORREF crLight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF crShadow = GetSysColor(COLOR_BTNSHADOW);
    if (bOn)
        FillGradientRect(pDC, rc, crFrom, crTo, crFrom);
    else
        FillGradientRect(pDC, rc, ScaleColor(crFace, 70, 100), crFace, crFace);
    // Draw3dRect takes the top-left colour first, so shadow before highlight looks pressed in and
    // the reverse looks raised.
    pDC->Draw3dRect(rc, bOn ? crShadow : crLight, bOn ? crLight : crShadow);
    CRect rcText = rc;
    pDC->DrawText(pszLetter, 1, rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

} // namespace

// --- The list box ---------------------------------------------------------------------------

CBaseDocument* CPianoRollTrackListBox::GetBaseDocument() const
{
    auto* pView = dynamic_cast<CView*>(GetParent());
    return pView ? dynamic_cast<CBaseDocument*>(pView->GetDocument()) : nullptr;
}

// Negative numbers give null, which covers the end row, whose item data is -1.
CTrack* CPianoRollTrackListBox::GetTrack(int nTrack) const
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    return nTrack >= 0 && pSeq ? pSeq->GetTrack(nTrack) : nullptr;
}

// Two boxes one above the other with 1 pixel over them, 3 between them and 1 below. With boxes of
// 16 that is 37. BoxRect uses the same gaps, so the two must change together.
int CPianoRollTrackListBox::RowHeight()
{
    return 2 * BoxSize() + 5;
}

// Show and mask stand side by side at the top, with the name field after them; mute, solo and arm
// touch each other in the lower line, starting at the name's left edge. With boxes of 16 and an
// average character width of 6, a step is 19, so the mask box starts 20 pixels from the row's left
// edge and the name 39.
CRect CPianoRollTrackListBox::BoxRect(const CRect& rcRow, Box box)
{
    const int s = BoxSize();
    const int step = s + std::max(1, g_nFontAveCharWidth) / 2;
    const int xName = rcRow.left + 1 + 2 * step;
    const int yLow = rcRow.top + 1 + s + 3;
    switch (box)
    {
    case Box::Show:
        return CRect(rcRow.left + 1, rcRow.top + 1, rcRow.left + 1 + s, rcRow.top + 1 + s);
    case Box::Mask:
        return CRect(rcRow.left + 1 + step, rcRow.top + 1, rcRow.left + 1 + step + s, rcRow.top + 1 + s);
    case Box::Mute:
        return CRect(xName, yLow, xName + s, yLow + s);
    case Box::Solo:
        return CRect(xName + s, yLow, xName + 2 * s, yLow + s);
    case Box::Arm:
        return CRect(xName + 2 * s, yLow, xName + 3 * s, yLow + s);
    case Box::None:
        break;
    }
    return CRect(xName, rcRow.top + 1, rcRow.right, rcRow.top + 1 + s);
}

// Painting and hit testing share BoxRect, so a click lands on the box that is drawn there. The
// name field and the gaps between boxes come out as None.
CPianoRollTrackListBox::Box CPianoRollTrackListBox::BoxAt(const CRect& rcRow, CPoint pt)
{
    for (Box box : {Box::Show, Box::Mask, Box::Mute, Box::Solo, Box::Arm})
        if (BoxRect(rcRow, box).PtInRect(pt))
            return box;
    return Box::None;
}

// The row's offset from the first visible row times the row height, over the full client width.
// With row 2 at the top and a height of 37, row 5 starts at 111; rows scrolled off above get a
// negative top.
CRect CPianoRollTrackListBox::RowRect(int nIndex) const
{
    CRect rc;
    GetClientRect(&rc);
    const int h = RowHeight();
    rc.top = (nIndex - GetTopIndex()) * h;
    rc.bottom = rc.top + h;
    return rc;
}

// Rebuilds the rows in the order of the frame's list, so that row index and list position agree;
// SelectCurrentTrack and Dropped count on that. Without a frame just the end row is added, and
// without a window nothing happens.
void CPianoRollTrackListBox::Fill()
{
    if (!m_hWnd)
        return;
    // Redrawing stays off until the rows and the selection are in place, so the list does not
    // flicker through its half-filled states.
    SetRedraw(FALSE);
    ResetContent();
    if (!m_tips.m_hWnd)
        m_tips.Create(this);
    // The tools are numbered 1 to their count, two per row.
    for (int nId = m_tips.GetToolCount(); nId > 0; --nId)
        m_tips.DelTool(this, static_cast<UINT_PTR>(nId));
    const CString strShow = LoadResString(nullptr, IDS_PR_SHOW_TRACK_TIP);
    const CString strMask = LoadResString(nullptr, IDS_PR_MASK_TRACK_TIP);
    if (m_pFrame)
    {
        for (int nTrack : m_pFrame->GetTracks().GetList())
        {
            const int nIndex = AddString("");
            SetItemData(nIndex, static_cast<DWORD_PTR>(nTrack));
            const CRect rcRow = RowRect(nIndex);
            const CRect rcShow = BoxRect(rcRow, Box::Show);
            const CRect rcMask = BoxRect(rcRow, Box::Mask);
            // Row 0 owns tools 1 and 2, row 3 owns 7 and 8. The numbers must run from 1 without a
            // gap, because the loop above removes the old tools by counting down from their count.
            m_tips.AddTool(this, strShow, &rcShow, static_cast<UINT_PTR>(2 * nIndex + 1));
            m_tips.AddTool(this, strMask, &rcMask, static_cast<UINT_PTR>(2 * nIndex + 2));
        }
    }
    // The end row carries -1 instead of a track, which makes DrawItem leave it blank, ToggleBox
    // ignore it and OnCommand select no track for it.
    SetItemData(AddString(""), static_cast<DWORD_PTR>(-1));
    SelectCurrentTrack();
    SetRedraw(TRUE);
    Invalidate();
}

void CPianoRollTrackListBox::SelectCurrentTrack()
{
    if (!m_hWnd || !m_pFrame)
        return;
    const std::vector<int>& list = m_pFrame->GetTracks().GetList();
    const auto it = std::find(list.begin(), list.end(), m_pFrame->GetTracks().GetCurrent());
    // A current track that is not in the list clears the selection. SetCurSel sends no
    // LBN_SELCHANGE, so this does not set the document's current track again.
    SetCurSel(it == list.end() ? -1 : static_cast<int>(it - list.begin()));
}

void CPianoRollTrackListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(RowHeight());
}

// The background is filled before the track is looked up, so the end row and rows whose track no
// longer exists still get painted over.
void CPianoRollTrackListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rcRow(lpDrawItemStruct->rcItem);
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE);
    pDC->FillSolidRect(rcRow, crFace);
    const int nTrack = static_cast<int>(lpDrawItemStruct->itemData);
    CTrack* pTrack = GetTrack(nTrack);
    if (!pTrack || !m_pFrame)
        return;
    const CPianoRollTracks& tracks = m_pFrame->GetTracks();
    const COLORREF crLight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF crShadow = GetSysColor(COLOR_BTNSHADOW);
    const CRect rcShow = BoxRect(rcRow, Box::Show);
    pDC->FillSolidRect(rcShow, tracks.IsShown(nTrack) ? GetTrackColor(nTrack) : GetSysColor(COLOR_WINDOW));
    pDC->Draw3dRect(rcShow, crShadow, crLight);
    const CRect rcMask = BoxRect(rcRow, Box::Mask);
    pDC->FillSolidRect(rcMask, tracks.IsMasked(nTrack) ? kMaskedBoxColor : GetSysColor(COLOR_WINDOW));
    pDC->Draw3dRect(rcMask, crShadow, crLight);

    CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
    const COLORREF crOldText = pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const COLORREF crOldBk = pDC->SetBkColor(crFace);
    CString strName;
    // Track numbers count from 0 inside and from 1 on screen: track 0 is shown as "1: name".
    strName.Format("%d: %s", nTrack + 1, pTrack->GetName().c_str());
    CRect rcName = BoxRect(rcRow, Box::None);
    // DT_NOPREFIX keeps an ampersand in a track name visible instead of turning it into an
    // underline.
    pDC->DrawText(strName, strName.GetLength(), rcName, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The letters of the flag boxes lie on a gradient, so their background must not be filled; the
    // name above is drawn on the plain face colour.
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CTrackProps& props = pTrack->GetProps();
    DrawFlagBox(pDC, BoxRect(rcRow, Box::Mute), (props.GetFlags() & CTrackProps::kMute) != 0, RGB(0xFF, 0xFF, 0x00),
                RGB(0xFF, 0xFF, 0xC0), "M");
    DrawFlagBox(pDC, BoxRect(rcRow, Box::Solo), props.IsSolo() != FALSE, RGB(0x00, 0xFF, 0x00), RGB(0xC0, 0xFF, 0xC0),
                "S");
    DrawFlagBox(pDC, BoxRect(rcRow, Box::Arm), props.GetRecordArm() != FALSE, RGB(0xFF, 0x00, 0x00),
                RGB(0xFF, 0xC0, 0xC0), "R");
    pDC->SetBkMode(nOldMode);
    pDC->SetBkColor(crOldBk);
    pDC->SetTextColor(crOldText);
    pDC->SelectObject(pOldFont);
    if (lpDrawItemStruct->itemState & ODS_SELECTED)
        pDC->DrawFocusRect(rcRow);
}

// Finds the row and the box under the press and switches that flag. It returns false for the end
// row, the name field and the gaps, so that those presses can still select or drag the row.
bool CPianoRollTrackListBox::ToggleBox(CPoint pt)
{
    // The high word is set when the point is outside the client area. Below the last row the list
    // reports the nearest item, and BoxAt then rejects the point because it lies in none of that
    // row's boxes.
    const auto lItem = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    if (HIWORD(lItem) || !m_pFrame)
        return false;
    const int nIndex = LOWORD(lItem);
    const int nTrack = static_cast<int>(GetItemData(nIndex));
    if (nTrack < 0)
        return false;
    const CRect rcRow = RowRect(nIndex);
    const Box box = BoxAt(rcRow, pt);
    CTrack* pTrack = GetTrack(nTrack);
    switch (box)
    {
    case Box::None:
        return false;
    case Box::Show:
        m_pFrame->SetTrackShown(nTrack, !m_pFrame->GetTracks().IsShown(nTrack));
        break;
    case Box::Mask:
        m_pFrame->SetTrackMasked(nTrack, !m_pFrame->GetTracks().IsMasked(nTrack));
        break;
    case Box::Mute:
    case Box::Solo:
    case Box::Arm: {
        if (!pTrack)
            return false;
        CTrackProps& props = pTrack->GetProps();
        if (box == Box::Mute)
            pTrack->SetMute((props.GetFlags() & CTrackProps::kMute) == 0);
        else if (box == Box::Solo)
            props.SetSolo(!props.IsSolo());
        else if (IsAppPlaying())
            return false; // the arm stays as it is while the transport plays
        else
            props.SetRecordArm(!props.GetRecordArm());
        // The changed flags are announced to the document's views with this pane as the sender;
        // the pane's own row is repainted by the InvalidateRect below.
        GetBaseDocument()->NotifyViews(dynamic_cast<CView*>(GetParent()), CBaseDocument::kHintTrackProps,
                          CBaseDocument::NumberHint(nTrack));
        break;
    }
    }
    InvalidateRect(rcRow);
    return true;
}

// A press that toggled a box is swallowed here. Passed on, it would also select the row and could
// start a drag.
LRESULT CPianoRollTrackListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN && ToggleBox(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
        return 0;
    return CDragListBox::WindowProc(message, wParam, lParam);
}

// The row is inserted before the target row, which is why the target just below the source changes
// nothing. In a list of four tracks, dropping on the end row, index 4, puts the track last.
void CPianoRollTrackListBox::Dropped(int nSrcIndex, CPoint pt)
{
    DrawInsert(-1);
    const int nDestIndex = ItemFromPt(pt, TRUE);
    // Onto itself or the row below it the row would stay where it is.
    if (!m_pFrame || nSrcIndex < 0 || nDestIndex < 0 || nDestIndex == nSrcIndex || nDestIndex == nSrcIndex + 1)
        return;
    // The frame refills the list, with the moved track's row selected when it is current.
    const int nTrack = static_cast<int>(GetItemData(nSrcIndex));
    // The track number had to be read before this call, because refilling the list changes which
    // track a row index stands for.
    m_pFrame->MoveTrackInList(nSrcIndex, nDestIndex);
    // Searches for the moved track instead of using nDestIndex, since taking a row out from above
    // the target shifts the positions behind it.
    const std::vector<int>& list = m_pFrame->GetTracks().GetList();
    const auto it = std::find(list.begin(), list.end(), nTrack);
    if (it != list.end())
        SetCurSel(static_cast<int>(it - list.begin()));
}

// --- The pane -------------------------------------------------------------------------------

CPianoRollViewFrame* CPianoRollTrackListView::GetFrame() const
{
    return dynamic_cast<CPianoRollViewFrame*>(GetParentFrame());
}

// The frame is set before Fill, which reads the tracks from it. Returning -1 makes the creation of
// the pane fail.
int CPianoRollTrackListView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY |
                          LBS_NOINTEGRALHEIGHT;
    if (!m_list.Create(dwStyle, CRect(0, 0, 0, 0), this, kTrackListBoxId))
        return -1;
    m_list.SetFont(&g_fontDialog);
    // The height is set explicitly, with the same value that MeasureItem reports, before any row
    // is added.
    m_list.SetItemHeight(0, static_cast<UINT>(CPianoRollTrackListBox::RowHeight()));
    m_list.SetFrame(GetFrame());
    m_list.Fill();
    return 0;
}

// Looks the frame up again and refills, now that the view is attached to its document and frame.
void CPianoRollTrackListView::OnInitialUpdate()
{
    m_list.SetFrame(GetFrame());
    m_list.Fill();
}

void CPianoRollTrackListView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A size message can arrive before OnCreate has made the list, hence the test of its window
    // handle.
    if (nType != SIZE_MINIMIZED && m_list.m_hWnd)
        m_list.MoveWindow(CRect(0, 0, cx, cy));
}

// Other notifications and other controls go to the base class. A selection on the end row, or none
// at all, is consumed without touching the current track.
BOOL CPianoRollTrackListView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != LBN_SELCHANGE || reinterpret_cast<HWND>(lParam) != m_list.m_hWnd)
        return CView::OnCommand(wParam, lParam);
    const int nIndex = m_list.GetCurSel();
    auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    const int nTrack = nIndex < 0 ? -1 : static_cast<int>(m_list.GetItemData(nIndex));
    // The document tells every view, this frame too, that its current track changed.
    if (nTrack >= 0 && pDoc)
        pDoc->SetCurrentItem(nTrack, TRUE);
    return TRUE;
}

HBRUSH CPianoRollTrackListView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd != &m_list)
        return CView::OnCtlColor(pDC, pWnd, nCtlColor);
    // The brush is static because the list paints with the returned handle after this function has
    // ended; a local brush would already be deleted by then.
    static CBrush faceBrush(GetSysColor(COLOR_BTNFACE));
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    pDC->SetBkColor(GetSysColor(COLOR_BTNFACE));
    return static_cast<HBRUSH>(faceBrush.GetSafeHandle());
}

void CPianoRollTrackListView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    CPianoRollViewFrame* pFrame = GetFrame();
    if (!pFrame)
        return;
    // For these hints the object pointer carries a plain number or a table address, so it must not
    // be used as a CObject.
    const auto nObject = reinterpret_cast<intptr_t>(pHint);
    switch (lHint)
    {
    case CBaseDocument::kHintTrackName:
    case CBaseDocument::kHintTrackProps:
        m_list.Invalidate();
        break;
    case CBaseDocument::kHintTrackRemoved:
        pFrame->RemoveTrack(static_cast<int>(nObject));
        break;
    // The low word is the first track moved and the high word the signed shift. 0x00020003 keeps
    // tracks 0 to 2 and turns 3 into 5; 0xFFFF0004 shifts by -1, so 4 becomes 3.
    case CBaseDocument::kHintTracksShifted: {
        const int nWord = static_cast<int>(nObject);
        const int nFirst = nWord & 0xFFFF;
        const int nShift = nWord >> 16;
        std::vector<int> table(kTrackNumbers);
        for (int n = 0; n < kTrackNumbers; ++n)
            table[n] = n < nFirst ? n : n + nShift;
        pFrame->RenumberTracks(table);
        break;
    }
    // The sender supplies the new number for every old one. The table is copied into a vector of
    // int here, and a null table is ignored.
    case CBaseDocument::kHintTracksRemapped: {
        const auto* pTable = reinterpret_cast<const WORD*>(nObject);
        if (!pTable)
            break;
        pFrame->RenumberTracks(std::vector<int>(pTable, pTable + kTrackNumbers));
        break;
    }
    // This hint holds the track number above its low 16 bits, unlike the removal hint, which is
    // the bare number.
    case kHintCurrentTrack:
        pFrame->SetCurrentTrack(static_cast<int>(nObject >> 16));
        break;
    default:
        break;
    }
}
