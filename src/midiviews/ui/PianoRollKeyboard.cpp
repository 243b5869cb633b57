/*
 * Draws the keyboard strip beside the note pane, either as piano keys or as a list of note names,
 * and lets the mouse play keys and select notes by key range. It stores no scroll position or
 * zoom: top key, row height and names are read from the note pane each time, so both windows share
 * the same rows. A press runs from button down through moves to EndPress, with m_sounding holding
 * the note now playing and m_nAnchor the key where the press began. Hints from the document
 * repaint the strip when the names changed.
 */
#include "midiviews/ui/PianoRollKeyboard.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/TrkEvtSelection.h"
#include "engine/NameList.h"
#include "midiviews/NoteGeometry.h"
#include "midiviews/PianoRollTracks.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/PianoRollView.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/PropPitch.h"

namespace
{
// COLORREF stores its bytes as blue, green, red from high to low, so this is a pale yellow and the
// text colour below a dark blue.
constexpr COLORREF kKeyboardBack = 0xEFFFFF;
constexpr COLORREF kKeyboardText = 0x400000;
}  // namespace

CPianoRollView* CPianoRollLabelView::GetNotePane() const
{
    // Walks the parent's child windows on each call and takes the first of the right class;
    // callers must handle null.
    CWnd* pParent = GetParent();
    for (CWnd* pSibling = pParent ? pParent->GetWindow(GW_CHILD) : nullptr; pSibling;
         pSibling = pSibling->GetWindow(GW_HWNDNEXT))
        if (auto* pPane = dynamic_cast<CPianoRollView*>(pSibling))
            return pPane;
    return nullptr;
}

int CPianoRollLabelView::KeyHeight() const
{
    const CPianoRollView* pPane = GetNotePane();
    // 0 means there is no note pane; the drawing code tests for it before dividing by the height.
    return pPane ? pPane->NoteHeight() : 0;
}

int CPianoRollLabelView::GetTopKey() const
{
    const CPianoRollView* pPane = GetNotePane();
    return pPane ? pPane->GetTopPitch() : kDefaultCenterPitch;
}

int CPianoRollLabelView::KeyAt(int y) const
{
    return KeyAtY(y, GetTopKey(), KeyHeight());
}

BOOL CPianoRollLabelView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kKeyboardBack);
    return TRUE;
}

void CPianoRollLabelView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    CPianoRollView* pPane = GetNotePane();
    CPianoRollViewFrame* pFrame = pPane ? pPane->GetFrame() : nullptr;
    if (!pFrame)
        return;
    // The hint object is a number in pointer form: a track index with -1 for all tracks, or the
    // time itself for kHintNowTime.
    const auto nObject = reinterpret_cast<intptr_t>(pHint);
    bool bChanged = false;
    // An instrument newly assigned to the current track's output brings its own names (a drum
    // map), as a new output does.
    const bool bNewOutput = lHint == CBaseDocument::kHintTrackOutput
                            && (nObject == -1 || nObject == pFrame->GetTracks().GetCurrent());
    if (bNewOutput || lHint == kHintInstruments)
        bChanged = pPane->UpdateNoteNames(pPane->GetNowTime(), true);
    else if (lHint == kHintNowTime)
        bChanged = pPane->UpdateNoteNames(static_cast<int>(nObject), false);
    else if (lHint == CBaseDocument::kHintTrackEvents && (nObject == -1 || pFrame->GetTracks().IsShown(static_cast<int>(nObject))))
        bChanged = pPane->UpdateNoteNames(pPane->GetNowTime(), true);
    if (bChanged)
        Invalidate();
}

void CPianoRollLabelView::OnDraw(CDC* pDC)
{
    const CPianoRollView* pPane = GetNotePane();
    // Both drawing methods rely on this test: they divide by the key height, and DrawKeys
    // dereferences the pane and its frame.
    if (!pPane || KeyHeight() <= 0 || !pPane->GetFrame())
        return;
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    CNameList* pNames = pPane->GetNoteNames();
    if (pNames && !pNames->IsDiatonic())
        DrawNames(pDC, rcClip, pNames);
    else
        DrawKeys(pDC, rcClip);
}

