// The console's window controls on an offscreen strip window connected to a MIDI track's volume:
// the mouse and the keypad hold an edit gesture, the strip pushes what the control reports, and
// a parameter moved elsewhere moves the control.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <vector>

#include "console/ui/ConsoleWindowControls.h"
#include "console/ui/tests/ConsoleControlKit.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickApp.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/SharedBitmaps.h"

namespace {

// Each control on the strip window has its own id, because the window tells its children apart
// only by the id in the command it receives.
constexpr UINT kFaderId = 541;
constexpr UINT kKnobId = 560;
constexpr UINT kZoomId = 570;
constexpr UINT kPanId = 542;
constexpr UINT kSendId = 580;

// A strip window: it records what its controls report and pushes a user's move of the volume
// control to the parameter, as the console's strips do.
class CPushingStripWindow : public CWnd
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word of wParam is the control's id and the high word its notification code. The
        // pair is recorded before anything is pushed, so a report is kept whatever the push leads
        // to.
        commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        // Three conditions guard the push: the code is a value change, a control has been named,
        // and the report comes from that control. With pPushed null the window only records.
        if (HIWORD(wParam) == kCtrlNotifyValueChanged && pPushed && LOWORD(wParam) == nPushedId)
            pPushed->PushValue(pPushed->GetValue());
        return CWnd::OnCommand(wParam, lParam);
    }
    // Answers whether the pair occurs at least once; order and repeats are not looked at. Earlier
    // reports count too, so a test clears commands before the step it wants to check.
    bool Heard(UINT nId, WORD nCode) const
    {
        for (const auto& [nHeardId, nHeardCode] : commands) {
            if (nHeardId == nId && nHeardCode == nCode)
                return true;
        }
        return false;
    }

    std::vector<std::pair<UINT, WORD>> commands;
    // Not owned: it points at a control local to the test body, which sets it together with
    // nPushedId.
    CZentConsoleControl* pPushed = nullptr;
    UINT nPushedId = 0;
};

class ConsoleWindowControls : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp makes gtest skip the test body, so no test creates its
        // controls on a strip window that failed.
        ASSERT_TRUE(m_window.Create(nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 400), nullptr, 0));
    }
    void TearDown() override
    {
        m_window.DestroyWindow();
        // Runs what the destruction left in the event queue while the application and the song,
        // destroyed after TearDown, still exist.
        PumpUiEvents();
    }

    // Members are constructed from top to bottom and destroyed in reverse, so the UI is there
    // before the song and windows and outlives them.
    CConsoleUiReady m_ui;
    CConsoleTestApp m_app;
    CConsoleSong m_song;
    // The initialiser reads m_song, so this member has to stay below it.
    CRecordingStrip m_strip{m_song.song.pDoc};
    CPushingStripWindow m_window;
};

}   // namespace

TEST_F(ConsoleWindowControls, DraggingTheFaderMovesTheTrackVolumeInOneGesture)
{
    CZentConsoleFader fader;
    ASSERT_TRUE(fader.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 43, 201), &m_window, kFaderId));
    fader.SetStrip(&m_strip);
    fader.SetRange(0.0f, 127.0f, 0.0f, 0.0f, 127.0f);
    fader.SetRange(0.0f, 127.0f);
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(fader));
    m_window.pPushed = &fader;
    m_window.nPushedId = kFaderId;
    fader.UpdateWindow();
    PumpUiEvents();
    // Setting up may already have produced reports. Clearing them here means that the value change
    // found after the drag comes from the drag.
    m_window.commands.clear();

    QWidget* pWidget = fader.GetSafeWidget();
    // Read after the pending events have run, and used as the y coordinate inside the fader's own
    // widget, so the press lands on the thumb.
    const int nThumb = fader.GetThumbPos();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb));
    EXPECT_TRUE(fader.IsTouching());
    EXPECT_TRUE(m_song.Volume()->IsHeld());
    // The fader is 191 pixels high (10 to 201), so 100 pixels up is more than half its height. A
    // smaller y means a larger value, which is why the result is expected above 40.
    QTest::mouseMove(pWidget, QPoint(8, nThumb - 100));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(8, nThumb - 100));
    PumpUiEvents();

    EXPECT_FALSE(fader.IsTouching());
    EXPECT_FALSE(m_song.Volume()->IsHeld());
    EXPECT_EQ(E_UNEXPECTED, m_song.Volume()->EndEdit());   // exactly one gesture, ended
    EXPECT_TRUE(m_window.Heard(kFaderId, kCtrlNotifyValueChanged));
    const float fValue = fader.GetValue();
    EXPECT_GT(fValue, 40.0f);
    // The fader counts 0 to 127 and the parameter 0 to 1, so a fader at 63.5 would match a
    // parameter of 0.5. Agreement here shows that the strip's push reached the parameter.
    EXPECT_NEAR(fValue / 127.0, m_song.VolumeValue(), 1e-6);

    fader.DestroyWindow();   // the fader leaves its parameter with its window
    EXPECT_FALSE(fader.IsConnected());
}

