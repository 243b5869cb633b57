// The strips' sliders and input and output drop-downs: in track strips of a small pane over a real
// song, driven by real mouse input and keys (drags, the pointer hidden and shown again, the list
// opened only from the arrow), and on a windowless host for painting, typing and the lists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "automation/tests/StripTestHost.h"
#include "UndoDataFakes.h"
#include "engine/MidiPort.h"
#include "foundation/resources.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/MenuSteps.h"
#include "platform/base/Profile.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "trackview/ui/tests/StripControlsTestPane.h"
#include "trackview/resources.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVComboControl.h"
#include "trackview/ui/TVHorizGradient.h"
#include "trackview/ui/TVTrackStrip.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorMath.h"
#include "uikit/ColorTable.h"
#include "uikit/PropNumeric.h"
#include "uikit/resources.h"
#include "uikit/ui/OffscreenDC.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/RulerTestHost.h"

using namespace ruler_test;

namespace {

// SetUp makes one track per strip, so index 0 is audio and index 1 is MIDI in Strip, Widget, Trim
// and Track alike.
constexpr int kValueStrips = 2;   // an audio track, then a MIDI track
// Room for every row of a MIDI strip's controls, and for an audio strip's above its meter.
constexpr int kValueStripHeight = 100;
constexpr int kValuePaneWidth = 400;

// The display count of the pointer: visible while it is 0 or more.
int PointerCount()
{
    // ShowCursor returns the count after its change, so the count before is n - 1, and the second
    // call undoes the first. From 0, TRUE gives 1, FALSE goes back to 0, and the result is 0.
    const int n = ShowCursor(TRUE);
    ShowCursor(FALSE);
    return n - 1;
}

// Closes a pop-up menu that opens within the next turn of the event loop; *pbSeen tells.
void CloseAnyPopup(bool* pbSeen)
{
    // A menu runs its own event loop inside the click that opens it, so this must be called before
    // the click: the timer then fires within that loop. *pbSeen has to outlive the timer.
    QTimer::singleShot(0, [pbSeen] {
        // With no menu open this is null and the flag keeps the value its caller gave it.
        if (QWidget* pPopup = QApplication::activePopupWidget()) {
            *pbSeen = true;
            pPopup->close();
        }
    });
}

// Two real strips in a pane on a visible window. Every test here also checks, through TearDown,
// that each hiding of the pointer was matched by a showing.
class TVStripValueControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareStripControls();
        // The last argument is the port: -1 makes an audio track, 0 a MIDI track on the first
        // output.
        CTrack::Create(m_doc.m_pSeq, 0, -1);
        CTrack::Create(m_doc.m_pSeq, 1, 0);
        // The window is 400 by 220: as wide as the pane, and 20 pixels higher than its two strips
        // of 100.
        ASSERT_TRUE(m_host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(20, 20, 20 + kValuePaneWidth, 40 + kValueStrips * kValueStripHeight),
                                  nullptr, 0));
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        m_pPane = new CControlsTestPane(kValueStrips, kValuePaneWidth, kValueStripHeight);
        ASSERT_TRUE(m_pPane->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kValuePaneWidth, kValueStrips * kValueStripHeight), &m_host, 1,
                                    &context));
        // The strips have to exist before they can be sized, and be sized before the layout places
        // their controls. The tests read control rectangles straight after SetUp, so this order
        // matters.
        m_pPane->RebuildStrips();
        for (int i = 0; i < kValueStrips; ++i)
            Strip(i)->SetSize(kValuePaneWidth, kValueStripHeight);
        m_pPane->RecalcStripLayout(false, 0, false);
        PumpUiEvents();
        // Later checks compare with this count instead of assuming 0, since the count at the start
        // depends on the machine. It is taken after the pending events have run.
        m_nPointer = PointerCount();
    }
    void TearDown() override
    {
        // The warping switch outlives the fixture, and the drag test leaves it off after its
        // second pass.
        SetCursorWarpingAllowed(TRUE);
        // One test destroys the window itself in the middle of a drag, so it may already be gone.
        if (m_host.GetSafeHwnd())
            m_host.DestroyWindow();
        PumpUiEvents();
        EXPECT_EQ(m_nPointer, PointerCount());
    }
    // The cast is unchecked, so i must be the index of a track strip, 0 or 1 here.
    CTVTrackStrip* Strip(int i) { return static_cast<CTVTrackStrip*>(m_pPane->GetStrip(i, true)); }
    QWidget* Widget(int i) { return Strip(i)->GetSafeWidget(); }
    CTVHorizGradient* Trim(int i) { return Strip(i)->GetTrimControl(); }
    // Control rectangles are in the strip's own coordinates, the same ones QTest expects for the
    // strip's widget, so the point can be passed on unchanged.
    static QPoint Centre(const CTVControl* pControl)
    {
        const RECT& rc = pControl->GetRect();
        return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
    CTrack* Track(int i) { return m_doc.m_pSeq->GetTrack(i); }

    // Members are built in this order and destroyed in reverse, so the application object outlives
    // the document and the window.
    CWinApp m_app;
    CRulerTestDoc m_doc;
    CWnd m_host;
    CControlsTestPane* m_pPane = nullptr;   // deleted with its window
    // The pointer's display count at the end of SetUp, the reference for every later check.
    int m_nPointer = 0;
};

}  // namespace

