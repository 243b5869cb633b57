#include <gtest/gtest.h>

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <string>
#include <tuple>
#include <vector>

#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "midiviews/PianoRollState.h"
#include "midiviews/ui/ControllerView.h"
#include "midiviews/ui/ValueTools.h"
#include "midiviews/ui/tests/PianoRollFixture.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ChildFrame.h"
#include "uikit/ui/AppView.h"
#include "uikit/ColorTable.h"

namespace {

// (kind, tick, value) of an event: the value is the velocity, wheel, pressure or control value.
using CValueRow = std::tuple<int, int, int>;

// The piano roll with its controller row shown, the draw tool chosen.
class ControllerPane : public PianoRoll
{
protected:
    CControllerView* OpenPane(UINT nTool = ID_PR_TOOL_DRAW)
    {
        m_pFrame = Open();
        if (!m_pFrame)
            return nullptr;
        Command(m_pFrame, ID_PR_CONTROLLER_PANE);
        Command(m_pFrame, nTool);
        PumpUiEvents();
        return m_pFrame->GetControllerView();
    }
    // Chooses a kind in the tool bar's box as the user does: the box tells the bar, which tells
    // the frame.
    void ChooseKind(ControllerKind kind)
    {
        CControllerTypeComboBox* pBox = m_pFrame->GetControllerKindBox();
        pBox->SetCurSel(static_cast<int>(kind));
        m_pFrame->GetToolBar().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PR_CONTROLLER_KIND, CBN_SELCHANGE),
                                           reinterpret_cast<LPARAM>(pBox->GetSafeHwnd()));
        PumpUiEvents();
    }
    void ChooseChannel(int nIndex)
    {
        CControllerChannelComboBox* pBox = m_pFrame->GetControllerChannelBox();
        pBox->SetCurSel(nIndex);
        m_pFrame->GetToolBar().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PR_CONTROLLER_CHANNEL, CBN_SELCHANGE),
                                           reinterpret_cast<LPARAM>(pBox->GetSafeHwnd()));
    }
    void AddEvent(int nKind, int nTick, int nValue, int nNumber = 0)
    {
        CStream* pStream = FirstClip();
        CEvent event;
        event.SetKind(nKind, nTick);
        switch (nKind)
        {
        case CEvent::Note: event.SetKey(60); event.SetVelocity(nValue); event.SetDuration(240); break;
        case CEvent::Wheel: event.SetWheelValue(nValue); break;
        case CEvent::ChanAft: event.SetPressure(nValue); break;
        default: event.SetControlNum(nNumber); event.SetControlValue(nValue, FALSE); break;
        }
        ASSERT_TRUE(UndoableInsertEvent(pStream, pStream->FindEventAfterTick(nTick), event, nullptr));
    }
    // Every event of track 0's clips.
    std::vector<CValueRow> Values() const
    {
        std::vector<CValueRow> rows;
        CWArray<CStream*>& streams = m_pSeq->GetTrack(0)->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s)
            for (int i = 0; i < streams.GetAt(s)->GetEventCount(); ++i)
            {
                LONGLONG nUTicks = 0;
                const CEvent* pEvent = streams.GetAt(s)->GetEventAbsUTicks(i, &nUTicks);
                int nValue = pEvent->GetControlValue();
                if (pEvent->GetKind() == CEvent::Note)
                    nValue = pEvent->GetVelocity();
                else if (pEvent->GetKind() == CEvent::Wheel)
                    nValue = pEvent->GetWheelValue();
                else if (pEvent->GetKind() == CEvent::ChanAft)
                    nValue = pEvent->GetPressure();
                rows.emplace_back(pEvent->GetKind(), RoundUTicksToTicks(nUTicks), nValue);
            }
        return rows;
    }
    // A drag through the points with the button down, released at the last.
    static void Drag(CWnd* pPane, const std::vector<CPoint>& points, UINT nFlags = 0)
    {
        pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | nFlags, MAKELPARAM(points.front().x, points.front().y));
        for (const CPoint& point : points)
            pPane->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | nFlags, MAKELPARAM(point.x, point.y));
        pPane->SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(points.back().x, points.back().y));
        PumpUiEvents();
    }
    int UndoSteps() { return m_pDoc->GetUndoList().GetCount(); }

    CPianoRollViewFrame* m_pFrame = nullptr;
};

}  // namespace

