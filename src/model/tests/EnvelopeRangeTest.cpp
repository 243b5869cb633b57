#include <gtest/gtest.h>

#include <vector>

#include "FakeParamConnection.h"
#include "model/EnvelopeRange.h"
#include "model/Clip.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "model/tests/SongBuilders.h"
#include "model/tests/TestAudio.h"
#include "platform/base/MediaParams.h"
#include "platform/base/TaskMem.h"

namespace {

struct CNodeSpec
{
    int nStart;      // ticks from the stream start
    int nDuration;   // ticks
    double dFrom;
    double dTo;
    int nShape;
};

// A song with one track whose envelope streams hold nodes in tick form.
struct CTickEnvelopeSong : COneTrackSong
{
    CEvent Node(const CNodeSpec& spec) const
    {
        CShapeEvent node(Conv());
        node.m_start = Ticks(spec.nStart);
        node.m_duration = Ticks(spec.nDuration);
        node.m_dStartValue = spec.dFrom;
        node.m_dEndValue = spec.dTo;
        node.m_nShape = spec.nShape;
        CEvent event;
        event.InitShape(&node);
        return event;
    }
    // The nodes are stored as given, relative to nStart, in a clip window of 100 quarters.
    CStream* MakeEnvelope(int nStart, std::initializer_list<CNodeSpec> nodes) const
    {
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(Ticks(nStart));
        pStream->SetLength(Ticks(96000));
        for (const CNodeSpec& spec : nodes)
            EXPECT_TRUE(pStream->InsertEvent(pStream->GetEventCount(), Node(spec)));
        return pStream;
    }
};

struct CNodeSeen
{
    int nStart;      // ticks from the stream start
    int nEnd;
    double dFrom;
    double dTo;
    bool operator==(const CNodeSeen&) const = default;
};

void PrintTo(const CNodeSeen& n, std::ostream* os)
{
    *os << "[" << n.nStart << ", " << n.nEnd << ") " << n.dFrom << " -> " << n.dTo;
}

std::vector<CNodeSeen> Nodes(CStream* pStream)
{
    std::vector<CNodeSeen> nodes;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        const CShapeEvent* pNode = pStream->GetChild(i)->GetShapeEvent();
        nodes.push_back({static_cast<int>(pNode->m_start.GetTicks() / kTick),
                         static_cast<int>(pNode->GetEndTime().GetTicks() / kTick),
                         pNode->m_dStartValue, pNode->GetEffectiveEndValue()});
    }
    return nodes;
}

int TicksOfStart(CStream* pStream)
{
    return static_cast<int>(pStream->GetStart().GetTicks() / kTick);
}

// The envelope's value at a tick from the stream start: the last node starting at or before it
// gives it, holding its end value after its end.
double CurveAt(CStream* pStream, int nTick)
{
    double dValue = -1.0;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        const CShapeEvent* pNode = pStream->GetChild(i)->GetShapeEvent();
        if (pNode->m_start.GetTicks() <= nTick * kTick)
            pNode->GetValueAt(&dValue, CXTime(pStream->GetTimeBase(), nTick));
    }
    return dValue;
}

// An envelope connection that answers only its parameter.
class CParamOnlyConnection final : public CNullParamConnection
{
public:
    explicit CParamOnlyConnection(const GUID& param) : m_param(param) {}
    HRESULT GetParamId(GUID* p, int* pn) override { *p = m_param; *pn = 0; return S_OK; }

private:
    GUID m_param;
};

