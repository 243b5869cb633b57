// The envelope connection: what it hands its stream, and envelope streams of a loaded song
// bound to their track parameters through the automation document.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/AutomationHooks.h"
#include "automation/ParamConnectionEnvelope.h"
#include "automation/tests/ProbeConnection.h"
#include "automation/tests/WrittenBytes.h"
#include "fileio/WorkFileStatus.h"
#include "model/DocParams.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/CMemFile.h"
#include "platform/base/TaskMem.h"

namespace {

// Logs which of its operations the connection called, each answering its own number.
class CLoggingDescendent final : public CPCEDescendent
{
public:
    std::vector<int> calls;

    HRESULT OnEnvelopeRestart(DWORD) override { return Log(1); }
    HRESULT OnEnvelopeSlot2(intptr_t) override { return Log(2); }
    HRESULT RecordEnvelopeValue(double) override { return Log(3); }
    HRESULT OnEnvelopeFlush() override { return Log(4); }
    HRESULT OnEnvelopeSlot5(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return Log(5); }
    HRESULT OnEnvelopeSlot6(intptr_t, intptr_t, intptr_t, intptr_t) override { return Log(6); }
    HRESULT GetEnvelopeValueAt(LONGLONG*, double*) override { return Log(7); }
    HRESULT OnEnvelopeSlot8() override { return Log(8); }
    HRESULT GetEnvelopeSegments(LONGLONG, LONGLONG, int*, MP_ENVELOPE_SEGMENT**, int) override { return Log(9); }
    HRESULT OnEnvelopeSlot10(intptr_t) override { return Log(10); }
    HRESULT OnEnvelopeSlot11(intptr_t) override { return Log(11); }
    HRESULT BeginEnvelopeRecording() override { return Log(12); }
    HRESULT PunchInEnvelope(LONGLONG, DWORD) override { return Log(13); }
    HRESULT PunchOutEnvelope(LONGLONG, DWORD) override { return Log(14); }
    HRESULT EndEnvelopeRecording() override { return Log(15); }
    HRESULT OnEnvelopeSlot16(intptr_t, intptr_t) override { return Log(16); }
    HRESULT OnEnvelopeSlot17(intptr_t, intptr_t) override { return Log(17); }

private:
    HRESULT Log(int n)
    {
        calls.push_back(n);
        return 100 + n;
    }
};

using SongBytes = std::vector<BYTE>;

struct CSeqDestroyer
{
    void operator()(CSeq* p) const { CSeq::Destroy(p); }
};
using SongPtr = std::unique_ptr<CSeq, CSeqDestroyer>;

SongBytes SaveSong(CSeq* pSeq)
{
    return WrittenBytes([&](CMemFile& file) { EXPECT_EQ(kWfOk, pSeq->WriteFile(&file)); });
}

int LoadSong(CSeq* pSeq, SongBytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    return pSeq->ReadFile(&file, nullptr);
}

// The file without the chunk of the id (a file of the format before that chunk).
SongBytes WithoutChunk(const SongBytes& file, int nId)
{
    SongBytes out(file.begin(), file.begin() + 11);
    size_t i = 11;
    while (i + 5 <= file.size() && file[i] != 0xFF) {
        const size_t nLength = file[i + 1] | (file[i + 2] << 8) | (file[i + 3] << 16) |
                               (static_cast<size_t>(file[i + 4]) << 24);
        if (file[i] != nId)
            out.insert(out.end(), file.begin() + i, file.begin() + i + 5 + nLength);
        i += 5 + nLength;
    }
    out.insert(out.end(), file.begin() + i, file.end());
    return out;
}

// saved with the clip ids of the expected file: a save hands out new clip ids (16 bytes of
// each 48 in chunk 99), found again wherever they are used.
SongBytes WithClipIdsOf(const SongBytes& expected, SongBytes saved)
{
    auto clipIds = [](const SongBytes& file) {
        std::vector<SongBytes> ids;
        size_t i = 11;
        while (i + 5 <= file.size() && file[i] != 0xFF) {
            const size_t nLength = file[i + 1] | (file[i + 2] << 8) | (file[i + 3] << 16) |
                                   (static_cast<size_t>(file[i + 4]) << 24);
            for (size_t j = 0; file[i] == 99 && j + 48 <= nLength; j += 48)
                ids.emplace_back(file.begin() + i + 5 + j, file.begin() + i + 5 + j + 16);
            i += 5 + nLength;
        }
        return ids;
    };
    const std::vector<SongBytes> want = clipIds(expected);
    const std::vector<SongBytes> got = clipIds(saved);
    for (size_t k = 0; k < want.size() && k < got.size(); ++k) {
        for (auto it = std::search(saved.begin(), saved.end(), got[k].begin(), got[k].end());
             it != saved.end(); it = std::search(it + 1, saved.end(), got[k].begin(), got[k].end()))
            std::copy(want[k].begin(), want[k].end(), it);
    }
    return saved;
}

constexpr GUID kMixerObject = ParamConnectionIds::kAnyCategory;

// Adds a node to the envelope stream, in musical time as files hold it: from the second s
// lasting d seconds (0 for a jump).
void AddNode(CStream* pStream, double s, double d, int nShape, double dFrom, double dTo)
{
    ITimeConvert* pBase = pStream->GetTimeBase();
    auto musical = [pBase](double dSeconds) {
        CXTime time(pBase, 0);
        time.SetSamples(static_cast<LONGLONG>(dSeconds * 1000), 1000);
        time.ConvertToMusical();
        return time;
    };
    CShapeEvent node(pBase);
    node.m_start = musical(s);
    node.SetDuration(musical(d));
    node.m_nShape = nShape;
    node.m_dStartValue = dFrom;
    node.m_dEndValue = dTo;
    CEvent event;
    event.InitShape(&node);
    ASSERT_TRUE(pStream->InsertEvent(pStream->GetEventCount(), event));
}

// The value of the parameter the stream's connection is attached to, at s seconds; -1 when
// it is attached to none.
double ParamValueAt(CStream* pStream, double s)
{
    IParamConnection* pConnection = pStream->GetParamConnection();
    IAutomationParam* pParam = nullptr;
    double dValue = -1;
    if (pConnection && pConnection->GetParam(&pParam) == S_OK) {
        pParam->GetValueAt(static_cast<LONGLONG>(s * 1e7), &dValue);
        pParam->Release();
    }
    if (pConnection)
        pConnection->Release();
    return dValue;
}

class EnvelopeConnection : public testing::Test
{
protected:
    void SetUp() override { InstallAutomationFactories(); }
    void TearDown() override { RemoveAutomationFactories(); }

