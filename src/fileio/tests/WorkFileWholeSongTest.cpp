// One song using every kind of data at once: imported audio, buses, sends, automation, effect
// chains, MIDI effects and loop data. It saves, loads and saves again to the same bytes, as a
// work file and as a bundle that carries its own audio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "AutomationFakes.h"
#include "ConfigFolder.h"
#include "DestroySong.h"
#include "TestEffects.h"
#include "TestWave.h"
#include "WorkFileBytes.h"
#include "engine/SeqAudBridge.h"
#include "fileio/WorkFileAudioArchive.h"
#include "fileio/WorkFileBundle.h"
#include "fileio/WorkFileClipChunk.h"
#include "fileio/WorkFileStatus.h"
#include "model/Event.h"
#include "model/ISeqAudBridge.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/Track.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/base/CFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSignalFrames = 400;

std::vector<float> Signal(int nSeed)
{
    std::vector<float> samples;
    for (int i = 0; i < 2 * kSignalFrames; ++i)
        samples.push_back(static_cast<float>((i * nSeed) % 97) / 128.0f - 0.35f);
    return samples;
}

// An audio stream in a new audio track on the port, holding the wave file imported at nTicks.
CStream* AddImportedAudio(CSeq* pSeq, int nTrack, int nPort, const std::string& strWave,
                          int nTicks)
{
    CTrack* pTrack = CTrack::Create(pSeq, nTrack, nPort);
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    CAudEvent* pClip = CAudEvent::Create();
    EXPECT_TRUE(AudImportAudioFile(strWave.c_str(), 0, pClip));
    CEvent event;
    event.InitAudio(pClip);
    CAudEvent::Destroy(pClip);
    event.SetVelocity(100);
    event.SetTimeFromTickValue(nTicks);
    EXPECT_TRUE(pStream->InsertEventAt(0, event));
    return pStream;
}

std::vector<float> Frames(CSeq* pSeq, int nTrack)
{
    std::vector<float> out(2 * kSignalFrames);
    CTrack* pTrack = pSeq->GetTrack(nTrack);
    if (!pTrack || pTrack->GetStreamArray().GetCount() == 0)
        return {};
    const CAudEvent* pAudio = pTrack->GetStreamArray().GetAt(0)->GetChild(0)->GetAudEvent();
    if (pAudio)
        AudAddEventFrames(*pAudio, 0, kSignalFrames, 2, out.data());
    return out;
}

// The chunks of a saved work file in order, each as its id and body, after the header.
struct CChunk
{
    int nId;
    Bytes body;
    bool operator==(const CChunk&) const = default;
};

void PrintTo(const CChunk& chunk, std::ostream* pOut)
{
    *pOut << "chunk " << chunk.nId << " (" << chunk.body.size() << " bytes)";
}

std::vector<CChunk> Chunks(const Bytes& file)
{
    std::vector<CChunk> chunks;
    size_t i = 11;
    while (i + 5 <= file.size() && file[i] != 0xFF) {
        const size_t nLength = file[i + 1] | (file[i + 2] << 8) | (file[i + 3] << 16) |
                               (static_cast<size_t>(file[i + 4]) << 24);
        chunks.push_back({file[i], Bytes(file.begin() + i + 5, file.begin() + i + 5 + nLength)});
        i += 5 + nLength;
    }
    return chunks;
}

// The bytes with every occurrence of one sequence replaced by another of the same length.
void Rename(Bytes& bytes, const Bytes& from, const Bytes& to)
{
    for (auto it = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
         it != bytes.end(); it = std::search(it + 1, bytes.end(), from.begin(), from.end()))
        std::copy(to.begin(), to.end(), it);
}

// The identifiers a save hands out afresh: the clip ids keying chunk 99 (16 bytes and 32 of
// settings each), and the source numbers and wave-file names and paths of the audio index's
// entries (24 bytes and two strings each).
std::vector<Bytes> FreshIds(const Bytes& file)
{
    std::vector<Bytes> ids;
    const Bytes clips = FindChunk(file, kIdClipSettings);
    for (size_t i = 0; i + 48 <= clips.size(); i += 48)
        ids.emplace_back(clips.begin() + i, clips.begin() + i + 16);
    const Bytes index = FindChunk(file, kIdAudioArchive);
    size_t i = 8;
    while (i + 28 <= index.size()) {
        ids.emplace_back(index.begin() + i, index.begin() + i + 4);
        i += 24;
        for (int nString = 0; nString < 2 && i + 2 <= index.size(); ++nString) {
            const size_t nLength = index[i] | (index[i + 1] << 8);
            ids.emplace_back(index.begin() + i + 2,
                             index.begin() + std::min(index.size(), i + 2 + nLength));
            i += 2 + nLength;
        }
    }
    return ids;
}

