#pragma once
// What a GDI handle names (private to platform/ui). A DC that selects an object shares its
// data, so deleting an object that is still selected leaves the DC drawing with it.
// Thread: user-interface thread for drawing; the table itself may be used from any thread.
#include <QFont>
#include <QImage>
#include <QRegion>

#include <memory>
#include <variant>

#include "platform/ui/GdiDefs.h"

class CGdiObject;
struct CDrawSurface;

struct CPenData
{
    int nStyle = PS_SOLID;
    int nWidth = 1;
    COLORREF cr = 0;
};

struct CBrushData
{
    UINT nStyle = BS_SOLID;
    COLORREF cr = 0;                // the lines' colour of a hatched brush
    int nHatch = HS_HORIZONTAL;     // BS_HATCHED
    QImage pattern;                 // BS_PATTERN: a copy of the bitmap, Format_RGB32
    bool bMonoPattern = false;      // black takes the DC's text colour, white its background
};

struct CRgnData
{
    QRegion region;                 // logical coordinates as given
};

struct CFontData
{
    LOGFONT lf;
    QFont font;             // the installed face the request maps to, antialiasing off
};

struct CBitmapData
{
    std::shared_ptr<CDrawSurface> pSurface;
};

struct CGdiData
{
    std::variant<CPenData, CBrushData, CFontData, CBitmapData, CRgnData> value;
    CGdiObject* pOwner = nullptr;   // the object holding the handle; null when none does
    bool bStock = false;            // stock objects are never deleted
};
using CGdiPtr = std::shared_ptr<CGdiData>;

// Null for a handle that names nothing.
CGdiPtr FindGdiObject(HGDIOBJ hObject);

// The font a LOGFONT asks for, on the installed DejaVu faces.
QFont MakeQFont(const LOGFONT& lf);
// The 1 x 1 bitmap a memory DC starts with.
HGDIOBJ DefaultBitmap();

QColor ToQColor(COLORREF cr);

class CRgn;
// The region pRgn holds, or null when it holds none.
QRegion* RegionOf(const CRgn* pRgn);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int RegionKind(const QRegion& region);