// The piano roll of a program whose interface language is the parameter; the language the
// machine had is put back.
class ControllerBoxes : public ControllerPane, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        CRegKey machine("", TRUE, kHiveLocalMachine);
        machine.GetString("Language", "", m_strLanguage);
        machine.SetString("Language", GetParam());
        ControllerPane::SetUp();
    }
    void TearDown() override
    {
        ControllerPane::TearDown();
        CRegKey machine("", TRUE, kHiveLocalMachine);
        if (!m_strLanguage.IsEmpty())
            machine.SetString("Language", m_strLanguage);
        else
            machine.DeleteValue("Language");
    }

private:
    CString m_strLanguage;      // empty when the machine had none
};

// Each item of the tool bar's kind, number and channel boxes ("Скорость" the longest kind, the
// controller names of the default instrument) fits the box's field in the box's font, for the
// narrower boxes of most languages and for Japanese, whose interface font is larger: the field
// is what a box leaves beside its frame and drop-down arrow.
TEST_P(ControllerBoxes, EachBoxShowsEachItemWhole)
{
    ASSERT_NE(nullptr, OpenPane());
    ChooseKind(ControllerKind::Controller);     // the number box names the controllers
    CComboBox* boxes[] = {m_pFrame->GetControllerKindBox(), m_pFrame->GetControllerNumberBox(),
                          m_pFrame->GetControllerChannelBox()};
    for (CComboBox* pBox : boxes) {
        auto* pWidget = pBox->GetSafeWidget()->findChild<QComboBox*>();
        ASSERT_NE(nullptr, pWidget);
        QStyleOptionComboBox option;
        option.initFrom(pWidget);
        option.frame = pWidget->hasFrame();
        option.editable = pWidget->isEditable();
        const QRect field = pWidget->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, pWidget);
        ASSERT_GT(pBox->GetCount(), 0);
        for (int nIndex = 0; nIndex < pBox->GetCount(); ++nIndex) {
            CString strItem;
            pBox->GetLBText(nIndex, strItem);
            SCOPED_TRACE(strItem.c_str());
            EXPECT_LE(pWidget->fontMetrics().horizontalAdvance(QString::fromUtf8(strItem.c_str())), field.width());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ControllerBoxes, testing::Values("Russian", "Japanese"));

// The row shows 128 value rows; velocities stand on the bottom row, the wheel on its centre, and
// a value on its base is a black marker with a white centre.
TEST_F(ControllerPane, ValuesDrawAsBarsFromTheirBaseOrAsMarkersOnIt)
{
    AddEvent(CEvent::Note, 480, 127);
    AddEvent(CEvent::Wheel, 960, 8192);
    AddEvent(CEvent::Wheel, 1920, 16383);
    AddEvent(CEvent::Wheel, 2880, 0);
    AddEvent(CEvent::Control, 3840, 0, 0);
    CControllerView* pPane = OpenPane();
    ASSERT_NE(nullptr, pPane);
    ASSERT_GE(pPane->GetHeight(), 128);
    const COLORREF crTrack = m_pFrame->GetTrackDrawColor(0);
    const COLORREF crBack = GetAppColor(kColorWindowBackground) & 0xFFFFFF;
    const int xNote = pPane->XOfTicks(480) + 1;
    EXPECT_EQ(crTrack, Pixel(pPane, xNote, 0)) << "velocity 127 reaches row 0";
    EXPECT_EQ(crTrack, Pixel(pPane, xNote, 126));
    EXPECT_EQ(crBack, Pixel(pPane, xNote + 3, 50));

    ChooseKind(ControllerKind::Wheel);
    const int nCentre = pPane->GetAxis().CentreRow();
    const int xCentre = pPane->XOfTicks(960);
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), Pixel(pPane, xCentre, nCentre));
    EXPECT_EQ(RGB(0, 0, 0), Pixel(pPane, xCentre + 1, nCentre));
    EXPECT_EQ(RGB(0, 0, 0), Pixel(pPane, xCentre - 1, nCentre - 1));
    // The bars' second columns: beat lines lie on the first.
    EXPECT_EQ(crTrack, Pixel(pPane, pPane->XOfTicks(1920) + 1, 0)) << "the top value's bar goes up";
    EXPECT_EQ(crTrack, Pixel(pPane, pPane->XOfTicks(1920) + 1, nCentre - 10));
    EXPECT_EQ(crBack, Pixel(pPane, pPane->XOfTicks(1920) + 1, nCentre + 10));
    EXPECT_EQ(crTrack, Pixel(pPane, pPane->XOfTicks(2880) + 1, nCentre + 10)) << "0 goes down";

    ChooseKind(ControllerKind::Controller);
    const int xBottom = pPane->XOfTicks(3840);
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), Pixel(pPane, xBottom, 127));
    EXPECT_EQ(RGB(0, 0, 0), Pixel(pPane, xBottom + 1, 127));
}