TEST_F(ConsoleWindowControls, SetValueAlwaysPostsTheNotification)
{
    CZentConsoleFader fader;
    ASSERT_TRUE(fader.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 43, 201), &m_window, kFaderId));
    fader.SetRange(0.0f, 127.0f, 0.0f, 0.0f, 127.0f);
    CZentConsoleKnob knob;
    ASSERT_TRUE(knob.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(50, 10, 80, 40), &m_window, kKnobId));
    knob.Setup(0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 10, 0, 0, 0, TRUE, GetSysColor(COLOR_BTNFACE), RGB(255, 255, 255));
    CZentConsoleZoomFader zoom(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, FALSE, TRUE, "(?)", "", FALSE, kNoColor,
                               RGB(0, 128, 0), FALSE, FALSE, FALSE, FALSE, 0.0f, 4, FALSE, RGB(0, 0, 0), FALSE);
    ASSERT_TRUE(zoom.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 220, 110, 236), &m_window, kZoomId));
    LoadSharedBitmaps();   // the pan slider's owner holds them
    CZentConsolePanFader pan;
    ASSERT_TRUE(pan.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 250, 66, 262), &m_window, kPanId));
    pan.Setup(0.0f, 127.0f, 0.0f, 0.0f, 127.0f, 0, kNoColor, "");
    CZentConsoleHorzFader send;
    ASSERT_TRUE(send.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 270, 90, 285), &m_window, kSendId));
    send.Setup(0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, kNoColor, "Reverb");
    PumpUiEvents();

    struct CCase { const char* pszWhat; CZentConsoleControl* pControl; UINT nId; WORD nCode; float fValue; };
    // The first four rows expect the common value-changed code, while the zoom fader reports with
    // its own. The values lie inside the ranges set above, so none should come back clamped.
    const CCase cases[] = {
        {"fader", &fader, kFaderId, kCtrlNotifyValueChanged, 64.0f},
        {"knob", &knob, kKnobId, kCtrlNotifyValueChanged, 0.5f},
        {"pan slider", &pan, kPanId, kCtrlNotifyValueChanged, 64.0f},
        {"send slider", &send, kSendId, kCtrlNotifyValueChanged, 0.25f},
        {"zoom fader", &zoom, kZoomId, kZoomNotifyValue, 0.5f},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // A control that stayed silent when its value did not change would pass the first round
        // and fail the second.
        for (int nTime = 0; nTime < 2; ++nTime) {   // the second sets what is there already
            m_window.commands.clear();
            EXPECT_FLOAT_EQ(c.fValue, c.pControl->SetValue(c.fValue, kChangeToPush));
            // The queue runs before the record is read, because a posted report arrives only then.
            PumpUiEvents();
            EXPECT_TRUE(m_window.Heard(c.nId, c.nCode));
            EXPECT_EQ(kChangeToPush, c.pControl->GetChangeSource());
        }
    }
    // The pan slider's window goes first, while the shared bitmaps are still held; the release
    // follows.
    pan.DestroyWindow();
    ReleaseSharedBitmaps();
}

TEST_F(ConsoleWindowControls, AZoomFaderStoresTheButtonFaceColourAsZero)
{
    CZentConsoleZoomFader zoom(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, FALSE, TRUE, "(?)", "", FALSE, kNoColor,
                               RGB(0, 128, 0), FALSE, FALSE, FALSE, FALSE, 0.0f, 4, FALSE, RGB(0, 0, 0), FALSE);
    zoom.SetColor(GetSysColor(COLOR_BTNFACE));
    // RGB(0, 0, 0) is 0 as well, so a 0 read from GetBarColor need not mean black.
    EXPECT_EQ(0u, zoom.GetBarColor());
    zoom.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), zoom.GetBarColor());
}

