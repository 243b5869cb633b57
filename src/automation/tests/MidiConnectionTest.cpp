// MIDI output connections: the events values become, sending only while the track's song
// plays, the stored record byte by byte, and envelope rendering around a punch.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "automation/MidiConnection.h"
#include "automation/ParamConnectionEnvelope.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "automation/tests/ProbeConnection.h"
#include "automation/tests/WrittenBytes.h"
#include "engine/MidiEventQueue.h"
#include "engine/tests/SyncTestKit.h"
#include "fileio/WorkFileStatus.h"
#include "model/Event.h"
#include "model/ShapeEvent.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/base/CFile.h"
#include "platform/base/Paths.h"

namespace {

// Connections are reference counted, so the smart pointer gives up its one reference instead of
// deleting. A parameter that still holds the connection keeps it alive.
struct CReleaser
{
    void operator()(CTrackMidiOutConnection* p) const { p->Release(); }
};
using TrackOutPtr = std::unique_ptr<CTrackMidiOutConnection, CReleaser>;

// Create hands over one reference, which the returned pointer takes. The check is EXPECT because
// gtest's ASSERT macros need a function that returns void.
TrackOutPtr MakeTrackOut(IUnknown* pDoc)
{
    CTrackMidiOutConnection* p = nullptr;
    EXPECT_EQ(S_OK, CTrackMidiOutConnection::Create(&p, pDoc));
    return TrackOutPtr(p);
}

// Little-endian writers for the fixtures.
void Put(Bytes& b, unsigned long long n, int nSize)
{
    // Low byte first: 300 (0x012C) in two bytes becomes 2C 01. Signed values are cast to DWORD by
    // the callers, so -96 is written as A0 FF FF FF.
    for (int i = 0; i < nSize; ++i)
        b.push_back(static_cast<BYTE>(n >> (8 * i)));
}
void PutDouble(Bytes& b, double d)
{
    // Copies the bit pattern without converting the number: 0.25 is 0x3FD0000000000000, written as
    // six zero bytes, then D0 3F.
    unsigned long long n = 0;
    std::memcpy(&n, &d, 8);
    Put(b, n, 8);
}
void PutText(Bytes& b, const std::u16string& text)
{
    // The length counts 16-bit units, not bytes, and no terminator follows: "Vol" is 03 00 00 00
    // and then six bytes.
    Put(b, text.size(), 4);
    for (char16_t c : text)
        Put(b, c, 2);
}
// A GUID in the stored byte order: Data1, Data2, Data3 little-endian, then Data4 as it stands.
void PutGuid(Bytes& b, const GUID& g)
{
    Put(b, g.Data1, 4);
    Put(b, g.Data2, 2);
    Put(b, g.Data3, 2);
    // Data4 is an array of single bytes, so it has no byte order to turn round.
    b.insert(b.end(), g.Data4, g.Data4 + 8);
}

// The message fields that tests vary. The defaults describe a controller with curve 1 and a range
// of -96 to 0 dB. The one-byte prefix and suffix are stored but play no part in a controller
// message.
struct CMessageFields
{
    LONG nType = 0;
    LONG nCurve = 1;
    LONG nFloor = -96;
    LONG nCeiling = 0;
    Bytes prefix{0};
    Bytes suffix{0};
    GUID category = GUID_NULL;
};

// A base record: message fields 1..18 from `fields`, parameter fields 19..31 fixed.
Bytes BaseRecord(const CMessageFields& fields)
{
    // The order and width of these writes are the file format: there is no padding and no field
    // tag, so one field added, dropped or resized moves everything after it.
    // RecordsReadAndWriteByteForByte compares a connection's own output with these bytes.
    Bytes b;
    Put(b, static_cast<DWORD>(fields.nType), 4);
    Put(b, 7, 2);          // controller
    Put(b, 300, 2);        // RPN number
    Put(b, 16000, 2);      // NRPN number
    Put(b, fields.prefix.size(), 4);
    b.insert(b.end(), fields.prefix.begin(), fields.prefix.end());
    Put(b, fields.suffix.size(), 4);
    b.insert(b.end(), fields.suffix.begin(), fields.suffix.end());
    Put(b, 3, 2);          // channel
    Put(b, 1, 2);          // port
    Put(b, 60, 2);         // note key
    Put(b, 0, 4);          // not suspended
    PutDouble(b, 0.25);    // last value
    Put(b, static_cast<DWORD>(fields.nCurve), 4);
    Put(b, static_cast<DWORD>(fields.nFloor), 4);
    Put(b, static_cast<DWORD>(fields.nCeiling), 4);
    Put(b, 127, 4);        // trigger value
    PutDouble(b, 0.0);     // inset
    PutText(b, u"Volume");
    PutGuid(b, kTrackMidiConnectionKind);
    PutGuid(b, kTrackTargetType);
    Put(b, 4, 4);          // target index
    // Each part has different bytes, so a part written in the wrong byte order or place would not
    // match.
    PutGuid(b, GUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}});
    PutGuid(b, fields.category);
    PutGuid(b, GUID_NULL);
    PutGuid(b, ParamConnectionIds::kMidiControllerParam);
    // This number has to agree with the controller and channel written above, because
    // ParamTypeSetsAndMatchesTheMessage expects MatchesParamType to give 1 straight after loading.
    Put(b, 0x03000007, 4);
    PutText(b, u"Vol");
    PutDouble(b, 0.5);     // stored value
    return b;
}