// A kind change sets the number to 0 and fills the boxes for it: velocities have no number and
// every channel. A typed name (in any letter case) or number counts and the box shows the
// number's name; other text keeps the number, and Escape shows it again.
TEST_F(ControllerPane, TheBoxesFollowTheKindAndTheTypedNumber)
{
    CControllerView* pPane = OpenPane();
    ASSERT_NE(nullptr, pPane);
    CControllerComboBox* pNumber = m_pFrame->GetControllerNumberBox();
    CControllerChannelComboBox* pChannel = m_pFrame->GetControllerChannelBox();
    EXPECT_EQ(6, m_pFrame->GetControllerKindBox()->GetCount());
    EXPECT_EQ(ControllerKind::Velocity, pPane->GetKind());
    EXPECT_FALSE(pChannel->IsWindowEnabled());
    EXPECT_EQ(0, pChannel->GetCount());
    EXPECT_FALSE(pNumber->IsWindowEnabled());

    pPane->SetNumber(9);
    ChooseKind(ControllerKind::Controller);
    EXPECT_EQ(0, pPane->GetNumber());
    EXPECT_TRUE(pNumber->IsWindowEnabled());
    EXPECT_TRUE(pChannel->IsWindowEnabled());
    EXPECT_EQ(17, pChannel->GetCount());
    ChooseChannel(0);
    EXPECT_EQ(-1, pPane->GetChannelFilter());
    ChooseChannel(1);
    EXPECT_EQ(0, pPane->GetChannelFilter());

    const struct
    {
        const char* szText;
        UINT nKey;
        int nNumber;
        const char* szShown;
    } kCases[] = {{"7", VK_RETURN, 7, "Volume"}, {"volume!", VK_RETURN, 7, "Volume"},
                  {"12", VK_ESCAPE, 7, "Volume"}, {"sustain", VK_RETURN, 64, "Sustain"},
                  {"64x", VK_RETURN, 64, "Sustain"}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.szText);
        pNumber->SetFocus();
        pNumber->SetWindowText(c.szText);
        MSG msg{};
        msg.hwnd = pNumber->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = c.nKey;
        EXPECT_TRUE(m_pFrame->GetOwner()->PreTranslateMessage(&msg));
        EXPECT_EQ(c.nNumber, pPane->GetNumber());
        CString strShown;
        pNumber->GetWindowText(strShown);
        EXPECT_STREQ(c.szShown, strShown.c_str());
    }

    ChooseKind(ControllerKind::Rpn);
    EXPECT_EQ(0, pPane->GetNumber());
    ChooseKind(ControllerKind::Velocity);
    EXPECT_FALSE(pChannel->IsWindowEnabled());
}

TEST_F(ControllerPane, AClickWithAMaskedCurrentTrackBeepsAndWarnsADoubleClickOnlyBeeps)
{
    CControllerView* pPane = OpenPane();
    ASSERT_NE(nullptr, pPane);
    m_pFrame->SetTrackMasked(0, true);
    const int nBeeps = GetMessageBeepCount();
    pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    ASSERT_EQ(1u, m_boxes.GetCalls().size());
    EXPECT_EQ(IDS_PR_MASKED_CURRENT_TRACK, m_boxes.GetCalls()[0].nIDPrompt);
    pPane->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(nBeeps + 2, GetMessageBeepCount());
    EXPECT_EQ(1u, m_boxes.GetCalls().size());
    EXPECT_TRUE(Values().empty());
}