    // Tracks 0 and 1, each with a volume envelope: linear from 0.2 to 0.6 over 2 s, then a
    // jump to 0.9 (track 0) or 0.1 (track 1) at 4 s and one to 0.5 at 8 s.
    SongPtr MakeSong()
    {
        SongPtr pSeq(CSeq::Create());
        for (int n = 0; n < 2; ++n) {
            CTrack* pTrack = CTrack::Create(pSeq.get(), n);
            CStream* pStream = CStream::Create(pTrack, 1, TRUE);
            CXTime length(pStream->GetTimeBase(), 0);
            length.SetSamples(100, 1);
            pStream->SetLength(length);
            AddNode(pStream, 0.0, 2.0, kShapeLinear, 0.2, 0.6);
            AddNode(pStream, 4.0, 0.0, kShapeJump, n == 0 ? 0.9 : 0.1, n == 0 ? 0.9 : 0.1);
            AddNode(pStream, 8.0, 0.0, kShapeJump, 0.5, 0.5);
            EXPECT_EQ(S_OK, pStream->AssignEnvelopeTarget(kTrackOwnerClass, n, GUID_NULL,
                                                          ProbeIds::kVolume, -1, kMixerObject,
                                                          GUID_NULL));
        }
        return pSeq;
    }
};

}   // namespace