void CPianoRollLabelView::DrawNames(CDC* pDC, const CRect& rcClip, CNameList* pNames)
{
    const int k = KeyHeight();
    CFont font;
    // A negative height asks for characters k pixels high, so the text follows the vertical zoom.
    const bool bFont = font.CreateFont(-k, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, nullptr);
    CFont* pOldFont = bFont ? pDC->SelectObject(&font) : pDC->SelectObject(&g_fontDialog);
    pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    pDC->SetBkMode(TRANSPARENT);
    const int nTop = GetTopKey();
    // Only rows touched by the clip box are drawn. With k = 12, top key 72 and a clip from 30 to
    // 50, i runs from 2 to 4, giving keys 70 to 68.
    for (int i = std::max(0, rcClip.top / k); i <= rcClip.bottom / k; ++i)
    {
        const int nKey = nTop - i;
        if (nKey < 0)
            break;
        // Keys fall as rows go down, so a key above 127 is skipped while one below 0 ends the
        // loop.
        if (nKey > 127)
            continue;
        const CString strName = pNames->FormatName(nKey);
        const CSize size = pDC->GetTextExtent(strName.c_str(), strName.GetLength());
        pDC->TextOut(0, k * i + (k - size.cy) / 2, strName.c_str(), strName.GetLength());
    }
    // The local font must leave the device context before it is destroyed at the end of the
    // method.
    pDC->SelectObject(pOldFont);
}

void CPianoRollLabelView::DrawKeys(CDC* pDC, const CRect& rcClip)
{
    const CPianoRollView* pPane = GetNotePane();
    const int k = KeyHeight();
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nBlackWidth = rcClient.Width() * 2 / 3;
    const int nZoom = pPane->GetFrame()->GetVerticalZoom();
    const int nTop = GetTopKey();
    pDC->SetTextColor(kKeyboardText);
    pDC->SetBkMode(TRANSPARENT);
    CPen* pOldPen = static_cast<CPen*>(pDC->SelectStockObject(BLACK_PEN));
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(BLACK_BRUSH));
    const int nRight = rcClient.right;
    // Starts one row above the clip because a label hangs over the bottom edge of its row. With k
    // = 12, row 2 ends at y = 35 but its label starts at 29 and can reach into row 3. Row -1
    // serves the key just above the top one in the same way.
    for (int i = std::max(-1, rcClip.top / k - 1); i <= rcClip.bottom / k; ++i)
    {
        const int nKey = nTop - i;
        if (nKey < 0)
            break;
        if (nKey > 127)
            continue;
        const CKeyMarks marks = KeyMarks(nKey, nZoom);
        if (marks.bCLine || marks.bFLine)
        {
            pDC->MoveTo(0, k * (i + 1) - 1);
            pDC->LineTo(nRight, k * (i + 1) - 1);
        }
        if (marks.bCLine)
        {
            CString strName;
            CPropPitch(nKey, 0).Format(strName, nullptr);
            pDC->TextOut(0, k * (i + 1) - 1 - k / 2, strName.c_str(), strName.GetLength());
        }
        if (marks.bBlackKey)
        {
            pDC->MoveTo(nBlackWidth, k * i + k / 2 - 1);
            pDC->LineTo(nRight, k * i + k / 2 - 1);
            // The left edge lies outside the window, so the black key seems to run in from the
            // border.
            pDC->Rectangle(-2, k * i, nBlackWidth, k * (i + 1) - 1);
        }
    }
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

// Draws the range marks by inverting pixels, so a second call with the same anchor, key, top key
// and height removes them. Calls must therefore come in pairs, with none of these values changed
// in between.
void CPianoRollLabelView::InvertHighlight()
{
    const int k = KeyHeight();
    if (k <= 0 || m_nAnchor < 0)
        return;
    const CKeyRows rows = KeyRangeRows(m_nAnchor, m_sounding.GetKey(), GetTopKey(), k);
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    for (CWnd* pWnd : {static_cast<CWnd*>(this), static_cast<CWnd*>(GetNotePane())})
    {
        if (!pWnd)
            continue;
        // Pending painting is finished first; done later, it would wipe the inverted lines, and
        // the next call would draw them instead of removing them.
        pWnd->UpdateWindow();
        CRect rc;
        pWnd->GetClientRect(&rc);
        CClientDC dc(pWnd);
        const int nOldRop = dc.SetROP2(R2_NOT);
        CPen* pOldPen = dc.SelectObject(&pen);
        dc.MoveTo(0, rows.yTop);
        dc.LineTo(rc.right, rows.yTop);
        dc.MoveTo(0, rows.yBottom);
        dc.LineTo(rc.right, rows.yBottom);
        if (pWnd == this)
        {
            dc.MoveTo(0, rows.yTop);
            dc.LineTo(0, rows.yBottom);
        }
        dc.SelectObject(pOldPen);
        dc.SetROP2(nOldRop);
    }
}