// Freehand: a flat stroke is one event at its first column; a line gives one event per change
// of row; each is one undo step, and the values drawn keep inside the kind's range.
TEST_F(ControllerPane, StrokesAndLinesBecomeOneEventPerChangeOfRow)
{
    CControllerView* pPane = OpenPane();
    ASSERT_NE(nullptr, pPane);
    ChooseKind(ControllerKind::Controller);
    ASSERT_GE(pPane->GetWidth(), 300);
    const int nSteps = UndoSteps();

    std::vector<CPoint> flat;
    for (int x = 20; x < 220; x += 7)
        flat.emplace_back(x, 27);
    flat.emplace_back(219, 27);
    Drag(pPane, flat);
    EXPECT_EQ((std::vector<CValueRow>{{CEvent::Control, pPane->TicksAtX(20), 100}}), Values());
    EXPECT_EQ(nSteps + 1, UndoSteps());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_TRUE(Values().empty());

    for (int nWidth : {127, 254})
    {
        SCOPED_TRACE(nWidth);
        Command(m_pFrame, ID_PR_TOOL_LINE);
        Drag(pPane, {CPoint(10, 127), CPoint(10 + nWidth / 2, 60), CPoint(10 + nWidth, 0)});
        const std::vector<CValueRow> values = Values();
        ASSERT_EQ(128u, values.size());
        EXPECT_EQ(0, std::get<2>(values.front()));
        EXPECT_EQ(127, std::get<2>(values.back()));
        EXPECT_EQ(pPane->TicksAtX(10 + nWidth), std::get<1>(values.back()));
        ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    }

    // The draw tool with Shift draws a line too.
    Command(m_pFrame, ID_PR_TOOL_DRAW);
    Drag(pPane, {CPoint(10, 100), CPoint(20, 100)}, MK_SHIFT);
    EXPECT_EQ(1u, Values().size());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());

    ChooseKind(ControllerKind::Wheel);
    const int nCentre = pPane->GetAxis().CentreRow();
    Drag(pPane, {CPoint(10, -30), CPoint(12, -30), CPoint(14, nCentre)});
    EXPECT_EQ((std::vector<CValueRow>{{CEvent::Wheel, pPane->TicksAtX(10), 16383},
                                      {CEvent::Wheel, pPane->TicksAtX(14), 8192}}),
              Values());
}

// New events take the filter's channel; with all channels the current track's, or 0 when the
// track has none.
TEST_F(ControllerPane, DrawnEventsTakeTheFiltersOrTheTracksChannel)
{
    CControllerView* pPane = OpenPane();
    ASSERT_NE(nullptr, pPane);
    ChooseKind(ControllerKind::ChannelAftertouch);
    CTrackProps& props = m_pSeq->GetTrack(0)->GetProps();
    const struct
    {
        int nChannelIndex;
        int nTrackChannel;
        int nDrawn;
    } kCases[] = {{3, 9, 2}, {0, 9, 9}, {0, -1, 0}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nChannelIndex);
        props.SetChannel(c.nTrackChannel);
        ChooseChannel(c.nChannelIndex);
        EXPECT_EQ(c.nDrawn, pPane->GetDrawChannel());
        Drag(pPane, {CPoint(40, 50), CPoint(40, 50)});
        std::vector<int> channels;
        CWArray<CStream*>& streams = m_pSeq->GetTrack(0)->GetStreamArray();
        for (int n = 0; n < streams.GetCount(); ++n)
            for (int i = 0; i < streams.GetAt(n)->GetEventCount(); ++i)
                channels.push_back(streams.GetAt(n)->GetChild(i)->GetChannel());
        EXPECT_EQ(std::vector<int>{c.nDrawn}, channels);
        ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    }
}