// Each notification and query reaches the stream operation it stands for, with its result.
TEST(EnvelopeConnectionForwarding, EveryCallReachesItsStreamOperation)
{
    CAutomationDocHolder doc;
    CLoggingDescendent stream;
    IParamConnection* pConnection = nullptr;
    ASSERT_EQ(S_OK, CParamConnectionEnvelope::Create(doc.pDoc, &stream, &pConnection));
    IParamConnectionEnvelope* pEnvelope = nullptr;
    ASSERT_EQ(S_OK, pConnection->QueryInterface(IID_IParamConnectionEnvelope,
                                                reinterpret_cast<void**>(&pEnvelope)));
    IUnknown* pOne = nullptr;
    IUnknown* pTwo = nullptr;
    pConnection->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pOne));
    pEnvelope->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pTwo));
    EXPECT_EQ(pOne, pTwo);   // one object
    pOne->Release();
    pTwo->Release();

    LONGLONG t = 0;
    double d = 0;
    int n = 0;
    MP_ENVELOPE_SEGMENT* pSegments = nullptr;
    struct CCase { const char* pszWhat; std::function<HRESULT()> call; int nSlot; };
    const CCase cases[] = {
        {"OnAdvise", [&] { return pEnvelope->OnAdvise(nullptr); }, 1},
        {"OnUnadvise", [&] { return pEnvelope->OnUnadvise(nullptr); }, 2},
        {"OnNotify", [&] { return pEnvelope->OnNotify(0.5); }, 3},
        {"OnReset", [&] { return pEnvelope->OnReset(); }, 4},
        {"OnAddEnvelope", [&] { return pEnvelope->OnAddEnvelope(0, nullptr, 0, 0, 0, 0); }, 5},
        {"OnFlushEnvelope", [&] { return pEnvelope->OnFlushEnvelope(1, 2); }, 6},
        {"GetValueAt", [&] { return pEnvelope->GetValueAt(&t, &d); }, 7},
        {"GetSegments", [&] { return pEnvelope->GetSegments(0, 1, &n, &pSegments, 0); }, 9},
        {"OnTransportStart", [&] { return pEnvelope->OnTransportStart(); }, 12},
        {"OnPunchIn", [&] { return pEnvelope->OnPunchIn(5, 1); }, 13},
        {"OnPunchOut", [&] { return pEnvelope->OnPunchOut(5, 1); }, 14},
        {"OnTransportStop", [&] { return pEnvelope->OnTransportStop(); }, 15},
        {"OnEnableGroup", [&] { return pEnvelope->OnEnableGroup(TRUE); }, 0},
        {"OnEnableRecord", [&] { return pEnvelope->OnEnableRecord(TRUE); }, 0},
        {"OnGangAdvise", [&] { return pEnvelope->OnGangAdvise(nullptr, nullptr); }, 0},
        {"OnGangUnadvise", [&] { return pEnvelope->OnGangUnadvise(nullptr, nullptr); }, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        stream.calls.clear();
        const HRESULT hr = c.call();
        if (c.nSlot == 0) {
            EXPECT_EQ(S_OK, hr);
            EXPECT_TRUE(stream.calls.empty());
        } else {
            EXPECT_EQ(100 + c.nSlot, hr);
            EXPECT_EQ(std::vector<int>{c.nSlot}, stream.calls);
        }
    }
    pEnvelope->Release();
    pConnection->Release();
}

