#pragma once
// Drawing a panel image on a device context: copied or stretched, stretched over a rectangle
// and clipped, with one colour transparent, or tiled. The image's drawable form is made from
// its DIB on first use and kept with the image. An empty image draws nothing.
// Thread: user-interface thread only.
#include <climits>

#include "platform/base/Types.h"

class CDC;
class CSharedBitmap;

// Means the image's own width or height.
constexpr int kOwnImageSize = INT_MIN;

// At (x, y) in the size given (kOwnImageSize: the image's own); a size of 0 or less draws
// nothing. The own size copies the pixels, another stretches them colour on colour.
void DrawPanelImage(CDC& dc, const CSharedBitmap& image, int x, int y, int nWidth, int nHeight);
// Stretched over rect including its right and bottom edges, showing only what lies in clip.
void DrawPanelImageStretched(CDC& dc, const CSharedBitmap& image, const RECT& rect,
                             const RECT& clip);
// Every pixel of the colour of the image's top-left pixel leaves the target as it was; the
// others are ANDed with the tint (white leaves them unchanged; with a black key colour the
// tint is not applied). The target is written once.
void DrawPanelImageTransparent(CDC& dc, const CSharedBitmap& image, int x, int y, int nWidth,
                               int nHeight, COLORREF tint);
// Copies of the image edge to edge on a grid through (xOrigin, yOrigin), clipped to rect;
// without an image the rectangle is filled with the colour.
void TilePanelImage(CDC& dc, const CSharedBitmap& image, const RECT& rect, int xOrigin,
                    int yOrigin, COLORREF color);
