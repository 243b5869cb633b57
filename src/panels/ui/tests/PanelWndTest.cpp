// The panel window in Use mode on a real (offscreen) window: real mouse and key input reaches
// the controls, which move values, and what is drawn is checked by its properties.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Controls.h"
#include "panels/Panel.h"
#include "panels/Widget.h"
#include "panels/WidgetRecording.h"
#include "panels/tests/PanelTestSupport.h"
#include "panels/ui/PanelSkins.h"
#include "panels/ui/PanelWnd.h"
#include "platform/base/CRect.h"
#include "platform/base/ScrollCodes.h"
#include "platform/base/VirtualKeys.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiTesting.h"

namespace {

// Drives a panel window with synthetic mouse, key and scroll input and checks widget values,
// window state and pixels read back from the client area. The fixture builds a fresh panel for
// each test, a cluster with seven controls, and joins it to a window until TearDown parts them.
// Input must be followed by pumped events or a forced paint before pixels are read, since drawing
// can lag behind a value. Expected positions come mostly from the controls' own geometry, so the
// tests compare what is drawn with what the control reports.
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A top-level window holding the panel window, the way a view does.
class CHolderWnd final : public CWnd
{
};

// Holds one panel, its window and the widgets the tests act on. The widget pointers are plain
// references into the panel: the fixture never deletes them, and they must not be used once the
// panel is reset.
class PanelWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        // The plain pictures: their pixels are specified exactly.
        FreePanelSkins();
        m_host.m_nShowWidgetBitmaps = 0;
        m_pPanel = std::make_unique<CPanel>(m_song.Get(), &m_host);
        CWCluster* pRoot = m_pPanel->GetRoot();
        m_pCluster = static_cast<CWCluster*>(Make(kControlCluster, pRoot, 4, 4, 300, 220));
        m_pCluster->GetControl()->SetCaption("Mix");
        m_pSlider = Make(kControlSlider, m_pCluster, 10, 20, 32, 144);
        m_pKnob = Make(kControlKnob, m_pCluster, 50, 20, 48, 48);
        m_pButton = Make(kControlButton, m_pCluster, 110, 20, 32, 48);
        m_pLed = Make(kControlLed, m_pCluster, 150, 20, 12, 48);
        m_pMeter = Make(kControlMeter, m_pCluster, 170, 20, 103, 24);
        m_pText = Make(kControlText, m_pCluster, 50, 80, 64, 16);
        m_pImage = Make(kControlImage, m_pCluster, 50, 110, 48, 48);
        m_pCluster->NormalizeParent(FALSE);
        ASSERT_TRUE(m_holder.Create(nullptr, "panel", WS_POPUP | WS_VISIBLE, CRect(40, 30, 400, 300),
                                    nullptr, 0));
        m_wnd = std::make_unique<CPanelWnd>(m_pPanel.get());
        const RECT rect = {0, 0, 340, 260};
        ASSERT_NE(nullptr, m_wnd->Create(&m_holder, 1, &rect));
        // The window has to exist before the panel is told of it; TearDown takes the two apart in
        // the opposite order.
        m_pPanel->SetWindow(m_wnd.get());
        m_pPanel->GetRoot()->Invalidate();
        Show();
    }
    void TearDown() override
    {
        // One test forbids moving the pointer, and the setting is not part of the fixture, so it
        // is put back for the tests that follow.
        SetCursorWarpingAllowed(TRUE);
        // The order matters: the panel drops its window pointer, the window that was given the
        // panel goes next, and the panel is freed last. ProcessUpdates takes the panel as an
        // argument and so has to run before the reset.
        m_pPanel->SetWindow(nullptr);
        m_wnd.reset();
        m_holder.DestroyWindow();
        CDependent::ProcessUpdates(m_pPanel.get(), nullptr);
        m_pPanel.reset();
        PumpUiEvents();
    }

    // Creates a widget through the factory and gives it track text and a place. The track text
    // matters: a control whose track is not in the song is disabled, as the test with track 9
    // shows, and would refuse the mouse.
    CWidget* Make(int nKind, CWCluster* pParent, int x, int y, int w, int h)
    {
        CWidget* pWidget = CreateWidget(nKind, m_pPanel.get(), pParent);
        pWidget->SetTrackText("1");
        pWidget->SetRect(x, y, w, h);
        return pWidget;
    }
    CWidgetCtl& Ctl(CWidget* pWidget) { return *pWidget->GetControl(); }
    // The cast holds because SetUp makes this widget with the slider kind.
    CWSlider& Slider() { return static_cast<CWSlider&>(Ctl(m_pSlider)); }
    // Repaints the whole window at once, for changes to the panel after which a test wants a
    // complete picture.
    void Show()
    {
        m_wnd->Invalidate();
        m_wnd->UpdateWindow();
        PumpUiEvents();
    }
    QWidget* Widget() { return m_wnd->GetSafeWidget(); }
    static QPoint At(int x, int y) { return QPoint(x, y); }   // client = panel: no scroll here
    // Moves to the point before pressing, so the control sees a hover first, as it would with a
    // real mouse. The button stays down until Release, which lets a test put moves in between.
    void Press(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseMove(Widget(), At(x, y));
        QTest::mousePress(Widget(), Qt::LeftButton, modifiers, At(x, y));
    }
    void Release(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseRelease(Widget(), Qt::LeftButton, modifiers, At(x, y));
        // Pumping here lets the redraws caused by the release finish before a test reads pixels.
        PumpUiEvents();
    }
    void Click(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(x, y, modifiers);
        Release(x, y, modifiers);
    }
    // Reads from the window itself in client coordinates, which equal panel coordinates only while
    // nothing is scrolled.
    COLORREF Pixel(int x, int y)
    {
        CClientDC dc(m_wnd.get());
        return dc.GetPixel(x, y);
    }
    // Returns the colours row by row, with the right and bottom edges left out, so two pictures of
    // the same rectangle can be compared as a whole or by index.
    std::vector<COLORREF> Pixels(const RECT& rect)
    {
        CClientDC dc(m_wnd.get());
        std::vector<COLORREF> pixels;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                pixels.push_back(dc.GetPixel(x, y));
        return pixels;
    }
    POINT Centre(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

    // The metrics, song and host are declared before the panel, so they are made first and outlive
    // it; the panel is built with pointers to the song and the host.
    CFixedPanelMetrics m_metrics;
    CPanelSong m_song{{0, 1}};
    CRecordingHost m_host;
    std::unique_ptr<CPanel> m_pPanel;
    CHolderWnd m_holder;
    std::unique_ptr<CPanelWnd> m_wnd;
    CWCluster* m_pCluster = nullptr;
    CWidget* m_pSlider = nullptr;
    CWidget* m_pKnob = nullptr;
    CWidget* m_pButton = nullptr;
    CWidget* m_pLed = nullptr;
    CWidget* m_pMeter = nullptr;
    CWidget* m_pText = nullptr;
    CWidget* m_pImage = nullptr;
};