constexpr GUID kVelocityParam = {0x27C8CB6B, 0x388A, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
constexpr GUID kVolumeParam = {0xB7BDD94F, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// The envelope streams made by the test, in order, drive these parameters.
std::vector<GUID> g_params;

HRESULT MakeParamConnection(CStream*, IParamConnection** pp)
{
    if (g_params.empty())
        return E_FAIL;
    *pp = new CParamOnlyConnection(g_params.front());
    g_params.erase(g_params.begin());
    return S_OK;
}

// One rising linear node over 10 quarters, 0 to 1.
constexpr CNodeSpec kRamp = {0, 9600, 0.0, 1.0, kShapeLinear};

// Cutting a range out of a node crossing both ends keeps the curve outside the range and its
// values at both cuts, wherever the stream starts; an empty range keeps the curve everywhere.
TEST(EnvelopeRange, CutKeepsTheCurveOutsideTheRange)
{
    struct CCase { const char* szName; int nStreamStart; int nFrom; int nTo; std::vector<CNodeSeen> nodes; };
    const CCase kCases[] = {
        {"range inside", 0, 2400, 4800, {{0, 2400, 0.0, 0.25}, {4800, 9600, 0.5, 1.0}}},
        {"stream later", 1920, 1920 + 2400, 1920 + 4800, {{0, 2400, 0.0, 0.25}, {4800, 9600, 0.5, 1.0}}},
        {"empty range", 0, 2400, 2400, {{0, 2400, 0.0, 0.25}, {2400, 9600, 0.25, 1.0}}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CTickEnvelopeSong song;
        CStream* pStream = song.MakeEnvelope(c.nStreamStart, {kRamp});
        EXPECT_EQ(1, pStream->CutEnvelopeRange(song.Ticks(c.nFrom), song.Ticks(c.nTo)));
        EXPECT_EQ(c.nodes, Nodes(pStream));
        const int nFrom = c.nFrom - c.nStreamStart;
        const int nTo = c.nTo - c.nStreamStart;
        for (int nTick : {0, 1200, nFrom, nTo, 7000, 9600}) {
            SCOPED_TRACE(nTick);
            EXPECT_NEAR(nTick / 9600.0, CurveAt(pStream, nTick), 1e-9);
        }
    }
}

// Nodes wholly inside the range go; a jump at the range end and nodes after it stay, and the
// answer is where the range begins after the cut.
TEST(EnvelopeRange, CutRemovesWholeNodesAndKeepsAJumpAtTheEnd)
{
    CTickEnvelopeSong song;
    CStream* pStream = song.MakeEnvelope(0, {{0, 0, 0.1, 0.1, kShapeJump},
                                             {1000, 500, 0.2, 0.3, kShapeLinear},
                                             {2000, 0, 0.4, 0.4, kShapeJump},
                                             {3000, 0, 0.5, 0.5, kShapeJump},
                                             {4000, 0, 0.6, 0.6, kShapeJump}});
    EXPECT_EQ(1, pStream->CutEnvelopeRange(song.Ticks(500), song.Ticks(3000)));
    EXPECT_EQ((std::vector<CNodeSeen>{{0, 0, 0.1, 0.1}, {3000, 3000, 0.5, 0.5}, {4000, 4000, 0.6, 0.6}}),
              Nodes(pStream));
    // A range in which nothing lies changes nothing.
    EXPECT_EQ(2, pStream->CutEnvelopeRange(song.Ticks(3500), song.Ticks(3900)));
    EXPECT_EQ(3, pStream->GetEventCount());
}

// A stream of other events is not an envelope: nothing is cut.
TEST(EnvelopeRange, CutLeavesStreamsOfOtherEventsAlone)
{
    CTickEnvelopeSong song;
    CStream* pStream = CStream::Create(song.pTrack, 0, TRUE);
    CEvent note;
    note.SetKind(CEvent::Note, 100);
    ASSERT_TRUE(pStream->InsertEventAt(0, note));
    EXPECT_EQ(0, pStream->CutEnvelopeRange(song.Ticks(0), song.Ticks(960)));
    EXPECT_EQ(1, pStream->GetEventCount());
}

// Copying into an empty stream keeps the positions and trims the nodes at the range ends with
// the curve's values there; an offset moves the copies.
TEST(EnvelopeRange, CopyTrimsNodesToTheRange)
{
    struct CCase { const char* szName; int nOffset; int nFound; std::vector<CNodeSeen> nodes; };
    const CCase kCases[] = {
        {"no offset", -1, 3, {{2400, 4800, 0.5, 1.0}, {4800, 4800, 0.7, 0.7}, {6000, 7200, 0.2, 0.35}}},
        {"one quarter later", 960, 3, {{3360, 5760, 0.5, 1.0}, {5760, 5760, 0.7, 0.7}, {6960, 8160, 0.2, 0.35}}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CTickEnvelopeSong song;
        CStream* pSource = song.MakeEnvelope(0, {{0, 4800, 0.0, 1.0, kShapeLinear},
                                                 {4800, 0, 0.7, 0.7, kShapeJump},
                                                 {6000, 2400, 0.2, 0.5, kShapeLinear}});
        CStream* pTarget = CStream::Create(song.pTrack, 0, TRUE);
        const CXTime offset = song.Ticks(c.nOffset);
        EXPECT_EQ(c.nFound, pSource->CopyEnvelopeRange(song.Ticks(2400), song.Ticks(7200), pTarget,
                                                       c.nOffset < 0 ? nullptr : &offset));
        std::vector<CNodeSeen> seen;
        for (CNodeSeen n : Nodes(pTarget)) {
            n.nStart += TicksOfStart(pTarget);
            n.nEnd += TicksOfStart(pTarget);
            seen.push_back(n);
        }
        EXPECT_EQ(c.nodes.size(), seen.size());
        for (size_t i = 0; i < std::min(seen.size(), c.nodes.size()); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(c.nodes[i].nStart, seen[i].nStart);
            EXPECT_EQ(c.nodes[i].nEnd, seen[i].nEnd);
            EXPECT_NEAR(c.nodes[i].dFrom, seen[i].dFrom, 1e-9);
            EXPECT_NEAR(c.nodes[i].dTo, seen[i].dTo, 1e-9);
        }
        // The source is not changed; without a target nothing is copied.
        EXPECT_EQ(3, pSource->GetEventCount());
        EXPECT_EQ(0, pSource->CopyEnvelopeRange(song.Ticks(2400), song.Ticks(7200), nullptr, nullptr));
    }
}

// Inserting a node merges it: a jump put on a jump replaces it, a neighbour ending or starting
// within 0.01 of the node's value joins it, one further off keeps its value.
TEST(EnvelopeRange, InsertedNodesMergeIntoTheEnvelope)
{
    CTickEnvelopeSong song;
    CStream* pStream = song.MakeEnvelope(0, {{0, 960, 0.0, 0.5, kShapeLinear},
                                             {1920, 0, 0.3, 0.3, kShapeJump},
                                             {2880, 960, 0.8, 0.2, kShapeLinear}});
    ASSERT_TRUE(pStream->InsertEventAt(1, song.Node({1920, 0, 0.6, 0.6, kShapeJump})));
    ASSERT_TRUE(pStream->InsertEventAt(1, song.Node({960, 960, 0.505, 0.795, kShapeLinear})));
    EXPECT_EQ((std::vector<CNodeSeen>{{0, 960, 0.0, 0.505},
                                      {960, 1920, 0.505, 0.795},
                                      {1920, 1920, 0.6, 0.6},
                                      {2880, 3840, 0.8, 0.2}}),
              Nodes(pStream));
    // A node of no length where a segment starts: the segment stands for it.
    ASSERT_TRUE(pStream->InsertEventAt(3, song.Node({2880, 0, 0.795, 0.795, kShapeJump})));
    EXPECT_EQ((std::vector<CNodeSeen>{{0, 960, 0.0, 0.505},
                                      {960, 1920, 0.505, 0.795},
                                      {1920, 1920, 0.6, 0.6},
                                      {2880, 3840, 0.795, 0.2}}),
              Nodes(pStream));
    // With the shape insert count raised nodes go in as they are.
    {
        CShapeInsertScope unmerged;
        ASSERT_TRUE(pStream->InsertEventAt(0, song.Node({0, 0, 0.9, 0.9, kShapeJump})));
    }
    EXPECT_EQ(5, pStream->GetEventCount());
}

// The engine's segments: neighbours meeting on one sample do not overlap (the first ends one
// sample earlier), a jump on the sample of the next node is left out, and values and curves
// are the nodes' own.
TEST(EnvelopeRange, AdjacentSegmentsNeverOverlap)
{
    CTickEnvelopeSong song;
    CStream* pStream = song.MakeEnvelope(0, {{0, 960, 0.0, 0.5, kShapeLinear},
                                             {960, 960, 0.5, 1.0, kShapeSlowCurve},
                                             {1920, 0, 0.25, 0.25, kShapeJump},
                                             {1920, 960, 0.25, 0.0, kShapeLinear}});
    int nCount = 0;
    MP_ENVELOPE_SEGMENT* pSegments = nullptr;
    ASSERT_EQ(S_OK, pStream->GetEnvelopeSegments(0, 100000000, &nCount, &pSegments, 0));
    ASSERT_EQ(3, nCount);
    auto refTime = [&](int nTicks) { return song.Ticks(nTicks).GetRefTime(); };
    auto sampleBefore = [&](int nTicks) {
        CXTime time(song.Conv(), 0);
        time.SetSamples(static_cast<LONGLONG>(song.Ticks(nTicks).GetSamples(nullptr, 0)) - 1, 0);
        return time.GetRefTime();
    };
    EXPECT_EQ(0, pSegments[0].rtStart);
    EXPECT_EQ(sampleBefore(960), pSegments[0].rtEnd);
    EXPECT_EQ(refTime(960), pSegments[1].rtStart);
    EXPECT_EQ(sampleBefore(1920), pSegments[1].rtEnd);
    EXPECT_EQ(refTime(1920), pSegments[2].rtStart);
    EXPECT_EQ(refTime(2880), pSegments[2].rtEnd);
    for (int i = 0; i + 1 < nCount; ++i)
        EXPECT_LT(pSegments[i].rtEnd, pSegments[i + 1].rtStart);
    EXPECT_EQ(MP_CURVE_SQUARE, pSegments[1].iCurve);
    EXPECT_FLOAT_EQ(0.5f, pSegments[1].valStart);
    EXPECT_FLOAT_EQ(1.0f, pSegments[1].valEnd);
    EXPECT_EQ(0u, pSegments[1].flags);
    CoTaskMemFree(pSegments);
}

// Segments are appended after the caller's; a window without nodes leaves the array as it was
// and reports the existing count.
TEST(EnvelopeRange, SegmentsFollowTheCallersOwn)
{
    CTickEnvelopeSong song;
    CStream* pStream = song.MakeEnvelope(0, {{0, 960, 0.0, 0.5, kShapeLinear}});
    MP_ENVELOPE_SEGMENT* pSegments =
        static_cast<MP_ENVELOPE_SEGMENT*>(CoTaskMemAlloc(2 * sizeof(MP_ENVELOPE_SEGMENT)));
    pSegments[0] = {1, 2, 0.1f, 0.2f, MP_CURVE_LINEAR, 0};
    pSegments[1] = {3, 4, 0.3f, 0.4f, MP_CURVE_JUMP, 0};
    MP_ENVELOPE_SEGMENT* const pOld = pSegments;
    int nCount = 2;

    const LONGLONG rtLate = song.Ticks(9600).GetRefTime();
    ASSERT_EQ(S_OK, pStream->GetEnvelopeSegments(rtLate, rtLate + 10000000, &nCount, &pSegments, 1));
    EXPECT_EQ(1, nCount);
    EXPECT_EQ(pOld, pSegments);
    EXPECT_EQ(3, pSegments[1].rtStart);

    nCount = 1;
    ASSERT_EQ(S_OK, pStream->GetEnvelopeSegments(0, rtLate, &nCount, &pSegments, 1));
    ASSERT_EQ(2, nCount);
    EXPECT_EQ(1, pSegments[0].rtStart);
    EXPECT_FLOAT_EQ(0.2f, pSegments[0].valEnd);
    EXPECT_EQ(song.Ticks(960).GetRefTime(), pSegments[1].rtEnd);
    CoTaskMemFree(pSegments);

    EXPECT_EQ(E_POINTER, pStream->GetEnvelopeSegments(0, rtLate, nullptr, &pSegments, 0));
    EXPECT_EQ(E_POINTER, pStream->GetEnvelopeSegments(0, rtLate, &nCount, nullptr, 0));
    nCount = 1;
    EXPECT_EQ(E_INVALIDARG, pStream->GetEnvelopeSegments(0, rtLate, &nCount, &pSegments, 2));
    EXPECT_EQ(E_INVALIDARG, pStream->GetEnvelopeSegments(0, rtLate, &nCount, &pSegments, -1));
    EXPECT_EQ(1, nCount);
}

// Node times switch form with their spans measured from the origin given: a tempo change at
// the origin makes the two readings differ.
TEST(EnvelopeRange, NodeTimesSwitchForm)
{
    CTickEnvelopeSong song;
    CTempoEntry slow;
    slow.nTick = 1920;
    slow.nTempo = 6000;   // 60 BPM from bar 1 beat 3 on
    song.pSeq->GetTempoMap()->AddTempo(nullptr, slow, nullptr);
    const CXTime origin = song.Ticks(1920);

    struct CCase { const char* szName; const CXTime* pOrigin; double dStart; double dDuration; };
    const CCase kCases[] = {
        {"from the origin", &origin, 1.0, 1.0},   // 960 ticks at 60 BPM, then 960 more
        {"from time zero", nullptr, 0.6, 0.6},    // 960 ticks at 100 BPM, then up to 1920
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CShapeEvent node(song.Conv());
        node.m_start = song.Ticks(960);
        node.m_duration = song.Ticks(960);
        EXPECT_EQ(0, node.ConvertToTickForm(c.pOrigin));
        EXPECT_EQ(1, node.ConvertToSecondsForm(c.pOrigin));
        EXPECT_FALSE(node.m_start.IsTickForm());
        EXPECT_FALSE(node.m_duration.IsTickForm());
        EXPECT_NEAR(c.dStart, node.m_start.GetAbsolute(), 1e-9);
        EXPECT_NEAR(c.dDuration, node.m_duration.GetAbsolute(), 1e-9);
        EXPECT_EQ(0, node.ConvertToSecondsForm(c.pOrigin));
        EXPECT_EQ(1, node.ConvertToTickForm(c.pOrigin));
        EXPECT_EQ(960 * kTick, node.m_start.GetTicks());
        EXPECT_EQ(960 * kTick, node.m_duration.GetTicks());
    }

    // Events follow the form of a reference; only a node can take the seconds form.
    CEvent shape = song.Node({960, 960, 0.0, 1.0, kShapeLinear});
    EXPECT_EQ(S_OK, shape.MatchShapeTimeForm(CXTime(song.Conv(), 0).SetSamples(1, 0), &origin));
    EXPECT_FALSE(shape.HasMusicalTime());
    EXPECT_EQ(S_OK, shape.MatchShapeTimeForm(song.Ticks(0), &origin));
    EXPECT_TRUE(shape.HasMusicalTime());
    CEvent note;
    note.SetKind(CEvent::Note, 960);
    EXPECT_EQ(E_FAIL, note.MatchShapeTimeForm(CXTime(song.Conv(), 0).SetSamples(1, 0), &origin));
    EXPECT_EQ(S_OK, note.MatchShapeTimeForm(song.Ticks(0), nullptr));
    EXPECT_EQ(960, note.GetTickTime());
}

// Of the envelopes drawn on a clip, the one driving the clip's velocity offset is found;
// envelopes without a connection are not asked (none is made for them).
TEST(EnvelopeRange, FindsTheVelocityEnvelopeOfTheClip)
{
    CStream::SetEnvelopeConnectionFactory(MakeParamConnection);
    CTickEnvelopeSong song;
    CStream* pNotes = CStream::Create(song.pTrack, 0, TRUE);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    ASSERT_TRUE(pNotes->InsertEventAt(0, note));
    IClip* pClip = pNotes->GetClip();
    std::vector<CStream*> envelopes;
    for (int i = 0; i < 3; ++i) {
        CStream* pEnvelope = song.MakeEnvelope(0, {{0, 0, 0.5, 0.5, kShapeJump}});
        pEnvelope->SetClip(pClip);
        envelopes.push_back(pEnvelope);
    }
    pClip->Release();
    EXPECT_EQ(nullptr, pNotes->FindLinkedEnvelopeStream());

    g_params = {kVolumeParam, kVelocityParam};
    for (CStream* pEnvelope : {envelopes[0], envelopes[2]}) {
        IParamConnection* pConnection = pEnvelope->GetParamConnection();
        ASSERT_NE(nullptr, pConnection);
        pConnection->Release();
    }
    EXPECT_EQ(envelopes[2], pNotes->FindLinkedEnvelopeStream());
    EXPECT_FALSE(envelopes[1]->HasParamConnection());
    CStream::SetEnvelopeConnectionFactory(nullptr);
}

// An envelope drawn on an audio clip keeps its nodes in the clip's seconds form: when the clip
// switches form, node starts and durations both switch and stay where they were.
TEST(EnvelopeRange, NodesFollowTheirClipIntoSecondsForm)
{
    CTickEnvelopeSong song;
    CStream* pAudio = CStream::Create(song.pTrack, 0, TRUE);
    CEvent audio;
    audio.InitAudio(CTestAudio(441000).Get());
    audio.SetTime(song.Ticks(1920));
    ASSERT_TRUE(pAudio->InsertEventAt(0, audio));
    ASSERT_FALSE(pAudio->GetOffset().IsTickForm());

    CStream* pEnvelope = CStream::Create(song.pTrack, 0, TRUE);
    IClip* pClip = pAudio->GetClip();
    pEnvelope->SetClip(pClip);
    pClip->Release();
    pEnvelope->SetStart(song.Ticks(1920));
    ASSERT_TRUE(pEnvelope->InsertEvent(0, song.Node({960, 960, 0.0, 1.0, kShapeLinear})));
    auto samples = [&](const CXTime& fromStart) {
        return CXTime::Add(pEnvelope->GetStart(), fromStart).GetSamples(nullptr, 0);
    };
    const CShapeEvent* pNode = pEnvelope->GetChild(0)->GetShapeEvent();
    const LONG nStart = samples(pNode->m_start);
    const LONG nEnd = samples(pNode->GetEndTime());

    pAudio->SetOffset(pAudio->GetOffset());

    pNode = pEnvelope->GetChild(0)->GetShapeEvent();
    EXPECT_FALSE(pNode->m_start.IsTickForm());
    EXPECT_FALSE(pNode->m_duration.IsTickForm());
    EXPECT_EQ(nStart, samples(pNode->m_start));
    EXPECT_EQ(nEnd, samples(pNode->GetEndTime()));
}

TEST(EnvelopeRange, EventsWithoutLength)
{
    CTickEnvelopeSong song;
    auto note = [](int nDuration) {
        CEvent event;
        event.SetKind(CEvent::Note, 0);
        event.SetDuration(nDuration);
        return event;
    };
    CEvent hairpin;
    hairpin.SetKind(CEvent::Hairpin, 0);
    CEvent control;
    control.InitChannelEvent(CEvent::Control, 7, 100);
    CEvent audio;
    audio.InitAudio(CTestAudio(0).Get());
    struct CCase { const char* szName; CEvent event; bool bNoLength; };
    const CCase kCases[] = {
        {"note of no duration", note(0), true},
        {"note", note(10), false},
        {"hairpin", hairpin, false},
        {"controller", control, true},
        {"audio of no samples", audio, false},
        {"jump", song.Node({0, 960, 0.5, 0.5, kShapeJump}), true},
        {"segment", song.Node({0, 960, 0.5, 0.7, kShapeLinear}), false},
        {"segment of no duration", song.Node({0, 0, 0.5, 0.7, kShapeLinear}), true},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.bNoLength, c.event.HasNoLength());
    }
}

}  // namespace
