/*
 * Runs LV2 plug-ins from the test bundle as MIDI effects and checks what comes out. Track events
 * go through OnEvents, which handles one window of ticks from an input queue, and live messages go
 * through OnInput. An effect is created from a loaded world by the plug-in's URI, may be connected
 * to a context that supplies tempo and meter, and is released by hand before the fixture takes the
 * world down.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/MidiDataQueue.h"
#include "engine/MidiEventQueue.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "plugins/Lv2MidiEffect.h"
#include "plugins/MidiFxContext.h"
#include "plugins/tests/Lv2TestSupport.h"

namespace
{

constexpr const char* kTransposerUri = "urn:tonvale:lv2:test:transposer";

// A world that sees exactly the test bundle.
class Lv2MidiEffectTest : public ::testing::Test
{
protected:
    void SetUp() override { m_world.LoadSystemPlugins(); }

    // Members are constructed in this order and destroyed in reverse, so the path object exists
    // before the world and outlives it.
    CTestLv2Path m_path;
    CLv2World m_world;
};

// Velocity 90 and channel 1 are fixed here, and the checks on the output count on both.
CEvent NoteAt(int nTick, int nKey, int nDuration)
{
    CEvent e;
    e.SetKind(CEvent::Note, 0);
    e.SetKey(nKey);
    e.SetVelocity(90);
    e.SetDuration(nDuration);
    e.SetChannel(1);
    e.SetTimeFromTickValue(nTick);
    return e;
}

TEST_F(Lv2MidiEffectTest, TheTransposerMovesNotesAndPassesTheRest)
{
    IPlxEventFilter* pEffect = nullptr;
    ASSERT_EQ(S_OK, CLv2MidiEffect::Create(m_world, kTransposerUri, &pEffect));
    ASSERT_EQ(S_OK, pEffect->Connect(nullptr));

    const std::vector<BYTE> sysx = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    CEvent control;
    control.InitChannelEvent(CEvent::Control, 7, 100);
    control.SetChannel(1);
    control.SetTimeFromTickValue(10);
    CEvent message;
    message.InitSysxData(CEvent::SysxData, sysx.data(), static_cast<int>(sysx.size()));
    message.SetTimeFromTickValue(20);
    CEvent lyric;
    lyric.InitTextEvent(CEvent::Lyric, "la");
    lyric.SetTimeFromTickValue(30);
    CEvent late = NoteAt(480, 70, 10);   // after the window: not this run's

    CMidiEventQueue in;
    for (const CEvent& e : {NoteAt(0, 60, 100), control, message, lyric, NoteAt(50, 64, 500), late})
        ASSERT_EQ(S_OK, in.AppendEvent(e, 2));
    CMidiEventQueue out(in.GetHostFactory());
    ASSERT_EQ(S_OK, pEffect->OnEvents(0, 479, &in, &out));

    // Only note keys change: 60 becomes 72 and 64 becomes 76, while controller 7 stays 7. The note
    // at tick 50 keeps its 500 ticks although it ends after the window. The zeros in the sysx and
    // lyric rows are not compared.
    struct Expected
    {
        DWORD dwType;
        LONG lTime;
        int nData;        // key or controller
        DWORD dwLength;   // duration
    };
    const Expected expected[] = {
        {kPlxNote, 0, 72, 100}, {kPlxController, 10, 7, 0}, {kPlxSysx, 20, 0, 0},
        {kPlxLyric, 30, 0, 0},  {kPlxNote, 50, 76, 500},
    };
    // Must stop the test on a mismatch, because the loop indexes expected by the output's count.
    // Five events out of six also show that the late note was left out.
    ASSERT_EQ(static_cast<int>(std::size(expected)), out.GetCount());
    for (int i = 0; i < out.GetCount(); ++i) {
        SCOPED_TRACE(i);
        const CPlxEvent& e = out.GetAt(i);
        EXPECT_EQ(expected[i].dwType, e.dwType);
        EXPECT_EQ(expected[i].lTime, e.lTime);
        if (e.dwType == kPlxNote || e.dwType == kPlxController) {
            EXPECT_EQ(expected[i].nData, e.bData1);
            EXPECT_EQ(1, e.bChannel);
            EXPECT_EQ(2, e.bPort);
        }
        if (e.dwType == kPlxNote) {
            EXPECT_EQ(expected[i].dwLength, e.dwDuration);
            EXPECT_EQ(90, e.bData2);
        }
    }
    CEvent back;
    // Entries 2 and 1 are the sysx and the controller; converting them back gives access to the
    // contents that the loop did not compare.
    out.ToSeqEvent(back, 2);
    ASSERT_EQ(static_cast<int>(sysx.size()), back.GetSysxLength());
    EXPECT_EQ(0, std::memcmp(sysx.data(), back.GetSysxBytes(), sysx.size())) << "passed unchanged";
    out.ToSeqEvent(back, 1);
    EXPECT_EQ(100, back.GetControlValue());

    EXPECT_EQ(S_OK, pEffect->Disconnect());
    pEffect->Release();
}

// What the host places, takes out or changes in a queue is what the effect reads through the
// queue's interface, and the host reads the effect's records in place.
TEST_F(Lv2MidiEffectTest, TheEffectReadsTheQueueAsTheHostEditedIt)
{
    IPlxEventFilter* pEffect = nullptr;
    ASSERT_EQ(S_OK, CLv2MidiEffect::Create(m_world, kTransposerUri, &pEffect));
    ASSERT_EQ(S_OK, pEffect->Connect(nullptr));

    CMidiEventQueue in;
    for (const CEvent& e : {NoteAt(0, 60, 40), NoteAt(100, 62, 40), NoteAt(200, 64, 40)})
        ASSERT_EQ(S_OK, in.AppendEvent(e, 2));
    // The record is filled by byte offset: time at 0, event type at 6, key at 10. Its fields are
    // packed, so the 32-bit values at 6 and 13 are not aligned.
    PlxEventRecord echo{};
    echo.SetInt32(0, 50);
    echo.bytes[4] = 2;
    echo.bytes[5] = 1;
    echo.SetInt32(6, kPlxNote);
    echo.bytes[10] = 50;
    echo.bytes[11] = 90;
    echo.bytes[12] = 64;
    echo.SetInt32(13, 20);
    ASSERT_TRUE(in.InsertAt(1, &echo, 2));   // two echoes at tick 50
    // The two echoes pushed this note from index 1 to 3, so the removal has to follow the
    // insertion.
    in.RemoveRange(3, 1);                    // the note at tick 100 goes
    // Writes through the pointer into the queue's own entry, with no call to store it back.
    in.GetEntry(0)->bData1 = 61;             // the first note is raised
    CMidiEventQueue out(in.GetHostFactory());
    ASSERT_EQ(S_OK, pEffect->OnEvents(0, 479, &in, &out));

    std::vector<std::pair<LONG, int>> heard;
    for (int i = 0; i < out.GetCount(); ++i)
        heard.emplace_back(out.GetEntry(i)->lTime, out.GetEntry(i)->bData1);
    // 61 + 12 = 73, 50 + 12 = 62 for both echoes, and 64 + 12 = 76; the removed note would have
    // appeared as 74 at tick 100.
    EXPECT_EQ((std::vector<std::pair<LONG, int>>{{0, 73}, {50, 62}, {50, 62}, {200, 76}}), heard);

    EXPECT_EQ(S_OK, pEffect->Disconnect());
    pEffect->Release();
}

TEST_F(Lv2MidiEffectTest, LiveInputIsTransposedToo)
{
    IPlxEventFilter* pEffect = nullptr;
    ASSERT_EQ(S_OK, CLv2MidiEffect::Create(m_world, kTransposerUri, &pEffect));
    auto* pIn = new CMidiDataQueue;
    auto* pOut = new CMidiDataQueue;
    // The status byte is the lowest: 0x91, then key 0x3C, then velocity 0x64.
    MidiDataItem item{5, 0x643C91};   // note on, channel 2, key 60, velocity 100
    ASSERT_EQ(S_OK, pIn->Add(&item));
    // The effect was never connected, so live input has to work without a context.
    ASSERT_EQ(S_OK, pEffect->OnInput(pIn, pOut));
    int nCount = 0;
    pOut->GetCount(&nCount);
    ASSERT_EQ(1, nCount);
    pOut->GetAt(0, &item);
    // Key 0x3C + 12 = 0x48; status and velocity stay the same. The item is reused for reading, so
    // an unwritten one would still hold the old key and fail here.
    EXPECT_EQ(0x644891u, item.dwMsg);
    EXPECT_EQ(5, item.lTime);
    pIn->Release();
    pOut->Release();
    pEffect->Release();
}

TEST_F(Lv2MidiEffectTest, PlugInsWithoutTheMidiPortsAreRefused)
{
    struct Case
    {
        const char* pszUri;
        HRESULT hr;
    };
    const Case cases[] = {
        {"urn:tonvale:lv2:test:midi-sink", E_NOINTERFACE},      // a MIDI input but no output
        {"urn:tonvale:lv2:test:no-such-plugin", REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszUri);
        // Starts as a non-null address that is never dereferenced, so the check for nullptr proves
        // that a failed Create cleared it.
        IPlxEventFilter* pEffect = reinterpret_cast<IPlxEventFilter*>(&m_world);
        EXPECT_EQ(c.hr, CLv2MidiEffect::Create(m_world, c.pszUri, &pEffect));
        EXPECT_EQ(nullptr, pEffect);
    }
    EXPECT_EQ(E_POINTER, CLv2MidiEffect::Create(m_world, kTransposerUri, nullptr));
}

// Does without the fixture, whose SetUp would already have loaded the plug-ins that must be absent
// at first.
TEST(Lv2World, LoadsABundleTheUserChose)
{
    CLv2World world;
    EXPECT_EQ(nullptr, world.FindPlugin(kTransposerUri)) << "nothing is loaded unasked";
    EXPECT_FALSE(world.LoadBundle(TestLv2Path() + "/no-such.lv2"));
    ASSERT_TRUE(world.LoadBundle(TestLv2Path() + "/tonvale-test.lv2"));
    const LilvPlugin* pPlugin = world.FindPlugin(kTransposerUri);
    ASSERT_NE(nullptr, pPlugin);
    using Role = CLv2World::PortRole;
    // The position in the list is the port index, so index 2 below is the control input, whose
    // default of 12 semitones gives the octave seen in the other tests.
    EXPECT_EQ((std::vector<Role>{Role::MidiIn, Role::MidiOut, Role::ControlIn}), world.GetPortRoles(pPlugin));
    EXPECT_EQ(12.0f, world.GetPortDefault(pPlugin, 2));
}

TEST_F(Lv2MidiEffectTest, TimePositionsComeFromTheContext)
{
    CSeq* pSeq = CSeq::Create();
    ASSERT_NE(nullptr, pSeq);
    CMeterEntry waltz = pSeq->GetMeterMap()->GetEntry(0);
    waltz.nNumerator = 3;
    ASSERT_TRUE(pSeq->GetMeterMap()->SetEntry(0, waltz, TRUE));
    auto* pContext = new CMidiFxContext(pSeq);
    IPlxEventFilter* pEffect = nullptr;
    ASSERT_EQ(S_OK, CLv2MidiEffect::Create(m_world, "urn:tonvale:lv2:test:time-probe", &pEffect));

    // Stays empty for both runs, so whatever reaches the output was produced by the plug-in
    // itself.
    CMidiEventQueue in;
    CMidiEventQueue out(in.GetHostFactory());
    ASSERT_EQ(S_OK, pEffect->OnEvents(0, 479, &in, &out));
    EXPECT_EQ(0, out.GetCount()) << "no context, no position";

    ASSERT_EQ(S_OK, pEffect->Connect(static_cast<IPlxTempoMap*>(pContext)));
    // Two bars of three beats at 960 ticks make 5760. In four-beat bars that tick would still lie
    // in bar 1 counted from 0, so the expected bar 2 depends on the meter set above.
    const LONG lThirdBar = 2 * 3 * 960;
    ASSERT_EQ(S_OK, pEffect->OnEvents(lThirdBar, lThirdBar + 479, &in, &out));
    ASSERT_EQ(3, out.GetCount());
    const int expected[][2] = {{20, 100}, {21, 2}, {22, 3}};   // tempo, bar from 0, beats per bar
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lThirdBar, out.GetAt(i).lTime);
        EXPECT_EQ(expected[i][0], out.GetAt(i).bData1);
        EXPECT_EQ(expected[i][1], out.GetAt(i).bData2);
    }
    // The effect lets go of the context first, then the context is released, and the sequence it
    // was made from is destroyed last.
    pEffect->Disconnect();
    pEffect->Release();
    static_cast<IPlxTempoMap*>(pContext)->Release();
    CSeq::Destroy(pSeq);
}

} // namespace