TEST_F(PanelWndTest, ADragSetsTheValueOfThePointersPlaceAndRedrawsOnlyTheThumbAreas)
{
    CWSlider& slider = Slider();
    const RECT track = slider.GetTrack();
    const RECT panelArea = {0, 0, 300, 240};
    const int x = Centre(track).x;
    // Hover first: the preview is printed, then the press and the drag.
    QTest::mouseMove(Widget(), At(x, track.bottom - 10));
    PumpUiEvents();
    // Taken after the hover, so that the printed preview is already in the picture and does not
    // count as a change made by the drag.
    const std::vector<COLORREF> before = Pixels(panelArea);
    const int nOld = m_pSlider->GetValue();
    // The pointer is already in place, so the press is sent alone, without the move that Press
    // adds.
    QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, At(x, track.bottom - 10));
    EXPECT_EQ(slider.PosToValue(track.bottom - 10), m_pSlider->GetValue());
    QTest::mouseMove(Widget(), At(x, track.top + 20));
    Release(x, track.top + 20);
    const int nNew = slider.PosToValue(track.top + 20);
    EXPECT_EQ(nNew, m_pSlider->GetValue());

    const std::vector<COLORREF> after = Pixels(panelArea);
    RECT changedArea;
    const RECT oldThumb = slider.ThumbRect(nOld);
    const RECT newThumb = slider.ThumbRect(nNew);
    // The union also covers the track between the two thumbs, so changes there are counted with
    // the thumbs.
    UnionRect(&changedArea, &oldThumb, &newThumb);
    RECT band = slider.GetValueBand();
    InflateRect(&band, 12, 0);   // a value may overhang its control
    int nChangedElsewhere = 0;
    int nChangedInThumbs = 0;
    for (int y = panelArea.top; y < panelArea.bottom; ++y)
        for (int px = panelArea.left; px < panelArea.right; ++px) {
            // The index follows the row order of Pixels, and 300 is the width of the compared
            // area: row 2, column 5 is entry 605.
            const size_t i = static_cast<size_t>((y - panelArea.top) * 300 + px);
            if (before[i] == after[i])
                continue;
            if (PtInRect(&changedArea, POINT{px, y}))
                ++nChangedInThumbs;
            else if (!PtInRect(&band, POINT{px, y}))
                ++nChangedElsewhere;
        }
    EXPECT_EQ(0, nChangedElsewhere);
    EXPECT_GT(nChangedInThumbs, 0);
    // The new thumb's black frame spans its 13 pixels along the track.
    EXPECT_EQ(kBlack, Pixel(x, newThumb.top));
    // The bottom edge is exclusive, so the last of the 13 rows is bottom - 1. The row at top + 3
    // lies inside the frame and must not be black.
    EXPECT_EQ(kBlack, Pixel(x, newThumb.bottom - 1));
    EXPECT_NE(kBlack, Pixel(x, newThumb.top + 3));
}