// A loaded song's envelope streams attach to their tracks' volume parameters, whose values
// over time are the envelopes'; the song saves to the bytes it was loaded from, and a file
// without the automation document's chunk loads too.
TEST_F(EnvelopeConnection, ALoadedSongsEnvelopesDriveTheirTrackParameters)
{
    SongPtr pSong = MakeSong();
    const SongBytes saved = SaveSong(pSong.get());
    pSong.reset();

    struct CSongFile { const char* pszWhat; SongBytes bytes; };
    const CSongFile files[] = {{"current file", saved}, {"file before chunk 96", WithoutChunk(saved, 96)}};
    for (const CSongFile& f : files) {
        SCOPED_TRACE(f.pszWhat);
        SongPtr pLoaded(CSeq::Create());
        ASSERT_EQ(kWfOk, LoadSong(pLoaded.get(), f.bytes));
        struct CCase { int nTrack; double s; double dValue; };
        const CCase cases[] = {{0, 0.5, 0.3}, {0, 1.0, 0.4}, {0, 3.0, 0.6}, {0, 5.0, 0.9},
                               {1, 1.0, 0.4}, {1, 5.0, 0.1}};
        for (const CCase& c : cases) {
            SCOPED_TRACE(c.nTrack);
            SCOPED_TRACE(c.s);
            CStream* pStream = pLoaded->GetTrack(c.nTrack)->GetStreamArray().GetAt(0);
            EXPECT_NEAR(c.dValue, ParamValueAt(pStream, c.s), 1e-6);
        }
        IDocParamCollection* pParams = GetDocParamCollection(pLoaded->GetAudDocument());
        ASSERT_TRUE(pParams);
        CParamQuery query;
        query.ownerClass = kTrackOwnerClass;
        // The tracks' volumes; their automation sets hold parameters of their own.
        query.paramId = ProbeIds::kVolume;
        int nCount = 0;
        pParams->CountMatches(query, &nCount);
        EXPECT_EQ(2, nCount);
        pParams->Release();
        if (f.bytes == saved) {
            EXPECT_EQ(saved, WithClipIdsOf(saved, SaveSong(pLoaded.get())));
        }
    }
}

// Streams that go free their connections: the document keeps no parameter attached to them.
// Each bound envelope names the automation document it is registered with by its class id, and
// a song read back and saved again names it again.
TEST_F(EnvelopeConnection, AnEnvelopeBindingNamesItsHostsClassId)
{
    // {6270F4C2-0FC9-11D4-854B-009027DC745A} as a file stores it.
    const SongBytes hostId = {0xC2, 0xF4, 0x70, 0x62, 0xC9, 0x0F, 0xD4, 0x11,
                              0x85, 0x4B, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A};
    const auto countHostIds = [&hostId](const SongBytes& bytes) {
        int nCount = 0;
        for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), hostId.begin(), hostId.end())) != bytes.end();
             ++at)
            ++nCount;
        return nCount;
    };
    SongPtr pSong = MakeSong();
    const SongBytes saved = SaveSong(pSong.get());
    EXPECT_EQ(2, countHostIds(saved)) << "one per bound envelope";
    SongPtr pLoaded(CSeq::Create());
    ASSERT_EQ(kWfOk, LoadSong(pLoaded.get(), saved));
    EXPECT_EQ(2, countHostIds(SaveSong(pLoaded.get())));
}

TEST_F(EnvelopeConnection, ADeletedStreamLeavesItsParameter)
{
    SongPtr pSong = MakeSong();
    CStream* pStream = pSong->GetTrack(0)->GetStreamArray().GetAt(0);
    IParamConnection* pConnection = pStream->GetParamConnection();
    IAutomationParam* pParam = nullptr;
    ASSERT_EQ(S_OK, pConnection->GetParam(&pParam));
    pConnection->Release();
    CTrack::Delete(pSong->GetTrack(0));
    IAutomationParamLinks* pLinks = nullptr;
    pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
    IEnumParamConnections* pEnum = nullptr;
    pLinks->EnumConnections(&pEnum);
    IParamConnection* pLeft = nullptr;
    EXPECT_EQ(S_FALSE, pEnum->Next(1, &pLeft, nullptr));
    pEnum->Release();
    pLinks->Release();
    pParam->Release();
}