TEST_F(TVStripValueControls, TrackStripsCarryTheControlsOfTheirKind)
{
    // The getters return base types, so a cast that is not null proves which derived control the
    // strip made for its kind of track.
    EXPECT_NE(nullptr, dynamic_cast<CTVVolumeTrimControl*>(Trim(0)));
    EXPECT_NE(nullptr, dynamic_cast<CTVAudioSourceCtrl*>(Strip(0)->GetInputControl()));
    EXPECT_NE(nullptr, dynamic_cast<CTVAudioPortCtrl*>(Strip(0)->GetOutputControl()));
    EXPECT_NE(nullptr, dynamic_cast<CTVVelocityTrimControl*>(Trim(1)));
    EXPECT_NE(nullptr, dynamic_cast<CTVMidiSourceCtrl*>(Strip(1)->GetInputControl()));
    EXPECT_NE(nullptr, dynamic_cast<CTVMidiPortCtrl*>(Strip(1)->GetOutputControl()));
    // Under the header, inside the strip's width.
    for (CTVControl* pControl : {static_cast<CTVControl*>(Trim(0)), static_cast<CTVControl*>(Strip(0)->GetInputControl()),
                                 static_cast<CTVControl*>(Strip(0)->GetOutputControl())}) {
        EXPECT_GE(pControl->GetRect().top, 18);
        EXPECT_LE(pControl->GetRect().right, kValuePaneWidth);
    }
}

TEST_F(TVStripValueControls, ADragOf255PixelsMovesHalfTheRangeAndShowsThePointerAgain)
{
    struct Case { bool bWarping; };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.bWarping);
        SetCursorWarpingAllowed(c.bWarping);
        // Set on each pass, because the pass before leaves the slider at 0.75.
        Trim(0)->SetValue(0.25, kFromUser);
        const QPoint press = Centre(Trim(0));
        QTest::mousePress(Widget(0), Qt::LeftButton, Qt::NoModifier, press);
        PumpUiEvents();
        EXPECT_TRUE(Trim(0)->IsPointerHidden());
        // Exactly one less: a second hiding for the same press would need a second showing.
        EXPECT_EQ(m_nPointer - 1, PointerCount());
        // The moves go to 100 and then 255, steps of 100 and 155. If both were measured from the
        // press they would add up to 355 and the value would end near 0.946 instead of 0.75.
        if (!c.bWarping) {
            // Where the pointer cannot be put back, each step counts from the last one.
            QTest::mouseMove(Widget(0), press + QPoint(100, 0));
            PumpUiEvents();
        }
        // The pointer is first sent elsewhere, so that finding it on the press point later shows
        // that the drag put it there.
        POINT ptAway{-1000, -1000};
        if (c.bWarping)
            SetCursorPos(ptAway.x, ptAway.y);
        QTest::mouseMove(Widget(0), press + QPoint(255, 0));
        PumpUiEvents();
        if (c.bWarping) {
            // The pointer was put back on the press point.
            POINT ptPress{press.x(), press.y()};
            Strip(0)->ClientToScreen(&ptPress);
            POINT ptNow{};
            GetCursorPos(&ptNow);
            EXPECT_EQ(ptPress.x, ptNow.x);
            EXPECT_EQ(ptPress.y, ptNow.y);
        }
        // Released where the last move ended, so the release adds no distance of its own.
        QTest::mouseRelease(Widget(0), Qt::LeftButton, Qt::NoModifier, press + QPoint(255, 0));
        PumpUiEvents();
        EXPECT_NEAR(0.75, Trim(0)->GetValue(), 1e-9);
        // The volume trim writes the track's trim.
        EXPECT_NEAR(0.75, Track(0)->GetProps().GetVolumeTrim(), 1e-9);
        EXPECT_FALSE(Trim(0)->IsPointerHidden());
        EXPECT_EQ(m_nPointer, PointerCount());
    }
}

TEST_F(TVStripValueControls, ShiftHoldsTheValueWhileDragging)
{
    Trim(0)->SetValue(0.25, kFromUser);
    const QPoint press = Centre(Trim(0));
    QTest::mousePress(Widget(0), Qt::LeftButton, Qt::NoModifier, press);
    PumpUiEvents();
    // Sent as a raw message because QTest::mouseMove takes no modifier keys, while the Shift state
    // has to travel with the move.
    Strip(0)->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(press.x() + 255, press.y()));
    // The release comes without Shift and 255 pixels from the press. The value must still not
    // jump, so the held distance may not be caught up here.
    QTest::mouseRelease(Widget(0), Qt::LeftButton, Qt::NoModifier, press + QPoint(255, 0));
    PumpUiEvents();
    EXPECT_EQ(0.25, Trim(0)->GetValue());
}