// The two saved files hold the same chunks in the same order, told chunk by chunk. A song
// loaded and saved again gets new clip ids and source numbers, and audio that came from a
// bundle new wave files: they are renamed back first, so that each must still be used
// wherever its original was.
void ExpectSameChunks(const Bytes& expected, const Bytes& saved)
{
    const std::vector<Bytes> oldIds = FreshIds(expected);
    const std::vector<Bytes> newIds = FreshIds(saved);
    ASSERT_EQ(oldIds.size(), newIds.size());
    Bytes actual = saved;
    for (size_t i = 0; i < oldIds.size(); ++i) {
        ASSERT_EQ(oldIds[i].size(), newIds[i].size());
        Rename(actual, newIds[i], oldIds[i]);
    }
    const std::vector<CChunk> want = Chunks(expected);
    const std::vector<CChunk> got = Chunks(actual);
    EXPECT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i], got[i]);
    }
    EXPECT_EQ(expected, actual);
}

class WholeSong : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallSeqAudBridge();
        SetTrackAutomationSetFactory([](CTrack*) -> ITrackAutomationSet* { return new CListSet; });
        SetMidiAutomationHostFactory([](IMidiAutomationHost** ppHost) -> HRESULT {
            *ppHost = new CListHost;
            return S_OK;
        });
        for (const GUID& id : {kEcho, kMidiNew}) {
            IClassFactory* pFactory = new CClassFactory<CStateEffect>();
            DWORD dwCookie = 0;
            ASSERT_EQ(S_OK, CoRegisterClassObject(id, pFactory, CLSCTX_INPROC_SERVER,
                                                  REGCLS_MULTIPLEUSE, &dwCookie));
            pFactory->Release();
            m_cookies.push_back(dwCookie);
        }
        CMidiFxFactory::Install(MakeMidiInsert, nullptr);
    }
    void TearDown() override
    {
        CMidiFxFactory::Install(nullptr, nullptr);
        for (DWORD dwCookie : m_cookies)
            CoRevokeClassObject(dwCookie);
        SetMidiAutomationHostFactory(nullptr);
        SetTrackAutomationSetFactory(nullptr);
        SetSeqAudBridgeFactory(nullptr);
    }

    // Audio tracks 0 and 2 import two wave files (the files are removed again); track 2's
    // stream is a loop with transients and slice markers, on a main bus of its own; track 1
    // is a MIDI track with a MIDI effect; track 3 is a bus track. Every effect has a state.
    CSeq* MakeSong()
    {
        const std::string strDrums = ConfigPath("drums.wav");
        const std::string strBass = ConfigPath("bass.wav");
        WriteWave(strDrums, Signal(37));
        WriteWave(strBass, Signal(53));
        CSeq* pSeq = CSeq::Create();
        pSeq->SetFileKind(0);
        AddImportedAudio(pSeq, 0, -1, strDrums, 0);
        CTrack::Create(pSeq, 1, 0);
        CStream* pLoop = AddImportedAudio(pSeq, 2, -2, strBass, 960);
        CTrack::Create(pSeq, 3, -1)->SetBusTrack(TRUE);
        fs::remove(strDrums);
        fs::remove(strBass);

        CAudDocument* pDoc = pSeq->GetAudDocument();
        pDoc->SetVirtualBusHardwareDest(1, 1);
        pDoc->SetVirtualBusInterleave(1, 1);
        pDoc->SetVirtualBusDescription(1, "Бас");

        CTrackProps& drums = pSeq->GetTrack(0)->GetProps();
        drums.SetAuxSendEnabled(0, TRUE);
        drums.SetSendLevel(0, 90);
        drums.SetSendPan(0, 20);
        CTrackProps& bass = pSeq->GetTrack(2)->GetProps();
        bass.SetAuxSendEnabled(2, TRUE);
        bass.SetPostFaderSend(2, TRUE);
        bass.SetSendLevel(2, 64);

        IFxLoop* pLoopBus = pDoc->GetFxLoop(0);
        pLoopBus->SetOutputBus(1);
        Add(pLoopBus->GetChain(), Info(kEcho, "hall", 1, 2, 0), "room=big");
        IFxInsert* pInsert = pDoc->GetFxInsert(0, TRUE);
        pInsert->SetValue(5);
        Add(pInsert->GetChain(), Info(kEcho, "comp", 10, 11, 1), "ratio=4");
        pDoc->GetFxMaster(0)->SetValue(9);
        Add(pDoc->GetFxMaster(0)->GetChain(), Info(kEcho, "limit", 0, 0, 0), "ceiling=-1");
        IFxInsert* pMidi = nullptr;
        IFxChain* pMidiChain = nullptr;
        EXPECT_TRUE(pSeq->FindMidiFxInsert(1, &pMidi, &pMidiChain, TRUE));
        if (pMidi) {
            pMidi->Release();
            Add(pMidiChain, Info(kMidiNew, "arp", 7, 0, 1), "up");
        }

        IAutomationDoc* pAutomationDoc = nullptr;
        EXPECT_EQ(S_OK, pDoc->GetAutomationDocument(&pAutomationDoc));
        if (pAutomationDoc) {
            pAutomationDoc->SetRecordMode(2);
            pAutomationDoc->Release();
        }
        SetOf(pSeq->GetTrack(0))->outputs.values = {7, 8};
        SetOf(pSeq->GetTrack(2))->inputs.values = {9};
        static_cast<CListHost*>(pSeq->GetMidiAutomationHost())->manager.connections.values = {
            3, 1, 4};

        CStreamLoopRemix* pRemix = pLoop->EnsureLoopRemix();
        // A looped clip keeps its window in ticks: the loop commands bring the window's time
        // forms in line after setting the flag, and so does this song.
        pRemix->SetLoop(TRUE);
        pLoop->NormalizeTimeForms();
        pRemix->m_nBeats = 2;
        pRemix->m_nRefPitch = 60;
        pRemix->m_dOrigBPM = 120.0;
        pRemix->m_nSliceDivision = 2;
        pRemix->m_nSensitivity = 35;
        pRemix->m_transients = {{40, 0.5f}, {250, 0.75f}};
        CStreamLoopRemix::CLoopMarkerManager& markers = pRemix->GetMarkers();
        markers.AddMarker(CStreamLoopRemix::kGeneratedMarker, 1000, TRUE, FALSE, -1);
        markers.AddMarker(CStreamLoopRemix::kUserMarker, 3000, FALSE, TRUE, 2500);
        return pSeq;
    }

    std::vector<DWORD> m_cookies;
};