TEST_F(PanelWndTest, HoveringPrintsTheValueAClickWouldGiveAndLeavingPrintsTheValueAgain)
{
    CWSlider& slider = Slider();
    const RECT band = slider.GetValueBand();
    const int x = Centre(slider.GetTrack()).x;
    const std::vector<COLORREF> showingValue = Pixels(band);
    QTest::mouseMove(Widget(), At(x, slider.GetTrack().top + 5));
    PumpUiEvents();
    const std::vector<COLORREF> showingPreview = Pixels(band);
    EXPECT_NE(showingValue, showingPreview);
    // Hovering must change only the printed text; the value itself is still the initial 0.
    EXPECT_EQ(0, m_pSlider->GetValue());
    // The hovered widget holds the capture, and leaving it must give the capture up again, as the
    // check after the next move shows.
    EXPECT_EQ(m_pSlider, m_wnd->GetCapturedWidget());

    QTest::mouseMove(Widget(), At(300, 230));   // off the control
    PumpUiEvents();
    EXPECT_EQ(showingValue, Pixels(band));
    EXPECT_EQ(nullptr, m_wnd->GetCapturedWidget());

    // A click there sets the value the preview showed.
    Click(x, slider.GetTrack().top + 5);
    // The pointer leaves the slider so that the band prints the real value and not a preview; it
    // must look the same as the earlier preview.
    QTest::mouseMove(Widget(), At(300, 230));
    PumpUiEvents();
    EXPECT_EQ(showingPreview, Pixels(band));
}

