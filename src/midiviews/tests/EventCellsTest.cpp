// The event list's cells: the texts every kind shows in columns 1 to 8, and the edit plans
// whose values go back into the events.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "midiviews/EventCells.h"
#include "midiviews/resources.h"
#include "model/Event.h"
#include "model/resources.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "uikit/DisplayModes.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropText.h"
#include "uikit/PropTime.h"

namespace {

// A song of the test's own with one clip on track 0 (port -1: no instrument names anything).
struct CCellSong
{
    CCellSong() : pSeq(CSeq::Create())
    {
        RegisterModelResources();
        RegisterMidiViewsResources();
        CTrack* pTrack = CTrack::Create(pSeq, 0);
        pTrack->GetProps().SetPort(-1);
        pStream = CStream::Create(pTrack, 0, TRUE);
    }
    ~CCellSong() { CSeq::Destroy(pSeq); }
    CCellSong(const CCellSong&) = delete;
    CCellSong& operator=(const CCellSong&) = delete;

    // The row of the event put at the stream's end.
    int Add(const CEvent& event)
    {
        EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), event));
        return pStream->GetEventCount() - 1;
    }
    std::vector<std::string> Cells(int nIndex, BOOL bShowAll = TRUE)
    {
        std::vector<std::string> cells;
        for (int c = 1; c <= 8; ++c) {
            const CEventCell cell = FormatEventCell(pStream, nIndex, c, bShowAll);
            cells.push_back(cell.strText.c_str());
        }
        return cells;
    }

    CSeq* pSeq;
    CStream* pStream;
};

CEvent Channel(int nKind, int a, int b, int nChannel = 2)
{
    CEvent event;
    event.SetKind(nKind, 0);
    event.InitChannelEvent(nKind, a, b);
    event.SetChannel(nChannel);
    return event;
}

CEvent Text(int nKind, const char* pszText)
{
    CEvent event;
    event.InitTextEvent(nKind, pszText);
    return event;
}

} // namespace

// Columns 4 to 8 of every kind (columns 1 to 3 are the track and the formatted time).
TEST(EventCells, EveryKindByColumn)
{
    CCellSong song;
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(61);
    note.SetVelocity(90);
    note.SetChannel(2);
    CEvent wheel;
    wheel.InitValueEvent(CEvent::Wheel, 0);
    wheel.SetChannel(0);
    wheel.SetWheelValue(0x7F | (0x40 << 7));   // MSB 64, LSB 127: 127 above the centre
    CEvent patch = Channel(CEvent::Patch, -1, 5);
    CEvent bankRef;
    bankRef.InitValueEvent(CEvent::SysxBank, 7);
    CEvent pressure;
    pressure.InitValueEvent(CEvent::ChanAft, 33);
    CEvent hairpin;
    hairpin.SetKind(CEvent::Hairpin, 0);
    hairpin.SetCrescendo(FALSE);
    const BYTE sysx[] = {0xF0, 0x41, 0x10, 0xF7};
    CEvent data;
    data.InitSysxData(CEvent::SysxData, sysx, 4);
    CAudEvent* pAudio = CAudEvent::Create();
    pAudio->AddRegion(CAudRegion{0, 0, 44100, 1});
    CEvent audio;
    audio.InitAudio(pAudio);
    CAudEvent::Destroy(pAudio);

    struct CCase
    {
        CEvent event;
        std::vector<std::string> cells;   // columns 4 to 8
    };
    const std::string dur = song.Cells(song.Add(note))[7];   // the note's 960 ticks as formatted
    const std::vector<CCase> cases = {
        {note, {"3", "Замечание", "Db5", "90", dur}},
        {Channel(CEvent::KeyAft, 61, 20), {"3", "KeyAft", "Db5", "20", ""}},
        {Channel(CEvent::Control, 7, 100), {"3", "Control", "7", "100", ""}},
        {patch, {"3", "Patch", "Норма", "---", ""}},
        {Channel(CEvent::Patch, 300, 5), {"3", "Patch", "Норма", "300", ""}},
        {pressure, {"1", "ChanAft", "33", "", ""}},
        {wheel, {"1", "Wheel", "127", "", ""}},
        {Channel(CEvent::Rpn, 130, 5), {"3", "RPN", "1:2", "0:5", ""}},
        {bankRef, {"нет", "SysxBank", "7", "", ""}},
        {Text(CEvent::Text, "hello"), {"нет", "Текст", "hello", "", ""}},
        {Text(CEvent::Lyric, "la\nla"), {"нет", "Лирика", "la\xC2\xB6la", "", ""}},
        {audio, {"нет", "Аудио", "", "", "44100 samples"}},
        {hairpin, {"нет", "Шпилька", "Decrescendo", "", dur}},
        {data, {"нет", "SysxData", "F0 41 10 F7", "", ""}},
    };
    g_bRpnMsbLsb = TRUE;
    for (const CCase& c : cases) {
        const std::vector<std::string> cells = song.Cells(song.Add(c.event));
        EXPECT_EQ("1", cells[0]) << c.cells[1];
        EXPECT_EQ(c.cells, std::vector<std::string>(cells.begin() + 3, cells.end())) << c.cells[1];
    }
    // The number display: RPN 130 and value 5 as plain numbers.
    g_bRpnMsbLsb = FALSE;
    const std::vector<std::string> plain = song.Cells(song.Add(Channel(CEvent::Rpn, 130, 5)));
    EXPECT_EQ("130", plain[5]);
    EXPECT_EQ("5", plain[6]);
    g_bRpnMsbLsb = TRUE;
}