// Appends the 20 bytes that a track output adds to the base record: 8 + 4 + 4 + 4.
Bytes TrackOutRecord(const CMessageFields& fields)
{
    Bytes b = BaseRecord(fields);
    // Comes out as the bytes 01 to 08 in rising order, so a reserved field that is skipped, zeroed
    // or swapped can't go unnoticed.
    Put(b, 0x0807060504030201ULL, 8);   // reserved
    Put(b, 0, 4);                       // punched in
    // RendersTheEnvelopeOutsideAPunch relies on this offset: events come out 10 ticks earlier than
    // the envelope says.
    Put(b, static_cast<DWORD>(-10), 4); // time offset
    Put(b, 1, 4);                       // built in
    return b;
}

// Takes the bytes by value because CMemFile wants a writable buffer. Buffer and file both end with
// the call, so the connection has to keep copies of what it needs.
HRESULT LoadInto(CBaseMidiConnection& connection, Bytes bytes, int* pStatus)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    return connection.Load(&file, pStatus);
}

Bytes SaveOf(CBaseMidiConnection& connection)
{
    // Save reports a failed write through the status while still returning S_OK, so the status is
    // what has to be checked here.
    int nStatus = kWfOk;
    Bytes bytes = WrittenBytes([&](CMemFile& file) { connection.Save(&file, &nStatus); });
    EXPECT_EQ(kWfOk, nStatus);
    return bytes;
}

}   // namespace

