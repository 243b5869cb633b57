/*
 * Answers colour, size and work-area queries in the manner of Win32. Colours and the fixed metrics
 * come from two constant tables, one indexed directly and one searched by key, while the screen
 * size, the work area and the screen-reader flag are asked of Qt at each call. Nothing is cached,
 * so a changed screen shows in the next answer.
 */
#include "platform/ui/SystemMetrics.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <utility>

namespace {

// Indexed by the COLOR_ constants, so the order of the rows is the lookup. The unused row 25 has
// to stay: without it COLOR_HOTLIGHT (26) would answer the active caption gradient instead of
// blue.
constexpr std::array<COLORREF, COLOR_GRADIENTINACTIVECAPTION + 1> kSysColors = {
    RGB(192, 192, 192),     // scroll bar
    RGB(0, 128, 128),       // desktop
    RGB(0, 0, 128),         // active caption
    RGB(128, 128, 128),     // inactive caption
    RGB(192, 192, 192),     // menu
    RGB(255, 255, 255),     // window
    RGB(0, 0, 0),           // window frame
    RGB(0, 0, 0),           // menu text
    RGB(0, 0, 0),           // window text
    RGB(255, 255, 255),     // caption text
    RGB(192, 192, 192),     // active border
    RGB(192, 192, 192),     // inactive border
    RGB(128, 128, 128),     // application workspace
    RGB(0, 0, 128),         // highlight
    RGB(255, 255, 255),     // highlight text
    RGB(192, 192, 192),     // button face
    RGB(128, 128, 128),     // button shadow
    RGB(128, 128, 128),     // grey text
    RGB(0, 0, 0),           // button text
    RGB(192, 192, 192),     // inactive caption text
    RGB(255, 255, 255),     // button highlight
    RGB(0, 0, 0),           // 3-D dark shadow
    RGB(223, 223, 223),     // 3-D light
    RGB(0, 0, 0),           // tooltip text
    RGB(255, 255, 225),     // tooltip background
    RGB(0, 0, 0),           // unused index
    RGB(0, 0, 255),         // hot-tracked item
    RGB(16, 132, 208),      // active caption gradient
    RGB(181, 181, 181),     // inactive caption gradient
};

// Pairs searched by key, since the SM_ numbers have gaps; their order does not matter.
constexpr std::pair<int, int> kMetrics[] = {
    {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16}, {SM_CYCAPTION, 18}, {SM_CXBORDER, 1},
    {SM_CYBORDER, 1}, {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3}, {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16}, {SM_CXICON, 32}, {SM_CYICON, 32}, {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32}, {SM_CYMENU, 19}, {SM_CYVSCROLL, 16}, {SM_CXHSCROLL, 16},
    {SM_CXFRAME, 4}, {SM_CYFRAME, 4}, {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4},
    {SM_CXEDGE, 2}, {SM_CYEDGE, 2}, {SM_CXSMICON, 16}, {SM_CYSMICON, 16},
    {SM_CXDRAG, 4}, {SM_CYDRAG, 4}, {SM_CXSIZE, 18}, {SM_CYSIZE, 18},
    {SM_CXMINIMIZED, 160}, {SM_CYMINIMIZED, 24},
};

} // namespace

COLORREF GetSysColor(int nIndex)
{
    return nIndex >= 0 && nIndex < static_cast<int>(kSysColors.size()) ? kSysColors[nIndex] : RGB(0, 0, 0);
}

int GetSystemMetrics(int nIndex)
{
    if (nIndex == SM_CXSCREEN || nIndex == SM_CYSCREEN) {
        const QScreen* pScreen = QGuiApplication::primaryScreen();
        // With no primary screen this is a default QSize, whose width and height are both -1.
        const QSize size = pScreen ? pScreen->size() : QSize();
        return nIndex == SM_CXSCREEN ? size.width() : size.height();
    }
    for (const auto& [nMetric, nValue] : kMetrics) {
        if (nMetric == nIndex)
            return nValue;
    }
    return 0;
}

BOOL SystemParametersInfo(UINT uiAction, UINT, LPVOID pvParam, UINT)
{
    // Answered before the screen is looked up, so it works without one; a null pvParam falls
    // through to the FALSE below.
    if (uiAction == SPI_GETSCREENREADER && pvParam) {
        *static_cast<BOOL*>(pvParam) = QAccessible::isActive() ? TRUE : FALSE;
        return TRUE;
    }
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    if (uiAction != SPI_GETWORKAREA || !pvParam || !pScreen)
        return FALSE;
    const QRect area = pScreen->availableGeometry();
    auto* pRect = static_cast<RECT*>(pvParam);
    pRect->left = area.left();
    pRect->top = area.top();
    // A RECT ends one past its last pixel, while QRect::right() is left + width - 1: an area from
    // 0 with width 1920 gives 1920 here, not 1919.
    pRect->right = area.left() + area.width();
    pRect->bottom = area.top() + area.height();
    return TRUE;
}
