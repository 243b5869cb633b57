/*
 * Draws the default pictures of the panel controls with GDI calls and turns them into skins.
 * InstallPanelSkins registers a maker function under each name in kSkins. LoadPanelSkins later
 * asks LoadImage for the picture by that name, writes it out as a bitmap file in memory and lets
 * the skin read it, so registration has to come first. FreePanelSkins walks the same table to
 * empty the skins.
 */
#include "panels/ui/PanelSkins.h"

#include <cstdint>
#include <string>

#include "foundation/ui/DrawHelpers.h"
#include "panels/SharedBitmap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/LoadImage.h"

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);

// A picture drawn by pfnDraw on a bitmap of the size, handed to the caller.
template <class TDraw>
HBITMAP Picture(int nWidth, int nHeight, TDraw draw)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, nWidth, nHeight);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    draw(dc);
    // The bitmap must be out of the DC before its handle is given away. Detach then keeps the
    // CBitmap destructor from deleting it, and the handle is the caller's to free.
    dc.SelectObject(pOld);
    return static_cast<HBITMAP>(bitmap.Detach());
}

void Disc(CDC& dc, int x1, int y1, int x2, int y2, COLORREF fill, COLORREF outline)
{
    CBrush brush(fill);
    CPen pen(PS_SOLID, 1, outline);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    CPen* pOldPen = dc.SelectObject(&pen);
    dc.Ellipse(x1, y1, x2, y2);
    // Brush and pen are locals, so the old objects go back into the DC before the destructors
    // delete these two.
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
}

// A raised key cap with bevelled edges; the corners stay transparent.
void KeyCap(CDC& dc, int nWidth, int nHeight, COLORREF face, COLORREF light, COLORREF dark)
{
    const RECT whole = {0, 0, nWidth, nHeight};
    dc.FillSolidRect(&whole, kKey);
    // Inset by one pixel on each side, so a ring of the key colour stays around the cap: a 24 by
    // 24 picture holds a cap of 22 by 22.
    const RECT cap = {1, 1, nWidth - 1, nHeight - 1};
    dc.FillSolidRect(&cap, face);
    dc.Draw3dRect(&cap, light, dark);
    // A second one-pixel frame inside the first makes the bevel two pixels thick.
    const RECT inner = {2, 2, nWidth - 2, nHeight - 2};
    dc.Draw3dRect(&inner, light, dark);
}

HBITMAP ButtonOff()
{
    return Picture(24, 24, [](CDC& dc) {
        KeyCap(dc, 24, 24, RGB(150, 154, 162), RGB(222, 224, 230), RGB(70, 72, 80));
    });
}

HBITMAP ButtonOn()
{
    return Picture(24, 24, [](CDC& dc) {
        // Light and dark trade places compared with ButtonOff, so the key looks pushed in.
        KeyCap(dc, 24, 24, RGB(250, 170, 40), RGB(120, 70, 10), RGB(255, 230, 170));
        const RECT glow = {7, 7, 17, 17};
        dc.FillSolidRect(&glow, RGB(255, 214, 120));
    });
}

HBITMAP KnobFace()
{
    return Picture(40, 40, [](CDC& dc) {
        const RECT whole = {0, 0, 40, 40};
        dc.FillSolidRect(&whole, kKey);
        Disc(dc, 1, 1, 39, 39, RGB(48, 50, 56), RGB(20, 20, 24));
        Disc(dc, 5, 5, 35, 35, RGB(132, 138, 148), RGB(200, 204, 212));
        Disc(dc, 9, 9, 31, 31, RGB(116, 122, 132), RGB(116, 122, 132));
    });
}

HBITMAP KnobPointer()
{
    return Picture(7, 7, [](CDC& dc) {
        // The disc spans the whole square but misses its corners, so the top-left pixel keeps the
        // key colour.
        const RECT whole = {0, 0, 7, 7};
        dc.FillSolidRect(&whole, kKey);
        Disc(dc, 0, 0, 7, 7, RGB(255, 250, 230), RGB(30, 30, 30));
    });
}

HBITMAP SliderThumb()
{
    return Picture(28, 14, [](CDC& dc) {
        KeyCap(dc, 28, 14, RGB(200, 204, 210), RGB(245, 246, 248), RGB(80, 82, 90));
        const RECT line = {3, 6, 25, 8};
        dc.FillSolidRect(&line, RGB(30, 30, 34));
    });
}