TEST_F(PanelWndTest, ASlowDragChangesOneUnitPerPixelWhileThePointerStays)
{
    // A thousand units on a control 144 pixels high put about seven values on each pixel, so
    // position alone could not reach every value.
    Ctl(m_pSlider).SetRange(0, 1000, 500, FALSE);
    CWSlider& slider = Slider();
    const RECT track = slider.GetTrack();
    const POINT start = {Centre(track).x, slider.ValueToPos(500)};
    Press(start.x, start.y);
    // The press sets the value of the pixel, which need not be exactly 500, so the steps are
    // counted from the value it really gave.
    const int nPressed = m_pSlider->GetValue();
    POINT screenStart = start;
    m_wnd->PanelPointToScreen(screenStart);
    // Puts the real pointer on the start point, so that the loop can check that it is brought back
    // there after each step.
    SetCursorPos(screenStart.x, screenStart.y);
    // One pixel up each time while the thumb stays on its pixel: the pointer goes back.
    int nSteps = 0;
    // Runs as long as the next value still falls on the starting pixel. Each move is again one
    // pixel above the start, not above the last move, because the pointer has been put back.
    while (slider.ValueToPos(nPressed + nSteps + 1) == start.y) {
        ++nSteps;
        QTest::mouseMove(Widget(), At(start.x, start.y - 1));
        EXPECT_EQ(nPressed + nSteps, m_pSlider->GetValue());
        POINT pointer;
        GetCursorPos(&pointer);
        EXPECT_EQ(screenStart.y, pointer.y);
    }
    // Without this the test would pass even if the loop had never run.
    EXPECT_GE(nSteps, 3);
    // One pixel down takes back exactly one unit.
    QTest::mouseMove(Widget(), At(start.x, start.y + 1));
    EXPECT_EQ(nPressed + nSteps - 1, m_pSlider->GetValue());
    Release(start.x, start.y + 1);
}

TEST_F(PanelWndTest, FineDragWorksOnRelativeMotionWherePointerCannotMove)
{
    // With warping off the pointer cannot be put back, so the control has to work from the
    // distance moved. One pixel must still give one unit, where the position alone would jump by
    // about seven.
    SetCursorWarpingAllowed(FALSE);
    Ctl(m_pSlider).SetRange(0, 1000, 500, FALSE);
    CWSlider& slider = Slider();
    const POINT start = {Centre(slider.GetTrack()).x, slider.ValueToPos(500)};
    Press(start.x, start.y);
    const int nPressed = m_pSlider->GetValue();
    QTest::mouseMove(Widget(), At(start.x, start.y - 1));
    EXPECT_EQ(nPressed + 1, m_pSlider->GetValue());
    Release(start.x, start.y - 1);
}

TEST_F(PanelWndTest, AButtonClickTogglesItsGroupAndShiftTogglesItAlone)
{
    m_pButton->JoinGroup(m_pKnob, TRUE);
    const POINT centre = Centre(Ctl(m_pButton).GetBody());
    Click(centre.x, centre.y);
    EXPECT_EQ(127, m_pButton->GetValue());
    EXPECT_EQ(127, m_pKnob->GetValue());
    Click(centre.x, centre.y);
    EXPECT_EQ(0, m_pButton->GetValue());
    EXPECT_EQ(0, m_pKnob->GetValue());

    // Both members are at 0 again at this point, so a knob that stays at 0 proves that Shift kept
    // the click to the button.
    Click(centre.x, centre.y, Qt::ShiftModifier);
    EXPECT_EQ(127, m_pButton->GetValue());
    EXPECT_EQ(0, m_pKnob->GetValue());
    // On, the plain button is filled with its foreground colour.
    EXPECT_EQ(Ctl(m_pButton).GetForegroundColor(), Pixel(centre.x, centre.y));
}

TEST_F(PanelWndTest, SpringBackReturnsToTheInitialValueAndPutsThePointerOnTheTrack)
{
    Ctl(m_pSlider).SetRange(0, 127, 64, TRUE);
    CWSlider& slider = Slider();
    const RECT track = slider.GetTrack();
    // The press is on the left edge of the track on purpose: the pointer is expected at the right
    // edge afterwards, so its jump can be told from standing still.
    Press(track.left, track.top + 3);
    QTest::mouseMove(Widget(), At(track.left, track.top));
    EXPECT_EQ(127, m_pSlider->GetValue());
    Release(track.left, track.top);
    EXPECT_EQ(64, m_pSlider->GetValue());
    // The right edge is exclusive, so right - 1 is the track's last column. Only the horizontal
    // place is compared.
    POINT expected = {track.right - 1, track.top};
    m_wnd->PanelPointToScreen(expected);
    POINT pointer;
    GetCursorPos(&pointer);
    EXPECT_EQ(expected.x, pointer.x);
}

