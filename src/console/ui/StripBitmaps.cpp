/*
 * Keeps three process-wide sets of strip bitmaps, each with its own holder count, and draws their
 * button, fader and indicator pictures with GDI. RegisterStripBitmaps ties resource names to the
 * drawing functions, and the lamps' ids to small pixel tables; the acquiring functions later load
 * by those names and ids. In each set the first acquire attaches a bitmap to every slot and the
 * last release deletes them, while the set objects live on in function-local statics. The name,
 * slot and drawing tables are matched by index alone, so they have to change together.
 */
#include "console/ui/StripBitmaps.h"

#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/LoadImage.h"

namespace {

// Sizes in pixels. The interleave buttons share the height but are wider, as their labels have two
// letters.
constexpr int kButtonWidth = 20;
constexpr int kButtonHeight = 22;
constexpr int kInterleaveWidth = 29;

// Ordered like the table in Slots(): entry 5 is the dark arm button in both. Reordering one alone
// would load pictures into the wrong members. The last two entries are numeric ids that
// MAKEINTRESOURCE packs into a pointer, so they must not be read as strings.
const LPCTSTR kNames8Bit[kStripBitmapCount] = {
    "IDB_ISOLATED_SOLO_ON",
    "IDB_ISOLATED_SOLO_OFF",
    "IDB_ISOLATED_MUTE_ON",
    "IDB_ISOLATED_MUTE_OFF",
    "IDB_ISOLATED_ARM_ON",
    "IDB_ISOLATED_ARM_OFF",
    "IDB_ISOLATED_ARCHIVED",
    "IDB_ISOLATED_PHASE_OUT",
    "IDB_ISOLATED_PHASE_IN",
    "IDB_ISOLATED_INTERLEAVE_STEREO",
    "IDB_ISOLATED_INTERLEAVE_MONO",
    "IDB_ISOLATED_INTERLEAVE_AUTO_STEREO",
    "IDB_ISOLATED_INTERLEAVE_AUTO_MONO",
    MAKEINTRESOURCE(979),
    MAKEINTRESOURCE(990),
};

// Matches kNames8Bit position by position. At the end the lit lamp comes first and the dark one
// second, which is why 992 stands before 991.
const LPCTSTR kNames24Bit[kStripBitmapCount] = {
    "IDB_ISOLATED_SOLO_ON_24BIT",
    "IDB_ISOLATED_SOLO_OFF_24BIT",
    "IDB_ISOLATED_MUTE_ON_24BIT",
    "IDB_ISOLATED_MUTE_OFF_24BIT",
    "IDB_ISOLATED_ARM_ON_24BIT",
    "IDB_ISOLATED_ARM_OFF_24BIT",
    "IDB_ISOLATED_ARCHIVE_24BIT",
    "IDB_ISOLATED_PHASE_OUT_24BIT",
    "IDB_ISOLATED_PHASE_IN_24BIT",
    "IDB_ISOLATED_INTERLEAVE_STEREO_24BIT",
    "IDB_ISOLATED_INTERLEAVE_MONO_24BIT",
    "IDB_ISOLATED_INTERLEAVE_AUTO_STEREO_24BIT",
    "IDB_ISOLATED_INTERLEAVE_AUTO_MONO_24BIT",
    MAKEINTRESOURCE(992),
    MAKEINTRESOURCE(991),
};

// nHolders going from 0 to 1 loads the bitmaps and going from 1 to 0 deletes them; the calls in
// between only count.
struct CStripBitmapState
{
    CStripBitmaps bitmaps;
    int nHolders = 0;
};

// A function-local static is built on the first call, so its use does not depend on the
// initialisation order of other source files.
CStripBitmapState& State()
{
    static CStripBitmapState s_state;
    return s_state;
}

// Lets the load and release loops walk the struct's members by number. The table is built on every
// call because it points into the b passed in. nIndex must lie in 0 to kStripBitmapCount - 1.
CBitmap* Slots(CStripBitmaps& b, int nIndex)
{
    CBitmap* const kSlots[kStripBitmapCount] = {
        &b.soloOn,         &b.soloOff,          &b.muteOn,         &b.muteOff,
        &b.armOn,          &b.armOff,           &b.archived,       &b.phaseLit,
        &b.phaseDark,      &b.interleaveStereo, &b.interleaveMono, &b.interleaveAutoStereo,
        &b.interleaveAutoMono, &b.audioFirst,   &b.audioSecond,
    };
    return kSlots[nIndex];
}

// A raised button face of nWidth x 22 with a label, lit or dark.
HBITMAP LabelledButton(int nWidth, LPCTSTR pszLabel, COLORREF crFace, COLORREF crText)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, nWidth, kButtonHeight);
    // The previous bitmap is kept so that it can be selected back before the new one's handle
    // leaves this function.
    CBitmap* pOld = dc.SelectObject(&bitmap);
    CRect rc(0, 0, nWidth, kButtonHeight);
    dc.FillSolidRect(&rc, crFace);
    // A light top and left edge with a dark bottom and right edge makes the face look raised.
    dc.Draw3dRect(&rc, RGB(230, 232, 236), RGB(40, 42, 48));
    CFont font;
    // The negative height asks for characters 10 pixels high, not for a cell of that height.
    font.CreateFont(-10, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* pOldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(crText);
    // Length -1 makes DrawText measure the null-terminated label. DT_VCENTER takes effect only
    // together with DT_SINGLELINE.
    dc.DrawText(pszLabel, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // font is destroyed before dc on return, so it must be out of the DC by then.
    dc.SelectObject(pOldFont);
    dc.SelectObject(pOld);
    // Detach hands the handle to the caller; without it the CBitmap destructor would delete the
    // picture on return.
    return static_cast<HBITMAP>(bitmap.Detach());
}

// The unlit buttons share this face, so a lit button is recognised by its coloured face and its
// dark text.
constexpr COLORREF kDarkFace = RGB(96, 100, 108);
constexpr COLORREF kDarkText = RGB(200, 202, 208);
constexpr COLORREF kLitText = RGB(16, 16, 20);

HBITMAP SoloOn() { return LabelledButton(kButtonWidth, "S", RGB(120, 220, 90), kLitText); }
HBITMAP SoloOff() { return LabelledButton(kButtonWidth, "S", kDarkFace, kDarkText); }
HBITMAP MuteOn() { return LabelledButton(kButtonWidth, "M", RGB(250, 200, 60), kLitText); }
HBITMAP MuteOff() { return LabelledButton(kButtonWidth, "M", kDarkFace, kDarkText); }
HBITMAP ArmOn() { return LabelledButton(kButtonWidth, "R", RGB(235, 60, 50), kLitText); }
HBITMAP ArmOff() { return LabelledButton(kButtonWidth, "R", kDarkFace, RGB(220, 120, 110)); }
HBITMAP Archived() { return LabelledButton(kButtonWidth, "A", RGB(150, 150, 156), RGB(60, 60, 66)); }
HBITMAP PhaseLit() { return LabelledButton(kButtonWidth, "\xC3\x98", RGB(110, 180, 250), kLitText); }
HBITMAP PhaseDark() { return LabelledButton(kButtonWidth, "\xC3\x98", kDarkFace, kDarkText); }
// All four interleave faces are dark, and the text colour carries the difference: white for the
// plain settings, cyan for the automatic ones. A cyan ST is therefore automatic stereo.
HBITMAP InterleaveStereo() { return LabelledButton(kInterleaveWidth, "ST", kDarkFace, RGB(255, 255, 255)); }
HBITMAP InterleaveMono() { return LabelledButton(kInterleaveWidth, "MO", kDarkFace, RGB(255, 255, 255)); }
HBITMAP InterleaveAutoStereo() { return LabelledButton(kInterleaveWidth, "ST", kDarkFace, RGB(0, 255, 255)); }
HBITMAP InterleaveAutoMono() { return LabelledButton(kInterleaveWidth, "MO", kDarkFace, RGB(0, 255, 255)); }

// The order differs from the strips' own table: phase comes before mute, and the send-mute pair
// runs off, then on. Index 6 is therefore off and 7 on, here as in QarvexSlot and kQarvexPictures.
const LPCTSTR kQarvexNames8Bit[kQarvexBitmapCount] = {
    "IDB_QARVEX_SOLO_BTN_ON",      "IDB_QARVEX_SOLO_BTN_OFF",     "IDB_QARVEX_PHASE_BTN_ON",
    "IDB_QARVEX_PHASE_BTN_OFF",    "IDB_QARVEX_MUTE_BTN_ON",      "IDB_QARVEX_MUTE_BTN_OFF",
    "IDB_QARVEX_SENDMUTE_BTN_OFF", "IDB_QARVEX_SENDMUTE_BTN_ON",  "IDB_QARVEX_AUX_PRE_BTN",
    "IDB_QARVEX_AUX_POST_BTN",
};

const LPCTSTR kQarvexNames24Bit[kQarvexBitmapCount] = {
    "IDB_QARVEX_SOLO_BTN_ON_24BIT",      "IDB_QARVEX_SOLO_BTN_OFF_24BIT",    "IDB_QARVEX_PHASE_BTN_ON_24BIT",
    "IDB_QARVEX_PHASE_BTN_OFF_24BIT",    "IDB_QARVEX_MUTE_BTN_ON_24BIT",     "IDB_QARVEX_MUTE_BTN_OFF_24BIT",
    "IDB_QARVEX_SENDMUTE_BTN_OFF_24BIT", "IDB_QARVEX_SENDMUTE_BTN_ON_24BIT", "IDB_QARVEX_AUX_PRE_BTN_24BIT",
    "IDB_QARVEX_AUX_POST_BTN_24BIT",
};

// Counted apart from CStripBitmapState, so hardware-mixer strips come and go without loading or
// freeing the other strips' pictures.
struct CQarvexBitmapState
{
    CQarvexButtonBitmaps bitmaps;
    int nHolders = 0;
};

CQarvexBitmapState& QarvexState()
{
    static CQarvexBitmapState s_state;
    return s_state;
}

// The counterpart of Slots() for the hardware-mixer set; nIndex must lie in 0 to
// kQarvexBitmapCount - 1.
CBitmap* QarvexSlot(CQarvexButtonBitmaps& b, int nIndex)
{
    CBitmap* const kSlots[kQarvexBitmapCount] = {
        &b.soloOn, &b.soloOff, &b.phaseOn, &b.phaseOff, &b.muteOn, &b.muteOff,
        &b.sendMuteOff, &b.sendMuteOn, &b.auxPre, &b.auxPost,
    };
    return kSlots[nIndex];
}

constexpr int kPrePostWidth = 26;
constexpr COLORREF kSendMuteFace = RGB(210, 140, 40);

HBITMAP SendMuteOff() { return LabelledButton(kButtonWidth, "m", kDarkFace, kDarkText); }
HBITMAP SendMuteOn() { return LabelledButton(kButtonWidth, "m", kSendMuteFace, kLitText); }
// The two aux buttons also share one face and differ by label and text colour.
HBITMAP AuxPre() { return LabelledButton(kPrePostWidth, "PRE", kDarkFace, RGB(255, 255, 255)); }
HBITMAP AuxPost() { return LabelledButton(kPrePostWidth, "PST", kDarkFace, RGB(0, 255, 255)); }

// A dark slot with a lighter groove down the middle, for the fader's thumb to run in.
HBITMAP MakeFaderBacking()
{
    constexpr int kWidth = 33;
    constexpr int kHeight = 191;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, kWidth, kHeight);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(52, 54, 60));
    // With kWidth 33 the integer half is 16, so the groove covers x 14 to 17 and, being 191 - 12 =
    // 179 high, y 6 to 184.
    dc.FillSolidRect(kWidth / 2 - 2, 6, 4, kHeight - 12, RGB(16, 16, 18));
    // One pixel larger than the groove on each side: x 13 to 18 and y 5 to 185, as the right and
    // bottom edges are exclusive.
    const CRect rcGroove(kWidth / 2 - 3, 5, kWidth / 2 + 3, kHeight - 5);
    // The dark colour goes to the top and left here, the reverse of the buttons, which makes the
    // groove look sunken.
    dc.Draw3dRect(&rcGroove, RGB(24, 24, 28), RGB(120, 122, 130));
    dc.SelectObject(pOld);
    return static_cast<HBITMAP>(bitmap.Detach());
}

