/*
 * Drives pan and send sliders with sent mouse messages and checks the value, the commands that
 * reach the parent and the painted background. The fixture builds a popup parent that records
 * commands. Each test creates its slider through Place, which paints it and then empties the
 * record, so later checks see just what the test's own mouse steps caused. The cursor position and
 * its clip rectangle belong to the whole desktop, so TearDown frees the clip.
 */
#include <gtest/gtest.h>

#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/LoadImage.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/MFCPanFader.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/ControlTestParent.h"

namespace {

constexpr WORD kPanId = 201;
// Half of the 16-pixel height that Place gives the slider, in client coordinates.
constexpr int kY = 8;
// A slider 80 pixels wide: the pan track runs from 11 to 71, the send track from 6 to 73.

class MFCPanFader : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        // The strip that owns pan sliders holds the shared bitmaps for them.
        LoadSharedBitmaps();
        ASSERT_TRUE(m_parent.Create(nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
    }
    void TearDown() override
    {
        // The clip outlives the window that set it, so it is lifted here even when a test stopped
        // in the middle of a drag.
        ClipCursor(nullptr);
        m_parent.DestroyWindow();
        PumpUiEvents();
        // Comes after the windows are gone and their events are handled, because the sliders paint
        // with these bitmaps.
        ReleaseSharedBitmaps();
    }
    // Shows a slider of range 0 to 1 whose value is held between fLower and fUpper. It returns
    // void because ASSERT_TRUE can be used only in such functions.
    void Place(CMFC_PanFader& slider, float fValue, float fLower, float fUpper, LPCTSTR pszTitle = "")
    {
        ASSERT_TRUE(slider.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 26), &m_parent, kPanId));
        slider.Setup(0.0f, 1.0f, fValue, fLower, fUpper, 0, kNoColor, pszTitle);
        slider.Invalidate();
        slider.UpdateWindow();
        PumpUiEvents();
        // Creating and painting may already have notified the parent; those commands are dropped.
        m_parent.Clear();
    }

    // Declared before the parent, so it is built first and destroyed last.
    CWinApp m_app;
    CRecordingParent m_parent;
};

} // namespace

TEST_F(MFCPanFader, FineModeStepsByHowFarTheMouseIsPushedAndPutsTheCursorBack)
{
    CMFC_PanFader slider;
    Place(slider, 0.5f, 0.0f, 1.0f);
    // The middle of the track: 11 + 0.5 * 60 = 41.
    ASSERT_EQ(41, slider.GetThumbPos());
    SendMouse(slider, WM_LBUTTONDOWN, MK_LBUTTON, 41, kY);
    // Pressing the right button while the left is held starts fine mode.
    SendMouse(slider, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 41, kY);
    // Kept in screen coordinates, the kind that GetCursorPos reports.
    CPoint ptAnchor(41, kY);
    slider.ClientToScreen(&ptAnchor);

    struct CStep { int dx; float fExpected; };
    // The steps add up, but each dx counts from the anchor, because the cursor returns there after
    // every move. A push of 3 or 1 changes the value by 0.01, one of 7 or 6 by 0.10, and none by
    // nothing: 0.50, 0.51, 0.61, 0.60, 0.50, 0.50.
    const CStep kSteps[] = {{3, 0.51f}, {7, 0.61f}, {-1, 0.60f}, {-6, 0.50f}, {0, 0.50f}};
    for (const CStep& step : kSteps) {
        SCOPED_TRACE(step.dx);
        SendMouse(slider, WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, 41 + step.dx, kY);
        EXPECT_NEAR(step.fExpected, slider.GetValue(), 1e-5);
        CPoint ptCursor;
        GetCursorPos(&ptCursor);
        EXPECT_EQ(ptAnchor, ptCursor);
    }
    m_parent.Clear();
    m_parent.Act([&] { SendMouse(slider, WM_LBUTTONUP, 0, 41, kY); });
    EXPECT_EQ((std::vector<CRecordedCommand>{{kPanId, 0x202, false}, {kPanId, 0x8000, false}}), m_parent.m_commands);
    CRect rcClip;
    GetClipCursor(&rcClip);
    // A clip rectangle higher than one row shows that the release let the cursor go.
    EXPECT_GT(rcClip.Height(), 1);
}

TEST_F(MFCPanFader, ShiftClickGoesToTheMiddleOrToTheDefault)
{
    CMFC_PanFader plain;
    Place(plain, 0.1f, 0.0f, 0.4f);
    m_parent.Act([&] { SendMouse(plain, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 70, kY); });
    // The middle of the range is 0.5, which the upper limit holds down to 0.4.
    EXPECT_FLOAT_EQ(0.4f, plain.GetValue());
    std::vector<WORD> codes = m_parent.Codes();
    std::erase(codes, kCtrlNotifyFocus);
    EXPECT_EQ((std::vector<WORD>{0x201, 0x8000}), codes);
    SendMouse(plain, WM_LBUTTONUP, 0, 70, kY);
    // The second slider takes the same place and command id.
    plain.DestroyWindow();

    CMFC_PanFader2 withDefault;
    Place(withDefault, 0.9f, 0.0f, 1.0f);
    withDefault.SetDefault(0.25f);
    m_parent.Act([&] { SendMouse(withDefault, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 70, kY); });
    EXPECT_FLOAT_EQ(0.25f, withDefault.GetValue());
    // The value set by program is posted; the press itself reports only its start.
    EXPECT_EQ((std::vector<CRecordedCommand>{{kPanId, 0x201, false}, {kPanId, 0x8000, true}}), m_parent.m_commands);
    SendMouse(withDefault, WM_LBUTTONUP, 0, 70, kY);
}

TEST_F(MFCPanFader, TheSendFadersTitleChoosesItsBackground)
{
    struct CCase { LPCTSTR pszTitle; CMFC_HorzFader::EBackground kind; LPCTSTR pszBitmap; };
    // The last title holds both words in lower case: letter case does not matter, and chorus wins
    // over reverb.
    const CCase kCases[] = {
        {"Chorus", CMFC_HorzFader::kChorusBackground, "IDB_HORZ_FADER_CHORUS_24BIT"},
        {"Reverb", CMFC_HorzFader::kReverbBackground, "IDB_HORZ_FADER_REVERB_24BIT"},
        {"Send 1", CMFC_HorzFader::kPlainBackground, "IDB_HORZ_FADER_BACKGROUND_24BIT"},
        {"chorus reverb", CMFC_HorzFader::kChorusBackground, "IDB_HORZ_FADER_CHORUS_24BIT"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszTitle);
        CMFC_HorzFader send;
        // At 0.1 the thumb stands near the left end, about pixel 13, well clear of both sampled
        // columns.
        Place(send, 0.1f, 0.0f, 1.0f, c.pszTitle);
        EXPECT_EQ(c.kind, send.GetBackgroundKind());
        CBitmap expected;
        expected.Attach(LoadImage(nullptr, c.pszBitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        CDC dcExpected;
        dcExpected.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dcExpected.SelectObject(&expected);
        CClientDC dc(&send);
        // Below the slot, right of the thumb: the background shows.
        for (int x : {40, 76})
            EXPECT_EQ(dcExpected.GetPixel(x, 12), dc.GetPixel(x, 12));
        // Frees the expected bitmap from the DC, so that its handle can be deleted at the end of
        // the pass.
        dcExpected.SelectObject(pOld);
        send.DestroyWindow();
    }
}
