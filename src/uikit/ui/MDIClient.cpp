/*
 * Keeps one bitmap and the pattern brush made from it in a single function-local object, and fills
 * the MDI client with that brush. Constructing a CMDIClient reads the settings and loads;
 * SetMDIWallpaper replaces the bitmap later. Neither repaints, so a caller that wants the change
 * seen at once has to invalidate the client. Erasing the background does the painting. Resizing is
 * separate: it compares with the last size, kept in two file-level integers, to bring minimised
 * children back into view.
 */
#include "uikit/ui/MDIClient.h"

#include <algorithm>

#include "foundation/RegKey.h"
#include "foundation/ui/DrawHelpers.h"
#include "platform/base/CString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowPlacement.h"
#include "uikit/ui/resources.h"

namespace {

struct CMDIWallpaper
{
    CBitmap bitmap;
    CBrush tiles;                   // the bitmap as a pattern: one fill repeats it
    int nWidth = 0;
    int nHeight = 0;
    int nSource = kWallpaperNone;
};

// Destroyed, with its bitmap, at the end of the program.
CMDIWallpaper& Wallpaper()
{
    static CMDIWallpaper s_wallpaper;
    return s_wallpaper;
}

// The client size last given to a CMDIClient, for every client of the process.
int g_cxLastClient = 0;
int g_cyLastClient = 0;

// From the file when pszFile is given, else the built-in bitmap nIDResource.
BOOL LoadWallpaper(LPCSTR pszFile, UINT nIDResource)
{
    CMDIWallpaper& wallpaper = Wallpaper();
    // Reset before the load, so a failure leaves one consistent empty state: no brush for
    // PaintMDIWallpaper to find, and kWallpaperNone as the source.
    wallpaper.tiles.DeleteObject();
    wallpaper.bitmap.DeleteObject();
    wallpaper.nWidth = 0;
    wallpaper.nHeight = 0;
    wallpaper.nSource = kWallpaperNone;
    const HANDLE hBitmap = pszFile
                               ? LoadImage(nullptr, pszFile, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)
                               : LoadImage(nullptr, MAKEINTRESOURCE(nIDResource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (!hBitmap)
        return FALSE;
    wallpaper.bitmap.Attach(hBitmap);
    BITMAP info;
    wallpaper.bitmap.GetBitmap(&info);
    wallpaper.tiles.CreatePatternBrush(&wallpaper.bitmap);
    wallpaper.nWidth = info.bmWidth;
    wallpaper.nHeight = info.bmHeight;
    wallpaper.nSource = pszFile ? kWallpaperFile : kWallpaperBuiltIn;
    return TRUE;
}

BOOL LoadBuiltInWallpaper()
{
    return LoadWallpaper(nullptr, GetDisplayColorCount() <= 256 ? IDB_WALLPAPER256 : IDB_WALLPAPER1);
}

} // namespace

BOOL SetMDIWallpaper(int nSource, LPCSTR pszFileName)
{
    switch (nSource) {
    case kWallpaperBuiltIn: return LoadBuiltInWallpaper();
    // Goes through LoadWallpaper for its reset. The usual result is FALSE, although the wallpaper
    // was removed as asked.
    case kWallpaperNone: return LoadWallpaper("-none-", 0);
    // A null name must be replaced here, because LoadWallpaper takes null to mean a built-in
    // resource.
    case kWallpaperFile: return LoadWallpaper(pszFileName ? pszFileName : "", 0);
    // Returns before LoadWallpaper, so an unknown source leaves the present wallpaper alone.
    default: return FALSE;
    }
}

int GetMDIWallpaperSource()
{
    return Wallpaper().nSource;
}

void PaintMDIWallpaper(CDC* pDC, int cx, int cy)
{
    if (!pDC || cx <= 0 || cy <= 0)
        return;
    const CRect rcArea(0, 0, cx, cy);
    CMDIWallpaper& wallpaper = Wallpaper();
    if (!wallpaper.tiles.GetSafeHandle()) {
        CBrush workspace(GetSysColor(COLOR_APPWORKSPACE));
        pDC->FillRect(&rcArea, &workspace);
        return;
    }
    // The display is true colour: the halftone palette a 256-colour display would need
    // changes nothing here.
    const CPoint ptOldOrg = pDC->SetBrushOrg(0, 0);
    pDC->FillRect(&rcArea, &wallpaper.tiles);
    // The origin belongs to the caller's DC and is put back for its later brushes.
    pDC->SetBrushOrg(ptOldOrg);
}

CMDIClient::CMDIClient()
{
    CString strFile;
    CRegKey(nullptr, 0).GetString("Wallpaper", "", strFile);
    // A named file that fails to load does not fall back to the built-in bitmap.
    if (!strFile.IsEmpty())
        LoadWallpaper(strFile, 0);
    else
        LoadBuiltInWallpaper();
}

BOOL CMDIClient::OnEraseBkgnd(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    PaintMDIWallpaper(pDC, rcClient.Width(), rcClient.Height());
    return TRUE;
}

void CMDIClient::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Returning before the sizes are stored keeps the last normal size for the next comparison.
    if (nType == SIZE_MINIMIZED)
        return;
    if (cx < g_cxLastClient || cy < g_cyLastClient) {
        const int xMax = cx - GetSystemMetrics(SM_CXMINIMIZED);
        const int yMax = cy - GetSystemMetrics(SM_CYMINIMIZED);
        for (CWnd* pChild = GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
            WINDOWPLACEMENT placement;
            if (!pChild->GetWindowPlacement(&placement) || placement.showCmd != SW_SHOWMINIMIZED)
                continue;
            CRect rcChild;
            pChild->GetWindowRect(&rcChild);
            // MoveWindow places a child in its parent's client coordinates, while GetWindowRect
            // gives screen ones.
            ScreenToClient(&rcChild);
            // In a client 800 wide with minimised windows 160 wide, xMax is 640, so a child at 700
            // moves to 640. In a client 100 wide xMax is -60, and the outer max puts the child at
            // 0.
            const int x = std::max(0, std::min<int>(rcChild.left, xMax));
            const int y = std::max(0, std::min<int>(rcChild.top, yMax));
            if (x != rcChild.left || y != rcChild.top)
                pChild->MoveWindow(x, y, rcChild.Width(), rcChild.Height());
        }
    }
    g_cxLastClient = cx;
    g_cyLastClient = cy;
}
