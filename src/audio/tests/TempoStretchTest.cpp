#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SongFixture.h"
#include "audio/AudioProgress.h"
#include "audio/TempoStretch.h"
#include "audio/resources.h"
#include "model/StreamLoopRemix.h"
#include "model/TempoMap.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"

namespace {

constexpr int kUnity = 1 << 24;

// A map of (tick, hundredths of a beat per minute), the first at tick 0.
std::unique_ptr<CTempoMap> MapOf(const std::vector<std::pair<int, int>>& tempos)
{
    std::unique_ptr<CTempoMap> pMap = CTempoMap::Create(nullptr);
    CTempoEntry first{};
    first.nTempo = tempos.front().second;
    pMap->ReplaceAll(nullptr, first);
    for (size_t i = 1; i < tempos.size(); ++i) {
        CTempoEntry entry{};
        entry.nTick = tempos[i].first;
        entry.nTempo = tempos[i].second;
        pMap->AddTempo(nullptr, entry, nullptr);
    }
    return pMap;
}

// Writes a mono 16-bit wave file of a 440 Hz sine, nSamples long at nRate.
std::string WriteSine(const std::string& strName, int nRate, int nSamples)
{
    const std::string strPath = GetConfigFolder() + "/" + strName;
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    auto put32 = [&](uint32_t n) { for (int i = 0; i < 4; ++i) std::fputc(static_cast<int>((n >> (8 * i)) & 0xFF), pFile); };
    auto put16 = [&](uint16_t n) { std::fputc(n & 0xFF, pFile); std::fputc(n >> 8, pFile); };
    std::fwrite("RIFF", 1, 4, pFile);
    put32(36 + 2 * static_cast<uint32_t>(nSamples));
    std::fwrite("WAVEfmt ", 1, 8, pFile);
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(nRate));
    put32(static_cast<uint32_t>(nRate) * 2);
    put16(2);
    put16(16);
    std::fwrite("data", 1, 4, pFile);
    put32(2 * static_cast<uint32_t>(nSamples));
    for (int i = 0; i < nSamples; ++i)
        put16(static_cast<uint16_t>(static_cast<int16_t>(16000 * std::sin(2 * M_PI * 440.0 * i / nRate))));
    std::fclose(pFile);
    return strPath;
}

class TempoStretch : public ::testing::Test
{
protected:
    TempoStretch() { RegisterAudioResources(); }

    int Rate() const { return song.pSeq->GetSampleRate(); }
    // A clip on track nTrack holding one second of sine at time 0.
    CStream* SineClip(int nTrack)
    {
        CStream* pClip = CStream::Create(song.Track(nTrack), 0, TRUE);
        CAudEvent* pData = CAudEvent::Create();
        EXPECT_TRUE(pData->ImportRiffWave(WriteSine("sine.wav", Rate(), Rate()).c_str()));
        CEvent audio;
        audio.InitAudio(pData);
        CAudEvent::Destroy(pData);
        EXPECT_TRUE(pClip->InsertEventAt(0, audio));
        return pClip;
    }
    static CAudEvent* AudioOf(CStream* pClip) { return pClip->GetChild(0)->GetAudEvent(); }
    void SetSongTempo(const std::vector<std::pair<int, int>>& tempos)
    {
        song.pSeq->GetTempoMap()->SwapContents(*MapOf(tempos));
        song.pSeq->GetTempoMap()->Recalc(nullptr, 0);
    }

    CSong song;
};

} // namespace

