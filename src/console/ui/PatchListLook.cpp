/*
 * Draws, lays out and hit-tests a black list of one-line rows, and supplies the window class that
 * ties these steps together. The free functions keep no row data: callers pass the item count, the
 * first visible index and a function giving a row's rectangle. CPatchListWnd::Layout writes the
 * rectangles, then rebuilds tool tips and scroll buttons from them. Hit tests and tip requests
 * rely on that result, so a change of items, scroll position or size has to be followed by a new
 * layout.
 */
#include "console/ui/PatchListLook.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/ui/MappedBitmap.h"
#include "platform/base/TextCase.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Clipboard.h"
#include "plugins/FxDragBlock.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CRect.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "foundation/ResString.h"
#include "platform/ui/Cursor.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/SharedBitmaps.h"

namespace PatchListLook {
namespace {

constexpr int kGlintWidth = 14;
constexpr int kGlintHeight = 7;

struct CSharedPens
{
    CPen highlight;
    CPen shadow;
};
CSharedGraphicsCount s_sharedCount;
std::unique_ptr<CSharedPens> s_pPens;

}   // namespace

// The pens are made when the count reports its first user, from the system colours of that moment.
// The bitmaps are loaded on every call, outside that count, so an Acquire needs exactly one
// Release to balance it.
void Acquire()
{
    if (s_sharedCount.Acquire()) {
        s_pPens = std::make_unique<CSharedPens>();
        s_pPens->highlight.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        s_pPens->shadow.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    }
    LoadSharedBitmaps();
}

void Release()
{
    ReleaseSharedBitmaps();
    if (s_sharedCount.Release())
        s_pPens.reset();
}

// Measures in a temporary memory DC, so no window is needed. Height 13 without external leading
// gives 14; if the metrics cannot be read, the result is nFallback.
int MeasureLineHeight(CFont* pFont, int nFallback)
{
    if (!pFont)
        return nFallback;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* pOld = dc.SelectObject(pFont);
    TEXTMETRIC metrics{};
    const int nHeight = dc.GetTextMetrics(&metrics) ? metrics.tmHeight + metrics.tmExternalLeading + 1 : nFallback;
    dc.SelectObject(pOld);
    return nHeight;
}

void PaintWell(CDC& dc, const RECT& rc)
{
    dc.FillSolidRect(&rc, RGB(0, 0, 0));
    CBitmap& glint = GetSharedBitmaps().menuGlintSmall;
    if (glint.GetSafeHandle()) {
        CDC dcGlint;
        dcGlint.CreateCompatibleDC(&dc);
        CBitmap* pOld = dcGlint.SelectObject(&glint);
        dc.BitBlt(rc.left + 1, rc.top + 2, kGlintWidth, kGlintHeight, &dcGlint, 0, 0, SRCCOPY);
        dcGlint.SelectObject(pOld);
    }
    if (s_pPens) {
        // LineTo leaves out its end point, and the position survives the change of pen. The shadow
        // runs up the left side and along the top; the highlight starts on the top right corner,
        // goes down and back left, and stops short of the bottom left corner, which stays in
        // shadow.
        CPen* pOld = dc.SelectObject(&s_pPens->shadow);
        dc.MoveTo(rc.left, rc.bottom - 1);
        dc.LineTo(rc.left, rc.top);
        dc.LineTo(rc.right - 1, rc.top);
        dc.SelectObject(&s_pPens->highlight);
        dc.LineTo(rc.right - 1, rc.bottom - 1);
        dc.LineTo(rc.left, rc.bottom - 1);
        dc.SelectObject(pOld);
    }
}

// Right and bottom are drawn one pixel in because a RECT excludes those edges. The pen is local,
// so the old one has to be selected back before it is destroyed.
void DrawFocus(CDC& dc, const RECT& rc)
{
    CPen dotted(PS_DOT, 1, RGB(255, 255, 255));
    CPen* pOld = dc.SelectObject(&dotted);
    const POINT points[5] = {{rc.left, rc.top}, {rc.right - 1, rc.top}, {rc.right - 1, rc.bottom - 1},
                             {rc.left, rc.bottom - 1}, {rc.left, rc.top}};
    dc.Polyline(points, 5);
    dc.SelectObject(pOld);
}

// Measures with the font already selected in dc. With 40 one-byte characters of which 25 fit, 40
// fails, 20 fits, then 21 to 25 are accepted and 26 ends the search. If not even the first
// character fits, the result is empty.
CString FitText(CDC& dc, const CString& strText, int nWidth)
{
    const std::string_view text(strText.c_str(), static_cast<size_t>(strText.GetLength()));
    const auto fits = [&](size_t nBytes) {
        return dc.GetTextExtent(strText.c_str(), static_cast<int>(nBytes)).cx <= nWidth;
    };
    size_t nLength = text.size();
    while (nLength > 0 && !fits(nLength))
        nLength = Utf8PrefixLength(text, nLength / 2);
    while (nLength < text.size()) {
        size_t nNext = nLength + 1;
        while (nNext < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[nNext])))
            ++nNext;
        if (!fits(nNext))
            break;
        nLength = nNext;
    }
    return CString(std::string(text.substr(0, nLength)).c_str());
}