// Velocities: the stroke's row over each note, kept inside 1..127, with no note skipped by a fast
// move; one composite undo step.
TEST_F(ControllerPane, AVelocityStrokeSetsEveryNoteItCrosses)
{
    CControllerView* pPane = OpenPane();
    ASSERT_NE(nullptr, pPane);
    const std::vector<int> ticks = {pPane->TicksAtX(10), pPane->TicksAtX(30), pPane->TicksAtX(50)};
    for (int nTick : ticks)
        AddEvent(CEvent::Note, nTick, 64);
    const int nSteps = UndoSteps();
    Drag(pPane, {CPoint(10, -5), CPoint(50, 140)});
    EXPECT_EQ((std::vector<CValueRow>{{CEvent::Note, ticks[0], 127},
                                      {CEvent::Note, ticks[1], 127},
                                      {CEvent::Note, ticks[2], 1}}),
              Values());
    EXPECT_EQ(nSteps + 1, UndoSteps());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(64, std::get<2>(Values()[1]));
}

// Escape during a gesture of each editing tool changes nothing; erasing takes the values of the
// swept time span, whatever their rows, in one step; the eraser refuses velocities.
TEST_F(ControllerPane, EscapeCancelsAndEraseTakesTheSweptTimeSpan)
{
    CControllerView* pPane = OpenPane();
    ASSERT_NE(nullptr, pPane);
    ChooseKind(ControllerKind::ChannelAftertouch);
    for (int x : {20, 40, 60})
        AddEvent(CEvent::ChanAft, pPane->TicksAtX(x), 10 + x);
    const std::vector<CValueRow> before = Values();
    const int nSteps = UndoSteps();
    for (UINT nTool : {ID_PR_TOOL_DRAW, ID_PR_TOOL_LINE, ID_PR_TOOL_ERASE})
    {
        SCOPED_TRACE(nTool);
        Command(m_pFrame, nTool);
        pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 5));
        pPane->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(70, 90));
        pPane->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        pPane->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(70, 90));
        PumpUiEvents();
        EXPECT_EQ(before, Values());
        EXPECT_EQ(nSteps, UndoSteps());
    }
    Drag(pPane, {CPoint(30, 120), CPoint(65, 125)});
    EXPECT_EQ((std::vector<CValueRow>{before[0]}), Values());
    EXPECT_EQ(nSteps + 1, UndoSteps());

    ChooseKind(ControllerKind::Velocity);
    AddEvent(CEvent::Note, pPane->TicksAtX(80), 90);
    const std::vector<CValueRow> withNote = Values();
    Drag(pPane, {CPoint(75, 10), CPoint(90, 10)});
    EXPECT_EQ(withNote, Values());
    EXPECT_EQ(LoadCursor(nullptr, IDC_NO), GetCursor());
}

// A plain band selects what it covers and clears the rest; Ctrl deselects inside it; Shift-click
// toggles one value, and a click one row off its value misses it.
TEST_F(ControllerPane, BandsAndClicksSelectValues)
{
    CControllerView* pPane = OpenPane(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pPane);
    ChooseKind(ControllerKind::Controller);
    for (int x : {20, 40, 60})
        AddEvent(CEvent::Control, pPane->TicksAtX(x), 100);
    // A song longer than the pane shows, so that its time axis scrolls.
    AddEvent(CEvent::Control, 100 * pPane->TicksAtX(pPane->GetWidth()), 1, 1);
    CTrkEvtSelection* pSelection = pPane->GetEventSelection();
    ASSERT_NE(nullptr, pSelection);
    CStream* pClip = FirstClip();
    const auto selected = [&] {
        std::vector<bool> flags;
        for (int i = 0; i < 3; ++i)
            flags.push_back(pSelection->IsEventSelected(pClip, i) != FALSE);
        return flags;
    };
    const int yValue = pPane->GetAxis().RowOf(100);
    Drag(pPane, {CPoint(10, 5), CPoint(50, 60)});
    EXPECT_EQ((std::vector<bool>{true, true, false}), selected());
    Drag(pPane, {CPoint(35, 5), CPoint(70, 60)});
    EXPECT_EQ((std::vector<bool>{false, true, true}), selected());
    Drag(pPane, {CPoint(30, 5), CPoint(50, 60)}, MK_CONTROL);
    EXPECT_EQ((std::vector<bool>{false, false, true}), selected());
    // A band dragged past the right edge scrolls the time axis.
    const int nLeft = pPane->GetLeftTime();
    pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    pPane->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pPane->GetWidth() + 5, 100));
    pPane->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_GT(pPane->GetLeftTime(), nLeft);
    EXPECT_EQ(m_pFrame->GetNoteView()->GetLeftTime(), pPane->GetLeftTime()) << "the note pane scrolled with it";
    EXPECT_EQ((std::vector<bool>{false, false, true}), selected());
    while (pPane->GetLeftTime() > nLeft)
        pPane->ScrollStep(SB_LINELEFT, 0xFF);

    for (int dy : {-1, 1})
    {
        pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(pPane->XOfTicks(pPane->TicksAtX(20)), yValue + dy));
        pPane->SendMessage(WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(pPane->XOfTicks(pPane->TicksAtX(20)), yValue + dy));
    }
    EXPECT_EQ((std::vector<bool>{false, false, true}), selected());
    const int x = pPane->XOfTicks(pPane->TicksAtX(20));
    pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(x, yValue));
    pPane->SendMessage(WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(x, yValue));
    EXPECT_EQ((std::vector<bool>{true, false, true}), selected());
    pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(x, yValue));
    pPane->SendMessage(WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(x, yValue));
    EXPECT_EQ((std::vector<bool>{false, false, true}), selected());
}