TEST_F(TVStripValueControls, ThePointerComesBackWhenCaptureIsLostOrTheStripGoesMidDrag)
{
    QTest::mousePress(Widget(0), Qt::LeftButton, Qt::NoModifier, Centre(Trim(0)));
    PumpUiEvents();
    ASSERT_TRUE(Trim(0)->IsPointerHidden());
    // Another window takes the capture while the button is still down, so the strip never gets a
    // release and has to end the drag on the loss alone.
    m_host.SetCapture();
    PumpUiEvents();
    EXPECT_FALSE(Trim(0)->IsPointerHidden());
    EXPECT_FALSE(Trim(0)->IsTracking());
    EXPECT_EQ(m_nPointer, PointerCount());
    // Frees the host's capture, so that the next press reaches the second strip.
    ReleaseCapture();

    QTest::mousePress(Widget(1), Qt::LeftButton, Qt::NoModifier, Centre(Trim(1)));
    PumpUiEvents();
    ASSERT_TRUE(Trim(1)->IsPointerHidden());
    // Takes the pane and its strips with it in mid-drag. From here on m_pPane and the controls are
    // gone, and only the pointer count can still be checked.
    m_host.DestroyWindow();
    PumpUiEvents();
    EXPECT_EQ(m_nPointer, PointerCount());
}

TEST_F(TVStripValueControls, KeysStepAndADoubleClickResetsTheVelocityTrim)
{
    CTVHorizGradient* pTrim = Trim(1);
    // Keys go to the strip's focused control, so the trim needs the focus first.
    Strip(1)->FocusControl(pTrim, false);
    QTest::keyClick(Widget(1), Qt::Key_BracketRight);
    PumpUiEvents();
    // A coarse step is a 64th of the range, four of 254.
    EXPECT_EQ(4, Track(1)->GetProps().GetVelocityOffset());
    // A fine step is one unit, so 4 becomes 3.
    QTest::keyClick(Widget(1), Qt::Key_Minus);
    EXPECT_EQ(3, Track(1)->GetProps().GetVelocityOffset());
    // Halves round away from zero: -2.5 gives -3, where adding a half and rounding down would give
    // -2.
    pTrim->SetValue(pTrim->FromDisplay(-2.5), kFromUser);
    EXPECT_EQ(-3, Track(1)->GetProps().GetVelocityOffset());
    QTest::mouseDClick(Widget(1), Qt::LeftButton, Qt::NoModifier, Centre(pTrim));
    // The pointer comes back with the release, so the count below needs it after the double click.
    QTest::mouseRelease(Widget(1), Qt::LeftButton, Qt::NoModifier, Centre(pTrim));
    PumpUiEvents();
    // The offsets run from -127 to 127, so the middle of the slider is 0 and its right end 127.
    EXPECT_EQ(0.5, pTrim->GetValue());
    EXPECT_EQ(0, Track(1)->GetProps().GetVelocityOffset());
    EXPECT_EQ(m_nPointer, PointerCount());
    // The strip shows an offset set elsewhere.
    Track(1)->GetProps().SetVelocityOffset(127);
    // Hint 6 is also what an input choice raises in the windowless tests; here it has to make the
    // trim read its track again.
    Strip(1)->OnUpdateHint(6);
    EXPECT_EQ(1.0, pTrim->GetValue());
}

TEST_F(TVStripValueControls, ADropDownOpensOnlyFromItsArrow)
{
    CTVComboControl* pInput = Strip(1)->GetInputControl();
    const RECT rc = pInput->GetRect();
    bool bSeen = false;
    // Armed before the click, or a menu that opened by mistake would hold the test in its own
    // loop.
    CloseAnyPopup(&bSeen);
    QTest::mouseClick(Widget(1), Qt::LeftButton, Qt::NoModifier, QPoint(rc.left + 3, (rc.top + rc.bottom) / 2));
    PumpUiEvents();
    EXPECT_FALSE(bSeen);
    // A click on the text still moves the focus, it just opens nothing.
    EXPECT_EQ(pInput, Strip(1)->GetFocusControl());
    // Channel 5 from the list.
    ChooseWhenShown(3 + 4);
    QTest::mouseClick(Widget(1), Qt::LeftButton, Qt::NoModifier, QPoint(rc.right - 2, (rc.top + rc.bottom) / 2));
    PumpUiEvents();
    // Channel 1 is bit 0, so channel 5 is 1 << 4 = 0x10. In the list it is entry 3 + 4 = 7, as two
    // other choices come before the channels.
    EXPECT_EQ(0x10u, Track(1)->GetProps().GetInputMask());
    CString strText;
    pInput->GetValueText(&strText);
    EXPECT_STREQ("Кнл: 5", strText);
    pInput->GetToolTipText(&strText);
    EXPECT_STREQ("Источник: Кнл: 5", strText);
}

