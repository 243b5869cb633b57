// The tool bar's control messages (TB_*), its drop-down buttons and its program-given image
// list: the side of CToolBar that code written against the tool-bar control uses.
#include <algorithm>
#include <cstring>

#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/SystemMetrics.h"

namespace {

// The width a drop-down button's arrow adds.
constexpr int kDropArrowWidth = 12;

UINT StateToBits(BYTE fsState)
{
    return static_cast<UINT>(fsState ^ TBSTATE_ENABLED) << 16;
}

BYTE BitsToState(UINT nStyle)
{
    return static_cast<BYTE>(((nStyle >> 16) & 0xFF) ^ TBSTATE_ENABLED);
}

} // namespace

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= TB_ENABLEBUTTON && message <= TB_GETEXTENDEDSTYLE)
        return OnToolBarMessage(message, wParam, lParam);
    return CControlBar::WindowProc(message, wParam, lParam);
}

BOOL CToolBar::SetStateBits(UINT nID, UINT nBits, BOOL bSet)
{
    const int nIndex = CommandToIndex(nID);
    if (nIndex < 0)
        return FALSE;
    const UINT nStyle = GetButtonStyle(nIndex);
    SetButtonStyle(nIndex, bSet ? nStyle | nBits : nStyle & ~nBits);
    return TRUE;
}

void CToolBar::InsertFromStruct(int nIndex, const TBBUTTON& tb)
{
    const UINT nStyle = tb.fsStyle | StateToBits(tb.fsState);
    m_buttons.insert(m_buttons.begin() + nIndex,
                     CToolButton{static_cast<UINT>(tb.idCommand), nStyle, tb.iBitmap, tb.dwData});
}

int CToolBar::FindInfoIndex(WPARAM wParam, DWORD dwMask) const
{
    if (dwMask & TBIF_BYINDEX)
        return wParam < m_buttons.size() ? static_cast<int>(wParam) : -1;
    return CommandToIndex(static_cast<UINT>(wParam));
}

BOOL CToolBar::GetInfo(WPARAM wParam, TBBUTTONINFO& info) const
{
    const int nIndex = FindInfoIndex(wParam, info.dwMask);
    if (nIndex < 0)
        return FALSE;
    const CToolButton& button = m_buttons[static_cast<size_t>(nIndex)];
    if (info.dwMask & TBIF_COMMAND)
        info.idCommand = static_cast<int>(button.nID);
    if (info.dwMask & TBIF_IMAGE)
        info.iImage = button.nStyle & TBBS_SEPARATOR ? 0 : button.iImage;
    if (info.dwMask & TBIF_STATE)
        info.fsState = BitsToState(button.nStyle);
    if (info.dwMask & TBIF_STYLE)
        info.fsStyle = static_cast<BYTE>(button.nStyle & 0xFF);
    if (info.dwMask & TBIF_LPARAM)
        info.lParam = button.dwData;
    if (info.dwMask & TBIF_SIZE)
        info.cx = static_cast<WORD>(ButtonWidth(button, TRUE));
    if ((info.dwMask & TBIF_TEXT) && info.pszText && info.cchText > 0)
        info.pszText[0] = '\0';
    return TRUE;
}

BOOL CToolBar::SetInfo(WPARAM wParam, const TBBUTTONINFO& info)
{
    const int nIndex = FindInfoIndex(wParam, info.dwMask);
    if (nIndex < 0)
        return FALSE;
    CToolButton button = m_buttons[static_cast<size_t>(nIndex)];
    if (info.dwMask & TBIF_COMMAND)
        button.nID = static_cast<UINT>(info.idCommand);
    if (info.dwMask & TBIF_STYLE)
        button.nStyle = (button.nStyle & ~0xFFu) | info.fsStyle;
    if (info.dwMask & TBIF_STATE)
        button.nStyle = (button.nStyle & 0xFFFFu) | StateToBits(info.fsState);
    if ((info.dwMask & TBIF_IMAGE) && !(button.nStyle & TBBS_SEPARATOR))
        button.iImage = info.iImage;
    if ((info.dwMask & TBIF_SIZE) && (button.nStyle & TBBS_SEPARATOR))
        button.iImage = info.cx;
    if (info.dwMask & TBIF_LPARAM)
        button.dwData = info.lParam;
    m_buttons[static_cast<size_t>(nIndex)] = button;
    SizeChanged();
    return TRUE;
}