TEST_F(PanelWndTest, DraggingAGroupMemberMovesTheOthers)
{
    m_pSlider->JoinGroup(m_pMeter, TRUE);
    CWSlider& slider = Slider();
    const RECT track = slider.GetTrack();
    // The drag runs from one end of the track to the other, so both members must end at the top of
    // their range, 127.
    Press(Centre(track).x, track.bottom);
    QTest::mouseMove(Widget(), At(Centre(track).x, track.top));
    Release(Centre(track).x, track.top);
    EXPECT_EQ(127, m_pSlider->GetValue());
    EXPECT_EQ(127, m_pMeter->GetValue());
    // The meter's lit columns reach the last pixel before its frame; nothing is left dark.
    const RECT& body = Ctl(m_pMeter).GetBody();
    const int y = Centre(body).y;
    // The first and last columns of the body are the frame and are left out.
    for (int x = body.left + 1; x < body.right - 1; ++x)
        EXPECT_EQ(RGB(0, 255, 0), Pixel(x, y)) << x;
}

TEST_F(PanelWndTest, AMeterLightsItsColumnsInProportion)
{
    m_pMeter->SetValue(64, TRUE, nullptr, FALSE);
    PumpUiEvents();
    const RECT& body = Ctl(m_pMeter).GetBody();
    const int y = Centre(body).y;
    EXPECT_EQ(kBlack, Pixel(body.left, y));   // the frame
    // At 64 of 127 the lit columns are left + 1 to left + 49, and left + 50 is the first dark one.
    // Checking both sides fixes the border to the exact pixel.
    for (int x = body.left + 1; x < body.left + 50; ++x)
        EXPECT_EQ(RGB(0, 255, 0), Pixel(x, y)) << x;
    for (int x = body.left + 50; x < body.right - 1; ++x)
        EXPECT_EQ(kBlack, Pixel(x, y)) << x;
}

TEST_F(PanelWndTest, TheKnobPointerLiesOnTheRayOfItsValue)
{
    CWKnob& knob = static_cast<CWKnob&>(Ctl(m_pKnob));
    const POINT centre = knob.GetCentre();
    // Straight up: 63 of 0..127.
    const POINT up = {centre.x, centre.y - 14};
    // Straight up is the middle of the range: 127 / 2 is 63 in whole numbers.
    Click(up.x, up.y);
    EXPECT_EQ(63, m_pKnob->GetValue());
    const COLORREF pointer = knob.GetForegroundColor();
    const POINT tip = knob.ValueToPoint(63, centre.x, centre.y);
    // Leaves out the tip itself and the rows next to the centre, and checks only the line between
    // them.
    for (int y = tip.y + 1; y < centre.y - 1; ++y)
        EXPECT_EQ(pointer, Pixel(tip.x, y)) << y;
    // Nothing of the pointer is left on the ray it had before.
    EXPECT_NE(pointer, Pixel(centre.x - 10, centre.y + 10));
}