TEST_F(TVStripValueControls, StepsStopAtTheEndsOfTheLists)
{
    CTVComboControl* pInput = Strip(0)->GetInputControl();
    const int nInputs = CAudChannels::GetInputCount();
    Track(0)->GetProps().SetAudioInput(nInputs - 1);
    // Inputs run from -1 for none up to the count less one. A step past either end leaves the
    // track as it was and does not wrap round.
    pInput->Next();
    EXPECT_EQ(nInputs - 1, Track(0)->GetProps().GetAudioInput());
    Track(0)->GetProps().SetAudioInput(-1);
    pInput->Previous();
    EXPECT_EQ(-1, Track(0)->GetProps().GetAudioInput());
    CString strText;
    pInput->GetValueText(&strText);
    EXPECT_STREQ("Нет", strText);

    CTVComboControl* pMidiInput = Strip(1)->GetInputControl();
    Track(1)->GetProps().SetInputMask(0, ~0u);
    // The MIDI list runs from 0 through 0x80000000 to the sixteen channel bits, ending at 0x8000.
    // It is therefore not in the numeric order of the masks.
    pMidiInput->Previous();
    EXPECT_EQ(0u, Track(1)->GetProps().GetInputMask());
    pMidiInput->Next();
    EXPECT_EQ(0x80000000u, Track(1)->GetProps().GetInputMask());
    Track(1)->GetProps().SetInputMask(0x8000, ~0u);
    pMidiInput->Next();
    EXPECT_EQ(0x8000u, Track(1)->GetProps().GetInputMask());
}

// Windowless --------------------------------------------------------------------------------------

namespace {


// Controls built straight on a host object, without a window. The host names the track through
// nObject, supplies the typed text and keeps the hints raised, and the transport records what it
// is asked to do.
class StripValueControlsHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareStripControls();
        CTrack::Create(m_doc.m_pSeq, 0, 0);
        m_host.SetSeq(m_doc.m_pSeq);
        // The edit transport is global and points at a member of this fixture, so TearDown has to
        // clear it before the member is destroyed.
        SetEditTransport(&m_transport);
    }
    void TearDown() override { SetEditTransport(nullptr); }
    COLORREF DrawAndRead(CTVControl& control, int x, int y)
    {
        COffscreenDC dc;
        EXPECT_TRUE(dc.PrepareBitmap(nullptr, 200, 30));
        // An unlikely colour as background, so that a pixel still holding it was not painted by
        // the control.
        dc.FillSolidRect(0, 0, 200, 30, RGB(1, 2, 3));
        control.Draw(&dc);
        // Drops the top byte, leaving a value that compares directly with RGB().
        return dc.GetPixel(x, y) & 0xFFFFFF;
    }

    // How many pixels of the slider's label rectangle have colour cr.
    int CountLabelPixels(CTVHorizGradient& slider, COLORREF cr)
    {
        COffscreenDC dc;
        EXPECT_TRUE(dc.PrepareBitmap(nullptr, 200, 30));
        dc.FillSolidRect(0, 0, 200, 30, RGB(1, 2, 3));
        slider.Draw(&dc);
        const RECT& rc = slider.GetLabelRect();
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += (dc.GetPixel(x, y) & 0xFFFFFF) == cr ? 1 : 0;
        return n;
    }

    CWinApp m_app;
    CRulerTestDoc m_doc;
    CRecordingTransport m_transport;
    CTypingStripHost m_host;
};

}  // namespace

TEST_F(StripValueControlsHost, ABarFillsItsShareOfTheFillAreaFromTheDarkColour)
{
    CTVVolumeControl volume(&m_host);
    volume.SetSize(102, 16, false);
    const POINT pt{0, 0};
    volume.MoveTo(&pt, false);
    volume.SetValue(0.5, kFromParameter);
    EXPECT_EQ(DarkenColor(GetAppColor(33), 0.4), volume.GetDarkColour());
    const RECT rcFill = volume.GetFillArea();
    // The share is cut to whole pixels. In a fill area 100 wide, 0.5 fills pixels 0 to 49, and
    // pixel 50 is the first one left alone.
    const int nFill = static_cast<int>(0.5 * (rcFill.right - rcFill.left));
    COffscreenDC dc;
    ASSERT_TRUE(dc.PrepareBitmap(nullptr, 200, 30));
    dc.FillSolidRect(0, 0, 200, 30, RGB(1, 2, 3));
    volume.Draw(&dc);
    const int y = rcFill.bottom - 2;
    EXPECT_EQ(volume.GetDarkColour(), dc.GetPixel(rcFill.left, y) & 0xFFFFFF);
    // Only compared with the background, because the bar's colour changes along its length and is
    // known exactly only at its left end.
    EXPECT_NE(RGB(1, 2, 3), dc.GetPixel(rcFill.left + nFill - 1, y) & 0xFFFFFF);
    EXPECT_EQ(RGB(1, 2, 3), dc.GetPixel(rcFill.left + nFill, y) & 0xFFFFFF);
}

