/*
 * Keeps one set of control bitmaps, a scale font and tinted fader thumbs for all users, in a
 * single state object. The use count decides when LoadSharedBitmaps really loads and when
 * ReleaseSharedBitmaps really deletes, so the calls must be paired. GetTintedThumb builds a thumb
 * when a colour is first asked for, by loading a base bitmap, tinting it and blacking out what
 * lies outside its shape, and answers later requests from a cache for each thumb kind.
 */
#include "uikit/ui/SharedBitmaps.h"

#include <map>
#include <memory>

#include "foundation/ResString.h"
#include "foundation/ui/MappedBitmap.h"
#include "platform/ui/CDC.h"
#include "platform/ui/LoadImage.h"
#include "uikit/ui/ControlBitmaps.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/resources.h"

namespace {

constexpr int kThumbTintOpacity = 160;

using CThumbCache = std::map<COLORREF, std::unique_ptr<CBitmap>>;

struct CSharedState
{
    CSharedControlBitmaps bitmaps;
    CThumbCache horzThumbs;
    CThumbCache panThumbs;
    CSharedGraphicsCount count;
};

CSharedState& State()
{
    static CSharedState s_state;
    return s_state;
}

void Load(CBitmap& bitmap, LPCTSTR pszName)
{
    bitmap.Attach(LoadImage(nullptr, pszName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void LoadByDepth(CBitmap& bitmap, LPCTSTR psz8Bit, LPCTSTR psz24Bit)
{
    bitmap.Attach(LoadColourDepthBitmap(psz8Bit, psz24Bit));
}

void InvertBitmap(CBitmap& bitmap)
{
    BITMAP info;
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&info))
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    // DSTINVERT flips each pixel in place, white to black and black to white, without needing a
    // source bitmap.
    dc.PatBlt(0, 0, info.bmWidth, info.bmHeight, DSTINVERT);
    dc.SelectObject(pOld);
}

// Every pixel outside the thumb's shape becomes black.
void CutToShape(CBitmap& thumb, CBitmap& maskInverted)
{
    BITMAP info;
    if (!thumb.GetSafeHandle() || !maskInverted.GetSafeHandle() || !thumb.GetBitmap(&info))
        return;
    CDC dcThumb;
    CDC dcMask;
    dcThumb.CreateCompatibleDC(nullptr);
    dcMask.CreateCompatibleDC(nullptr);
    CBitmap* pOldThumb = dcThumb.SelectObject(&thumb);
    CBitmap* pOldMask = dcMask.SelectObject(&maskInverted);
    // ANDing with white (0xFFFFFF) keeps a pixel and with black (0) clears it, so the inverted
    // mask must be white inside the shape.
    dcThumb.BitBlt(0, 0, info.bmWidth, info.bmHeight, &dcMask, 0, 0, SRCAND);
    dcMask.SelectObject(pOldMask);
    dcThumb.SelectObject(pOldThumb);
}

} // namespace

void LoadSharedBitmaps()
{
    CSharedState& state = State();
    if (!state.count.Acquire())
        return;
    state.horzThumbs.clear();
    state.panThumbs.clear();
    CSharedControlBitmaps& b = state.bitmaps;
    LoadByDepth(b.horzFaderBackground, "IDB_HORZ_FADER_BACKGROUND", "IDB_HORZ_FADER_BACKGROUND_24BIT");
    LoadByDepth(b.horzFaderLit, "IDB_HORZ_FADER_LIT_8BIT", "IDB_HORZ_FADER_LIT_24BIT");
    LoadByDepth(b.panBackground, "IDB_PAN", "IDB_PAN_24BIT");
    LoadByDepth(b.auxPreButton, "IDB_AUX_PRE_BTN", "IDB_AUX_PRE_BTN_24BIT");
    LoadByDepth(b.auxPostButton, "IDB_AUX_POST_BTN", "IDB_AUX_POST_BTN_24BIT");
    LoadByDepth(b.menuGlintSmall, "IDB_MENU_GLINT_SMALL", "IDB_MENU_GLINT_SMALL_24BIT");
    LoadByDepth(b.menuButtonBackground, "IDB_MENUBUTTON_BACKGROUND", "IDB_MENUBUTTON_BACKGROUND_24BIT");
    Load(b.consoleBackground, "IDB_CONSOLE_BACKGROUND");
    Load(b.horzThumbMask, "IDB_HORZ_FADER_THUMB_ALPHA");
    // The same resource is loaded a second time because InvertBitmap changes its bitmap in place
    // and the plain mask is kept as well.
    Load(b.horzThumbMaskInverted, "IDB_HORZ_FADER_THUMB_ALPHA");
    InvertBitmap(b.horzThumbMaskInverted);
    Load(b.panThumbMask, "IDB_PAN_THUMB_ALPHA_MASK");
    Load(b.panThumbMaskInverted, "IDB_PAN_THUMB_ALPHA_MASK");
    InvertBitmap(b.panThumbMaskInverted);
    if (!b.scaleFont.CreateFont(12, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                LoadResString(nullptr, IDS_FONT_SCALE_FACE)))
        b.scaleFont.DeleteObject();
}

void ReleaseSharedBitmaps()
{
    CSharedState& state = State();
    if (!state.count.Release())
        return;
    CSharedControlBitmaps& b = state.bitmaps;
    // Everything LoadSharedBitmaps loads is listed here; a bitmap added there must be added here,
    // or its handle stays after the last release.
    for (CGdiObject* pObject : std::initializer_list<CGdiObject*>{
             &b.horzFaderBackground, &b.horzFaderLit, &b.panBackground, &b.auxPreButton, &b.auxPostButton,
             &b.menuGlintSmall, &b.menuButtonBackground, &b.consoleBackground, &b.horzThumbMask,
             &b.horzThumbMaskInverted, &b.panThumbMask, &b.panThumbMaskInverted, &b.scaleFont})
        pObject->DeleteObject();
    state.horzThumbs.clear();
    state.panThumbs.clear();
}

CSharedControlBitmaps& GetSharedBitmaps()
{
    return State().bitmaps;
}

// The thumb returned belongs to the cache: callers must not delete it or keep it past the release
// that empties the caches. An unknown kind gives null.
CBitmap* GetTintedThumb(CDC* pDC, COLORREF crColor, int nKind)
{
    if (nKind != kPanThumb && nKind != kHorzFaderThumb)
        return nullptr;
    CSharedState& state = State();
    // Both masks missing is taken to mean the set is not loaded, and no thumb is then made or
    // cached.
    if (!state.bitmaps.horzThumbMask.GetSafeHandle() && !state.bitmaps.panThumbMask.GetSafeHandle())
        return nullptr;
    const bool bHorz = nKind == kHorzFaderThumb;
    CThumbCache& cache = bHorz ? state.horzThumbs : state.panThumbs;
    if (const auto it = cache.find(crColor); it != cache.end())
        return it->second.get();
    auto pThumb = std::make_unique<CBitmap>();
    Load(*pThumb, bHorz ? "IDB_HORZ_FADER_THUMB_BASE" : "IDB_PAN_THUMBS_PLAIN");
    // kNoColor gives the base bitmap untouched, cached under that key like a real colour.
    if (crColor != kNoColor) {
        TintBitmap(*pThumb, pDC, crColor, kThumbTintOpacity);
        CutToShape(*pThumb, bHorz ? state.bitmaps.horzThumbMaskInverted : state.bitmaps.panThumbMaskInverted);
    }
    // Taken before the move, which leaves pThumb null.
    CBitmap* pResult = pThumb.get();
    cache.emplace(crColor, std::move(pThumb));
    return pResult;
}