TEST_F(PanelWndTest, ADisabledControlIsStippledAndAPressOnItBeeps)
{
    m_pLed->SetTrackText("9");   // the song has no track 9
    m_pPanel->GetRoot()->Invalidate();
    Show();
    ASSERT_FALSE(Ctl(m_pLed).IsEnabled());
    const RECT& rect = Ctl(m_pLed).GetPosition();
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            // The two row patterns alternate. 0x44 has its bits at columns 1 and 5 of each eight,
            // 0x11 at columns 3 and 7, so at y = 20 the pixels with x % 8 equal to 1 or 5 must be
            // black. The pattern counts from the window's corner, not the control's, and pixels
            // between the dots are not checked.
            const int nRow = y % 2 == 0 ? 0x44 : 0x11;
            if (nRow & (0x80 >> (x % 8))) {
                EXPECT_EQ(kBlack, Pixel(x, y)) << x << "," << y;
            }
        }
    }
    // The counter keeps running through the tests, so only the difference is compared.
    const int nBeeps = GetMessageBeepCount();
    const POINT centre = Centre(Ctl(m_pLed).GetBody());
    Click(centre.x, centre.y);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
}

TEST_F(PanelWndTest, TheChildAtIndexZeroIsInFront)
{
    // A second meter over the first one's left half, behind it: the front one shows.
    CWidget* pBehind = Make(kControlMeter, m_pCluster, 170, 20, 50, 24);
    // Both colours are the same blue, so this meter shows blue whatever its value is.
    Ctl(pBehind).SetColors(RGB(0, 0, 255), RGB(0, 0, 255));
    m_pCluster->SendToBack(pBehind);
    m_pCluster->BringToFront(m_pMeter);
    // At full value the front meter is lit over its whole width, so the tested point must be green
    // while it is in front.
    m_pMeter->SetValue(127, TRUE, nullptr, FALSE);
    Show();
    // Column 190 lies in both meters, whose widths are 50 and 103 from the same left edge.
    const POINT inside = {190, Centre(Ctl(m_pMeter).GetBody()).y};
    EXPECT_EQ(RGB(0, 255, 0), Pixel(inside.x, inside.y));
    m_pCluster->BringToFront(pBehind);
    Show();
    EXPECT_EQ(RGB(0, 0, 255), Pixel(inside.x, inside.y));
}

TEST_F(PanelWndTest, ValueKeysStepTheKeyboardWidgetAndStopAtTheGroupEnd)
{
    // A click on the knob's caption band picks it without moving it.
    Ctl(m_pKnob).SetCaption("Pan");
    m_pKnob->SetRect(50, 20, 48, 48);
    const RECT& band = Ctl(m_pKnob).GetCaptionBand();
    Click(Centre(band).x, Centre(band).y);
    ASSERT_EQ(m_pKnob, m_wnd->GetKeyboardWidget());
    // From 120 there are only seven units left, so the first ']' lands on 127 and the second finds
    // no room and changes nothing.
    m_pKnob->SetValue(120, TRUE, nullptr, FALSE);
    m_wnd->SendMessage(WM_CHAR, ']', 0);
    EXPECT_EQ(127, m_pKnob->GetValue());
    m_wnd->SendMessage(WM_CHAR, ']', 0);
    EXPECT_EQ(127, m_pKnob->GetValue());
    // The '-' key goes down by one, to 126, and '{' by ten, to 116.
    m_wnd->SendMessage(WM_CHAR, '-', 0);
    EXPECT_EQ(126, m_pKnob->GetValue());
    m_wnd->SendMessage(WM_CHAR, '{', 0);
    EXPECT_EQ(116, m_pKnob->GetValue());
}

TEST_F(PanelWndTest, ALineDownAtTheBottomChangesAndInvalidatesNothing)
{
    // The window is made smaller than the panel, or there would be nothing to scroll.
    m_wnd->MoveWindow(0, 0, 120, 100);
    PumpUiEvents();
    m_wnd->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    const int nBottom = m_wnd->GetScrollY();
    ASSERT_GT(nBottom, 0);
    // Paints whatever the scroll to the bottom left pending, so that an update area found later
    // could only come from the line down.
    m_wnd->UpdateWindow();
    m_wnd->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(nBottom, m_wnd->GetScrollY());
    RECT update;
    EXPECT_FALSE(m_wnd->GetUpdateRect(&update));
    m_wnd->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    // One line is 28 pixels, twice 14.
    EXPECT_EQ(nBottom - 2 * 14, m_wnd->GetScrollY());
}

