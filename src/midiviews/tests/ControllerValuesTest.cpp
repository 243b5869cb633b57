#include <gtest/gtest.h>

#include "midiviews/ControllerValues.h"
#include "model/Event.h"

namespace
{
CEvent ChannelEvent(int nKind, int nChannel, int a, int b)
{
    CEvent event;
    event.SetKind(nKind, 0);
    event.SetChannel(nChannel);
    switch (nKind)
    {
    case CEvent::Note: event.SetKey(a); event.SetVelocity(b); break;
    case CEvent::Wheel: event.SetWheelValue(b); break;
    case CEvent::ChanAft: event.SetPressure(b); break;
    default: event.SetControlNum(a); event.SetControlValue(b, FALSE); break;
    }
    return event;
}
}  // namespace

// Velocities take notes of every channel; the other kinds their own events on the filter's
// channel, controllers and parameters with the pane's number only.
TEST(ControllerValues, KindNumberAndChannelChooseTheEventsAndTheirValues)
{
    const struct
    {
        ControllerKind kind;
        int nNumber;
        int nChannel;
        CEvent event;
        bool bMatches;
        int nValue;
    } kCases[] = {
        {ControllerKind::Velocity, 0, 3, ChannelEvent(CEvent::Note, 9, 60, 90), true, 90},
        {ControllerKind::Velocity, 0, -1, ChannelEvent(CEvent::Control, 0, 0, 90), false, 0},
        {ControllerKind::Wheel, 0, -1, ChannelEvent(CEvent::Wheel, 4, 0, 12000), true, 12000},
        {ControllerKind::Wheel, 0, 3, ChannelEvent(CEvent::Wheel, 4, 0, 12000), false, 0},
        {ControllerKind::ChannelAftertouch, 0, 4, ChannelEvent(CEvent::ChanAft, 4, 0, 33), true, 33},
        {ControllerKind::ChannelAftertouch, 0, 4, ChannelEvent(CEvent::KeyAft, 4, 60, 33), false, 0},
        {ControllerKind::Controller, 7, 0, ChannelEvent(CEvent::Control, 0, 7, 100), true, 100},
        {ControllerKind::Controller, 10, 0, ChannelEvent(CEvent::Control, 0, 7, 100), false, 0},
        {ControllerKind::Rpn, 2, -1, ChannelEvent(CEvent::Rpn, 15, 2, 9000), true, 9000},
        {ControllerKind::Rpn, 2, -1, ChannelEvent(CEvent::Nrpn, 15, 2, 9000), false, 0},
        {ControllerKind::Nrpn, 300, 1, ChannelEvent(CEvent::Nrpn, 1, 300, 5), true, 5},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const CControllerFilter filter{c.kind, c.nNumber, c.nChannel};
        EXPECT_EQ(c.bMatches, filter.Matches(c.event));
        int nValue = -1;
        EXPECT_EQ(c.bMatches, filter.GetValue(c.event, &nValue));
        EXPECT_EQ(c.nValue, nValue);
    }
}

TEST(ControllerValues, ValueAtYStaysInsideTheRange)
{
    const struct
    {
        ControllerKind kind;
        int nTop;
        int y;
        int nValue;
    } kCases[] = {{ControllerKind::Velocity, 127, 0, 127}, {ControllerKind::Velocity, 127, 27, 100},
                  {ControllerKind::Velocity, 127, 300, 0},  {ControllerKind::Velocity, 127, -5, 127},
                  {ControllerKind::Wheel, 16383, 64, 8191}, {ControllerKind::Rpn, 10000, 10, 8720}};
    for (const auto& c : kCases)
    {
        CValueAxis axis = CValueAxis::For(c.kind);
        axis.nTop = c.nTop;
        EXPECT_EQ(c.nValue, axis.ValueAtY(c.y)) << c.y;
    }
}

// The wheel repaints from its value to the centre, both rows included, but is hit on its own
// row only; the other kinds repaint down to the bottom row. A stroke on a row gives the value
// drawn on that row back.
TEST(ControllerValues, EventRowsForRepaintAndForHits)
{
    const struct
    {
        ControllerKind kind;
        int nValue;
        int nPaintTop, nPaintBottom, nHitTop;
    } kCases[] = {
        {ControllerKind::Wheel, 16383, 0, 65, 0},    {ControllerKind::Wheel, 8192, 64, 65, 64},
        {ControllerKind::Wheel, 0, 64, 129, 128},    {ControllerKind::Velocity, 127, 0, 128, 0},
        {ControllerKind::Velocity, 0, 127, 128, 127}, {ControllerKind::Nrpn, 8192, 64, 128, 64},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.nValue);
        const CValueAxis axis = CValueAxis::For(c.kind);
        int nTop = 0;
        int nBottom = 0;
        axis.EventRows(c.nValue, false, &nTop, &nBottom);
        EXPECT_EQ(c.nPaintTop, nTop);
        EXPECT_EQ(c.nPaintBottom, nBottom);
        axis.EventRows(c.nValue, true, &nTop, &nBottom);
        EXPECT_EQ(c.nHitTop, nTop);
        EXPECT_EQ(c.nHitTop + 1, nBottom);
    }
}