// The zoom fader keeps range and default as given; the first range also sets the limits.
TEST_F(ConsoleWindowControls, AZoomFaderTakesItsRangeAndDefaultUnchanged)
{
    CZentConsoleZoomFader zoom(1.0f, 10.0f, 1.0f, 10.0f, 2.0f, 2.0f, TRUE, TRUE, "(?)", "", FALSE, kNoColor,
                               RGB(0, 128, 0), FALSE, FALSE, FALSE, FALSE, 0.0f, 4, FALSE, RGB(0, 0, 0), FALSE);
    ASSERT_TRUE(zoom.IsLogarithmic());
    zoom.SetRange(0.0f, 2.0f);
    // This second range reaches 4, past the upper limit of 2 that the first one set, and is still
    // expected back unclamped.
    zoom.SetRange(0.5f, 4.0f);
    // 7 lies outside both ranges, which shows that the default is not fitted to them.
    zoom.SetDefaultValue(7.0f);
    // Neither -1 can be a right answer, so an output left unwritten fails the checks below.
    float fLow = -1.0f;
    float fHigh = -1.0f;
    zoom.GetRange(&fLow, &fHigh);
    EXPECT_EQ(0.5f, fLow);
    EXPECT_EQ(4.0f, fHigh);
    // Checked after the second range: the scale stays linear although 0.5 to 4 no longer starts at
    // 0.
    EXPECT_FALSE(zoom.IsLogarithmic());   // a range from 0 has no logarithmic scale
    ASSERT_EQ(S_OK, zoom.GetRangeLimits(&fLow, &fHigh));
    EXPECT_EQ(0.0f, fLow);
    EXPECT_EQ(2.0f, fHigh);
    EXPECT_EQ(7.0f, zoom.GetDefaultValue());
}

TEST_F(ConsoleWindowControls, KeypadKeysHoldAGestureAndTheKnobFollowsTheParameter)
{
    CZentConsoleKnob knob;
    ASSERT_TRUE(knob.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(50, 10, 80, 40), &m_window, kKnobId));
    knob.Setup(0.0f, 127.0f, 0.0f, 0.0f, 0.0f, 127.0f, 10, 0, 0, 0, TRUE, GetSysColor(COLOR_BTNFACE),
               RGB(255, 255, 255));
    knob.SetStrip(&m_strip);
    knob.SetRange(0.0f, 127.0f);
    ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(knob));
    knob.SetFocus();
    knob.UpdateWindow();
    PumpUiEvents();

    struct CCase { Qt::Key key; };
    for (const CCase& c : {CCase{Qt::Key_Plus}, CCase{Qt::Key_Minus}}) {
        SCOPED_TRACE(c.key);
        // Qt gives the plus and minus of the main block the same key codes; the keypad modifier is
        // what marks these as keypad keys.
        QTest::keyPress(knob.GetSafeWidget(), c.key, Qt::KeypadModifier);
        EXPECT_TRUE(knob.IsTouching());
        EXPECT_TRUE(m_song.Volume()->IsHeld());
        QTest::keyRelease(knob.GetSafeWidget(), c.key, Qt::KeypadModifier);
        EXPECT_FALSE(knob.IsTouching());
        EXPECT_FALSE(m_song.Volume()->IsHeld());
    }
    QTest::keyPress(knob.GetSafeWidget(), Qt::Key_A);   // another key holds nothing
    EXPECT_FALSE(knob.IsTouching());
    QTest::keyRelease(knob.GetSafeWidget(), Qt::Key_A);

    // Taken after the key presses, which may have turned the knob themselves, so the later
    // difference is due to the parameter alone.
    const CPoint ptBefore = knob.GetPointerTip();
    ASSERT_EQ(S_OK, m_song.Volume()->SetValue(0, 1.0));   // the automation document moves it
    // The parameter's 1.0 is the top of the knob's range, 1.0 * 127 = 127. No events are pumped
    // first, so the knob must follow within the SetValue call.
    EXPECT_FLOAT_EQ(127.0f, knob.GetValue());
    EXPECT_EQ(kChangeByParameter, knob.GetChangeSource());
    knob.UpdateWindow();
    PumpUiEvents();
    // This holds only if the volume was not already at the top before the parameter was set.
    EXPECT_NE(ptBefore, knob.GetPointerTip());
}