TEST_F(PanelWndTest, ScrolledPanelsTakePanelCoordinates)
{
    m_wnd->MoveWindow(0, 0, 120, 100);
    PumpUiEvents();
    m_wnd->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    const int nScroll = m_wnd->GetScrollY();
    ASSERT_GT(nScroll, 0);
    // The slider's thumb at its bottom end, seen through the scrolled window.
    CWSlider& slider = Slider();
    const RECT track = slider.GetTrack();
    // The window takes client coordinates, so the scroll offset is subtracted from the panel's y:
    // with an offset of 30, panel row 50 is client row 20. The expected value uses the panel's
    // row, without the offset.
    Click(Centre(track).x, track.top + 10 - nScroll);
    EXPECT_EQ(slider.PosToValue(track.top + 10), m_pSlider->GetValue());
}

TEST_F(PanelWndTest, ScrollKeysDuringADragOnlyBeep)
{
    const RECT track = Slider().GetTrack();
    Press(Centre(track).x, Centre(track).y);
    // Counted after the press, so that only the key's beep is measured.
    const int nBeeps = GetMessageBeepCount();
    m_wnd->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    // The panel must stay where it is, or the track would slide away under the held pointer.
    EXPECT_EQ(0, m_wnd->GetScrollY());
    Release(Centre(track).x, Centre(track).y);
}

TEST_F(PanelWndTest, APressWhileRecordingPlaysOpensATake)
{
    // The take opens with the song playing and the panel's first mode set to 1; both are arranged
    // before the press.
    m_host.m_bPlaying = 1;
    m_pPanel->SetModes(1, 1);
    const RECT track = Slider().GetTrack();
    Press(Centre(track).x, Centre(track).y);
    EXPECT_TRUE(m_pPanel->IsTakeOpen());
    EXPECT_EQ(1, m_pPanel->GetTakes().GetCount());
    Release(Centre(track).x, Centre(track).y);
    EXPECT_FALSE(m_pPanel->IsTakeOpen());
    // The host hears of recording once at the start and once at the end, in that order.
    EXPECT_EQ((std::vector<int>{1, 0}), m_host.m_panelRecording);
}

}   // namespace

namespace {

// A Shift drag moves the widget alone over its whole range; on release its group range is
// fitted so that the other member keeps its place in the group.
TEST_F(PanelWndTest, AShiftDragRefitsTheGroupRangeOnRelease)
{
    // The knob gets its value before the group is formed; its 64 is the divisor in the range
    // worked out below.
    m_pKnob->SetValue(64, TRUE, nullptr, FALSE);
    m_pSlider->JoinGroup(m_pKnob, FALSE);
    const RECT track = Slider().GetTrack();
    Press(Centre(track).x, track.bottom, Qt::ShiftModifier);
    // A drag with Shift still held (QTest moves carry no keys).
    const QPoint top = At(Centre(track).x, track.top);
    // A move carries no button of its own, so the first button argument is empty and the second
    // names the one held down. Local and global positions are both filled in.
    QMouseEvent drag(QEvent::MouseMove, QPointF(top), QPointF(Widget()->mapToGlobal(top)),
                     Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(Widget(), &drag);
    Release(Centre(track).x, track.top, Qt::ShiftModifier);
    EXPECT_EQ(127, m_pSlider->GetValue());
    EXPECT_EQ(64, m_pKnob->GetValue());
    // 0 + 127 x (127 - 0) / (64 - 0)
    EXPECT_EQ(0, m_pSlider->GetGroupLow());
    // 127 x 127 / 64 is 252.02, kept as 252. The group's high end may lie above the widget's own
    // top of 127: at the group's place 64, 252 x 64 / 127 is just under 127, where the drag left
    // the slider.
    EXPECT_EQ(252, m_pSlider->GetGroupHigh());
    EXPECT_TRUE(m_pPanel->IsModified());
}

}   // namespace