// Segments as a table: equal maps none; a halved single tempo one segment at sample 0 with ratio
// 2; segments start at the first point where the maps differ; a segment within 200 ms of the one
// before is merged into it with the length-weighted ratio.
TEST_F(TempoStretch, SegmentsFollowTheMapsAndMergeShortOnes)
{
    const int nRate = 48000;
    // At 120 BPM (960 ticks a beat) a beat is half a second: 24000 samples.
    struct Case
    {
        const char* pszName;
        std::vector<std::pair<int, int>> oldMap;
        std::vector<std::pair<int, int>> newMap;
        std::vector<int> positions;
        std::vector<int> ratios;
    };
    const int nBeat = 24000;
    const Case cases[] = {
        {"equal", {{0, 12000}, {960, 6000}}, {{0, 12000}, {960, 6000}}, {INT32_MAX}, {}},
        {"halved", {{0, 12000}}, {{0, 6000}}, {0, INT32_MAX}, {2 * kUnity}},
        {"later change", {{0, 12000}, {1920, 12000}}, {{0, 12000}, {1920, 6000}}, {2 * nBeat, INT32_MAX}, {2 * kUnity}},
        {"after a difference every point", {{0, 12000}, {960, 12000}, {1920, 12000}},
         {{0, 12000}, {960, 6000}, {1920, 12000}}, {nBeat, 2 * nBeat, INT32_MAX}, {2 * kUnity, kUnity}},
        // A change 120 ticks (1/16 s, 3000 samples) after the first: merged, weighted 3000 : 21000.
        {"merged", {{0, 12000}}, {{0, 6000}, {120, 24000}, {960, 12000}}, {0, nBeat, INT32_MAX},
         {static_cast<int>((2LL * 3000 + 21000 / 2) * kUnity / 24000), kUnity}},
        {"quadrupled", {{0, 12000}}, {{0, 48000}}, {0, INT32_MAX}, {kUnity / 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CStretchSegments segments;
        ASSERT_TRUE(BuildStretchSegments(*MapOf(c.oldMap), *MapOf(c.newMap), nRate, segments));
        EXPECT_EQ(c.positions, segments.positions);
        EXPECT_EQ(c.ratios, segments.ratios);
    }
    CStretchSegments segments;
    EXPECT_FALSE(BuildStretchSegments(*MapOf({{0, 10000}}), *MapOf({{0, 40100}}), nRate, segments));
}

// The engine's questions across segments: ratio, run to the segment's end (not past the
// window) and the output position, the segment index moving only forward.
TEST_F(TempoStretch, TheVariableTimeAnswersAcrossSegments)
{
    CStretchSegments segments;
    segments.positions = {1000, 2000, 3000, INT32_MAX};
    segments.ratios = {2 * kUnity, kUnity / 2, kUnity};
    CVariTime vari(segments);
    vari.Reset(1500, 3500);
    struct Case
    {
        LONG nPos;
        double dRatio;
        LONG nRun;
        LONG nOut;
    };
    const Case cases[] = {
        {0, 2.0, 500, 0},        // 1500: in the first segment, 500 samples to go
        {250, 2.0, 250, 500},
        {500, 0.5, 1000, 1000},  // 2000: the second segment, after 500 x 2 output samples
        {1000, 0.5, 500, 1250},
        {1500, 1.0, 500, 1500},  // 3000: the last runs to the window's end
        {1999, 1.0, 1, 1999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nPos);
        double dRatio = 0;
        LONG nRun = -1;
        LONG nOut = -1;
        EXPECT_EQ(0, vari.GetStretchAt(c.nPos, &dRatio, &nRun, &nOut));
        EXPECT_DOUBLE_EQ(c.dRatio, dRatio);
        EXPECT_EQ(c.nRun, nRun);
        EXPECT_EQ(c.nOut, nOut);
    }
    // A window that starts past several segments counts none of them.
    vari.Reset(3200, 4000);
    double dRatio = 0;
    LONG nRun = -1;
    LONG nOut = -1;
    vari.GetStretchAt(100, &dRatio, &nRun, &nOut);
    EXPECT_EQ(100, nOut);
}

// Halving the tempo makes a second of 440 Hz two seconds, still 440 Hz; events of looped
// clips stay; the counting sink served the run and the normal sink is back.
TEST_F(TempoStretch, HalvingTheTempoDoublesAudioAndKeepsItsPitch)
{
    SetSongTempo({{0, 12000}});
    const std::unique_ptr<CTempoMap> pOldMap = MapOf({{0, 12000}});
    CStream* pClip = SineClip(0);
    CStream* pLooped = SineClip(1);
    ASSERT_TRUE(pLooped->EnsureLoopRemix()->EnableLoop(120.0));
    ASSERT_TRUE(pLooped->IsLoopEnabled());
    const LONGLONG nLoopedBefore = AudioOf(pLooped)->GetDuration();
    CAudProgressAdvise* pBefore = AudSetProgressAdvise(GetAudProgressAdvise());
    SetSongTempo({{0, 6000}});
    ASSERT_TRUE(StretchAudioToTempoChange(*pOldMap, song.pSeq));
    EXPECT_EQ(GetAudProgressAdvise(), AudSetProgressAdvise(pBefore));

    const CAudEvent& stretched = *AudioOf(pClip);
    EXPECT_NEAR(2 * Rate(), stretched.GetDuration(), 1024);
    std::vector<SHORT> samples(static_cast<size_t>(stretched.GetDuration()));
    ASSERT_TRUE(stretched.GetWaveDataShort(0, stretched.GetDuration(), samples.data()));
    int nCrossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        nCrossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
    const double dHertz = nCrossings / 2.0 / (static_cast<double>(samples.size()) / Rate());
    EXPECT_NEAR(440.0, dHertz, 4.0);
    EXPECT_EQ(nLoopedBefore, AudioOf(pLooped)->GetDuration());
}

// Equal maps touch nothing; an event that ends before the first segment is untouched; too
// extreme a change is refused with the message and stretches nothing.
TEST_F(TempoStretch, UntouchedEventsAndTheRefusal)
{
    SetSongTempo({{0, 12000}});
    CStream* pClip = SineClip(0);
    const LONGLONG nBefore = AudioOf(pClip)->GetDuration();
    CMessageBoxScript boxes({IDOK});
    EXPECT_TRUE(StretchAudioToTempoChange(*MapOf({{0, 12000}}), song.pSeq));
    EXPECT_EQ(nBefore, AudioOf(pClip)->GetDuration());

    // The change starts at beat 4 (2 s), after the one-second event.
    SetSongTempo({{0, 12000}, {3840, 6000}});
    EXPECT_TRUE(StretchAudioToTempoChange(*MapOf({{0, 12000}}), song.pSeq));
    EXPECT_EQ(nBefore, AudioOf(pClip)->GetDuration());

    SetSongTempo({{0, 48120}});
    EXPECT_FALSE(StretchAudioToTempoChange(*MapOf({{0, 12000}}), song.pSeq));
    EXPECT_EQ(nBefore, AudioOf(pClip)->GetDuration());
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_AUDIO_STRETCH_TOO_EXTREME, boxes.GetCalls()[0].nIDPrompt);
}
