/*
 * Checks the context through which the host serves a MIDI effect: one object that answers for
 * tempo, meter, key, instruments, input pulses and new documents, plus a selection when it was
 * built with one. The fixture makes a song, names it as the playing one through a stub engine link
 * and builds a context on it. The tests then call the context directly, or let an effect created
 * from the class registry query it while connecting and then process events. Teardown releases the
 * context before the link and the song go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineThreads.h"
#include "engine/MidiEventQueue.h"
#include "engine/PlxMidiEffect.h"
#include "instruments/NameLists.h"
#include "model/Event.h"
#include "model/MeterMap.h"
#include "model/MidiFx.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "model/TrackProps.h"
#include "platform/base/Com.h"
#include "platform/base/Stream.h"
#include "platform/base/TaskMem.h"
#include "plugins/MidiFxContext.h"
#include "plugins/PlxDocument.h"
#include "platform/base/CodePage.h"

namespace
{

// A transport whose play sequence is the test's song.
class CContextTestLink final : public ITrackEngineLink
{
public:
    // Answers with whatever pSeq holds at the moment, so a test can take the song away by setting
    // it to null. The pointer is not owned. Apart from SetPlaySequence, the other members do
    // nothing or return fixed values.
    CSeq* GetPlaySequence() override { return pSeq; }
    int SetPlaySequence(CSeq* p, int) override { pSeq = p; return 1; }
    bool IsPlaying() override { return false; }
    ISeqCore* GetSeqCore() override { return nullptr; }
    void SendTrackState(CSeq*, int) override {}
    void SendAllTrackStates(CSeq*) override {}
    void SendEventToTrackOutput(CSeq*, int, const CEvent&) override {}
    int GetHardwareOutPortCount() override { return 1; }

    CSeq* pSeq = nullptr;
};

// A Standard MIDI File with one track: a tempo (microseconds per quarter), a marker "Vers" and
// notes on channels 0 and 5, at 960 ticks per quarter.
std::vector<BYTE> ContextTestSmf(int nFormat, int nMicrosPerQuarter)
{
    // The tempo is written as three bytes, highest first: 500000 becomes 07 A1 20.
    const std::vector<BYTE> track = {
        0x00, 0xFF, 0x51, 0x03, static_cast<BYTE>(nMicrosPerQuarter >> 16), static_cast<BYTE>(nMicrosPerQuarter >> 8),
        static_cast<BYTE>(nMicrosPerQuarter), 0x00, 0xFF, 0x06, 0x04, 'V', 'e', 'r', 's',
        0x00, 0x90, 0x3C, 0x64, 0x00, 0x95, 0x40, 0x64, 0x60, 0x80, 0x3C, 0x40, 0x00, 0x85, 0x40, 0x40,
        0x00, 0xFF, 0x2F, 0x00};
    // The track length goes into a single byte, so the track must stay under 256 bytes; it has 35.
    // The track count is fixed at 1 whatever nFormat says.
    std::vector<BYTE> smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<BYTE>(nFormat), 0, 1, 0x03, 0xC0,
                             'M', 'T', 'r', 'k', 0, 0, 0, static_cast<BYTE>(track.size())};
    for (BYTE b : track)
        smf.push_back(b);
    return smf;
}

HRESULT LoadBytes(IPlxDocument* pDocument, const std::vector<BYTE>& bytes)
{
    IStream* pStream = nullptr;
    EXPECT_EQ(S_OK, CreateStreamOnMemory(bytes.data(), bytes.size(), &pStream));
    const HRESULT hr = pDocument->Load(pStream);
    pStream->Release();
    return hr;
}

class MidiFxContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pSeq = CSeq::Create();
        ASSERT_NE(nullptr, m_pSeq);
        m_link.pSeq = m_pSeq;
        SetTrackEngineLink(&m_link);
        m_pContext = new CMidiFxContext(m_pSeq);
    }
    void TearDown() override
    {
        // PulsesEndWithTheContext releases the context itself and leaves null here. Otherwise it
        // goes first, before the link and the song it was built on.
        if (m_pContext)
            static_cast<IPlxTempoMap*>(m_pContext)->Release();
        SetTrackEngineLink(nullptr);
        CSeq::Destroy(m_pSeq);
    }

    template <class I>
    I* Ask(IUnknown* pObject)
    {
        I* p = nullptr;
        EXPECT_EQ(S_OK, pObject->QueryInterface(IidOf<I>, reinterpret_cast<void**>(&p)));
        return p;
    }
    // Goes through the tempo map because that base is the object's COM identity: a query for
    // IUnknown from another part must give this same pointer.
    IUnknown* Context() { return static_cast<IPlxTempoMap*>(m_pContext); }
    IPlxDocument* NewDocument()
    {
        IPlxDocumentFactory* pFactory = Ask<IPlxDocumentFactory>(Context());
        IPlxDocument* pDocument = nullptr;
        EXPECT_EQ(S_OK, pFactory->CreateDocument(nullptr, IID_IPlxDocument, reinterpret_cast<void**>(&pDocument)));
        pFactory->Release();
        return pDocument;
    }

    CSeq* m_pSeq = nullptr;
    CContextTestLink m_link;
    CMidiFxContext* m_pContext = nullptr;
};

TEST_F(MidiFxContextTest, TheSelectionIsOnlyAnOfflineCommands)
{
    // Starts non-null so that the check below proves a refused query clears the output.
    void* p = this;
    EXPECT_EQ(E_NOINTERFACE, Context()->QueryInterface(IID_IPlxSelection, &p));
    EXPECT_EQ(nullptr, p);
    // The five ticks all differ, so a getter that returned another's value would show. pSelection
    // and pCommand each hold a reference, and both must be released for the object to end.
    auto* pCommand = new CMidiFxContext(m_pSeq, PlxSelectionTicks{480, 1919, 500, 1800, 2000});
    IPlxSelection* pSelection = Ask<IPlxSelection>(static_cast<IPlxTempoMap*>(pCommand));
    ASSERT_NE(nullptr, pSelection);
    EXPECT_EQ(480, pSelection->GetFromTick());
    EXPECT_EQ(1919, pSelection->GetThruTick());
    EXPECT_EQ(500, pSelection->GetFirstStartTick());
    EXPECT_EQ(1800, pSelection->GetLastStartTick());
    EXPECT_EQ(2000, pSelection->GetLastEndTick());
    pSelection->Release();
    static_cast<IPlxTempoMap*>(pCommand)->Release();

    // Every part answers for every other, and IUnknown is always the tempo map.
    IPlxInputPulse* pPulse = Ask<IPlxInputPulse>(Context());
    IUnknown* pIdentity = Ask<IUnknown>(pPulse);
    EXPECT_EQ(Context(), pIdentity);
    pIdentity->Release();
    pPulse->Release();
}

TEST_F(MidiFxContextTest, MapsCountInWholeTicksWhateverTheSongShows)
{
    ASSERT_EQ(S_OK, m_pSeq->GetTimeServer()->SetResolution(96));
    EXPECT_EQ(960, m_pContext->GetTicksPerQuarter());

    CTempoEntry slow;
    slow.nTempo = 1000;   // 10 beats per minute: 6.25 ms per tick
    ASSERT_TRUE(m_pSeq->GetTempoMap()->ReplaceAll(nullptr, slow));
    // 100 ticks at 6.25 ms give 625. The next call would give 12.5 thousand million ms, beyond a
    // LONG, and is held at the largest value, 2147483647.
    EXPECT_EQ(625, m_pContext->TicksToMilliseconds(100));
    EXPECT_EQ(2147483647, m_pContext->TicksToMilliseconds(2000000000));
    LONG nTick = 0;
    LONG nTempo = 0;
    EXPECT_EQ(E_INVALIDARG, m_pContext->GetTempoAt(-1, nullptr, nullptr));
    EXPECT_EQ(S_OK, m_pContext->GetTempoAt(0, &nTick, &nTempo));
    EXPECT_EQ(1000, nTempo);

    CMeterEntry odd = m_pSeq->GetMeterMap()->GetEntry(0);
    odd.nNumerator = 7;
    // The denominator is a power of two: 3 means 2^3 = 8, so a beat is 3840 / 8 = 480 ticks and a
    // 7/8 measure 3360.
    odd.nDenomPower = 3;
    odd.nKey = -2;
    ASSERT_TRUE(m_pSeq->GetMeterMap()->SetEntry(0, odd, TRUE));
    LONG nMeasure = 0;
    LONG nBeat = 0;
    LONG nTicks = 0;
    // Measures and beats count from 1, ticks from 0: 3845 less one measure of 3360 leaves 485, one
    // whole beat and 5 ticks, hence 2, 2, 5. MbtToTicks must lead back to the same tick.
    ASSERT_EQ(S_OK, m_pContext->TicksToMbt(7 * 480 + 480 + 5, &nMeasure, &nBeat, &nTicks));
    EXPECT_EQ(2, nMeasure);
    EXPECT_EQ(2, nBeat);
    EXPECT_EQ(5, nTicks);
    EXPECT_EQ(7 * 480 + 480 + 5, m_pContext->MbtToTicks(2, 2, 5));
    EXPECT_EQ(E_POINTER, m_pContext->TicksToMbt(0, &nMeasure, nullptr, &nTicks));
    LONG nKey = 0;
    ASSERT_EQ(S_OK, m_pContext->GetKeyAt(0, &nTick, &nKey));
    EXPECT_EQ(-2, nKey);
    EXPECT_EQ(E_INVALIDARG, m_pContext->GetKeyAt(1, nullptr, nullptr));
}

TEST_F(MidiFxContextTest, AnOddDenominatorPassesTheContextButNotADocument)
{
    CMeterEntry odd = m_pSeq->GetMeterMap()->GetEntry(0);
    odd.nDenomPower = 6;
    ASSERT_TRUE(m_pSeq->GetMeterMap()->SetEntry(0, odd, TRUE));
    LONG nTick = -1;
    LONG nNumerator = 0;
    LONG nDenominator = 0;
    // The context passes the stored power through as it is, 6 and not 64, while the document's
    // meter map refuses it.
    ASSERT_EQ(S_OK, m_pContext->GetMeterAt(0, &nTick, &nNumerator, &nDenominator));
    EXPECT_EQ(6, nDenominator);

    IPlxDocument* pDocument = NewDocument();
    ASSERT_NE(nullptr, pDocument);
    IPlxMeterMap* pMeters = nullptr;
    ASSERT_EQ(S_OK, pDocument->GetMeterMap(&pMeters));
    // Reset to -1 so that the 0 found afterwards proves the failing call wrote the tick before it
    // refused the denominator.
    nTick = -1;
    EXPECT_EQ(E_FAIL, pMeters->GetMeterAt(0, &nTick, &nNumerator, &nDenominator));
    EXPECT_EQ(0, nTick) << "stored before the test";
    pMeters->Release();
    pDocument->Release();
}

TEST_F(MidiFxContextTest, PulsesEndWithTheContext)
{
    const int nBefore = GetInputTickRequestCount();
    LONG nInterval = 0;
    ASSERT_EQ(S_OK, m_pContext->GetPulseInterval(&nInterval));
    EXPECT_EQ(500, nInterval);
    // Two begins and one end leave one request outstanding; releasing the context must give it
    // back without a second EndPulse.
    m_pContext->BeginPulse();
    m_pContext->BeginPulse();
    m_pContext->EndPulse();
    EXPECT_EQ(nBefore + 1, GetInputTickRequestCount());
    static_cast<IPlxTempoMap*>(m_pContext)->Release();
    // Keeps TearDown from releasing the context a second time.
    m_pContext = nullptr;
    EXPECT_EQ(nBefore, GetInputTickRequestCount());
}

TEST_F(MidiFxContextTest, DocumentsLoadMidiFilesOfTheirOwn)
{
    IPlxDocumentFactory* pFactory = Ask<IPlxDocumentFactory>(Context());
    void* p = this;
    EXPECT_EQ(CLASS_E_NOAGGREGATION, pFactory->CreateDocument(Context(), IID_IPlxDocument, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(E_NOTIMPL, pFactory->CreateDocumentReserved(nullptr, &p));
    pFactory->Release();

    IPlxDocument* pDocument = NewDocument();
    ASSERT_NE(nullptr, pDocument);
    const std::vector<BYTE> workFile = {'Z', 'K', 'W', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Neither a format 2 file nor a work file is accepted, and a refusal leaves the document
    // usable: the same one loads a format 1 file below.
    EXPECT_EQ(STG_E_WRITEFAULT, LoadBytes(pDocument, ContextTestSmf(2, 500000)));
    EXPECT_EQ(STG_E_WRITEFAULT, LoadBytes(pDocument, workFile));
    EXPECT_EQ(E_POINTER, pDocument->Load(nullptr));

    // Noted before the load to show that only the document changes. The file's 1000000
    // microseconds per quarter are 60 beats per minute, which the document reports in hundredths
    // as 6000.
    const int nSongTempo = m_pSeq->GetTempoMap()->GetEntry(0).nTempo;
    ASSERT_EQ(S_OK, LoadBytes(pDocument, ContextTestSmf(1, 1000000)));   // 60 beats per minute
    EXPECT_EQ(nSongTempo, m_pSeq->GetTempoMap()->GetEntry(0).nTempo) << "the user's song is untouched";
    IPlxTempoMap* pTempo = nullptr;
    ASSERT_EQ(S_OK, pDocument->GetTempoMap(&pTempo));
    LONG nTick = 0;
    LONG nTempo = 0;
    ASSERT_EQ(S_OK, pTempo->GetTempoAt(0, &nTick, &nTempo));
    EXPECT_EQ(6000, nTempo);
    pTempo->Release();

    // The file's notes on a channel-3 track all come out on channel 3; without a channel
    // they keep their own.
    CSeq* pSong = static_cast<CIPlxDocument*>(pDocument)->GetSeq();
    CTrack* pTrack = nullptr;
    for (int i = 0; i < 64 && !pTrack; ++i)
        pTrack = pSong->GetTrack(i);
    ASSERT_NE(nullptr, pTrack);
    // A track channel of 3 overrides both notes, giving 3, 3; -1 means none, so the file's
    // channels 0 and 5 come through. Other event types are skipped, because byte 5 is read as the
    // channel of a note.
    for (const auto& [nChannel, expected] : {std::pair<int, std::vector<int>>{3, {3, 3}}, {-1, {0, 5}}}) {
        SCOPED_TRACE(nChannel);
        pTrack->GetProps().SetChannel(nChannel);
        IPlxEventQueue* pQueue = nullptr;
        ASSERT_EQ(S_OK, pDocument->GetTrackEvents(pTrack->GetNumber(), &pQueue));
        int nCount = 0;
        pQueue->GetCount(&nCount);
        std::vector<int> channels;
        for (int i = 0; i < nCount; ++i) {
            PlxEventRecord r;
            pQueue->GetAt(i, &r);
            if (r.Type() == kPlxNote)
                channels.push_back(r.bytes[5]);
        }
        EXPECT_EQ(expected, channels);
        pQueue->Release();
    }
    IPlxEventQueue* pQueue = nullptr;
    EXPECT_EQ(E_INVALIDARG, pDocument->GetTrackEvents(999, &pQueue));
    EXPECT_EQ(E_POINTER, pDocument->GetTrackEvents(0, nullptr));
    pDocument->Release();

    // Without a song playing, a document has none.
    m_link.pSeq = nullptr;
    // Creating a document still works with no song playing; loading and asking for the tempo map
    // are what fail.
    pDocument = NewDocument();
    EXPECT_EQ(E_FAIL, LoadBytes(pDocument, ContextTestSmf(1, 500000)));
    EXPECT_EQ(E_FAIL, pDocument->GetTempoMap(&pTempo));
    pDocument->Release();
}

TEST_F(MidiFxContextTest, NameListsAreCutAtTheBuffersLastByte)
{
    CreateNameLists();
    CNameListCollection& lists = *GetPatchNameLists();
    const size_t nBefore = lists.size();
    CWComPtr<CNameList> pList;
    pList = new CRealNameList("General MIDI Patches", 128);
    pList->Release();   // the CWComPtr keeps one
    pList->SetName(127, "Gunshot");
    ASSERT_TRUE(AddNameList(lists, pList));

    IPlxInstruments* pInstruments = Ask<IPlxInstruments>(Context());
    IPlxNameListSet* pSet = nullptr;
    ASSERT_EQ(S_OK, pInstruments->GetPatchNameLists(&pSet));
    int nCount = 0;
    ASSERT_EQ(S_OK, pSet->GetCount(&nCount));
    EXPECT_EQ(static_cast<int>(nBefore + 1), nCount);
    IPlxNameList* pNames = nullptr;
    int nAt = 0;
    // On a match the loop leaves with pNames still owned; otherwise it is released and set to
    // null, so a null pointer afterwards means that the title was not found.
    for (; nAt < nCount; ++nAt) {
        ASSERT_EQ(S_OK, pSet->GetAt(nAt, &pNames));
        char szTitle[64];
        pNames->GetTitle(szTitle, sizeof szTitle);
        if (std::string(szTitle) == "General MIDI Patches")
            break;
        pNames->Release();
        pNames = nullptr;
    }
    ASSERT_NE(nullptr, pNames);
    // pNames still holds the list used below, so the bad index must be refused before the output
    // is touched.
    EXPECT_EQ(E_INVALIDARG, pSet->GetAt(nCount, &pNames)) << "index first";
    // Five bytes hold four characters and the terminator, so "Gunshot" comes back as "Guns". The
    // failing calls after it must leave that text in place.
    char szName[5] = "xxxx";
    EXPECT_EQ(S_OK, pNames->GetName(127, szName, sizeof szName));
    EXPECT_STREQ("Guns", szName);
    EXPECT_EQ(E_INVALIDARG, pNames->GetName(128, szName, sizeof szName));
    EXPECT_EQ(E_INVALIDARG, pNames->GetTitle(szName, 0));
    EXPECT_STREQ("Guns", szName) << "a size below 1 writes nothing";
    int nRange = 0;
    ASSERT_EQ(S_OK, pNames->GetCount(&nRange));
    EXPECT_EQ(128, nRange);
    pNames->Release();
    pSet->Release();
    pInstruments->Release();
    // The host's interfaces are released first, then the list leaves the collection and the local
    // pointer is cleared, all before FreeNameLists is called.
    RemoveNameList(lists, pList);
    pList = nullptr;
    FreeNameLists();
}

// A MIDI effect of our own that, connected to a host context, calls every operation the host
// gives plug-ins through its interface pointers and checks each answer; the song it sees has
// 4/4 at 100 beats per minute and one key, and no selection.
class CProbeEffect final : public CUnknownImpl<IPlxEventFilter>
{
public:
    // Runs the whole probe while connecting, and keeps no reference to the context: each interface
    // is queried, checked and released in turn. The checks are EXPECTs, so one wrong answer does
    // not stop the rest, and the result is S_OK even then; only a missing tempo map returns
    // E_FAIL.
    HRESULT Connect(IUnknown* pContext) override
    {
        IPlxTempoMap* pTempo = Query<IPlxTempoMap>(pContext);
        if (!pTempo)
            return E_FAIL;
        EXPECT_EQ(960, pTempo->GetTicksPerQuarter());
        // 60000 ms / 100 beats gives 600 ms for a quarter of 960 ticks, and the conversion back
        // must be exact.
        EXPECT_EQ(600, pTempo->TicksToMilliseconds(960));   // 100 beats per minute
        EXPECT_EQ(960, pTempo->MillisecondsToTicks(600));
        EXPECT_EQ(0, pTempo->GetTempoIndexAt(100000));
        EXPECT_EQ(1, pTempo->GetTempoCount());
        LONG nTick = -1;
        LONG nValue = 0;
        EXPECT_EQ(S_OK, pTempo->GetTempoAt(0, &nTick, &nValue));
        EXPECT_EQ(10000, nValue);
        EXPECT_EQ(E_INVALIDARG, pTempo->GetTempoAt(1, &nTick, &nValue));
        pTempo->Release();

        IPlxMeterMap* pMeters = Query<IPlxMeterMap>(pContext);
        LONG nMeasure = 0;
        LONG nBeat = 0;
        LONG nTicks = 0;
        // In 4/4 a measure is 4 x 960 = 3840 ticks; one beat and 7 ticks more is measure 2, beat
        // 2, tick 7.
        EXPECT_EQ(S_OK, pMeters->TicksToMbt(3840 + 960 + 7, &nMeasure, &nBeat, &nTicks));
        EXPECT_EQ(2, nMeasure);
        EXPECT_EQ(2, nBeat);
        EXPECT_EQ(7, nTicks);
        EXPECT_EQ(3840 + 960 + 7, pMeters->MbtToTicks(2, 2, 7));
        EXPECT_EQ(0, pMeters->GetMeterIndexAtTick(5000));
        EXPECT_EQ(1, pMeters->GetMeterCount());
        LONG nNumerator = 0;
        LONG nDenominator = 0;
        EXPECT_EQ(S_OK, pMeters->GetMeterAt(0, &nTick, &nNumerator, &nDenominator));
        EXPECT_EQ(4, nNumerator);
        EXPECT_EQ(2, nDenominator);
        EXPECT_EQ(E_POINTER, pMeters->GetMeterAt(0, &nTick, nullptr, &nDenominator));
        pMeters->Release();

        IPlxKeySigMap* pKeys = Query<IPlxKeySigMap>(pContext);
        EXPECT_EQ(0, pKeys->GetKeyIndexAtTick(100));
        EXPECT_EQ(1, pKeys->GetKeyCount());
        LONG nKey = 99;
        EXPECT_EQ(S_OK, pKeys->GetKeyAt(0, &nTick, &nKey));
        EXPECT_EQ(0, nKey);
        pKeys->Release();

        IPlxInstruments* pInstruments = Query<IPlxInstruments>(pContext);
        // The three list getters share one signature and one contract, so member pointers run the
        // same checks on each. The null output passed with a bad index shows that the index is
        // tested first.
        for (auto pfn : {&IPlxInstruments::GetPatchNameLists, &IPlxInstruments::GetNoteNameLists,
                         &IPlxInstruments::GetControllerNameLists}) {
            IPlxNameListSet* pSet = nullptr;
            EXPECT_EQ(S_OK, (pInstruments->*pfn)(&pSet));
            int nLists = -1;
            EXPECT_EQ(S_OK, pSet->GetCount(&nLists));
            EXPECT_EQ(E_INVALIDARG, pSet->GetAt(nLists, nullptr));
            pSet->Release();
            EXPECT_EQ(E_POINTER, (pInstruments->*pfn)(nullptr));
        }
        pInstruments->Release();

        void* pNone = this;
        EXPECT_EQ(E_NOINTERFACE, pContext->QueryInterface(IID_IPlxSelection, &pNone));

        IPlxInputPulse* pPulse = Query<IPlxInputPulse>(pContext);
        const int nRequests = GetInputTickRequestCount();
        EXPECT_EQ(S_OK, pPulse->BeginPulse());
        EXPECT_EQ(nRequests + 1, GetInputTickRequestCount());
        EXPECT_EQ(S_OK, pPulse->EndPulse());
        LONG nInterval = 0;
        EXPECT_EQ(S_OK, pPulse->GetPulseInterval(&nInterval));
        EXPECT_EQ(500, nInterval);
        pPulse->Release();

        IPlxDocumentFactory* pFactory = Query<IPlxDocumentFactory>(pContext);
        IPlxDocument* pDocument = nullptr;
        EXPECT_EQ(S_OK, pFactory->CreateDocument(nullptr, IID_IPlxDocument, reinterpret_cast<void**>(&pDocument)));
        EXPECT_EQ(E_NOTIMPL, pFactory->CreateDocumentReserved(nullptr, &pNone));
        pFactory->Release();
        if (pDocument)
            ProbeDocument(pDocument);
        return S_OK;
    }

    HRESULT Disconnect() override { return S_OK; }
    HRESULT OnStart(LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnLoop(LONG, LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnStop(LONG, IPlxEventQueue*) override { return S_OK; }

    // Copies the window and adds a system-exclusive message of its own through the factory.
    HRESULT OnEvents(LONG lFrom, LONG lThru, IPlxEventQueue* pInput, IPlxEventQueue* pOutput) override
    {
        int nCount = 0;
        EXPECT_EQ(S_OK, pInput->GetCount(&nCount));
        for (int i = 0; i < nCount; ++i) {
            PlxEventRecord r;
            EXPECT_EQ(S_OK, pInput->GetAt(i, &r));
            // Both ends of the window belong to it, so an event at lThru is copied too.
            if (r.Time() >= lFrom && r.Time() <= lThru) {
                EXPECT_EQ(S_OK, pOutput->Add(&r));
            }
        }
        // The buffer factory comes from the output queue, so the handle put into the record is one
        // that the receiving queue can resolve.
        IPlxEventQueue2* pQueue2 = Query<IPlxEventQueue2>(pOutput);
        IPlxBufferFactory* pFactory = nullptr;
        EXPECT_EQ(S_OK, pQueue2->GetBufferFactory(&pFactory));
        PlxBufferHandle hShort = 0;
        PlxBufferHandle hSysx = 0;
        // Only F0 is written to the 2-byte buffer. Resize then gives the handle to use from there
        // on, 3 bytes long with the old content carried over, which is why just bytes 1 and 2 are
        // filled afterwards.
        EXPECT_EQ(S_OK, pFactory->Create(2, &hShort));
        void* pData = nullptr;
        EXPECT_EQ(S_OK, pFactory->GetPointer(hShort, &pData, nullptr));
        static_cast<BYTE*>(pData)[0] = 0xF0;
        EXPECT_EQ(S_OK, pFactory->Resize(hShort, 3, &hSysx));
        unsigned cb = 0;
        EXPECT_EQ(S_OK, pFactory->GetPointer(hSysx, &pData, &cb));
        EXPECT_EQ(3u, cb);
        static_cast<BYTE*>(pData)[1] = 0x01;
        static_cast<BYTE*>(pData)[2] = 0xF7;
        // The record is filled by byte offset: time at 0, type at 6, buffer handle at 10. Using
        // lThru as the time keeps the message inside the window and after the copied note.
        PlxEventRecord sysx{};
        sysx.SetInt32(0, lThru);
        sysx.SetInt32(6, static_cast<LONG>(kPlxSysx));
        sysx.SetInt32(10, static_cast<LONG>(hSysx));
        EXPECT_EQ(S_OK, pOutput->Add(&sysx));
        pFactory->Release();
        pQueue2->Release();
        return S_OK;
    }
    HRESULT OnInput(IPlxDataQueue*, IPlxDataQueue*) override { return S_OK; }

private:
    template <class I>
    static I* Query(IUnknown* pObject)
    {
        I* p = nullptr;
        EXPECT_EQ(S_OK, pObject->QueryInterface(IidOf<I>, reinterpret_cast<void**>(&p)));
        return p;
    }

    // Consumes the caller's reference: the document is released at the end. The loaded file
    // supplies the tempo, 600000 microseconds or 600 ms per 960 ticks, and the single marker that
    // is checked.
    static void ProbeDocument(IPlxDocument* pDocument)
    {
        EXPECT_EQ(S_OK, LoadBytes(pDocument, ContextTestSmf(0, 600000)));   // 100 beats per minute
        IPlxEventQueue* pQueue = nullptr;
        EXPECT_EQ(E_INVALIDARG, pDocument->GetTrackEvents(-5, &pQueue));
        IPlxTempoMap* pTempo = nullptr;
        EXPECT_EQ(S_OK, pDocument->GetTempoMap(&pTempo));
        EXPECT_EQ(600, pTempo->TicksToMilliseconds(960));
        pTempo->Release();
        IPlxMeterMap* pMeters = nullptr;
        EXPECT_EQ(S_OK, pDocument->GetMeterMap(&pMeters));
        EXPECT_EQ(1, pMeters->GetMeterCount());
        LONG nTick = 0;
        LONG nNumerator = 0;
        LONG nDenominator = 0;
        EXPECT_EQ(S_OK, pMeters->GetMeterAt(0, &nTick, &nNumerator, &nDenominator));
        pMeters->Release();
        IPlxMarkerMap* pMarkers = nullptr;
        EXPECT_EQ(S_OK, pDocument->GetMarkerMap(&pMarkers));
        EXPECT_EQ(1, pMarkers->GetMarkerCount());
        EXPECT_EQ(0, pMarkers->GetMarkerIndexAtTick(100));
        LONG nTime = -1;
        LONG nKind = -1;
        WCHAR* pszName = nullptr;
        EXPECT_EQ(S_OK, pMarkers->GetMarkerAt(0, &nTime, &nKind, &pszName));
        EXPECT_EQ(0, nTime);
        EXPECT_EQ(0, nKind);
        // The name is allocated for the caller, who frees it with CoTaskMemFree; a null is
        // compared as an empty string rather than dereferenced.
        EXPECT_EQ(u"Vers", std::u16string(pszName ? pszName : u""));
        CoTaskMemFree(pszName);
        EXPECT_EQ(E_INVALIDARG, pMarkers->GetMarkerAt(1, &nTime, &nKind, &pszName));
        EXPECT_EQ(E_POINTER, pMarkers->GetMarkerAt(0, &nTime, nullptr, &pszName));
        pMarkers->Release();
        pDocument->Release();
    }
};

constexpr CLSID kProbeClsid = {0x6C0B7E31, 0x52A4, 0x4F0D, {0x9E, 0x11, 0x27, 0x5A, 0x3C, 0x81, 0x44, 0x02}};

TEST_F(MidiFxContextTest, AnEffectFromTheClassRegistryReachesEveryHostOperation)
{
    // Connect asks for the name list sets, so the lists are made before it and freed only after
    // the effect is gone.
    CreateNameLists();
    auto* pClassFactory = new CClassFactory<CProbeEffect>;
    DWORD dwCookie = 0;
    ASSERT_EQ(S_OK, CoRegisterClassObject(kProbeClsid, pClassFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                          &dwCookie));
    pClassFactory->Release();
    IPlxEventFilter* pEffect = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(kProbeClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPlxEventFilter,
                                     reinterpret_cast<void**>(&pEffect)));
    EXPECT_EQ(S_OK, pEffect->Connect(Context()));

    CMidiEventQueue in;
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(60);
    note.SetVelocity(80);
    note.SetDuration(240);
    ASSERT_EQ(S_OK, in.AppendEvent(note, 0));
    CMidiEventQueue out(in.GetHostFactory());
    // With a window of 0 to 959 the note at 0 is copied first and the added message follows at
    // 959, giving two events.
    ASSERT_EQ(S_OK, pEffect->OnEvents(0, 959, &in, &out));
    ASSERT_EQ(2, out.GetCount());
    EXPECT_EQ(kPlxNote, out.GetAt(0).dwType);
    ASSERT_EQ(kPlxSysx, out.GetAt(1).dwType);
    EXPECT_EQ((std::vector<BYTE>{0xF0, 0x01, 0xF7}), *out.GetAt(1).pSysx);

    EXPECT_EQ(S_OK, pEffect->Disconnect());
    pEffect->Release();
    EXPECT_EQ(S_OK, CoRevokeClassObject(dwCookie));
    FreeNameLists();
}

TEST(MidiFxContextFactory, EverySongGetsAContextWithoutASelection)
{
    // The factory must be in place before Create, because the song gets its context there. It is
    // removed again straight after, ahead of the assertions, so that an early exit cannot leave it
    // installed for other tests.
    InstallMidiFxFactory();
    CSeq* pSeq = CSeq::Create();
    CMidiFxFactory::Install(nullptr, nullptr);
    ASSERT_NE(nullptr, pSeq);
    ASSERT_NE(nullptr, pSeq->GetMidiFxContext());
    void* p = nullptr;
    EXPECT_EQ(E_NOINTERFACE, pSeq->GetMidiFxContext()->QueryInterface(IID_IPlxSelection, &p));
    IPlxMeterMap* pMeters = nullptr;
    ASSERT_EQ(S_OK, pSeq->GetMidiFxContext()->QueryInterface(IID_IPlxMeterMap, reinterpret_cast<void**>(&pMeters)));
    EXPECT_EQ(1, pMeters->GetMeterCount());
    pMeters->Release();
    CSeq::Destroy(pSeq);
}

} // namespace