TEST(MidiOutConnection, BuildEventTurnsValuesIntoMessages)
{
    using C = CBaseMidiConnection;
    const Bytes prefix{0xF0, 0x43, 0x10};
    const Bytes suffix{0xF7};
    // Linear values are scaled to the largest value of the message and rounded: 0.5 * 127 = 63.5
    // gives 64, and 0.5 * 16383 = 8191.5 gives 8192.
    struct Row
    {
        LONG nType;
        // Curve 0 works in decibels between floor and ceiling, here -96 and 0. For 1e-6, 20 *
        // log10(x) is -120, below the floor, so the result is 0; 1.0 is 0 dB, the ceiling, so it
        // is 127. A curve number that isn't known gives 0.
        LONG nCurve;
        double x;
        int nExpected;          // value (or -1 for system exclusive)
        // The whole message expected: prefix, value bytes, suffix. Two-byte values are split into
        // 7-bit halves, so 8192 is 0x40 and 0x00, in the order the type names. A single byte for
        // 1.0 is 0x7F.
        Bytes sysx;
    } rows[] = {
        {C::kController, 1, 0.5, 64, {}},
        {C::kController, 1, 1.0, 127, {}},
        {C::kRpn, 1, 1.0, 16383, {}},
        {C::kNrpn, 1, 0.5, 8192, {}},
        {C::kPitchWheel, 1, 0.5, 8192, {}},
        {C::kChannelAftertouch, 1, 1.0, 127, {}},
        {C::kNoteMomentary, 1, 0.5, 64, {}},
        {C::kController, 0, 0.0, 0, {}},             // decibel curve: -infinity
        {C::kController, 0, 1e-6, 0, {}},            // -120 dB, below the floor
        {C::kController, 0, 1.0, 127, {}},           // 0 dB
        {C::kController, 5, 0.7, 0, {}},             // unknown curve
        {C::kSysxMsbFirst, 1, 0.5, -1, {0xF0, 0x43, 0x10, 0x40, 0x00, 0xF7}},
        {C::kSysxLsbFirst, 1, 0.5, -1, {0xF0, 0x43, 0x10, 0x00, 0x40, 0xF7}},
        {C::kSysxByte, 1, 1.0, -1, {0xF0, 0x43, 0x10, 0x7F, 0xF7}},
    };
    CAutomationDocHolder doc;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.nType << " curve " << row.nCurve << " x " << row.x);
        // A new connection for each row, so no row can pass on what an earlier one left behind.
        TrackOutPtr p = MakeTrackOut(doc.pDoc);
        CMessageFields fields;
        fields.nType = row.nType;
        fields.nCurve = row.nCurve;
        fields.prefix = prefix;
        fields.suffix = suffix;
        int nStatus = kWfOk;
        ASSERT_EQ(S_OK, LoadInto(*p, TrackOutRecord(fields), &nStatus));
        CEvent event;
        ASSERT_EQ(S_OK, p->BuildEvent(row.x, &event, nullptr));
        // A system-exclusive event has no channel or controller number, so the checks below don't
        // apply to it.
        if (row.nExpected < 0) {
            ASSERT_EQ(CEvent::SysxData, event.GetKind());
            EXPECT_EQ(row.sysx, Bytes(event.GetSysxBytes(), event.GetSysxBytes() + event.GetSysxLength()));
            continue;
        }
        // No track has been set on these connections, so the channel is the one stored in the
        // record.
        EXPECT_EQ(3, event.GetChannel());
        switch (row.nType) {
        case C::kController:
            EXPECT_EQ(CEvent::Control, event.GetKind());
            EXPECT_EQ(7, event.GetControlNum());
            EXPECT_EQ(row.nExpected, event.GetControlValue());
            break;
        case C::kRpn:
        // The two types take their numbers from separate fields of the record, 300 and 16000;
        // mixing the fields up would show here.
        case C::kNrpn:
            EXPECT_EQ(row.nType == C::kRpn ? 300 : 16000, event.GetControlNum());
            EXPECT_EQ(row.nExpected, event.GetControlValue());
            break;
        case C::kPitchWheel:
            EXPECT_EQ(row.nExpected, event.GetWheelValue());
            break;
        case C::kChannelAftertouch:
            EXPECT_EQ(row.nExpected, event.GetPressure());
            break;
        // Reached by the momentary note: the key comes from the record and the value travels as
        // the velocity.
        default:
            EXPECT_EQ(60, event.GetKey());
            EXPECT_EQ(row.nExpected, event.GetVelocity());
        }
    }
    // Note toggling is input only.
    TrackOutPtr p = MakeTrackOut(doc.pDoc);
    ASSERT_EQ(S_OK, p->SetMsgType(C::kNoteToggle));
    CEvent event;
    EXPECT_EQ(E_NOTIMPL, p->BuildEvent(1.0, &event, nullptr));
    // A refused build must leave the event untouched, so a caller that ignores the result still
    // has no message to send.
    EXPECT_EQ(CEvent::None, event.GetKind());
}

TEST(MidiOutConnection, FaderTaperMeetsAtItsJoints)
{
    CAutomationDocHolder doc;
    TrackOutPtr p = MakeTrackOut(doc.pDoc);
    CMessageFields fields;
    fields.nCurve = CBaseMidiConnection::kFaderTaper;
    int nStatus = kWfOk;
    ASSERT_EQ(S_OK, LoadInto(*p, TrackOutRecord(fields), &nStatus));
    // The taper is made of pieces that join at 0.79487 and 0.79567. Each joint is tested at the
    // point and just below it, so both neighbouring pieces must give the same value there;
    // otherwise a moving fader would jump. Between the joints the output rises 0.06 over 0.0008,
    // about 75 to 1, so a step of 1e-12 moves it by roughly 7.5e-11, well within the tolerance.
    EXPECT_NEAR(0.77, p->MapOutputValue(0.79487), 1e-9);
    EXPECT_NEAR(0.77, p->MapOutputValue(0.79487 - 1e-12), 1e-9);
    EXPECT_NEAR(0.83, p->MapOutputValue(0.79567), 1e-9);
    EXPECT_NEAR(0.83, p->MapOutputValue(0.79567 - 1e-12), 1e-9);
    EXPECT_DOUBLE_EQ(1.0, p->MapOutputValue(1.5));   // clamped
}