TEST_F(StripValueControlsHost, ACentredPanDrawsASolidStripAboutFourPixelsWide)
{
    CTVPanControl pan(&m_host);
    // No value is set: the test relies on a new pan starting in the centre.
    pan.SetSize(104, 16, false);
    COffscreenDC dc;
    ASSERT_TRUE(dc.PrepareBitmap(nullptr, 200, 30));
    dc.FillSolidRect(0, 0, 200, 30, RGB(1, 2, 3));
    pan.Draw(&dc);
    const int y = pan.GetFillArea().bottom - 2;
    int nDark = 0;
    // Counts over the whole width of the row, so dark pixels away from the centre would fail the
    // test too.
    for (int x = 0; x < 104; ++x)
        nDark += (dc.GetPixel(x, y) & 0xFFFFFF) == pan.GetDarkColour() ? 1 : 0;
    EXPECT_EQ(4, nDark);
}

TEST_F(StripValueControlsHost, LabelsAndTheGroupSwatch)
{
    CTVMidiVolumeControl volume(&m_host);
    volume.SetSize(120, 16, false);
    // At 0 the bar is empty, so no fill colour lies behind the label.
    volume.SetValue(0.0, kFromParameter);
    // Only pixels in the exact text colour count. The edges of letters may be blended, so the test
    // asks for some and not for a fixed number.
    EXPECT_LT(0, CountLabelPixels(volume, RGB(255, 255, 255)));
    EXPECT_EQ(0, CountLabelPixels(volume, RGB(200, 200, 200)));
    volume.EnableGroup(FALSE);
    EXPECT_EQ(0, CountLabelPixels(volume, RGB(255, 255, 255)));
    EXPECT_LT(0, CountLabelPixels(volume, RGB(200, 200, 200)));
    CString strText;
    // Formats the value passed in; the slider itself still stands at 0. The top of the range is
    // MIDI volume 127.
    volume.FormatValue(&strText, 1.0);
    EXPECT_STREQ("(127)", strText);
    COLORREF crGroup = RGB(10, 200, 30);
    volume.SetGroupColor(&crGroup);
    EXPECT_EQ(6, volume.GetSwatchRect().right - volume.GetSwatchRect().left);
    // The point is inside the swatch, which is 6 pixels wide at the left, and halfway down the 16
    // pixel height.
    EXPECT_EQ(crGroup, DrawAndRead(volume, 3, 8));
    // One column is left free between the swatch and the bar.
    EXPECT_EQ(volume.GetSwatchRect().right + 1, volume.GetFillArea().left);
}