HBITMAP Wallpaper()
{
    return Picture(32, 32, [](CDC& dc) {
        const RECT whole = {0, 0, 32, 32};
        dc.FillSolidRect(&whole, RGB(196, 198, 204));
        // A faint brushed grain: darker rows every fourth line and a few specks.
        for (int y = 0; y < 32; y += 4) {
            const RECT row = {0, y, 32, y + 1};
            dc.FillSolidRect(&row, RGB(188, 190, 197));
        }
        // Both 13 and 7 are odd, so over 32 steps the specks hit each column and each row once:
        // the first lies at (0, 2), the second at (13, 9).
        for (int i = 0; i < 32; ++i)
            dc.SetPixel((i * 13) % 32, (i * 7 + 2) % 32, RGB(206, 208, 214));
    });
}

struct CSkinRow
{
    const char* pszName;
    PFNMAKEBITMAP pfnMake;
    EPanelSkin skin;
};

const CSkinRow kSkins[] = {
    {"PNLBACKBUTT", &ButtonOff, EPanelSkin::kButtonBack},
    {"PNLFOREBUTT", &ButtonOn, EPanelSkin::kButtonFore},
    {"PNLBACKKNOB", &KnobFace, EPanelSkin::kKnobBack},
    {"PNLFOREKNOB", &KnobPointer, EPanelSkin::kKnobFore},
    {"PNLFORESLID", &SliderThumb, EPanelSkin::kSliderFore},
    {"PANELWALLPAPER", &Wallpaper, EPanelSkin::kWallpaper},
};

// Appends the low nSize bytes of n, lowest byte first, as bitmap files store their numbers.
void AppendSkinWord(std::string& bytes, std::uint32_t n, int nSize)
{
    for (int i = 0; i < nSize; ++i)
        bytes += static_cast<char>((n >> (8 * i)) & 0xFF);
}

// The bitmap as a 24-bit bitmap file, the stored form a panel image reads.
std::string BitmapFileOf(CBitmap& bitmap)
{
    BITMAP info{};
    if (!bitmap.GetBitmap(&info))
        return {};
    // Rows are padded to a multiple of four bytes. For 7 pixels: (168 + 31) / 32 * 4 = 24 bytes,
    // of which 21 hold pixels.
    const int nRow = (24 * info.bmWidth + 31) / 32 * 4;
    const auto nImage = static_cast<std::uint32_t>(nRow * info.bmHeight);
    std::string bytes = "BM";
    AppendSkinWord(bytes, 14 + 40 + nImage, 4);
    AppendSkinWord(bytes, 0, 4);
    // The pixels start at byte 54, after the 14-byte file header and the 40-byte info header.
    AppendSkinWord(bytes, 14 + 40, 4);
    for (std::uint32_t n : {40u, static_cast<std::uint32_t>(info.bmWidth),
                            static_cast<std::uint32_t>(info.bmHeight)})
        AppendSkinWord(bytes, n, 4);
    AppendSkinWord(bytes, 1, 2);
    AppendSkinWord(bytes, 24, 2);
    // No compression, the image size, then zeros for resolution and palette counts, which a 24-bit
    // picture can leave out.
    for (std::uint32_t n : {0u, nImage, 0u, 0u, 0u, 0u})
        AppendSkinWord(bytes, n, 4);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    // A positive height in the header means the bottom row comes first; each pixel is stored blue,
    // green, red.
    for (int y = info.bmHeight - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < info.bmWidth; ++x) {
            const COLORREF pixel = dc.GetPixel(x, y);
            row += static_cast<char>(GetBValue(pixel));
            row += static_cast<char>(GetGValue(pixel));
            row += static_cast<char>(GetRValue(pixel));
        }
        row.resize(static_cast<size_t>(nRow), '\0');
        bytes += row;
    }
    dc.SelectObject(pOld);
    return bytes;
}

}   // namespace

void InstallPanelSkins()
{
    for (const CSkinRow& row : kSkins)
        RegisterNamedBitmap(row.pszName, row.pfnMake);
}

void LoadPanelSkins()
{
    if (!DisplayHasManyColors())
        return;
    for (const CSkinRow& row : kSkins) {
        CSharedBitmap& skin = GetPanelSkin(row.skin);
        // A filled skin is kept, so calling this for each new view draws nothing twice.
        if (skin.HasImage())
            continue;
        CBitmap bitmap;
        // A picture that cannot be made fails to attach, and its skin stays as it was.
        if (bitmap.Attach(LoadImage(nullptr, row.pszName, IMAGE_BITMAP, 0, 0, 0)))
            skin.ReadStored(BitmapFileOf(bitmap));
    }
}

void FreePanelSkins()
{
    // The registered names stay, so LoadPanelSkins can fill the skins again.
    for (const CSkinRow& row : kSkins)
        GetPanelSkin(row.skin).Reset();
}