// With nLineHeight 14 a row takes 15 pixels: in a client area starting at 0 the first visible row
// spans y 2 to 17, the next 17 to 32. Rows past the bottom still get rectangles, so painting and
// tool building have to stop there themselves.
bool LayoutRows(const RECT& rcClient, int nLineHeight, int nItems, int& nFirstVisible, const RowOf& rowOf)
{
    const int nRow = nLineHeight + 1;
    const bool bAllFit = rcClient.bottom - rcClient.top >= nItems * nRow;
    if (bAllFit)
        nFirstVisible = 0;
    int y = rcClient.top + 2;
    for (int i = 0; i < nItems; ++i) {
        RECT& rc = rowOf(i);
        if (i < nFirstVisible) {
            rc = RECT{};
            continue;
        }
        rc = {rcClient.left + 1, y, rcClient.right - 1, y + nRow};
        y += nRow;
    }
    return bAllFit;
}

// Returns an index into the whole list, not a position on screen. PtInRect leaves out the bottom
// edge, so a point on the border of two rows belongs to the lower one.
int HitTest(POINT pt, int nFirstVisible, int nItems, const RowOf& rowOf)
{
    for (int i = nFirstVisible; i < nItems; ++i)
        if (::PtInRect(&rowOf(i), pt))
            return i;
    return -1;
}

// Ids count from the first visible row, so the tools must be rebuilt after a scroll. With
// nFirstVisible 3, row 3 gets 0x8000 and row 4 gets 0x8001; AnswerTipRequest adds nFirstVisible
// back to find the row.
void RebuildTools(CToolTipCtrl* pTip, CWnd& list, std::vector<UINT>& toolIds, int nItems, int nFirstVisible,
                  const RowOf& rowOf, const CString& strEmpty)
{
    if (!pTip)
        return;
    for (UINT nId : toolIds)
        pTip->DelTool(&list, nId);
    toolIds.clear();
    CRect rcClient;
    list.GetClientRect(&rcClient);
    if (nItems == 0) {
        pTip->AddTool(&list, strEmpty, &rcClient, kEmptyListTool);
        toolIds.push_back(kEmptyListTool);
        return;
    }
    for (int i = nFirstVisible; i < nItems; ++i) {
        const RECT& rc = rowOf(i);
        if (rc.top >= rcClient.bottom)
            break;
        const UINT nId = kFirstItemTool + static_cast<UINT>(toolIds.size());
        pTip->AddTool(&list, LPSTR_TEXTCALLBACK, &rc, nId);
        toolIds.push_back(nId);
    }
}

bool AnswerTipRequest(LPARAM lParam, int nFirstVisible, int nItems, const std::function<CString(int)>& tipOf,
                      int nMaxBytes)
{
    auto* pInfo = reinterpret_cast<NMTTDISPINFO*>(lParam);
    if (!pInfo || pInfo->hdr.code != TTN_GETDISPINFO)
        return false;
    const int nIndex = nFirstVisible + static_cast<int>(pInfo->hdr.idFrom - kFirstItemTool);
    // The empty list's tool has id 1, below kFirstItemTool, and gets no text here; the id test
    // also discards the wrapped difference it produces above.
    if (pInfo->hdr.idFrom >= kFirstItemTool && nIndex < nItems) {
        const CString strTip = tipOf(nIndex);
        const std::string_view tip(strTip.c_str(), static_cast<size_t>(strTip.GetLength()));
        const size_t nBytes = Utf8PrefixLength(tip, static_cast<size_t>(nMaxBytes));
        // Copied into the notification's own buffer because strTip ends with this block. That
        // buffer holds 80 chars, so nMaxBytes may be at most 79 to leave room for the terminator.
        std::memcpy(pInfo->szText, tip.data(), nBytes);
        pInfo->szText[nBytes] = '\0';
        pInfo->lpszText = pInfo->szText;
    }
    return true;
}

void TrackHover(CToolTipCtrl* pTip, int nHovered, int& nLastHovered)
{
    if (!pTip)
        return;
    if (nHovered != nLastHovered) {
        pTip->Activate(FALSE);
        nLastHovered = nHovered;
    }
    if (nHovered >= 0)
        pTip->Activate(TRUE);
}

// Reads the rectangles of the last layout and changes only the indices, so the caller must lay out
// and repaint afterwards.
void MoveFocus(CWnd& list, bool bDown, int nItems, int& nFocus, int& nFirstVisible, int& nMarked, const RowOf& rowOf)
{
    if (nFocus >= 0) {
        // The row is marked before the focus leaves it, and an existing mark is kept, so nMarked
        // holds the row where the Ctrl move began.
        if (GetKeyState(VK_CONTROL) < 0 && nMarked < 0)
            nMarked = nFocus;
        CRect rcClient;
        list.GetClientRect(&rcClient);
        if (bDown && nFocus + 1 < nItems) {
            ++nFocus;
            if (rowOf(nFocus).bottom > rcClient.bottom)
                ++nFirstVisible;
        } else if (!bDown && nFocus > 0) {
            if (nFocus == nFirstVisible)
                --nFirstVisible;
            --nFocus;
        }
    } else if (bDown) {
        nFirstVisible = std::min(nFirstVisible + 1, std::max(0, nItems - 1));
    } else {
        nFirstVisible = std::max(0, nFirstVisible - 1);
    }
}