TEST(MidiOutConnection, RecordsReadAndWriteByteForByte)
{
    CAutomationDocHolder doc;
    CMessageFields fields;
    fields.nType = CBaseMidiConnection::kSysxMsbFirst;
    fields.prefix = {0xF0, 0x43};
    fields.suffix = {0xF7};
    // Has to be something other than zeros: a zero category is replaced while loading, and the
    // saved bytes would then differ from the fixture.
    fields.category = ParamConnectionIds::kPlugInCategory;
    const Bytes fixture = TrackOutRecord(fields);
    TrackOutPtr p = MakeTrackOut(doc.pDoc);
    int nStatus = kWfOk;
    ASSERT_EQ(S_OK, LoadInto(*p, fixture, &nStatus));
    EXPECT_EQ(kWfOk, nStatus);
    EXPECT_TRUE(p->IsBuiltIn());
    EXPECT_EQ(fixture, SaveOf(*p));
    // A copy is the same connection under the track connections' kind.
    TrackOutPtr pClone(p->CloneAsTrackOutput(doc.pDoc));
    ASSERT_TRUE(pClone);
    EXPECT_EQ(fixture, SaveOf(*pClone));

    // An all-zero category loads as the MIDI connections' one.
    fields.category = GUID_NULL;
    TrackOutPtr pZero = MakeTrackOut(doc.pDoc);
    ASSERT_EQ(S_OK, LoadInto(*pZero, TrackOutRecord(fields), &nStatus));
    GUID category, classId;
    ASSERT_EQ(S_OK, pZero->GetClass(&category, &classId));
    EXPECT_EQ(kMidiConnectionCategory, category);

    // A record cut short reports the read failure.
    Bytes cut = fixture;
    // The record ends with a four-byte field, so dropping three bytes leaves one byte of it. Every
    // earlier field still reads well, and the last one has to be noticed as missing.
    cut.resize(cut.size() - 3);
    TrackOutPtr pCut = MakeTrackOut(doc.pDoc);
    EXPECT_EQ(E_FAIL, LoadInto(*pCut, cut, &nStatus));
    EXPECT_EQ(kWfReadError, nStatus);
}

