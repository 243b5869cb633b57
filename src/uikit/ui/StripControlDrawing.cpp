/*
 * Keeps one set of font, pens and images for all strip controls and draws their focus and arm
 * frames with it. The set is made and freed by two hooks handed to the controls' code, and making
 * it also publishes the font's metrics through CTVControl::SetMetrics. The getters and frame
 * functions test for the set first, so without it they return null or draw nothing.
 */
#include "uikit/ui/StripControlDrawing.h"

#include <memory>

#include "automation/StripControl.h"
#include "foundation/ResString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ImageList.h"
#include "uikit/ui/resources.h"

namespace {

constexpr COLORREF kStripArmRed = RGB(255, 0, 0);

struct CStripControlObjects
{
    CFont font;
    CPen focusPen{PS_SOLID, 1, RGB(0, 0, 0)};
    CPen armPen{PS_SOLID, 1, kStripArmRed};
    CPen writingPen{PS_SOLID, 2, kStripArmRed};
    CImageList arrows;
    CImageList spin;
};

std::unique_ptr<CStripControlObjects> g_pStripControlObjects;

// Makes the font against the main window's DC (a memory DC without one) and measures it.
void MakeStripControlFont(CFont* pFont)
{
    CWnd* pMain = AfxGetMainWnd();
    CDC* pWindowDC = pMain ? pMain->GetDC() : nullptr;
    CDC memoryDC;
    // A DC is needed to size and measure the font even when there is no main window.
    if (!pWindowDC)
        memoryDC.CreateCompatibleDC(nullptr);
    CDC* pDC = pWindowDC ? pWindowDC : &memoryDC;
    // The size is in tenths of a point, so 85 is 8.5 points. If the font or its metrics cannot be
    // had, SetMetrics is not called and the earlier metrics stay.
    if (pFont->CreatePointFont(85, LoadResString(nullptr, IDS_FONT_SCALE_FACE), pDC)) {
        CFont* pOld = pDC->SelectObject(pFont);
        TEXTMETRIC tm;
        if (pDC->GetTextMetrics(&tm))
            CTVControl::SetMetrics({static_cast<int>(tm.tmHeight), static_cast<int>(tm.tmAveCharWidth)});
        // The font is taken out of the DC before the DC is released, as it must not stay selected
        // there.
        pDC->SelectObject(pOld);
    }
    if (pWindowDC)
        pMain->ReleaseDC(pWindowDC);
}

void MakeStripControlObjects()
{
    // The set must exist before the next lines fill its font and image lists.
    g_pStripControlObjects = std::make_unique<CStripControlObjects>();
    MakeStripControlFont(&g_pStripControlObjects->font);
    g_pStripControlObjects->arrows.Create(IDB_STRIP_ARROWS, 9, 1, RGB(255, 255, 255));
    g_pStripControlObjects->spin.Create(IDB_STRIP_SPIN, 9, 1, RGB(255, 255, 255));
}

void FreeStripControlObjects()
{
    g_pStripControlObjects.reset();
}

// Draws the closed five-point line with pPen.
void OutlineWithPen(CDC* pDC, CPen* pPen, const POINT (&points)[5])
{
    CPen* pOld = pDC->SelectObject(pPen);
    pDC->Polyline(points, 5);
    pDC->SelectObject(pOld);
}

}   // namespace

void InstallStripControlDrawing()
{
    SetTVControlResourceHooks({MakeStripControlObjects, FreeStripControlObjects});
}

CFont* GetStripControlFont()
{
    // The object exists even if creating the font failed, so the handle is tested as well.
    return g_pStripControlObjects && g_pStripControlObjects->font.GetSafeHandle() ? &g_pStripControlObjects->font : nullptr;
}

CImageList* GetStripControlArrows()
{
    return g_pStripControlObjects ? &g_pStripControlObjects->arrows : nullptr;
}

CImageList* GetStripControlSpin()
{
    return g_pStripControlObjects ? &g_pStripControlObjects->spin : nullptr;
}

void DrawControlFocus(CDC* pDC, const CTVControl& control)
{
    POINT points[5];
    if (g_pStripControlObjects && control.GetFocusOutline(points))
        OutlineWithPen(pDC, &g_pStripControlObjects->focusPen, points);
}

void DrawControlArmFrame(CDC* pDC, const CTVControl& control)
{
    RECT rc{};
    int nWidth = 1;
    if (!g_pStripControlObjects || !control.GetArmFrame(&rc, &nWidth))
        return;
    // Polyline does not close a figure by itself, so the fifth point repeats the first.
    const POINT points[5] = {{rc.left, rc.top}, {rc.right, rc.top}, {rc.right, rc.bottom}, {rc.left, rc.bottom},
                             {rc.left, rc.top}};
    OutlineWithPen(pDC, nWidth == 2 ? &g_pStripControlObjects->writingPen : &g_pStripControlObjects->armPen, points);
}