void NotifyParent(CWnd& list, WORD nCode)
{
    if (CWnd* pParent = list.GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), nCode),
                             reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
}

void PostToOwner(CWnd& list, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pOwner = list.GetOwner();
    if (!pOwner)
        pOwner = list.GetParent();
    if (pOwner)
        pOwner->PostMessage(message, wParam, lParam);
}

void PlaceScrollButtons(CWnd& list, bool bAllFit, std::unique_ptr<CChkBit>& pDown, std::unique_ptr<CChkBit>& pUp)
{
    if (bAllFit) {
        pDown.reset();
        pUp.reset();
        return;
    }
    CRect rcClient;
    list.GetClientRect(&rcClient);
    BITMAP bm{};
    CBitmap picture;
    if (picture.Attach(LoadMappedBitmap(nullptr, kScrollDownBitmap, FALSE, COLOR_BTNTEXT, COLOR_BTNSHADOW,
                                        COLOR_BTNFACE, COLOR_BTNHIGHLIGHT)))
        picture.GetBitmap(&bm);
    // Both buttons take the size of the down picture plus 4 pixels. A 12 by 10 picture in a 100 by
    // 60 client area gives 16 by 14: down at (83, 45)-(99, 59), up at (83, 1)-(99, 15).
    const int cx = bm.bmWidth + 4;
    const int cy = bm.bmHeight + 4;
    const CRect rcDown(rcClient.right - cx - 1, rcClient.bottom - cy - 1, rcClient.right - 1, rcClient.bottom - 1);
    const CRect rcUp(rcClient.right - cx - 1, 1, rcClient.right - 1, 1 + cy);
    if (!pDown) {
        pDown = std::make_unique<CChkBit>(0, FALSE);
        pDown->Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, rcDown, &list, kScrollDownCommand, kScrollDownBitmap);
        pUp = std::make_unique<CChkBit>(0, FALSE);
        pUp->Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, rcUp, &list, kScrollUpCommand, kScrollUpBitmap);
    } else {
        pDown->MoveWindow(&rcDown);
        pUp->MoveWindow(&rcUp);
    }
}

}   // namespace PatchListLook

// The window of both lists ------------------------------------------------------------------

CPatchListWnd::CPatchListWnd() = default;
// Defined here because deleting the unique_ptr members needs the full CChkBit and CToolTipCtrl
// types, which the header only declares.
CPatchListWnd::~CPatchListWnd() = default;

PatchListLook::RowOf CPatchListWnd::RowOf()
{
    return [this](int i) -> RECT& { return RowRect(i); };
}

int CPatchListWnd::HitTest(POINT pt) const
{
    return PatchListLook::HitTest(pt, m_nFirstVisible, GetItemCount(), const_cast<CPatchListWnd*>(this)->RowOf());
}

// LayoutRows goes first: it may set m_nFirstVisible back to 0, and the tools need that value and
// the new rectangles. Without a window nothing happens, so it may be called before creation.
void CPatchListWnd::Layout()
{
    if (!GetSafeHwnd())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const bool bAllFit = PatchListLook::LayoutRows(rcClient, m_nLineHeight, GetItemCount(), m_nFirstVisible, RowOf());
    PatchListLook::RebuildTools(m_pToolTip.get(), *this, m_toolIds, GetItemCount(), m_nFirstVisible, RowOf(),
                                LoadResString(nullptr, IDS_FX_BIN_TIP));
    PatchListLook::PlaceScrollButtons(*this, bAllFit, m_pScrollDown, m_pScrollUp);
}

UINT CPatchListWnd::GetDragFormat()
{
    static const UINT s_nFormat = RegisterClipboardFormat(FxDragBlock::kConsoleFormatName);
    return s_nFormat;
}

int CPatchListWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    PatchListLook::Acquire();
    m_bShared = true;
    GetDragFormat();
    return 0;
}

void CPatchListWnd::OnDestroy()
{
    m_pToolTip.reset();
    m_toolIds.clear();
    m_pScrollDown.reset();
    m_pScrollUp.reset();
    // m_bShared makes the release happen once, and only if OnCreate got as far as Acquire.
    if (m_bShared) {
        m_bShared = false;
        PatchListLook::Release();
    }
    CWnd::OnDestroy();
}

void CPatchListWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Layout();
}

void CPatchListWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (GetToolTipsActive())
        PatchListLook::TrackHover(m_pToolTip.get(), HitTest(point), m_nHovered);
}

BOOL CPatchListWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto tipOf = [this](int i) { return TipText(i); };
    return PatchListLook::AnswerTipRequest(lParam, m_nFirstVisible, GetItemCount(), tipOf, kMaxTipBytes)
               ? TRUE : CWnd::OnNotify(wParam, lParam, pResult);
}