// A shape shows its values with two decimals (a jump repeats its start value), its name and its
// effective duration; the wheel's lowest and highest values; the hairpin's crescendo.
TEST(EventCells, ShapesWheelsAndHairpins)
{
    CCellSong song;
    const struct
    {
        int nShape;
        int nDuration;
        const char* pszValues;
        const char* pszName;
    } shapes[] = {
        {kShapeLinear, 960, "0.25-0.75", "Линейное"},
        {kShapeJump, 960, "0.25-0.25", "Jump"},
        {kShapeSCurve, 0, "0.25-0.25", "Jump"},
        {kShapeFastCurve, 480, "0.25-0.75", "Быстро"},
    };
    for (const auto& s : shapes) {
        // Each in a clip of its own: shapes in one clip join into one envelope.
        CCellSong own;
        CShapeEvent node(own.pStream->GetTimeBase());
        node.m_dStartValue = 0.25;
        node.m_dEndValue = 0.75;
        node.m_nShape = s.nShape;
        node.SetDuration(CXTime(own.pStream->GetTimeBase(), s.nDuration));
        CEvent shape;
        shape.InitShape(&node);
        const std::vector<std::string> cells = own.Cells(own.Add(shape));
        EXPECT_EQ(s.pszValues, cells[5]) << s.nShape;
        EXPECT_EQ(s.pszName, cells[6]) << s.nShape;
        CString strDuration;
        CPropDur(s.nShape == kShapeLinear || s.nShape == kShapeFastCurve ? s.nDuration : 0).Format(strDuration, own.pSeq);
        EXPECT_EQ(strDuration.c_str(), cells[7]) << s.nShape;
    }
    for (const auto& [nValue, pszText] : {std::pair{0, "-8192"}, std::pair{16383, "8191"}, std::pair{8192, "0"}}) {
        CEvent wheel;
        wheel.InitValueEvent(CEvent::Wheel, nValue);
        EXPECT_EQ(pszText, song.Cells(song.Add(wheel))[5]);
    }
    CEvent hairpin;
    hairpin.SetKind(CEvent::Hairpin, 0);
    EXPECT_EQ("Crescendo", song.Cells(song.Add(hairpin))[5]);
}

// A note reaching past its clip's end shows the duration cut there only while events outside
// clip windows are hidden.
TEST(EventCells, NoteDurationCutAtTheClipEnd)
{
    CCellSong song;
    CEvent note;
    note.SetKind(CEvent::Note, 960);
    note.SetDuration(960);
    const int nIndex = song.Add(note);
    ASSERT_EQ(S_OK, song.pStream->SetClipEnd(CXTime(song.pStream->GetTimeBase(), 1440)));
    CString strCut, strWhole;
    CPropDur(480).Format(strCut, song.pSeq);
    CPropDur(960).Format(strWhole, song.pSeq);
    EXPECT_EQ(strCut.c_str(), song.Cells(nIndex, FALSE)[7]);
    EXPECT_EQ(strWhole.c_str(), song.Cells(nIndex, TRUE)[7]);
}

// Pitch names are spelled in the key in force, moved by the track's key offset: in D major a
// track with offset +2 reads the key as C major (no sharps), and a whole octave moves nothing.
TEST(EventCells, PitchNamesFollowKeyAndKeyOffset)
{
    CCellSong song;
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(61);
    const int nIndex = song.Add(note);
    EXPECT_EQ("Db5", song.Cells(nIndex)[5]);
    CMeterEntry entry = song.pSeq->GetMeterMap()->GetEntry(0);
    entry.nKey = 2;
    ASSERT_TRUE(song.pSeq->GetMeterMap()->SetEntry(0, entry, TRUE));
    EXPECT_EQ("C#5", song.Cells(nIndex)[5]);
    song.pStream->GetTrack()->GetProps().SetKeyOffset(2);
    EXPECT_EQ("Db5", song.Cells(nIndex)[5]);
    song.pStream->GetTrack()->GetProps().SetKeyOffset(12);
    EXPECT_EQ("C#5", song.Cells(nIndex)[5]);
}