void CPianoRollLabelView::Sound(int nVelocity)
{
    CPianoRollView* pPane = GetNotePane();
    if (!pPane)
        return;
    // Works on a copy, so ending the note with velocity 0 leaves the playing velocity in
    // m_sounding for the next key of a drag.
    CEvent event = m_sounding;
    event.SetVelocity(nVelocity);
    pPane->SendToTrackOutput(pPane->GetCurrentTrack(), event);
}

void CPianoRollLabelView::OnLButtonDown(UINT, CPoint point)
{
    CPianoRollView* pPane = GetNotePane();
    if (!pPane || m_bPressed)
        return;
    // Capture keeps the moves and the release coming here when the mouse leaves the strip.
    SetCapture();
    m_bPressed = true;
    m_sounding = CEvent();
    m_sounding.SetKind(CEvent::Note, 0);
    m_sounding.SetChannel(pPane->GetNoteChannel());
    m_sounding.SetKey(KeyAt(point.y));
    m_sounding.SetVelocity(pPane->GetNoteVelocity());
    Sound(pPane->GetNoteVelocity());
    // The anchor must be set before the highlight is drawn, as InvertHighlight does nothing while
    // it is negative.
    m_nAnchor = m_sounding.GetKey();
    InvertHighlight();
}

void CPianoRollLabelView::OnMouseMove(UINT, CPoint point)
{
    if (!m_bPressed || GetCapture() != this)
        return;
    const int nKey = KeyAt(point.y);
    if (nKey == m_sounding.GetKey())
        return;
    // The old marks and the old note are removed while m_sounding still holds the old key; only
    // then is the key changed and the new one sounded and marked.
    InvertHighlight();
    Sound(0);
    m_sounding.SetKey(nKey);
    Sound(m_sounding.GetVelocity());
    InvertHighlight();
}

void CPianoRollLabelView::EndPress(UINT nFlags)
{
    if (!m_bPressed)
        return;
    m_bPressed = false;
    if (GetCapture() == this)
        ReleaseCapture();
    Sound(0);
    // Removes the marks, which needs the anchor; it is reset only at the end, after the key range
    // is computed.
    InvertHighlight();
    CPianoRollView* pPane = GetNotePane();
    CTrkEvtSelection* pSelection = pPane ? pPane->GetEventSelection() : nullptr;
    if (!pSelection)
        return;
    bool bChanged = false;
    // A plain release replaces the selection; with Ctrl or Shift held the existing one is kept.
    if ((nFlags & (MK_CONTROL | MK_SHIFT)) == 0)
    {
        pSelection->Clear();
        bChanged = true;
    }
    // The drag may go either way: pressed at 64 and released at 60 gives the range 60 to 64.
    const int nLow = std::min(m_nAnchor, m_sounding.GetKey());
    const int nHigh = std::max(m_nAnchor, m_sounding.GetKey());
    // The call stands left of the || so that it runs even when clearing has already set bChanged.
    bChanged = pPane->SelectNotesOfKeys(nLow, nHigh, (nFlags & MK_CONTROL) != 0) || bChanged;
    if (bChanged)
        pPane->OnSelectionChanged();
    m_nAnchor = -1;
}

void CPianoRollLabelView::OnLButtonUp(UINT nFlags, CPoint)
{
    EndPress(nFlags);
}

void CPianoRollLabelView::OnRButtonUp(UINT, CPoint)
{
    CPianoRollView* pPane = GetNotePane();
    if (pPane && pPane->ChooseNoteNames())
    {
        Invalidate();
        pPane->Invalidate();
    }
}

LRESULT CPianoRollLabelView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cancel mode and Escape end the press with no modifier flags, so they stop the note and then
    // select like a plain release.
    if (message == WM_CANCELMODE)
        EndPress(0);
    else if (message == WM_LBUTTONDBLCLK)
    {
        // Windows sends the second press of a double-click as this message instead of a button
        // down, so it is passed on to let quick repeated clicks play too.
        OnLButtonDown(static_cast<UINT>(wParam), CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        return 0;
    }
    else if (message == WM_KEYDOWN && wParam == VK_ESCAPE && m_bPressed)
    {
        EndPress(0);
        return 0;
    }
    return CView::WindowProc(message, wParam, lParam);
}
