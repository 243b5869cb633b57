/*
 * Checks what the faders, knob and tooltips share: the named bitmaps, the counted load of common
 * bitmaps and fonts, the cache of tinted thumbs, the global tooltip switch and the handling of
 * keys. The fixture registers the resources and opens a recording parent. The shared bitmaps live
 * outside the fixture, so a test that loads them must release them again, and the sharing test
 * asserts that it starts with none loaded. The key test runs the same key table over three
 * different controls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/LoadImage.h"
#include "uikit/ui/ControlBitmaps.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/MFCFader.h"
#include "uikit/ui/MFCKnob.h"
#include "uikit/ui/MFCPanFader.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/ControlTestParent.h"

namespace {

constexpr UINT IDS_TEST_TIP_WHOLE = 61501;
constexpr UINT IDS_TEST_TIP_PROMPT = 61502;

class ControlResources : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        ASSERT_TRUE(m_parent.Create(nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 400), nullptr, 0));
    }
    void TearDown() override
    {
        // The switch is global, so a test that turned it off would leave the tooltips of later
        // tests inactive.
        SetToolTipsActive(TRUE);
        m_parent.DestroyWindow();
        PumpUiEvents();
    }

    CWinApp m_app;
    CRecordingParent m_parent;
};

// Copies the pixels row by row from the top, so (x, y) is found at y * width + x. The copy stays
// usable after the bitmap itself has been freed.
std::vector<COLORREF> PixelsOf(CBitmap& bitmap)
{
    BITMAP info;
    bitmap.GetBitmap(&info);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    dc.SelectObject(pOld);
    return pixels;
}

} // namespace

TEST_F(ControlResources, EveryNamedBitmapResolvesAtTheSizeTheControlsAssume)
{
    // A width of 0 means that the bitmap only has to load; its size is not compared.
    struct CCase { LPCTSTR pszName; int cx; int cy; };
    const CCase kCases[] = {
        {"IDB_VERT_FADER_THUMB_GREY", 16, 30}, {"IDB_VERT_FADER_THUMB_GREY_24BIT", 16, 30},
        {"IDB_HORZ_FADER_THUMB_BASE", 10, 11}, {"IDB_HORZ_FADER_THUMB_ALPHA", 10, 11},
        {"IDB_KNOB_BASE", 30, 30},             {"IDB_KNOB_BASE_ALPHA", 30, 30},
        {"IDB_PAN", 0, 0},                     {"IDB_PAN_24BIT", 0, 0},
        {"IDB_PAN_THUMBS_PLAIN", 0, 0},        {"IDB_PAN_THUMB_ALPHA_MASK", 0, 0},
        {"IDB_HORZ_FADER_BACKGROUND", 0, 0},   {"IDB_HORZ_FADER_BACKGROUND_24BIT", 0, 0},
        {"IDB_HORZ_FADER_REVERB", 0, 0},       {"IDB_HORZ_FADER_REVERB_24BIT", 0, 0},
        {"IDB_HORZ_FADER_CHORUS", 0, 0},       {"IDB_HORZ_FADER_CHORUS_24BIT", 0, 0},
        {"IDB_HORZ_FADER_LIT_8BIT", 0, 0},     {"IDB_HORZ_FADER_LIT_24BIT", 0, 0},
        {"IDB_AUX_PRE_BTN", 0, 0},             {"IDB_AUX_PRE_BTN_24BIT", 0, 0},
        {"IDB_AUX_POST_BTN", 0, 0},            {"IDB_AUX_POST_BTN_24BIT", 0, 0},
        {"IDB_MENU_GLINT_SMALL", 14, 7},       {"IDB_MENU_GLINT_SMALL_24BIT", 14, 7},
        {"IDB_MENUBUTTON_BACKGROUND", 0, 0},   {"IDB_MENUBUTTON_BACKGROUND_24BIT", 0, 0},
        {"IDB_CONSOLE_BACKGROUND", 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CBitmap bitmap;
        // Attach takes over the loaded handle, so the bitmap is freed at the end of each turn. A
        // name that doesn't resolve stops the test here.
        ASSERT_TRUE(bitmap.Attach(LoadImage(nullptr, c.pszName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        BITMAP info;
        bitmap.GetBitmap(&info);
        if (c.cx) {
            EXPECT_EQ(c.cx, info.bmWidth);
            EXPECT_EQ(c.cy, info.bmHeight);
        }
    }
    CBitmap byDepth;
    EXPECT_TRUE(byDepth.Attach(LoadColourDepthBitmap("IDB_PAN", "IDB_PAN_24BIT")));
    // When neither name exists the result is null, not a substitute picture.
    EXPECT_EQ(nullptr, LoadColourDepthBitmap("IDB_NONE", "IDB_NONE_24BIT"));
}

TEST_F(ControlResources, TwoFadersShareOneLoadOfTheBitmapsFreedAfterTheSecondGoes)
{
    CSharedControlBitmaps& shared = GetSharedBitmaps();
    ASSERT_EQ(nullptr, shared.panBackground.GetSafeHandle());
    // Constructing a fader is enough to load the shared set; no window is created in this test.
    auto pFirst = std::make_unique<CMFC_Fader2>();
    const HGDIOBJ hLoaded = shared.panBackground.GetSafeHandle();
    ASSERT_NE(nullptr, hLoaded);
    EXPECT_NE(nullptr, shared.scaleFont.GetSafeHandle());
    // A different fader class gets the same handle, so it joined the existing load instead of
    // starting another.
    auto pSecond = std::make_unique<CMFC_HorzFader>();
    EXPECT_EQ(hLoaded, shared.panBackground.GetSafeHandle());
    // The first fader loaded the set, yet its end frees nothing while the second one lives. The
    // handles go only with the last user.
    pFirst.reset();
    EXPECT_EQ(hLoaded, shared.panBackground.GetSafeHandle());
    pSecond.reset();
    EXPECT_EQ(nullptr, shared.panBackground.GetSafeHandle());
    EXPECT_EQ(nullptr, shared.horzThumbMaskInverted.GetSafeHandle());
    EXPECT_EQ(nullptr, shared.scaleFont.GetSafeHandle());
}

TEST_F(ControlResources, TintedThumbsAreCachedByColourAndCutToTheirShape)
{
    // Without the shared bitmaps there is nothing to tint, so the result is null until
    // LoadSharedBitmaps has run, and again after the release at the end.
    EXPECT_EQ(nullptr, GetTintedThumb(nullptr, RGB(200, 0, 0), kHorzFaderThumb));
    LoadSharedBitmaps();
    CBitmap* pRed = GetTintedThumb(nullptr, RGB(200, 0, 0), kHorzFaderThumb);
    ASSERT_NE(nullptr, pRed);
    // Colour and shape together pick the cached thumb: the same pair returns the same bitmap,
    // another shape a different one, and the unknown shape 2 null.
    EXPECT_EQ(pRed, GetTintedThumb(nullptr, RGB(200, 0, 0), kHorzFaderThumb));
    EXPECT_NE(pRed, GetTintedThumb(nullptr, RGB(200, 0, 0), kPanThumb));
    EXPECT_EQ(nullptr, GetTintedThumb(nullptr, RGB(200, 0, 0), 2));

    CBitmap base;
    base.Attach(LoadImage(nullptr, "IDB_HORZ_FADER_THUMB_BASE", IMAGE_BITMAP, 0, 0, 0));
    const std::vector<COLORREF> basePixels = PixelsOf(base);
    // kNoColor means no tint, so the result must equal the base picture pixel for pixel.
    CBitmap* pUntinted = GetTintedThumb(nullptr, kNoColor, kHorzFaderThumb);
    ASSERT_NE(nullptr, pUntinted);
    EXPECT_EQ(basePixels, PixelsOf(*pUntinted));

    // Inside the shape the red shows through; the corners outside it are black.
    const std::vector<COLORREF> redPixels = PixelsOf(*pRed);
    // Row 5, column 7 in the row-by-row order of PixelsOf. The test compares red with green there
    // and not an exact shade, since the tint mixes with the shading of the base.
    const size_t nCentre = 5 * kHorzThumbWidth + 7;
    EXPECT_GT(GetRValue(redPixels[nCentre]), GetGValue(redPixels[nCentre]));
    EXPECT_EQ(RGB(0, 0, 0), redPixels[0]);
    EXPECT_EQ(RGB(0, 0, 0), redPixels[kHorzThumbWidth - 1]);
    ReleaseSharedBitmaps();
    EXPECT_EQ(nullptr, GetTintedThumb(nullptr, RGB(200, 0, 0), kHorzFaderThumb));
}

TEST_F(ControlResources, TheGlobalSwitchReachesTooltipsMadeLaterAndTipsTakeTheTextAfterTheNewline)
{
    static const CStringResource kStrings[] = {
        {IDS_TEST_TIP_WHOLE, "Solo"},
        {IDS_TEST_TIP_PROMPT, "Mutes every other track\nSolo"},
    };
    GetResources().RegisterStrings("uikit-test", kStrings);
    // One tooltip exists before the switch is turned off and one is made after. The first has to
    // be told of the change, while the second has to read the switch when it is created.
    COurToolTipCtrl early;
    ASSERT_TRUE(early.Create(&m_parent));
    EXPECT_TRUE(early.IsActive());
    SetToolTipsActive(FALSE);
    EXPECT_FALSE(GetToolTipsActive());
    EXPECT_FALSE(early.IsActive());
    COurToolTipCtrl later;
    ASSERT_TRUE(later.Create(&m_parent));
    EXPECT_FALSE(later.IsActive());
    SetToolTipsActive(TRUE);
    EXPECT_TRUE(later.IsActive());

    CWnd first;
    CWnd second;
    ASSERT_TRUE(first.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &m_parent, 1));
    ASSERT_TRUE(second.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(30, 0, 50, 20), &m_parent, 2));
    // Text without a newline is used whole. In the other string the part before the newline is
    // dropped, so both tools show the same tip.
    ASSERT_TRUE(later.AddToolFromString(&first, IDS_TEST_TIP_WHOLE));
    ASSERT_TRUE(later.AddToolFromString(&second, IDS_TEST_TIP_PROMPT));
    CString strTip;
    later.GetText(strTip, &first);
    EXPECT_EQ("Solo", strTip);
    later.GetText(strTip, &second);
    EXPECT_EQ("Solo", strTip);
    const CRect rcArea(0, 0, 10, 10);
    // An area has no window of its own, so its text is looked up by the parent window together
    // with the id 7.
    ASSERT_TRUE(later.AddToolRect(&m_parent, "Area", &rcArea, 7));
    later.GetText(strTip, &m_parent, 7);
    EXPECT_EQ("Area", strTip);
}

// The key convention, the same for the vertical fader, the pan slider and the knob.
TEST_F(ControlResources, KeysStepTheValueAndTheRestGoToTheOwner)
{
    // The owner is a different window from the parent, which shows the two routes apart: commands
    // go to the parent, unused keys to the owner.
    CRecordingParent owner;
    ASSERT_TRUE(owner.Create(nullptr, "owner", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    auto pFader = std::make_unique<CMFC_Fader2>();
    auto pPan = std::make_unique<CMFC_PanFader2>();
    auto pKnob = std::make_unique<CMFC_Knob2>();
    ASSERT_TRUE(pFader->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 24, 236), &m_parent, 11));
    ASSERT_TRUE(pPan->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(30, 0, 110, 16), &m_parent, 12));
    ASSERT_TRUE(pKnob->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(30, 30, 60, 60), &m_parent, 13));
    pFader->SetRange(0, 10, 5, 0, 10);
    pPan->Setup(0, 10, 5, 0, 10, 0, kNoColor, "");
    pKnob->Setup(0, 10, 5, 0, 0, 10, 10, 0, 0, 0, TRUE, 0, RGB(255, 255, 255));
    // The three controls have no common GetValue to call through CWnd, so each one brings a lambda
    // that reads its value.
    struct CControl { CWnd* pWnd; std::function<float()> value; };
    const CControl kControls[] = {
        {pFader.get(), [&] { return pFader->GetValue(); }},
        {pPan.get(), [&] { return pPan->GetValue(); }},
        {pKnob.get(), [&] { return pKnob->GetValue(); }},
    };
    struct CKey { UINT nChar; float fExpected; };
    // The value carries over from key to key: from 5 it goes 6, 7, 6, 5, 6, 5. It ends where it
    // began, which is why the unused key below is expected to leave 5.
    const CKey kKeys[] = {{VK_ADD, 6}, {VK_OEM_6, 7}, {VK_SUBTRACT, 6}, {VK_OEM_4, 5}, {VK_OEM_PLUS, 6}, {VK_OEM_MINUS, 5}};
    for (const CControl& control : kControls) {
        SCOPED_TRACE(control.pWnd->GetDlgCtrlID());
        control.pWnd->SetOwner(&owner);
        for (const CKey& key : kKeys) {
            m_parent.Clear();
            m_parent.Act([&] { control.pWnd->SendMessage(WM_KEYDOWN, key.nChar, 1); });
            EXPECT_FLOAT_EQ(key.fExpected, control.value());
            // A step reports 0x8000 twice and then 0x100. For a key that changes nothing, only the
            // 0x100 is left, and its release reports 0x101.
            EXPECT_EQ((std::vector<WORD>{0x8000, 0x8000, 0x100}), m_parent.Codes()) << key.nChar;
        }
        m_parent.Clear();
        owner.Clear();
        // Act pumps the whole queue, so keys re-posted to the owner have also arrived before its
        // lists are compared.
        m_parent.Act([&] {
            control.pWnd->SendMessage(WM_KEYDOWN, 'A', 1);
            control.pWnd->SendMessage(WM_KEYUP, 'A', 1);
        });
        EXPECT_FLOAT_EQ(5, control.value());
        EXPECT_EQ((std::vector<UINT>{'A'}), owner.m_keysDown);
        EXPECT_EQ((std::vector<UINT>{'A'}), owner.m_keysUp);
        EXPECT_EQ((std::vector<CRecordedCommand>{{static_cast<WORD>(control.pWnd->GetDlgCtrlID()), 0x100, true},
                                                 {static_cast<WORD>(control.pWnd->GetDlgCtrlID()), 0x101, true}}),
                  m_parent.m_commands);
        // Without an owner the parent is the owner.
        control.pWnd->SetOwner(nullptr);
        EXPECT_EQ(&m_parent, GetOwnerOrParent(control.pWnd));
    }
    // The controls go while their parent window still exists. None of them refers to the owner any
    // more, because the loop has reset it to null.
    pKnob.reset();
    pPan.reset();
    pFader.reset();
    owner.DestroyWindow();
}