LRESULT CToolBar::OnToolBarMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT nID = static_cast<UINT>(wParam);
    const BOOL bFlag = LOWORD(static_cast<DWORD_PTR>(lParam)) != 0;
    const int nIndex = static_cast<int>(wParam);
    switch (message) {
    case TB_ENABLEBUTTON: return SetStateBits(nID, TBBS_DISABLED, !bFlag);
    case TB_CHECKBUTTON: return SetStateBits(nID, TBBS_CHECKED, bFlag);
    case TB_PRESSBUTTON: return SetStateBits(nID, TBBS_PRESSED, bFlag);
    case TB_HIDEBUTTON: return SetStateBits(nID, TBBS_HIDDEN, bFlag);
    case TB_INDETERMINATE: return SetStateBits(nID, TBBS_INDETERMINATE, bFlag);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE: {
        const int iButton = CommandToIndex(nID);
        if (iButton < 0)
            return 0;
        const BYTE fsState = BitsToState(GetButtonStyle(iButton));
        static const BYTE kBits[] = {TBSTATE_ENABLED, TBSTATE_CHECKED, TBSTATE_PRESSED, TBSTATE_HIDDEN,
                                     TBSTATE_INDETERMINATE};
        return (fsState & kBits[message - TB_ISBUTTONENABLED]) != 0;
    }
    case TB_SETSTATE: {
        const int iButton = CommandToIndex(nID);
        if (iButton < 0)
            return FALSE;
        SetButtonStyle(iButton, (GetButtonStyle(iButton) & 0xFFFFu)
                                    | StateToBits(static_cast<BYTE>(LOWORD(static_cast<DWORD_PTR>(lParam)))));
        return TRUE;
    }
    case TB_GETSTATE: {
        const int iButton = CommandToIndex(nID);
        return iButton < 0 ? -1 : BitsToState(GetButtonStyle(iButton));
    }
    case TB_ADDBUTTONS:
    case TB_INSERTBUTTON: {
        const auto* pButtons = reinterpret_cast<const TBBUTTON*>(lParam);
        const int nCount = message == TB_ADDBUTTONS ? nIndex : 1;
        int nAt = message == TB_ADDBUTTONS ? GetCount() : std::clamp(nIndex, 0, GetCount());
        if (!pButtons || nCount < 0)
            return FALSE;
        for (int i = 0; i < nCount; ++i)
            InsertFromStruct(nAt++, pButtons[i]);
        m_iPressed = m_iHot = -1;
        SizeChanged();
        return TRUE;
    }
    case TB_DELETEBUTTON: return DeleteButton(nIndex);
    case TB_GETBUTTON: {
        auto* pButton = reinterpret_cast<TBBUTTON*>(lParam);
        if (!pButton || nIndex < 0 || nIndex >= GetCount())
            return FALSE;
        const CToolButton& button = m_buttons[static_cast<size_t>(nIndex)];
        *pButton = TBBUTTON();
        pButton->iBitmap = button.iImage;
        pButton->idCommand = static_cast<int>(button.nID);
        pButton->fsState = BitsToState(button.nStyle);
        pButton->fsStyle = static_cast<BYTE>(button.nStyle & 0xFF);
        pButton->dwData = button.dwData;
        return TRUE;
    }
    case TB_BUTTONCOUNT: return GetCount();
    case TB_COMMANDTOINDEX: return CommandToIndex(nID);
    case TB_GETITEMRECT: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        if (!pRect || nIndex < 0 || nIndex >= GetCount())
            return FALSE;
        GetItemRect(nIndex, pRect);
        return TRUE;
    }
    case TB_SETBUTTONSIZE:
    case TB_SETBITMAPSIZE: {
        const CSize size(LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
        if (size.cx <= 0 || size.cy <= 0)
            return FALSE;
        if (message == TB_SETBUTTONSIZE)
            SetSizes(size, m_sizeImage);
        else
            SetSizes(m_sizeButton, size);
        return TRUE;
    }
    case TB_GETBUTTONSIZE: return MAKELONG(static_cast<WORD>(m_sizeButton.cx), static_cast<WORD>(m_sizeButton.cy));
    case TB_AUTOSIZE: SizeChanged(); return 0;
    case TB_SETIMAGELIST: {
        const HIMAGELIST hOld = m_hImageList;
        m_hImageList = reinterpret_cast<HIMAGELIST>(lParam);
        if (m_hWnd)
            Invalidate();
        return reinterpret_cast<LRESULT>(hOld);
    }
    case TB_GETIMAGELIST:
        return CImageList::FromHandle(m_hImageList) ? reinterpret_cast<LRESULT>(m_hImageList) : 0;
    case TB_GETBUTTONINFO: {
        auto* pInfo = reinterpret_cast<TBBUTTONINFO*>(lParam);
        return pInfo && GetInfo(wParam, *pInfo) ? FindInfoIndex(wParam, pInfo->dwMask) : -1;
    }
    case TB_SETBUTTONINFO: {
        const auto* pInfo = reinterpret_cast<const TBBUTTONINFO*>(lParam);
        return pInfo && SetInfo(wParam, *pInfo);
    }
    case TB_SETEXTENDEDSTYLE: {
        const DWORD dwOld = m_dwExStyle;
        m_dwExStyle = static_cast<DWORD>(lParam);
        SizeChanged();
        return static_cast<LRESULT>(dwOld);
    }
    case TB_GETEXTENDEDSTYLE: return static_cast<LRESULT>(m_dwExStyle);
    default: return CControlBar::WindowProc(message, wParam, lParam);
    }
}

int CToolBar::ButtonWidth(const CToolButton& button, BOOL bHorz) const
{
    if (button.nStyle & TBBS_SEPARATOR)
        return bHorz && button.iImage > 0 ? button.iImage : kSeparatorWidth;
    return m_sizeButton.cx + (HasDropArrow(button.nStyle) ? kDropArrowWidth : 0);
}