TEST_F(StripValueControlsHost, TypedValuesGoThroughTheirKinds)
{
    CTVVolumeControl volume(&m_host);
    // EditValue takes this text as what the user typed, and bConfirm as whether the entry was
    // confirmed.
    m_host.strTyped = "-6.0";
    EXPECT_TRUE(volume.EditValue());
    EXPECT_DOUBLE_EQ(DecibelsToStripSliderValue(-6.0, 0, 1), volume.GetValue());
    m_host.strTyped = "-INF";
    EXPECT_TRUE(volume.EditValue());
    EXPECT_EQ(0.0, volume.GetValue());
    // A cancelled entry returns false and leaves the value alone.
    m_host.bConfirm = false;
    EXPECT_FALSE(volume.EditValue());
    EXPECT_EQ(0.0, volume.GetValue());

    m_host.bConfirm = true;
    CTVMidiSourceCtrl input(&m_host);
    struct Case { const char* pszTyped; DWORD dwMask; };
    // A typed channel n sets bit n - 1: 3 gives 0x4 and 16 gives 0x8000. 0 stands for the top bit
    // alone and -1 for no input.
    for (const Case& c : {Case{"0", 0x80000000u}, Case{"-1", 0}, Case{"16", 0x8000}, Case{"3", 0x4}}) {
        m_host.strTyped = c.pszTyped;
        input.Open();
        EXPECT_EQ(c.dwMask, m_doc.m_pSeq->GetTrack(0)->GetProps().GetInputMask()) << c.pszTyped;
    }
    // Bits 2 and 9, channels 3 and 10. With several channels set, the text and the check mark show
    // only the lowest.
    m_doc.m_pSeq->GetTrack(0)->GetProps().SetInputMask(0x0204, ~0u);
    CString strText;
    input.GetValueText(&strText);
    EXPECT_STREQ("Кнл: 3", strText);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    input.FillMenu(&menu);
    // Sixteen channels and two entries before them. Channel n has id n + 2, so channel 3 is id 5,
    // checked, and channel 10 is id 12, not checked.
    EXPECT_EQ(18, menu.GetMenuItemCount());
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), menu.GetMenuState(5, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(0u, menu.GetMenuState(12, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(StripValueControlsHost, OutputListsNameTheBusesAndRecordingGreysAndRefuses)
{
    // Negative ports are buses: -1 is the first and -2 the second. In this menu the id is the port
    // without its sign, so port -2 checks id 2.
    CTrack::Create(m_doc.m_pSeq, 1, -2);
    m_host.nObject = 1;
    CTVAudioPortCtrl port(&m_host);
    const int nBuses = GetVirtualBusCount();
    // The steps below go from the second bus to the first, so both have to exist.
    ASSERT_LE(2, nBuses);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    port.FillMenu(&menu);
    ASSERT_EQ(nBuses, menu.GetMenuItemCount());
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), menu.GetMenuState(2, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(0u, menu.GetMenuState(1, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED));
    CString strName;
    menu.GetMenuString(1, strName, MF_BYCOMMAND);
    EXPECT_STREQ(GetOutPortName(-1, m_doc.m_pSeq), strName);
    port.Previous();
    EXPECT_EQ(-1, m_doc.m_pSeq->GetTrack(1)->GetProps().GetPort());
    // -1 is already the first bus, so this step changes nothing.
    port.Previous();
    EXPECT_EQ(-1, m_doc.m_pSeq->GetTrack(1)->GetProps().GetPort());

    m_transport.m_bRecording = true;
    CMenu greyed;
    ASSERT_TRUE(greyed.CreatePopupMenu());
    port.FillMenu(&greyed);
    for (int nId = 1; nId <= nBuses; ++nId)
        EXPECT_NE(0u, greyed.GetMenuState(static_cast<UINT>(nId), MF_BYCOMMAND) & MF_GRAYED) << nId;
    // Calls the setter directly, past the greyed menu: the refusal has to be in the setter too.
    port.SetPort(-2);
    EXPECT_EQ(-1, m_doc.m_pSeq->GetTrack(1)->GetProps().GetPort());
    CTVAudioSourceCtrl input(&m_host);
    input.SetInput(0);
    EXPECT_EQ(-1, m_doc.m_pSeq->GetTrack(1)->GetProps().GetAudioInput());
    m_host.nObject = 0;
    CTVMidiSourceCtrl midiInput(&m_host);
    midiInput.SetMask(0x1);
    EXPECT_EQ(0u, m_doc.m_pSeq->GetTrack(0)->GetProps().GetInputMask());
    // Refused changes must not touch playback. The list covers the whole test, so the bus steps
    // made while stopped may not have called the transport either.
    EXPECT_TRUE(m_transport.m_calls.empty());
}

TEST_F(StripValueControlsHost, AnInputChosenWhilePlayingStopsAndRestartsPlayback)
{
    CTrack::Create(m_doc.m_pSeq, 1, -1);
    m_host.nObject = 1;
    // The sequence being played is the one being edited, which is why the change has to interrupt
    // playback.
    m_transport.m_pPlaySeq = m_doc.m_pSeq;
    m_transport.m_bPlaying = true;
    CTVAudioSourceCtrl input(&m_host);
    ASSERT_LE(1, CAudChannels::GetInputCount());
    // Id 1 is no input, so input n has id n + 2 and id 2 is input 0.
    input.OnChoose(2);
    EXPECT_EQ(0, m_doc.m_pSeq->GetTrack(1)->GetProps().GetAudioInput());
    // The order counts: playback stops before the graph is reset, and starts again only once the
    // sequence is attached.
    EXPECT_EQ((std::vector<std::string>{"stop", "reset graph", "attach", "play"}), m_transport.m_calls);
    ASSERT_FALSE(m_host.hints.empty());
    EXPECT_EQ(6, m_host.hints.back().nHint);
    EXPECT_EQ(1, m_host.hints.back().nObject);
}

TEST_F(StripValueControlsHost, ABusOutputMovesWithinTheDevicesOutputs)
{
    // The streamer is shared by the whole process, so the device with four outputs is replaced
    // again at the end of the test.
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false, nullptr, 4));
    CAudDocument* pAudio = m_doc.m_pSeq->GetAudDocument();
    ASSERT_NE(nullptr, pAudio);
    ASSERT_LE(2, pAudio->GetVirtualBusCount());
    ASSERT_EQ(4, CAudChannels::GetOutputCount());
    CTVMainAudioPortCtrl bus(&m_host, 1);
    ASSERT_TRUE(pAudio->SetVirtualBusHardwareDest(1, 0));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    bus.FillMenu(&menu);
    // Four outputs and the entry for none. Output n has id n + 2, so output 0 is the checked id 2.
    EXPECT_EQ(5, menu.GetMenuItemCount());
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), menu.GetMenuState(2, MF_BYCOMMAND) & MF_CHECKED);
    bus.OnChoose(2 + 2);
    EXPECT_EQ(2, pAudio->GetVirtualBusHardwareDest(1));
    ASSERT_FALSE(m_host.hints.empty());
    EXPECT_EQ(7, m_host.hints.back().nHint);
    // A bus belongs to no track, so the hint carries -1 as its object.
    EXPECT_EQ(-1, m_host.hints.back().nObject);
    CString strText;
    bus.GetValueText(&strText);
    EXPECT_STREQ(CAudChannels::GetOutputDescription(2), strText);
    // The first step goes from output 2 to 3, the last of four; the second has nowhere to go.
    bus.Next();
    bus.Next();
    EXPECT_EQ(3, pAudio->GetVirtualBusHardwareDest(1));
    bus.OnChoose(1);
    EXPECT_EQ(-1, pAudio->GetVirtualBusHardwareDest(1));
    bus.Previous();
    EXPECT_EQ(-1, pAudio->GetVirtualBusHardwareDest(1));
    bus.GetValueText(&strText);
    EXPECT_STREQ("Нет", strText);
    // A bus the engine does not have shows nothing and does not step.
    CTVMainAudioPortCtrl missing(&m_host, 99);
    missing.GetValueText(&strText);
    EXPECT_STREQ("", strText);
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
}