// A value that lies outside its clip's window is neither redrawn nor erased nor replaced.
TEST_F(ControllerPane, ValuesOutsideTheClipWindowAreLeftAlone)
{
    CControllerView* pPane = OpenPane();
    ASSERT_NE(nullptr, pPane);
    ChooseKind(ControllerKind::Controller);
    AddEvent(CEvent::Control, pPane->TicksAtX(20), 50);
    AddEvent(CEvent::Control, pPane->TicksAtX(60), 50);
    CStream* pClip = FirstClip();
    // The window starts at the first value and ends between the two.
    CXTime from;
    CXTime thru;
    pClip->GetTimeRange(from, thru, 1);
    ASSERT_EQ(pPane->TicksAtX(20), RoundUTicksToTicks(from.GetTicks()));
    pClip->SetLength(CXTime(m_pSeq->GetTrack(0)->GetTimeBase(), pPane->TicksAtX(20)));
    const CValueRow outside = Values()[1];
    Drag(pPane, {CPoint(20, 3), CPoint(70, 3)});
    std::vector<CValueRow> values = Values();
    EXPECT_EQ((std::vector<CValueRow>{{CEvent::Control, pPane->TicksAtX(20), 124}, outside}), values);
    Command(m_pFrame, ID_PR_TOOL_ERASE);
    Drag(pPane, {CPoint(15, 3), CPoint(80, 3)});
    values = Values();
    EXPECT_EQ((std::vector<CValueRow>{outside}), values);
}

// A track without clips gets a clip that spans the stroke.
TEST_F(ControllerPane, AStrokeOnATrackWithoutClipsMakesOne)
{
    CControllerView* pPane = OpenPane();
    ASSERT_NE(nullptr, pPane);
    ChooseKind(ControllerKind::Controller);
    CWArray<CStream*>& streams = m_pSeq->GetTrack(0)->GetStreamArray();
    while (streams.GetCount() > 0)
        CStream::Delete(streams.GetAt(0));
    Drag(pPane, {CPoint(30, 20), CPoint(60, 40)});
    ASSERT_EQ(1, streams.GetCount());
    std::vector<CValueRow> values = Values();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(pPane->TicksAtX(30), std::get<1>(values.front()));
    EXPECT_EQ(pPane->TicksAtX(60), std::get<1>(values.back()));
    CXTime from;
    CXTime thru;
    streams.GetAt(0)->GetTimeRange(from, thru, 1);
    EXPECT_EQ(pPane->TicksAtX(30), RoundUTicksToTicks(from.GetTicks()));
    EXPECT_LE(pPane->TicksAtX(60), RoundUTicksToTicks(thru.GetTicks()));
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_TRUE(Values().empty());
}

