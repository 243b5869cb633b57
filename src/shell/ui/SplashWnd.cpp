/*
 * Puts up a picture window during start-up and takes it down again. ShowSplash creates the window,
 * whose OnCreate loads the bitmap and sizes the window to it; OnPaint then copies that bitmap
 * unscaled. ShowSplash also fixes the earliest close time, which CloseSplash can wait out before
 * it destroys and deletes the window. The global pointer is what tells these functions whether a
 * splash is open.
 */
#include "shell/ui/SplashWnd.h"

#include <QWidget>

#include "foundation/ui/DrawHelpers.h"
#include "platform/base/Paths.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/UiClock.h"

namespace {

constexpr const char* kSplashFile = "SplashTQ2002.dib";

CSplashWnd* g_pSplashWnd = nullptr;
// The earliest time the splash may close, on the layer's clock.
DWORD g_dwSplashCloseTime = 0;

// Above other windows or not; Qt hides a window whose flags change, so a visible one is shown
// again where it was.
void SetStaysOnTop(QWidget* pWidget, bool bTopmost)
{
    // Read before the flag changes, since the change itself hides the window and the old state
    // would be lost.
    const bool bVisible = pWidget->isVisible();
    pWidget->setWindowFlag(Qt::WindowStaysOnTopHint, bTopmost);
    if (bVisible)
        pWidget->show();
    if (bTopmost)
        pWidget->raise();
    else
        pWidget->lower();
}

} // namespace

int CSplashWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const std::string strPath = GetDataFolder() + "/" + kSplashFile;
    // The file's own size is used (0, 0). A failed load returns -1, which fails the creation, so
    // ShowSplash deletes the object and returns FALSE.
    HANDLE hBitmap = LoadImage(nullptr, strPath.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!hBitmap)
        return -1;
    m_bitmap.Attach(hBitmap);
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    m_sizeBitmap = CSize(bm.bmWidth, bm.bmHeight);

    CRect rcWork;
    GetWorkArea(&rcWork);
    MoveWindow((rcWork.Width() - bm.bmWidth) / 2, (rcWork.Height() - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight);
    QWidget* pWidget = GetSafeWidget();
    pWidget->setWindowFlag(Qt::Tool);
    SetStaysOnTop(pWidget, true);
    return 0;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    CDC dcMem;
    if (!dcMem.CreateCompatibleDC(&dc))
        return;
    // The display is true colour: the halftone palette and stretch mode a 256-colour display
    // would need change nothing in a 1:1 copy.
    CBitmap* pOldBitmap = dcMem.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, m_sizeBitmap.cx, m_sizeBitmap.cy, &dcMem, 0, 0, SRCCOPY);
    // The old bitmap goes back in so that m_bitmap is not still selected when dcMem is destroyed.
    dcMem.SelectObject(pOldBitmap);
}

BOOL CSplashWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    return TRUE;
}

BOOL ShowSplash(UINT nMinimumMs)
{
    if (g_pSplashWnd || !DisplayHasManyColors())
        return FALSE;
    auto* pSplash = new CSplashWnd;
    if (!pSplash->CreateEx(0, "SplashWnd", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 0, 0), nullptr, 0)) {
        delete pSplash;
        return FALSE;
    }
    // Set only after creation succeeded, so the pointer does not refer to a window that failed to
    // open.
    g_pSplashWnd = pSplash;
    g_dwSplashCloseTime = GetUiTime() + nMinimumMs;
    return TRUE;
}

void CloseSplash(BOOL bNoWait)
{
    if (CSplashWnd* pSplash = g_pSplashWnd) {
        if (!bNoWait) {
            // The unsigned difference read as signed survives a wrap of the 32-bit clock: a close
            // time of 5 with the clock at 0xFFFFFFFB leaves 10 ms. Zero or less means the minimum
            // time is over.
            const LONG nLeft = static_cast<LONG>(g_dwSplashCloseTime - GetUiTime());
            if (nLeft > 0)
                SleepOnUiClock(static_cast<DWORD>(nLeft));
        }
        g_pSplashWnd = nullptr;
        pSplash->DestroyWindow();
        delete pSplash;
    }
    if (CWnd* pMainWnd = AfxGetMainWnd())
        pMainWnd->SetFocus();
}

void SetSplashTopmost(BOOL bTopmost)
{
    if (g_pSplashWnd && g_pSplashWnd->GetSafeWidget())
        SetStaysOnTop(g_pSplashWnd->GetSafeWidget(), bTopmost != FALSE);
}

CSplashWnd* GetSplashWnd()
{
    return g_pSplashWnd;
}