bool CToolBar::HasDropArrow(UINT nStyle) const
{
    return (nStyle & TBBS_WHOLEDROPDOWN) || ((nStyle & TBBS_DROPDOWN) && (m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS));
}

int CToolBar::DropArrowWidth(int nIndex) const
{
    return HasDropArrow(GetButtonStyle(nIndex)) ? kDropArrowWidth : 0;
}

void CToolBar::DrawDropArrow(CDC* pDC, int nIndex, const CRect& rc, int nShift, bool bFramed, COLORREF crLine) const
{
    const UINT nStyle = GetButtonStyle(nIndex);
    const int nWidth = DropArrowWidth(nIndex);
    if (nWidth == 0)
        return;
    const int xPart = rc.right - nWidth;
    if (bFramed && !(nStyle & TBBS_WHOLEDROPDOWN))
        pDC->FillSolidRect(xPart - 1, rc.top + 1, 1, rc.Height() - 2, crLine);
    const COLORREF crArrow = GetSysColor((nStyle & TBBS_DISABLED) ? COLOR_BTNSHADOW : COLOR_BTNTEXT);
    const int xArrow = xPart + nWidth / 2 - 2 + nShift;
    const int yArrow = rc.top + rc.Height() / 2 - 1 + nShift;
    for (int i = 0; i < 3; ++i)
        pDC->FillSolidRect(xArrow + i, yArrow + i, 5 - 2 * i, 1, crArrow);
}

bool CToolBar::HitsDropDown(int nIndex, CPoint point) const
{
    const UINT nStyle = GetButtonStyle(nIndex);
    if (nStyle & TBBS_WHOLEDROPDOWN)
        return true;
    if (!(nStyle & TBBS_DROPDOWN))
        return false;
    if (!(m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS))
        return true;
    CRect rc;
    GetItemRect(nIndex, &rc);
    return point.x >= rc.right - kDropArrowWidth;
}

void CToolBar::DropDown(int nIndex)
{
    CToolButton& button = m_buttons[static_cast<size_t>(nIndex)];
    NMTOOLBAR nm;
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = TBN_DROPDOWN;
    nm.iItem = static_cast<int>(button.nID);
    nm.tbButton.iBitmap = button.iImage;
    nm.tbButton.idCommand = static_cast<int>(button.nID);
    nm.tbButton.fsState = BitsToState(button.nStyle);
    nm.tbButton.fsStyle = static_cast<BYTE>(button.nStyle & 0xFF);
    nm.tbButton.dwData = button.dwData;
    GetItemRect(nIndex, &nm.rcButton);
    // The button looks pressed while the program shows its menu.
    const UINT nID = button.nID;
    SetStateBits(nID, TBBS_PRESSED, TRUE);
    UpdateWindow();
    CFrameWnd* pFrame = GetDockingFrame();
    const LRESULT lAnswer = pFrame ? pFrame->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
    // The handler may have changed the buttons: find this one again.
    SetStateBits(nID, TBBS_PRESSED, FALSE);
    if (lAnswer == TBDDRET_TREATPRESSED && pFrame && CommandToIndex(nID) >= 0)
        pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

void CToolBar::DrawImage(CDC* pDC, const CToolButton& button, int x, int y, bool bGrey)
{
    if (CImageList* pList = CImageList::FromHandle(m_hImageList)) {
        if (!bGrey) {
            pList->Draw(pDC, button.iImage, CPoint(x, y), ILD_TRANSPARENT);
            return;
        }
        // A greyed image is its opaque pixels in the shadow colour.
        CDC dcMask;
        dcMask.CreateCompatibleDC(pDC);
        CBitmap mask;
        mask.CreateCompatibleBitmap(pDC, m_sizeImage.cx, m_sizeImage.cy);
        CBitmap* pOld = dcMask.SelectObject(&mask);
        dcMask.FillSolidRect(0, 0, m_sizeImage.cx, m_sizeImage.cy, RGB(255, 255, 255));
        pList->Draw(&dcMask, button.iImage, CPoint(0, 0), ILD_MASK);
        const COLORREF crShadow = GetSysColor(COLOR_BTNSHADOW);
        for (int dy = 0; dy < m_sizeImage.cy; ++dy) {
            for (int dx = 0; dx < m_sizeImage.cx; ++dx) {
                if (dcMask.GetPixel(dx, dy) == RGB(0, 0, 0))
                    pDC->SetPixel(x + dx, y + dy, crShadow);
            }
        }
        dcMask.SelectObject(pOld);
        return;
    }
    CBitmap* pStrip = bGrey ? m_pDisabledImages.get() : m_pImages.get();
    if (!pStrip || button.iImage < 0 || button.iImage >= m_nImageCount)
        return;
    CDC dcImages;
    dcImages.CreateCompatibleDC(pDC);
    CBitmap* pOld = dcImages.SelectObject(pStrip);
    pDC->BitBlt(x, y, m_sizeImage.cx, m_sizeImage.cy, &dcImages, button.iImage * m_sizeImage.cx, 0, SRCCOPY);
    dcImages.SelectObject(pOld);
}
