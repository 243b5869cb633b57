// Older work files brought into the current model: fader levels, the bus track's controllers,
// and one clip per audio event.
#include <gtest/gtest.h>

#include <cmath>

#include "WorkFileBytes.h"
#include "engine/SeqAudBridge.h"
#include "engine/VirtualBus.h"
#include "fileio/WorkFileOldConvert.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "model/Event.h"
#include "model/ISeqAudBridge.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/VirtualBusLink.h"
#include "model/tests/FakeParamConnection.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFx.h"

namespace {

// The main bus, loop and track owners differ only in the last digit of the first field (5, 4 and
// 3), so a mixed-up constant is easy to miss. The conversion has to give each envelope the owner
// of the object it drives.
constexpr GUID kMainBusOwner = {0xB7BDD965, 0x001C, 0x11D4,
                                {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kLoopOwner = {0xB7BDD964, 0x001C, 0x11D4,
                             {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kTrackOwner = {0xB7BDD963, 0x001C, 0x11D4,
                              {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kClipOwner = {0x6FA5C1CC, 0x1C8D, 0x11D4,
                             {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// The new connection is handed over through the out parameter and no pointer to it is kept here;
// the tests reach it again through the stream.
HRESULT MakeBindingConnection(CStream*, IParamConnection** ppConnection)
{
    *ppConnection = new CBindingConnection;
    return S_OK;
}

// Envelope streams get connections that keep their binding for the test to read; bus numbers
// come from the engine's port table, as once the engine has started.
class OldConvert : public ::testing::Test
{
protected:
    // Both hooks are global to the process and must be in place before a test converts anything:
    // envelope streams made earlier would lack a CBindingConnection, which Binding relies on.
    OldConvert()
    {
        CStream::SetEnvelopeConnectionFactory(MakeBindingConnection);
        InstallVirtualBusLookup();
    }
    // Clears both hooks so that tests outside this fixture do not inherit them.
    ~OldConvert() override
    {
        SetPortToVirtualBusLookup(nullptr);
        CStream::SetEnvelopeConnectionFactory(nullptr);
    }

    // The returned pointer is borrowed and lives only as long as the stream's own reference. The
    // cast holds only for connections made by the fixture's factory, so call this for envelope
    // streams alone.
    static CBindingConnection* Binding(CStream* pStream)
    {
        IParamConnection* pConnection = pStream->GetParamConnection();
        pConnection->Release();   // the stream keeps its own reference
        return static_cast<CBindingConnection*>(pConnection);
    }
    // Reads the start value of the first node. The stream must have at least one event and that
    // event must be a shape, which is why the tests check the event count first.
    static double NodeValue(CStream* pStream)
    {
        return pStream->GetChild(0)->GetShapeEvent()->m_dStartValue;
    }
};

// Songs whose audio documents have the configuration's FX loops, reached through the engine's
// bridge.
class OldConvertLoops : public OldConvert
{
protected:
    // The base constructor has already run here, so the envelope factory and the bus lookup are
    // set before the bridge is installed. On the way out the bridge goes first.
    OldConvertLoops() { InstallSeqAudBridge(); }
    ~OldConvertLoops() override { SetSeqAudBridgeFactory(nullptr); }
};

// An older work file with one audio track record (port -1) whose trim byte is given.
Bytes OldAudioTrackFile(int nTrimByte)
{
    // The record is written field by field in file order, so adding or resizing one shifts all
    // that follow. The 127 is the track volume, the given trim byte comes two fields after the
    // pan's 64, and 0xFF is the port, read back as -1.
    const CBytes record = CBytes().U16(0).Str("").U16(0).U16(5).U16(127).U16(64).U8(0)
                              .U8(nTrimByte).U32(0).U8(0).U8(0).U8(0).U8(0xFF).U8(0).U8(0).U8(0);
    // Chunk 88 carries the file version; 9 makes the loader treat the file as an older one and run
    // the conversion.
    return CBytes().Header().Chunk(88, CBytes().U32(9)).Chunk(36, record).End().Get();
}

// In old songs the channel of such a controller is not a MIDI channel: it picks the side of a bus
// pair, the FX loop or the aux send the value is for.
CEvent Controller(int nNumber, int nChannel, int nValue, int nTicks)
{
    CEvent event;
    event.InitChannelEvent(CEvent::Control, nNumber, nValue);
    event.SetChannel(nChannel);
    event.SetTimeUTicks(nTicks);
    return event;
}

}   // namespace

TEST(OldLevels, LevelLawsMeetAtTheOldDefault)
{
    struct CCase { int nLevel; bool bSquare; double dGain; };
    // The doubling law doubles the gain every 8 levels around 103: 95 gives 0.5, 111 gives 2 and
    // 127, three steps up, gives 8. Level 3 is off that curve: 2^-12.5 would be about 0.000173,
    // while 4/32768 is about 0.000122. Levels outside 0 to 127 give unity gain under either law.
    const CCase kCases[] = {
        {103, true, 1.0},     {103, false, 1.0},   {0, true, 0.0},       {0, false, 0.0},
        {3, false, 4 / 32768.0}, {111, false, 2.0}, {95, false, 0.5},    {127, false, 8.0},
        {128, true, 1.0},     {-1, false, 1.0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nLevel << (c.bSquare ? " square" : " doubling"));
        EXPECT_NEAR(c.dGain, LevelToGain(c.nLevel, c.bSquare), 1e-6);
    }
}

TEST(OldLevels, PairsGiveVolumeFromTheLouderSide)
{
    struct CCase { int nLeft; int nRight; double dGain; double dPan; };
    // The louder side alone sets the volume, and the pan leans to it by the ratio of the two
    // gains. With the left at unity, pan is half the right side's gain: equal sides give 0.5, a
    // silent right gives 0.0. A silent left mirrors this to 1.0.
    const CCase kCases[] = {
        {103, 103, 1.0, 0.5},
        {103, 0, 1.0, 0.0},
        {0, 103, 1.0, 1.0},
        {103, 73, 1.0, LevelToGain(73) * 0.5},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nLeft << "/" << c.nRight);
        double dPosition = 0.0;
        double dPan = 0.0;
        LevelPairToVolumePan(c.nLeft, c.nRight, &dPosition, &dPan);
        EXPECT_FLOAT_EQ(GainToFaderPosition(static_cast<float>(c.dGain)), dPosition);
        EXPECT_NEAR(c.dPan, dPan, 1e-6);
    }
}

TEST_F(OldConvert, AudioTrackTrimsBecomeDecibelTrims)
{
    struct CCase { int nTrimByte; double dTrim; };
    // The byte is signed and is added to level 103. Trim runs over 36 dB with 0 dB at 0.5, so -18
    // dB is 0.0. 0x81 is -127, which would give level -24; it is held at level 0, and that silence
    // in turn at the lowest trim.
    const CCase kCases[] = {
        {0, 0.5},                                                 // level 103, unity gain
        {20, 20 * std::log10(LevelToGain(123)) / 36 + 0.5},       // level 123
        {0x81, 0.0},                                              // level 0: held at -18 dB
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nTrimByte);
        SeqPtr pSeq = NewSeq();
        // No call to ConvertOlderWorkFile is needed here, because loading an older file converts
        // it as part of the load.
        ASSERT_EQ(kWfOk, LoadBytes(pSeq.get(), OldAudioTrackFile(c.nTrimByte)));
        CTrack* pTrack = pSeq->GetTrack(0);
        ASSERT_NE(nullptr, pTrack);
        ASSERT_EQ(-1, pTrack->GetProps().GetPort());
        EXPECT_NEAR(c.dTrim, pTrack->GetProps().GetVolumeTrim(), 1e-6);
        // Volume 127 is unity gain, on the fader's unity step.
        EXPECT_NEAR(101 / 127.0, pTrack->GetProps().GetVolume(), 1e-6);
    }
}

TEST_F(OldConvert, BusPairControllerBecomesMainBusVolumeAndPan)
{
    SeqPtr pSeq = NewSeq();
    pSeq->GetAudDocument()->SetCurrentCtrlValue(3, 41, 100);   // right level of main bus 9
    CTrack* pBus = CTrack::Create(pSeq.get(), CTrack::kBusTrackNumber);
    pBus->SetBusTrack(TRUE);
    CStream* pStream = CStream::Create(pBus, 2, TRUE);
    // Channel 2 is the left side of the pair whose right side, channel 3, was set above as a
    // current value. One event must therefore be enough for both results: left and right are both
    // 100, so the volume is that of level 100 and the pan is the centre.
    pStream->AppendEvent(Controller(41, 2, 100, 960));
    pStream->AppendEvent(Controller(93, 0, 50, 1920));   // not a bus controller: dropped

    int nStatus = kWfOk;
    ConvertOlderWorkFile(pSeq.get(), &nStatus);
    EXPECT_EQ(kWfOk, nStatus);

    CWArray<CStream*>& streams = pBus->GetStreamArray();
    // Two envelopes and nothing else: the stream that held the controllers is gone, and controller
    // 93 left no stream behind.
    ASSERT_EQ(2, streams.GetCount());
    // Volume and pan may come in either order, so each stream is told apart by its parameter and
    // the flags prove that both were found.
    bool bVolume = false;
    bool bPan = false;
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pEnvelope = streams.GetAt(i);
        ASSERT_EQ(1, pEnvelope->GetEventCount());
        const CBindingConnection* pBinding = Binding(pEnvelope);
        EXPECT_EQ(kMainBusOwner, pBinding->type);
        EXPECT_EQ(9, pBinding->nIndex);
        if (pBinding->param == PARAMKIND_AudioVolume) {
            bVolume = true;
            EXPECT_FLOAT_EQ(GainToFaderPosition(static_cast<float>(LevelToGain(100))),
                            NodeValue(pEnvelope));
        } else {
            bPan = pBinding->param == PARAMKIND_AudioPan;
            EXPECT_DOUBLE_EQ(0.5, NodeValue(pEnvelope));
        }
    }
    EXPECT_TRUE(bVolume);
    EXPECT_TRUE(bPan);
}

// The bus track's loop controllers bind to the loop's parameters with the numbers the loop gives
// them: the return by the bus the loop returns to (bus 0 for a loop the song lacks), the send
// by the loop alone.
TEST_F(OldConvertLoops, LoopControllersBindWithTheLoopsValues)
{
    SeqPtr pSeq = NewSeq();
    CAudDocument* pDoc = pSeq->GetAudDocument();
    // Loops are counted from 0, so the loop count is the first index the song lacks. It must be
    // above 1 because loop 1 is used as an existing loop.
    const int nMissing = pDoc->GetFxLoopCount();
    ASSERT_GT(nMissing, 1);
    ASSERT_LT(nMissing, 16) << "a MIDI channel must name a loop the song lacks";
    // Bus 3 is neither the loop's own index nor the 0 used for a missing loop, so the expected 3
    // can come only from this setting.
    pDoc->GetFxLoop(1)->SetOutputBus(3);
    CTrack* pBus = CTrack::Create(pSeq.get(), CTrack::kBusTrackNumber);
    pBus->SetBusTrack(TRUE);
    CStream* pStream = CStream::Create(pBus, 2, TRUE);
    struct CCase { int nNumber; int nLoop; int nValue; GUID param; int nParamValue; };
    // The last two columns are the parameter and the number bound with it: the output bus for the
    // two returns, and -1 for the send's gain and pan, which name no bus.
    const CCase kCases[] = {
        {92, 1, 100, PARAMKIND_AudioVolume, 3},
        {95, 1, 64, PARAMKIND_Gain, -1},
        {96, 1, 0, PARAMKIND_Pan, -1},
        {92, nMissing, 90, PARAMKIND_AudioVolume, 0},
    };
    for (const CCase& c : kCases)
        pStream->AppendEvent(Controller(c.nNumber, c.nLoop, c.nValue, 960));

    int nStatus = kWfOk;
    ConvertOlderWorkFile(pSeq.get(), &nStatus);
    EXPECT_EQ(kWfOk, nStatus);

    CWArray<CStream*>& streams = pBus->GetStreamArray();
    ASSERT_EQ(4, streams.GetCount());
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "controller " << c.nNumber << " of loop " << c.nLoop);
        const CBindingConnection* pFound = nullptr;
        CStream* pEnvelope = nullptr;
        // The streams are searched because their order is not part of the check. Loop index and
        // parameter together are different for each case, so a match cannot belong to another
        // controller.
        for (int i = 0; i < streams.GetCount(); ++i) {
            const CBindingConnection* pBinding = Binding(streams.GetAt(i));
            if (pBinding->nIndex == c.nLoop && pBinding->param == c.param) {
                pFound = pBinding;
                pEnvelope = streams.GetAt(i);
            }
        }
        ASSERT_NE(nullptr, pFound);
        EXPECT_EQ(kLoopOwner, pFound->type);
        EXPECT_EQ(c.nParamValue, pFound->nNumber);
        EXPECT_NEAR(MidiValueToFaderPos(c.nValue), NodeValue(pEnvelope), 1e-6);
    }
}

TEST_F(OldConvert, EveryAudioEventGetsAClipOfItsOwn)
{
    SeqPtr pSeq = NewSeq();
    CTrack* pTrack = CTrack::Create(pSeq.get(), 0, -1);
    CStream* pStream = CStream::Create(pTrack, 3, TRUE);
    pStream->SetName("take");
    // 103 is the old default velocity, at unity gain. Only the middle event, at 90, differs from
    // it and so needs a volume envelope.
    const int kVelocities[] = {103, 90, 103};
    for (int i = 0; i < 3; ++i) {
        CEvent event;
        event.SetKind(CEvent::Audio, 960 * i);
        event.SetVelocity(kVelocities[i]);
        pStream->AppendEvent(event);
    }

    int nStatus = kWfOk;
    ConvertOlderWorkFile(pSeq.get(), &nStatus);
    EXPECT_EQ(kWfOk, nStatus);

    // The one stream of three events must end up as four streams of one event each. The kind of
    // that event sorts them: audio into clips, the rest into volumes.
    std::vector<CStream*> clips;
    std::vector<CStream*> volumes;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* p = streams.GetAt(i);
        ASSERT_EQ(1, p->GetEventCount());
        (p->GetChild(0)->GetKind() == CEvent::Audio ? clips : volumes).push_back(p);
    }
    ASSERT_EQ(3u, clips.size());
    // Compares each clip with those before it, three pairs in all, so no two may share a clip id
    // although all three came from one stream.
    for (size_t i = 0; i < clips.size(); ++i) {
        EXPECT_STREQ("take", clips[i]->GetName());
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(clips[j]->GetClipGuid(), clips[i]->GetClipGuid());
    }
    // Only the event whose velocity was not the old default gets a clip volume.
    ASSERT_EQ(1u, volumes.size());
    const CBindingConnection* pBinding = Binding(volumes[0]);
    EXPECT_EQ(kClipOwner, pBinding->type);
    EXPECT_EQ(PARAMKIND_AudioVolume, pBinding->param);
    EXPECT_FLOAT_EQ(GainToFaderPosition(static_cast<float>(LevelToGain(90))),
                    NodeValue(volumes[0]));
    // A clip volume names its target by clip id, not by track number, and the id is that of the
    // clip the envelope stream itself holds.
    EXPECT_EQ(volumes[0]->GetClipGuid(), pBinding->instance);
}

TEST_F(OldConvert, AudioTrackControllersBecomeTrackEnvelopes)
{
    struct CCase { int nNumber; int nChannel; int nValue; GUID param; int nParamValue; double dNode; };
    // The number is asked of the port lookup the fixture installed, not written out, so the test
    // follows the engine's port table.
    const int nBus = PortToVirtualBus(-1);
    // Volume and pan are bound with the bus of the track's port, the aux sends with the aux
    // number, which is the controller's channel: controller 91 on channel 1 gives 1. Pan values 0
    // and 127 land on the ends 0.0 and 1.0.
    const CCase kCases[] = {
        {7, 0, 100, PARAMKIND_AudioVolume, nBus, MidiValueToFaderPos(100)},
        {10, 0, 127, PARAMKIND_AudioPan, nBus, 1.0},
        {91, 1, 64, PARAMKIND_AuxSendLevel, 1, MidiValueToFaderPos(64)},
        {94, 3, 0, PARAMKIND_AuxSendPan, 3, 0.0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nNumber);
        SeqPtr pSeq = NewSeq();
        CTrack* pTrack = CTrack::Create(pSeq.get(), 4, -1);
        CStream* pStream = CStream::Create(pTrack, 2, TRUE);
        // The second event, value 20 at 960, gives the fitting something to join. NodeValue must
        // still show the first value.
        pStream->AppendEvent(Controller(c.nNumber, c.nChannel, c.nValue, 0));
        pStream->AppendEvent(Controller(c.nNumber, c.nChannel, 20, 960));

        int nStatus = kWfOk;
        ConvertOlderWorkFile(pSeq.get(), &nStatus);
        EXPECT_EQ(kWfOk, nStatus);
        ASSERT_EQ(1, pTrack->GetStreamArray().GetCount());
        CStream* pEnvelope = pTrack->GetStreamArray().GetAt(0);
        // The two jumps are fitted into one segment from the first value.
        ASSERT_EQ(1, pEnvelope->GetEventCount());
        EXPECT_EQ(CEvent::Shape, pEnvelope->GetChild(0)->GetKind());
        EXPECT_NEAR(c.dNode, NodeValue(pEnvelope), 1e-6);
        const CBindingConnection* pBinding = Binding(pEnvelope);
        // The owner is the track, and its index is the track number 4 given at creation.
        EXPECT_EQ(kTrackOwner, pBinding->type);
        EXPECT_EQ(4, pBinding->nIndex);
        EXPECT_EQ(c.param, pBinding->param);
        EXPECT_EQ(c.nParamValue, pBinding->nNumber);
    }
}
