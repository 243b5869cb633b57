#pragma once
// The main frame's MDI client, subclassed so that a wallpaper shows behind the MDI children,
// and the wallpaper itself: one bitmap for the whole process, tiled from the client's top-left
// corner, or the application workspace colour while there is none.
// Thread: user-interface thread. The wallpaper's bitmap lives until the next load or the end
// of the program; the main frame owns its CMDIClient object.
#include "platform/base/Types.h"
#include "platform/ui/CWnd.h"

class CDC;

// Where the wallpaper comes from: SetMDIWallpaper's choice, and the loaded bitmap's source.
constexpr int kWallpaperBuiltIn = 0;
constexpr int kWallpaperNone = 1;
constexpr int kWallpaperFile = 2;

// kWallpaperBuiltIn loads the built-in bitmap (its 256-colour form on a display of 256
// colours or fewer); kWallpaperNone tries a file named "-none-", which normally leaves no
// wallpaper; kWallpaperFile loads pszFileName. The previous bitmap goes first. TRUE when a
// bitmap was loaded; otherwise there is none and the workspace colour shows.
BOOL SetMDIWallpaper(int nSource, LPCSTR pszFileName);
// kWallpaperBuiltIn or kWallpaperFile for a loaded bitmap, kWallpaperNone without one.
int GetMDIWallpaperSource();
// Paints (0, 0) - (cx, cy) of pDC: the bitmap repeated from the top-left corner, or the
// workspace colour without a bitmap. Nothing when cx or cy is 0 or less.
void PaintMDIWallpaper(CDC* pDC, int cx, int cy);

class CMDIClient : public CWnd
{
public:
    // Loads the wallpaper the settings name: the file in the "Wallpaper" string of the
    // program's versioned registry key, or the built-in bitmap when that is empty. The frame
    // then subclasses its client with SubclassWindow(m_hWndMDIClient).
    CMDIClient();

protected:
    // Paints the wallpaper over the whole client area.
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // After the default handling, a client that became narrower or lower moves its minimised
    // children back inside (never past its left or top edge).
    void OnSize(UINT nType, int cx, int cy) override;
};