// While the transport plays, a paint first reads the parameter into the cached value.
TEST(ConsoleWindowControlsPainting, WhilePlayingAPaintReadsTheParameterFirst)
{
    for (bool bPlaying : {false, true}) {
        SCOPED_TRACE(bPlaying);
        CConsoleUiReady ui;
        CZentrickApp app;
        // Set before the fader exists, so its paints in this round happen in the same transport
        // state.
        app.m_bPlaying = bPlaying;
        CConsoleSong song;
        CRecordingStrip strip(song.song.pDoc);
        CWnd window;
        ASSERT_TRUE(window.Create(nullptr, "strip", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 400), nullptr, 0));
        CZentConsoleFader fader;
        ASSERT_TRUE(fader.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 43, 201), &window, kFaderId));
        fader.SetStrip(&strip);
        fader.SetRange(0.0f, 127.0f);
        ASSERT_EQ(S_OK, CConsoleSong::ConnectVolume(fader));
        ASSERT_EQ(S_OK, song.Volume()->SetValue(0, 0.5));
        // The parameter is at 0.5 but the cached value has not followed. This fixes the starting
        // point, so a change seen below is due to the paint.
        EXPECT_FLOAT_EQ(0.0f, fader.GetCachedValue());

        fader.Invalidate();
        fader.UpdateWindow();
        PumpUiEvents();
        // Playing, the paint reads 0.5 * 127 = 63.5; stopped, it leaves the cached 0 alone.
        EXPECT_FLOAT_EQ(bPlaying ? 63.5f : 0.0f, fader.GetCachedValue());
        window.DestroyWindow();
        PumpUiEvents();
    }
}

// The console's zoom fader is made on 0..1 at 0, with no label and the button-text colour; the
// strip then gives it the range it shows.
TEST_F(ConsoleWindowControls, AConsoleZoomFaderStartsOnZeroToOne)
{
    CZentConsoleZoomFader zoom;
    float fLow = -1.0f;
    float fHigh = -1.0f;
    zoom.GetRange(&fLow, &fHigh);
    EXPECT_EQ(0.0f, fLow);
    EXPECT_EQ(1.0f, fHigh);
    EXPECT_EQ(0.0f, zoom.GetValue());
    EXPECT_EQ(0.0f, zoom.GetDefaultValue());
    EXPECT_STREQ("", zoom.GetLabel());
    EXPECT_FALSE(zoom.IsLogarithmic());
    // The checks above run without a window, so the starting values come from the constructor and
    // not from Create.
    ASSERT_TRUE(zoom.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 220, 110, 236), &m_window, kZoomId));
    zoom.SetRange(0.0f, 120.0f);
    EXPECT_EQ(120.0f, zoom.GetMax());
}

// The volume scale of a console fader: 13 marks over the fader's steps, minus infinity at the
// bottom in the symbol style, 0 dB on the unity step 101.
TEST_F(ConsoleWindowControls, TheVolumeScaleMarksTheDecibelSteps)
{
    CZentConsoleFader fader;
    fader.ShowVolumeScale();
    EXPECT_STREQ("dB", fader.GetTitle());
    const auto& marks = fader.GetMarks();
    ASSERT_EQ(13u, marks.size());
    const float kSteps[] = {0, 6, 14, 24, 34, 46, 57, 66, 75, 88, 101, 113, 126};
    for (size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        // Exact comparison works because whole numbers of this size have exact float values.
        EXPECT_EQ(kSteps[i], marks[i].fValue);
        EXPECT_EQ(i == 0 ? 1 : 0, marks[i].nStyle);
    }
    EXPECT_STREQ("\xE2\x88\x92\xE2\x88\x9E", marks[0].strText);
    // Index 10 is step 101 in kSteps, which ties the 0 dB label to the unity step.
    EXPECT_STREQ("0", marks[10].strText);
}