// In the running program ---------------------------------------------------------------------------

namespace {

// The program started on the virtual driver's output as its only port 0, with a MIDI track 5 on
// port 3 (a port the program does not have), channel 1, bank 2 and patch 5 in its project.
class StripValueControlsProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        PrepareStripControls();
        // Both settings have to be written before the program starts below, which is when its
        // ports are set up.
        WritePrivateProfileString("MIDI Output Devices", "0", "Virtual MIDI Out 1", "VMRSEQ.INI");
        WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", "0", "VMRSEQ.INI");
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, pDoc);
        m_pSeq = pDoc->GetSeq();
        CTrack* pTrack = CTrack::Create(m_pSeq, 5, 3);
        ASSERT_NE(nullptr, pTrack);
        pTrack->GetProps().SetChannel(0);
        pTrack->GetProps().SetBank(2);
        pTrack->GetProps().SetPatch(5);
        m_host.SetSeq(m_pSeq);
        m_host.nObject = 5;
        // Drops what starting the program and making the track sent, so that Sent(0) holds only
        // what a test causes.
        Virtual().ClearSent(0);
    }
    void TearDown() override
    {
        if (m_pStarted && m_pStarted->app.GetMainFrame())
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        // The program goes first and its settings after it. A null key then deletes the whole
        // section. m_pSeq and the host's sequence are not valid beyond this point.
        m_pStarted.reset();
        WritePrivateProfileString("MIDI Output Devices", nullptr, nullptr, "VMRSEQ.INI");
    }
    // The cast to a reference throws if the running core is of another type, so a wrong set-up
    // fails at once.
    static CVirtualMidi& Virtual() { return dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual(); }
    static std::vector<std::vector<BYTE>> Sent(int nOutput)
    {
        std::vector<std::vector<BYTE>> sent;
        for (const CVirtualMidiMessage& m : Virtual().GetSent(nOutput))
            sent.push_back(m.bytes);
        return sent;
    }
    // The whole message has to match, but it may stand anywhere among those sent; the order is not
    // checked.
    static bool Contains(const std::vector<std::vector<BYTE>>& sent, std::vector<BYTE> message)
    {
        return std::find(sent.begin(), sent.end(), message) != sent.end();
    }

    std::unique_ptr<CStartedApp> m_pStarted;
    CSeq* m_pSeq = nullptr;
    CTestStripHost m_host;
};

}  // namespace

TEST_F(StripValueControlsProgram, AnotherOutputGetsTheTracksBankAndPatch)
{
    CTVMidiPortCtrl port(&m_host);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    port.FillMenu(&menu);
    // MaxOutPort is 0, so port 0 is the only one listed, with id 1.
    ASSERT_EQ(1, menu.GetMenuItemCount());
    CString strText;
    menu.GetMenuString(1, strText, MF_BYCOMMAND);
    EXPECT_STREQ(port.PortText(0), strText);
    // Ports are shown counting from 1: port 0 begins with "1-", and port 3 below shows "4-"
    // without a name, as there is no such port.
    EXPECT_EQ(0, strText.Find("1-"));
    port.GetValueText(&strText);
    EXPECT_STREQ("4-", strText);
    port.OnChoose(1);
    EXPECT_EQ(0, m_pSeq->GetTrack(5)->GetProps().GetPort());
    const auto sent = Sent(0);
    // Bank 2 by the normal method (controller 0 with the high bits, 32 with the low), then patch 5.
    EXPECT_TRUE(Contains(sent, {0xB0, 0, 0})) << sent.size();
    // The bank is split into two groups of seven bits: 2 >> 7 is 0 and 2 & 0x7F is 2. Channel 0
    // leaves the low half of the status bytes at 0.
    EXPECT_TRUE(Contains(sent, {0xB0, 32, 2}));
    EXPECT_TRUE(Contains(sent, {0xC0, 5}));
    ASSERT_FALSE(m_host.hints.empty());
    EXPECT_EQ(7, m_host.hints.back().nHint);
    EXPECT_EQ(5, m_host.hints.back().nObject);
    // The last port does not step on.
    port.Next();
    EXPECT_EQ(0, m_pSeq->GetTrack(5)->GetProps().GetPort());
}