// Edit plans: which cells hold values with which ranges, and how the values go back.
TEST(EventCells, EditPlansStoreTheirValues)
{
    CCellSong song;
    CEvent wheel;
    wheel.InitValueEvent(CEvent::Wheel, 16383);
    CCellEditPlan plan = PlanCellEdit(song.pStream, wheel, 0, 6);
    ASSERT_EQ(ECellEdit::kValue, plan.nAction);
    plan.pValue->Nudge(kNudgeSmallUp, song.pSeq);
    ASSERT_TRUE(StoreCellValue(*plan.pValue, 6, song.pStream, wheel));
    EXPECT_EQ(16383, wheel.GetWheelValue());
    ASSERT_TRUE(plan.pValue->Parse("-8192", song.pSeq));
    ASSERT_TRUE(StoreCellValue(*plan.pValue, 6, song.pStream, wheel));
    EXPECT_EQ(0, wheel.GetWheelValue());
    EXPECT_FALSE(plan.pValue->Parse("-8193", song.pSeq));

    CEvent patch = Channel(CEvent::Patch, 3, 5);
    plan = PlanCellEdit(song.pStream, patch, 0, 7);
    ASSERT_EQ(ECellEdit::kValue, plan.nAction);
    ASSERT_TRUE(plan.pValue->Parse("-1", song.pSeq));
    ASSERT_TRUE(StoreCellValue(*plan.pValue, 7, song.pStream, patch));
    EXPECT_EQ(0xFFFF, patch.GetBank());   // -1 as a 16-bit number

    CEvent note;
    note.SetKind(CEvent::Note, 480);
    note.SetKey(60);
    note.SetEnharmonic(3);
    plan = PlanCellEdit(song.pStream, note, 480, 6);
    ASSERT_TRUE(plan.pValue->Parse("E5", song.pSeq));
    ASSERT_TRUE(StoreCellValue(*plan.pValue, 6, song.pStream, note));
    EXPECT_EQ(64, note.GetKey());
    EXPECT_EQ(0, note.GetEnharmonic());
    plan = PlanCellEdit(song.pStream, note, 480, 4);
    ASSERT_TRUE(plan.pValue->Parse("16", song.pSeq));
    ASSERT_TRUE(StoreCellValue(*plan.pValue, 4, song.pStream, note));
    EXPECT_EQ(15, note.GetChannel());
    EXPECT_FALSE(plan.pValue->Parse("17", song.pSeq));

    CEvent bankRef;
    bankRef.InitValueEvent(CEvent::SysxBank, 7);
    bankRef.SetTime(CXTime(song.pStream->GetTimeBase(), 1920));
    plan = PlanCellEdit(song.pStream, bankRef, 1920, 6);
    ASSERT_TRUE(plan.pValue->Parse("12", song.pSeq));
    ASSERT_TRUE(StoreCellValue(*plan.pValue, 6, song.pStream, bankRef));
    EXPECT_EQ(12, bankRef.GetSysxBank());
    EXPECT_EQ(1920, bankRef.GetTickTime());

    // Cells that edit nothing, and the actions.
    CEvent text = Text(CEvent::Text, "x");
    EXPECT_EQ(ECellEdit::kBeep, PlanCellEdit(song.pStream, text, 0, 4).nAction);
    EXPECT_EQ(ECellEdit::kBeep, PlanCellEdit(song.pStream, text, 0, 7).nAction);
    EXPECT_EQ(ECellEdit::kBeep, PlanCellEdit(song.pStream, note, -5, 2).nAction);
    EXPECT_EQ(ECellEdit::kTrack, PlanCellEdit(song.pStream, text, 0, 1).nAction);
    EXPECT_EQ(ECellEdit::kKind, PlanCellEdit(song.pStream, text, 0, 5).nAction);
    CEvent hairpin;
    hairpin.SetKind(CEvent::Hairpin, 0);
    EXPECT_EQ(ECellEdit::kFlipHairpin, PlanCellEdit(song.pStream, hairpin, 0, 6).nAction);
    CShapeEvent node(song.pStream->GetTimeBase());
    CEvent shape;
    shape.InitShape(&node);
    EXPECT_EQ(ECellEdit::kBeep, PlanCellEdit(song.pStream, shape, 0, 2).nAction);
}