// A send's enable indicator: a lit or a dark bar.
HBITMAP SendEnableBar(COLORREF crFace)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 16, 5);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 16, 5, RGB(16, 16, 18));
    // A 14 x 3 bar at (1, 1) inside 16 x 5 leaves a dark border one pixel wide all round.
    dc.FillSolidRect(1, 1, 14, 3, crFace);
    dc.SelectObject(pOld);
    return static_cast<HBITMAP>(bitmap.Detach());
}
HBITMAP SendEnableOn() { return SendEnableBar(RGB(0, 220, 0)); }
HBITMAP SendEnableOff() { return SendEnableBar(RGB(60, 60, 60)); }

struct CTrackStripPictureState
{
    CTrackStripPictures pictures;
    int nHolders = 0;
};

CTrackStripPictureState& TrackPictureState()
{
    static CTrackStripPictureState s_state;
    return s_state;
}

} // namespace

const LPCTSTR* QarvexBitmapNames(BOOL bFewColors)
{
    return bFewColors ? kQarvexNames8Bit : kQarvexNames24Bit;
}

void LoadQarvexButtonBitmaps(BOOL bFewColors)
{
    CQarvexBitmapState& state = QarvexState();
    // The count rises before the test sees its old value: the first caller sees 0 and loads, the
    // second sees 1 and returns. A later caller's bFewColors thus has no effect until the set has
    // been freed.
    if (state.nHolders++ > 0)
        return;
    const LPCTSTR* pNames = QarvexBitmapNames(bFewColors);
    // Width and height 0 keep each picture's own size, and LR_CREATEDIBSECTION yields a DIB
    // section, not a bitmap converted to the display's format.
    for (int i = 0; i < kQarvexBitmapCount; ++i)
        QarvexSlot(state.bitmaps, i)->Attach(LoadImage(nullptr, pNames[i], IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void ReleaseQarvexButtonBitmaps()
{
    CQarvexBitmapState& state = QarvexState();
    // At count 0 the first test ends the expression before the decrement, so a surplus release
    // cannot make the count negative. With two holders, the first release leaves 1 and returns;
    // the second reaches 0 and goes on to delete.
    if (state.nHolders == 0 || --state.nHolders > 0)
        return;
    for (int i = 0; i < kQarvexBitmapCount; ++i)
        QarvexSlot(state.bitmaps, i)->DeleteObject();
}

int GetQarvexBitmapHolders()
{
    return QarvexState().nHolders;
}

CQarvexButtonBitmaps& GetQarvexButtonBitmaps()
{
    return QarvexState().bitmaps;
}

const LPCTSTR* StripBitmapNames(BOOL bFewColors)
{
    return bFewColors ? kNames8Bit : kNames24Bit;
}

void AcquireStripBitmaps(BOOL bFewColors)
{
    CStripBitmapState& state = State();
    // Counts as LoadQarvexButtonBitmaps does: the depth chosen by the first holder stays until the
    // last one leaves.
    if (state.nHolders++ > 0)
        return;
    const LPCTSTR* pNames = StripBitmapNames(bFewColors);
    for (int i = 0; i < kStripBitmapCount; ++i)
        Slots(state.bitmaps, i)->Attach(LoadImage(nullptr, pNames[i], IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

void ReleaseStripBitmaps()
{
    CStripBitmapState& state = State();
    if (state.nHolders == 0 || --state.nHolders > 0)
        return;
    // DeleteObject also empties each slot, so a later first acquire can attach new handles to the
    // same objects.
    for (int i = 0; i < kStripBitmapCount; ++i)
        Slots(state.bitmaps, i)->DeleteObject();
}

int GetStripBitmapHolders()
{
    return State().nHolders;
}

// The reference stays valid between loads because it names the static set; a handle taken from it
// does not outlive the last release.
CStripBitmaps& GetStripBitmaps()
{
    return State().bitmaps;
}

void AcquireTrackStripPictures(BOOL bFewColors)
{
    CTrackStripPictureState& state = TrackPictureState();
    if (state.nHolders++ > 0)
        return;
    const auto load = [](CBitmap& bitmap, LPCTSTR pszName) {
        bitmap.Attach(LoadImage(nullptr, pszName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    };
    // The fader backing has a single name for both depths, so bFewColors chooses only between the
    // indicators' names.
    load(state.pictures.faderBacking, "IDB_FADER_BACKING");
    load(state.pictures.sendEnableOn, bFewColors ? "IDB_HORZ_FADER_ENABLE_ON" : "IDB_HORZ_FADER_ENABLE_ON_24BIT");
    load(state.pictures.sendEnableOff, bFewColors ? "IDB_HORZ_FADER_ENABLE_OFF" : "IDB_HORZ_FADER_ENABLE_OFF_24BIT");
}

void ReleaseTrackStripPictures()
{
    CTrackStripPictureState& state = TrackPictureState();
    if (state.nHolders == 0 || --state.nHolders > 0)
        return;
    state.pictures.faderBacking.DeleteObject();
    state.pictures.sendEnableOn.DeleteObject();
    state.pictures.sendEnableOff.DeleteObject();
}

CTrackStripPictures& GetTrackStripPictures()
{
    return TrackPictureState().pictures;
}

void RegisterStripBitmaps()
{
    // One row serves both depths, since nSlot indexes kNames8Bit and kNames24Bit alike.
    struct CNamedPicture
    {
        int nSlot;
        PFNMAKEBITMAP pfnMake;
    };
    // Slots 13 and 14 are left out because their entries are numeric ids; kLamps below supplies
    // those pictures.
    static constexpr CNamedPicture kPictures[] = {
        {0, &SoloOn},           {1, &SoloOff},          {2, &MuteOn},
        {3, &MuteOff},          {4, &ArmOn},            {5, &ArmOff},
        {6, &Archived},         {7, &PhaseLit},         {8, &PhaseDark},
        {9, &InterleaveStereo}, {10, &InterleaveMono},  {11, &InterleaveAutoStereo},
        {12, &InterleaveAutoMono},
    };
    RegisterNamedBitmap("IDB_FADER_BACKING", &MakeFaderBacking);
    RegisterNamedBitmap("IDB_HORZ_FADER_ENABLE_ON", &SendEnableOn);
    RegisterNamedBitmap("IDB_HORZ_FADER_ENABLE_ON_24BIT", &SendEnableOn);
    RegisterNamedBitmap("IDB_HORZ_FADER_ENABLE_OFF", &SendEnableOff);
    RegisterNamedBitmap("IDB_HORZ_FADER_ENABLE_OFF_24BIT", &SendEnableOff);
    // True colour draws both depths alike.
    for (const CNamedPicture& picture : kPictures) {
        RegisterNamedBitmap(kNames8Bit[picture.nSlot], picture.pfnMake);
        RegisterNamedBitmap(kNames24Bit[picture.nSlot], picture.pfnMake);
    }
    // The hardware-mixer strips' buttons look like the strips' own.
    static constexpr PFNMAKEBITMAP kQarvexPictures[kQarvexBitmapCount] = {
        &SoloOn, &SoloOff, &PhaseLit, &PhaseDark, &MuteOn, &MuteOff, &SendMuteOff, &SendMuteOn, &AuxPre, &AuxPost,
    };
    // The names and drawing functions pair up by i: index 2 is the phase button's on name in both
    // tables and PhaseLit among the pictures.
    for (int i = 0; i < kQarvexBitmapCount; ++i) {
        RegisterNamedBitmap(kQarvexNames8Bit[i], kQarvexPictures[i]);
        RegisterNamedBitmap(kQarvexNames24Bit[i], kQarvexPictures[i]);
    }

    // The audio strips' two small lamps, lit (979, 992) and dark (990, 991), at both depths.
    static constexpr char kLitLamp[] =
        "00AAAA00"
        "0AAAAAA0"
        "AAFAAAAA"
        "AAAAAAAA"
        "AAAAAAAA"
        "AAAAAAAA"
        "0AAAAAA0"
        "00AAAA00";
    // Adjacent literals join into one string of 64 characters for the 8 x 8 picture, so a row that
    // lost a character would shift all the rows after it.
    static constexpr char kDarkLamp[] =
        "00222200"
        "02222220"
        "22722222"
        "22222222"
        "22222222"
        "22222222"
        "02222220"
        "00222200";
    // 979 and 990 end the 8-bit name table and 992 and 991 the 24-bit one, so these ids have to
    // change together with those tables.
    static const CBitmapResource kLamps[] = {
        {979, 8, 8, kSixteenColourTable, kLitLamp},
        {992, 8, 8, kSixteenColourTable, kLitLamp},
        {990, 8, 8, kSixteenColourTable, kDarkLamp},
        {991, 8, 8, kSixteenColourTable, kDarkLamp},
    };
    GetResources().RegisterBitmaps("console", kLamps);
}