TEST_F(StripValueControlsProgram, TheVelocityTrimSendsThePatchAgain)
{
    CTVVelocityTrimControl trim(&m_host);
    // 2.5 rounds up to 3, the mirror image of -2.5 giving -3 in the strip test.
    trim.SetValue(trim.FromDisplay(2.5), kFromUser);
    EXPECT_EQ(3, m_pSeq->GetTrack(5)->GetProps().GetVelocityOffset());
    // The track is still on port 3, which does not exist here, and its patch is expected on the
    // only output, 0.
    EXPECT_TRUE(Contains(Sent(0), {0xC0, 5})) << Sent(0).size();
}

namespace {

// An aux strip's output as the aux port drop-down reads and sets it.
class CAuxOutputTestHost final : public CTestStripHost, public IAuxOutputSite
{
public:
    // Only send 2 has a port. A control that used another index would read -1 and its changes
    // would be dropped, so the steps in the test would fail.
    int GetAuxOutputPort(int nSend) const override { return nSend == 2 ? nPort : -1; }
    void SetAuxOutputPort(int nSend, int nNewPort) override
    {
        if (nSend == 2)
            nPort = nNewPort;
    }
    int nPort = -1;
};

}  // namespace

TEST_F(StripValueControlsHost, AnAuxOutputStepsThroughTheBusesWithoutARecordingCheck)
{
    // The drop-down reads and writes its port through the host, so this test needs a host that is
    // an aux output site as well.
    CAuxOutputTestHost host;
    host.SetSeq(m_doc.m_pSeq);
    CTVAuxPortCtrl aux(&host, 2);
    const int nBuses = GetVirtualBusCount();
    aux.Previous();
    EXPECT_EQ(-1, host.nPort);
    // Recording is on from here, yet the steps and choices below still take effect, unlike those
    // of a track's output.
    m_transport.m_bRecording = true;
    aux.Next();
    EXPECT_EQ(-2, host.nPort);
    EXPECT_EQ(7, host.hints.back().nHint);
    EXPECT_EQ(-1, host.hints.back().nObject);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    aux.FillMenu(&menu);
    ASSERT_EQ(nBuses, menu.GetMenuItemCount());
    // The ids are one higher than in a track's output menu: port -2 is id 3, and the last bus,
    // -nBuses, is id nBuses + 1.
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), menu.GetMenuState(3, MF_BYCOMMAND) & MF_CHECKED);
    aux.OnChoose(nBuses + 1);
    EXPECT_EQ(-nBuses, host.nPort);
    aux.Next();
    EXPECT_EQ(-nBuses, host.nPort);
    // Id 0 is no entry of the list and must leave the port as it is.
    aux.OnChoose(0);
    EXPECT_EQ(-nBuses, host.nPort);
    CString strTip;
    aux.GetToolTipText(&strTip);
    EXPECT_STREQ("Выход на: " + GetOutPortName(-nBuses, m_doc.m_pSeq), strTip);
}

TEST_F(StripValueControlsHost, TheAuxAndMidiSlidersNameThemselves)
{
    // The index counts from 0 and the name from 1, so 1 is "Aux 2" and 9 is "Aux 10".
    CTVAuxControl level(&m_host, 1);
    CTVAuxRetControl ret(&m_host, 9);
    CTVMainBalanceControl balance(&m_host);
    CTVGenericMidiControl chorus(&m_host, IDS_SLIDER_PAN, 43);
    struct Case { CTVHorizGradient* pSlider; const char* pszTip; int nColour; };
    // No value is set beforehand, so the texts also fix the starting values: unity gain as 0.0,
    // the balance in the centre and the MIDI slider at 100.
    const Case cases[] = {
        {&level, "Aux 2 Уровень = 0.0", 37},
        {&ret, "Aux 10 Return Master = 0.0", 37},
        {&balance, "Main Balance = C", 34},
        {&chorus, "Бал = 100", 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszTip);
        CString strTip;
        c.pSlider->GetToolTipText(&strTip);
        EXPECT_STREQ(c.pszTip, strTip);
        EXPECT_EQ(GetAppColor(c.nColour), c.pSlider->GetLightColour());
    }
    CString strLabel;
    ret.GetLabel(&strLabel);
    EXPECT_STREQ("Rtn", strLabel);
    // A double click gives the default, the pointer comes back with the release.
    level.SetValue(0.0, kFromUser);
    // The level was moved to 0 first, so reaching the default must be the work of the double
    // click.
    level.OnDoubleClick(0, 5, 5);
    EXPECT_EQ(kUnityFaderValue, level.GetValue());
    level.OnButtonUp(0, 5, 5);
    EXPECT_FALSE(level.IsPointerHidden());
}