TEST(MidiOutConnection, SaveReportsAFailedWrite)
{
    CAutomationDocHolder doc;
    TrackOutPtr p = MakeTrackOut(doc.pDoc);
    const std::string path = GetConfigFolder() + "/readonly.bin";
    {
        // The inner block closes the writing handle before the file is opened again for reading.
        CFile create;
        ASSERT_TRUE(create.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    }
    CFile file;
    // Opened for reading only, so the writes made by Save are bound to fail.
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    int nStatus = kWfOk;
    // The return value stays S_OK although nothing could be written. Code that saves a connection
    // must look at nStatus to learn of the failure.
    EXPECT_EQ(S_OK, p->Save(&file, &nStatus));
    EXPECT_EQ(kWfWriteError, nStatus);
}

TEST(MidiOutConnection, ParamTypeSetsAndMatchesTheMessage)
{
    CAutomationDocHolder doc;
    TrackOutPtr p = MakeTrackOut(doc.pDoc);
    int nStatus = kWfOk;
    ASSERT_EQ(S_OK, LoadInto(*p, TrackOutRecord({}), &nStatus));   // controller 7 on channel 3
    EXPECT_EQ(1, p->MatchesParamType());
    ASSERT_EQ(S_OK, p->SetControllerNum(10));
    // SetControllerNum changes the message but not the stored parameter number, so the two
    // disagree until SetFromParamType rebuilds the message from the parameter.
    EXPECT_EQ(0, p->MatchesParamType());
    ASSERT_EQ(S_OK, p->SetFromParamType());
    EXPECT_EQ(1, p->MatchesParamType());
    WORD nChannel = 0;
    ASSERT_EQ(S_OK, p->GetChannel(&nChannel));
    EXPECT_EQ(3, nChannel);
}

// Puts a connection on a track of the fixture's own song. The tests can then choose which song the
// link calls playing and read back what reached the output port.
class TrackMidiOut : public SyncWorld
{
protected:
    TrackMidiOut()
    {
        OpenOutputs();
        m_pTrack = CTrack::Create(m_pSeq, 0);
        m_pTrack->GetProps().SetPort(1);
        m_pOut = MakeTrackOut(m_doc.pDoc);
        CMessageFields fields;   // controller 7, channel 3, port 1
        int nStatus = kWfOk;
        EXPECT_EQ(S_OK, LoadInto(*m_pOut, TrackOutRecord(fields), &nStatus));
        m_pOut->SetTrack(m_pTrack);
    }

    // Members are destroyed in reverse order, so m_pOut gives up its connection while the document
    // it was created for still exists. Keep the document first.
    CAutomationDocHolder m_doc;
    CTrack* m_pTrack = nullptr;
    TrackOutPtr m_pOut;
};

TEST_F(TrackMidiOut, SendsOnlyWhileItsSongPlaysAndKeepsTheValueEither)
{
    // The track belongs to m_pSeq, so while another song plays the value must be remembered but
    // not sent.
    CSeq* pOther = CSeq::Create();
    m_link.pPlaySeq = pOther;
    ASSERT_EQ(S_OK, m_pOut->OnNotify(1.0));
    EXPECT_TRUE(Sent(1).empty());
    double dLast = 0;
    ASSERT_EQ(S_OK, m_pOut->GetLastValue(&dLast));
    EXPECT_EQ(1.0, dLast);
    // Points the link back at the track's song before the other one is destroyed, so that it never
    // refers to a song that is gone.
    m_link.pPlaySeq = m_pSeq;
    CSeq::Destroy(pOther);

    // The track's channel, the connection's for -1, 0 for no MIDI channel.
    const struct
    {
        int nTrackChannel;
        BYTE nStatus;
    } rows[] = {{5, 0xB5}, {-1, 0xB3}};
    // The channel is the low half of the status byte. A track set to 5 gives 0xB5; -1 means the
    // track has no channel of its own, so the record's 3 is used and gives 0xB3. The data is the
    // same both times: controller 7, value 64.
    for (const auto& row : rows) {
        m_world.ClearSent();
        m_pTrack->GetProps().SetChannel(row.nTrackChannel);
        ASSERT_EQ(S_OK, m_pOut->OnNotify(0.5));
        EXPECT_EQ(Messages({{row.nStatus, 7, 64}}), Sent(1)) << row.nTrackChannel;
    }
    m_world.ClearSent();
    // The track is still at -1 from the last row, so the connection's channel decides. 40 is no
    // MIDI channel and falls back to 0, hence 0xB0.
    ASSERT_EQ(S_OK, m_pOut->SetChannel(40));
    ASSERT_EQ(S_OK, m_pOut->OnNotify(0.5));
    EXPECT_EQ(Messages({{0xB0, 7, 64}}), Sent(1));
    // A surface connection never sends.
    m_world.ClearSent();
    m_pOut->SetSurface(TRUE);
    ASSERT_EQ(S_OK, m_pOut->OnNotify(0.25));
    EXPECT_TRUE(Sent(1).empty());
}

TEST_F(TrackMidiOut, RendersTheEnvelopeOutsideAPunch)
{
    CMidiEventQueue queue;
    m_pOut->SetTargetQueue(&queue);
    ITimeServer* pServer = m_pSeq->GetTimeServer();
    // Envelope segments are timed in units of 100 nanoseconds, so ticks go through the song's
    // tempo to seconds and then times 1e7. Adding 0.5 rounds to the nearest unit instead of
    // cutting, which matters when the time is turned back into a tick.
    auto RefTime = [&](int nTick) {
        return static_cast<LONGLONG>(pServer->UTicksToSeconds(CXTime::TicksToUTicks(nTick), 0) * 1e7 + 0.5);
    };
    MP_ENVELOPE_SEGMENT ramp;
    ramp.rtStart = RefTime(0);
    ramp.rtEnd = RefTime(960);
    ramp.valStart = 0.0f;
    ramp.valEnd = 1.0f;
    ramp.iCurve = kShapeLinear;
    ASSERT_EQ(S_OK, m_pOut->OnAddEnvelope(1, &ramp, 0, 0, 0, 0));

    // Punched in: nothing goes out.
    ASSERT_EQ(S_OK, m_pOut->OnPunchIn(RefTime(0), 0));
    ASSERT_EQ(S_OK, m_pOut->Render(0, 480));
    EXPECT_TRUE(queue.IsEmpty());
    // After the punch-out the rest of the ramp plays, shifted by the time offset (-10).
    ASSERT_EQ(S_OK, m_pOut->OnPunchOut(RefTime(480), 0));
    // The time has to convert back to exactly the tick it came from; one tick less would let the
    // output start too early.
    EXPECT_EQ(480, m_pOut->GetPunchOutTick());
    // The range begins where the punch ended and runs past the ramp's end at 960. With the offset
    // the first event is at 470 and the last at 950, which also shows that nothing is queued
    // beyond the envelope.
    ASSERT_EQ(S_OK, m_pOut->Render(480, 1000));
    ASSERT_FALSE(queue.IsEmpty());
    EXPECT_EQ(480 - 10, queue.GetAt(0).lTime);
    EXPECT_EQ(960 - 10, queue.GetAt(queue.GetCount() - 1).lTime);
    // Stopping forgets the punch. -1 stands for no punch, so the next playback isn't silenced by
    // an old one.
    ASSERT_EQ(S_OK, m_pOut->OnTransportStop());
    EXPECT_EQ(-1, m_pOut->GetPunchInTick());
    EXPECT_EQ(-1, m_pOut->GetPunchOutTick());
}

namespace {

// An envelope stream that answers GetSegments with the segments the test gives it.
class CFixedEnvelope final : public CPCEDescendent
{
public:
    // Tests replace this list to play an edited envelope; each query copies its current content.
    std::vector<MP_ENVELOPE_SEGMENT> segments;

    // The requested range is ignored and the full list is returned. The array comes from
    // CoTaskMemAlloc because, by COM convention, the caller frees such an array with the matching
    // CoTaskMemFree.
    HRESULT GetEnvelopeSegments(LONGLONG, LONGLONG, int* pCount, MP_ENVELOPE_SEGMENT** ppSegments, int) override
    {
        *ppSegments = static_cast<MP_ENVELOPE_SEGMENT*>(CoTaskMemAlloc(segments.size() * sizeof(MP_ENVELOPE_SEGMENT)));
        std::copy(segments.begin(), segments.end(), *ppSegments);
        *pCount = static_cast<int>(segments.size());
        return S_OK;
    }
    // The remaining calls do nothing and report success, so the connection built on this stream
    // can go through its usual steps. GetEnvelopeValueAt answers S_FALSE, as there is no single
    // value to give.
    HRESULT OnEnvelopeRestart(DWORD) override { return S_OK; }
    HRESULT OnEnvelopeSlot2(intptr_t) override { return S_OK; }
    HRESULT RecordEnvelopeValue(double) override { return S_OK; }
    HRESULT OnEnvelopeFlush() override { return S_OK; }
    HRESULT OnEnvelopeSlot5(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return S_OK; }
    HRESULT OnEnvelopeSlot6(intptr_t, intptr_t, intptr_t, intptr_t) override { return S_OK; }
    HRESULT GetEnvelopeValueAt(LONGLONG*, double*) override { return S_FALSE; }
    HRESULT OnEnvelopeSlot8() override { return S_OK; }
    HRESULT OnEnvelopeSlot10(intptr_t) override { return S_OK; }
    HRESULT OnEnvelopeSlot11(intptr_t) override { return S_OK; }
    HRESULT BeginEnvelopeRecording() override { return S_OK; }
    HRESULT PunchInEnvelope(LONGLONG, DWORD) override { return S_OK; }
    HRESULT PunchOutEnvelope(LONGLONG, DWORD) override { return S_OK; }
    HRESULT EndEnvelopeRecording() override { return S_OK; }
    HRESULT OnEnvelopeSlot16(intptr_t, intptr_t) override { return S_OK; }
    HRESULT OnEnvelopeSlot17(intptr_t, intptr_t) override { return S_OK; }
};

}   // namespace

// The automation document hands a parameter's envelope to its MIDI output when either joins
// the other, and again, in place of the range it replaces, when the envelope changes.
TEST_F(TrackMidiOut, TheDocumentHandsTheEnvelopeToTheOutput)
{
    ITimeServer* pServer = m_pSeq->GetTimeServer();
    auto Ramp = [&](int nStart, int nEnd, float fStart, float fEnd) {
        MP_ENVELOPE_SEGMENT segment;
        segment.rtStart = static_cast<LONGLONG>(pServer->UTicksToSeconds(CXTime::TicksToUTicks(nStart), 0) * 1e7 + 0.5);
        segment.rtEnd = static_cast<LONGLONG>(pServer->UTicksToSeconds(CXTime::TicksToUTicks(nEnd), 0) * 1e7 + 0.5);
        segment.valStart = fStart;
        segment.valEnd = fEnd;
        segment.iCurve = kShapeLinear;
        return segment;
    };
    // This stream is a local object and pEnvelope is built on it, so pEnvelope is released before
    // the test ends.
    CFixedEnvelope stream;
    stream.segments = {Ramp(0, 960, 0.0f, 1.0f)};
    IParamConnection* pEnvelope = nullptr;
    ASSERT_EQ(S_OK, CParamConnectionEnvelope::Create(m_doc.pDoc, &stream, &pEnvelope));
    m_pOut->SetSuspended(FALSE);
    // Connect joins the output to its parameter, which GetParam then hands back. It has to come
    // before the parameter is asked for its links.
    ASSERT_EQ(S_OK, m_pOut->Connect());
    IAutomationParam* pParam = nullptr;
    ASSERT_EQ(S_OK, m_pOut->GetParam(&pParam));
    IAutomationParamLinks* pLinks = nullptr;
    ASSERT_EQ(S_OK, pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks)));
    // The output is already on the parameter, so it is the envelope's joining that triggers the
    // hand-over. The test never calls OnAddEnvelope itself.
    ASSERT_EQ(S_OK, pLinks->Advise(pEnvelope));

    CMidiEventQueue queue;
    m_pOut->SetTargetQueue(&queue);
    ASSERT_EQ(S_OK, m_pOut->Render(0, 2000));
    ASSERT_FALSE(queue.IsEmpty());
    EXPECT_EQ(127, queue.GetAt(queue.GetCount() - 1).bData2);   // the ramp's end

    // The envelope now falls: the range it replaces goes, the new segment comes.
    stream.segments = {Ramp(0, 960, 1.0f, 0.0f)};
    // Changing the stream's list alone tells the output nothing. This call replaces what it holds
    // from time 0 to the end of the envelope with the segments the stream returns now.
    CAudAutomationParam::From(pParam)->HandOverEnvelope(pEnvelope, 0, CAudAutomationParam::kWholeEnvelopeEnd);
    // Without this the first event would still be one from the rising ramp, and the checks below
    // would read old output.
    queue.RemoveAll();
    ASSERT_EQ(S_OK, m_pOut->Render(0, 2000));
    ASSERT_FALSE(queue.IsEmpty());
    // The events must start at 127 and end at 0. Had the old ramp stayed beside the new one, its 0
    // at the start and its 127 at the end would compete with these values.
    EXPECT_EQ(127, queue.GetAt(0).bData2);
    EXPECT_EQ(0, queue.GetAt(queue.GetCount() - 1).bData2);

    // Both connections leave the parameter, which otherwise keeps the output (and the output it).
    pLinks->Unadvise(pEnvelope);
    pLinks->Unadvise(m_pOut.get());
    // Three references are given back here: the links from QueryInterface, the parameter from
    // GetParam and the envelope from Create. The output's own goes with the fixture.
    pLinks->Release();
    pParam->Release();
    pEnvelope->Release();
}