// A stroke that begins before the nearest clip (within a measure of it) goes into that clip,
// whose window opens to the stroke's start, so that every value drawn plays; one undo step
// gives the clip back as it was.
TEST_F(ControllerPane, AStrokeBeforeTheNearestClipOpensItsWindow)
{
    CControllerView* pPane = OpenPane();
    ASSERT_NE(nullptr, pPane);
    ChooseKind(ControllerKind::Controller);
    const int nClipStart = pPane->TicksAtX(200);
    ASSERT_GT(pPane->TicksAtX(180), 0);
    ASSERT_LE(nClipStart - pPane->TicksAtX(180), 3840) << "the clip is the nearest within a measure";
    // The clip's first event, a value of another controller, places it.
    AddEvent(CEvent::Control, nClipStart, 64, 7);
    FirstClip()->SetLength(CXTime(m_pSeq->GetTrack(0)->GetTimeBase(), 4 * 3840));
    const std::vector<CValueRow> before = Values();
    const int nSteps = UndoSteps();

    Command(m_pFrame, ID_PR_TOOL_LINE);
    Drag(pPane, {CPoint(180, 100), CPoint(250, 20)});
    EXPECT_EQ(nSteps + 1, UndoSteps());
    ASSERT_EQ(1, m_pSeq->GetTrack(0)->GetStreamArray().GetCount());
    CStream* pClip = FirstClip();
    CXTime from;
    CXTime thru;
    pClip->GetTimeRange(from, thru, 1);
    EXPECT_EQ(pPane->TicksAtX(180), RoundUTicksToTicks(from.GetTicks()));
    ASSERT_GT(pClip->GetEventCount(), 1);
    EXPECT_EQ(pPane->TicksAtX(180), std::get<1>(Values().front()));
    for (int i = 0; i < pClip->GetEventCount(); ++i)
    {
        LONGLONG nUTicks = 0;
        pClip->GetEventAbsUTicks(i, &nUTicks);
        CXTime time(from);
        time.SetUTicks(nUTicks);
        EXPECT_TRUE(pClip->IsTimeInClip(time)) << "a value at tick " << RoundUTicksToTicks(nUTicks);
    }

    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(before, Values());
    FirstClip()->GetTimeRange(from, thru, 1);
    EXPECT_EQ(nClipStart, RoundUTicksToTicks(from.GetTicks()));
}

// The kind, number and channel go into the saved state and come back from it, also when the
// frame floats.
TEST_F(ControllerPane, TheSettingsRoundTripThroughTheSavedState)
{
    CControllerView* pPane = OpenPane();
    ASSERT_NE(nullptr, pPane);
    ChooseKind(ControllerKind::Nrpn);
    pPane->SetNumber(300);
    ChooseChannel(4);
    const CPianoRollState state = m_pFrame->MakeState();
    EXPECT_EQ(128, state.Get(CPianoRollState::kValuesPerPixel));
    EXPECT_EQ(5, state.Get(CPianoRollState::kControllerKind));
    EXPECT_EQ(300, state.Get(CPianoRollState::kControllerNumber));
    EXPECT_EQ(3, state.Get(CPianoRollState::kControllerChannel));
    ChooseKind(ControllerKind::Velocity);
    ASSERT_TRUE(m_pFrame->ApplyState(state, TRUE));
    EXPECT_EQ(ControllerKind::Nrpn, pPane->GetKind());
    EXPECT_EQ(300, pPane->GetNumber());
    EXPECT_EQ(3, pPane->GetChannelFilter());
    EXPECT_EQ(4, m_pFrame->GetControllerChannelBox()->GetCurSel());
    EXPECT_EQ(5, m_pFrame->GetControllerKindBox()->GetKind());

    CRect rcFloat(100, 100, 700, 500);
    ASSERT_TRUE(m_pFrame->GetOwner()->SendMessage(WM_MAKEFLOATING, 0, reinterpret_cast<LPARAM>(&rcFloat)));
    PumpUiEvents();
    CPianoRollViewFloatingFrame* pFloating = nullptr;
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pFound = dynamic_cast<CPianoRollViewFloatingFrame*>(pView))
            pFloating = pFound;
    ASSERT_NE(nullptr, pFloating);
    const CControllerView* pFloatingPane = pFloating->GetControllerView();
    ASSERT_NE(nullptr, pFloatingPane);
    EXPECT_EQ(ControllerKind::Nrpn, pFloatingPane->GetKind());
    EXPECT_EQ(300, pFloatingPane->GetNumber());
    EXPECT_EQ(3, pFloatingPane->GetChannelFilter());
}