void ExpectSongAudio(CSeq* pSeq)
{
    EXPECT_EQ(Signal(37), Frames(pSeq, 0));
    EXPECT_EQ(Signal(53), Frames(pSeq, 2));
}

}   // namespace

TEST_F(WholeSong, SavesAndLoadsBackEqualAsAWorkFileAndAsABundle)
{
    CSeq* pSeq = MakeSong();
    int nStatus = 0;
    const Bytes saved = SaveBytes(pSeq, &nStatus);
    ASSERT_EQ(kWfOk, nStatus);
    // The audio index, FX loops and inserts, masters, aux sends on and post-fader, MIDI
    // effects, loop-remix data, clip settings and main buses are all in the file.
    const int kIds[] = {kIdAudioArchive, 81, 82, 62, 102, 101, 98, kIdClipSettings, 110};
    for (int nId : kIds) {
        SCOPED_TRACE(nId);
        ASSERT_FALSE(FindChunk(saved, nId).empty());
    }

    CSeq* pLoaded = CSeq::Create();
    ASSERT_EQ(kWfOk, LoadBytes(pLoaded, saved));
    ExpectSongAudio(pLoaded);
    ExpectSameChunks(saved, SaveBytes(pLoaded, &nStatus));
    EXPECT_EQ(kWfOk, nStatus);
    DestroySong(pLoaded);

    // The bundle, loaded after the wave folder was emptied, must bring the audio itself.
    const std::string strBundle = ConfigPath("song.bun");
    ASSERT_TRUE(WriteBundle(pSeq, strBundle.c_str()));
    DestroySong(pSeq);
    char szFolder[1024];
    ASSERT_TRUE(CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder));
    for (const auto& entry : fs::directory_iterator(szFolder))
        fs::remove(entry.path());

    CSeq* pFromBundle = CSeq::Create();
    CFile file;
    ASSERT_TRUE(file.Open(strBundle.c_str(), CFile::modeRead | CFile::typeBinary));
    ASSERT_EQ(kWfOk, pFromBundle->ReadFile(&file, strBundle.c_str()));
    file.Close();
    ExpectSongAudio(pFromBundle);
    ExpectSameChunks(saved, SaveBytes(pFromBundle, &nStatus));
    EXPECT_EQ(kWfOk, nStatus);
    DestroySong(pFromBundle);
}