// Codes 0 to 8 on a 40-pixel pane; a pane taller than the range never scrolls past its top.
TEST(ControllerValues, VerticalScrollCodes)
{
    const struct
    {
        int nCode;
        int nTop;
        int nPos;
        int nHeight;
        int nNewTop;
    } kCases[] = {
        {0, 100, 0, 40, 101}, {0, 127, 0, 40, 127}, {1, 100, 0, 40, 99},   {1, 41, 0, 40, 41},
        {2, 100, 0, 40, 127}, {2, 60, 0, 40, 100},  {3, 100, 0, 40, 60},   {3, 60, 0, 40, 41},
        {4, 100, 20, 40, 107}, {5, 100, 27, 40, 100}, {6, 50, 0, 40, 127}, {7, 100, 0, 40, 41},
        {8, 100, 0, 40, 100}, {3, 127, 0, 200, 127}, {7, 127, 0, 200, 127}, {1, 127, 0, 200, 127},
    };
    for (const auto& c : kCases)
    {
        CValueAxis axis = CValueAxis::For(ControllerKind::Controller);
        axis.nTop = c.nTop;
        EXPECT_EQ(c.nNewTop, axis.Scrolled(c.nCode, c.nPos, c.nHeight)) << c.nCode << " from " << c.nTop;
    }
}

// The stroke rules: a flat stroke gives one column, a line one per change of row, velocities
// keep inside 1..127 and the wheel's top and centre rows give 16383 and 8192.
TEST(ControllerValues, StrokesAndLinesGiveOneColumnPerChangeOfRow)
{
    std::vector<int> flat(300, 0);
    for (int x = 20; x < 220; ++x)
        flat[static_cast<size_t>(x)] = 51;
    const std::vector<CStrokePoint> flatColumns = StrokeColumns(flat, 20, 219);
    ASSERT_EQ(1u, flatColumns.size());
    EXPECT_EQ(20, flatColumns[0].x);
    EXPECT_EQ(50, flatColumns[0].nRow);

    const struct
    {
        int x1;
        size_t nColumns;
    } kLines[] = {{127, 128}, {254, 128}};
    for (const auto& line : kLines)
    {
        const std::vector<CStrokePoint> columns = LineColumns(0, 127, line.x1, 0);
        EXPECT_EQ(line.nColumns, columns.size()) << line.x1;
        EXPECT_EQ(127, columns.front().nRow);
        EXPECT_EQ(0, columns.back().nRow);
    }
    EXPECT_EQ(1u, LineColumns(30, 5, 0, 5).size());

    const CValueAxis velocity = CValueAxis::For(ControllerKind::Velocity);
    EXPECT_EQ(127, velocity.StrokeValue(0));
    EXPECT_EQ(1, velocity.StrokeValue(127));
    const CValueAxis wheel = CValueAxis::For(ControllerKind::Wheel);
    EXPECT_EQ(16383, wheel.StrokeValue(0));
    EXPECT_EQ(8192, wheel.StrokeValue(wheel.CentreRow()));
    const CValueAxis controller = CValueAxis::For(ControllerKind::Controller);
    EXPECT_EQ(0, controller.StrokeValue(200));
}

// A fast move leaves a gap; velocities fill it with the value at its left end, either way.
TEST(ControllerValues, AVelocityStrokeFillsTheGapFromItsLeftEnd)
{
    std::vector<int> buffer(20, 0);
    buffer[2] = 10;
    buffer[8] = 30;
    FillStrokeGap(buffer, 2, 8);
    EXPECT_EQ((std::vector<int>{0, 0, 10, 10, 10, 10, 10, 10, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), buffer);
    buffer[15] = 5;
    FillStrokeGap(buffer, 18, 15);
    EXPECT_EQ(5, buffer[16]);
    EXPECT_EQ(5, buffer[17]);
    EXPECT_EQ(0, buffer[18]);
}
