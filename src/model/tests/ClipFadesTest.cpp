#include <gtest/gtest.h>

#include <utility>

#include "foundation/Dict.h"
#include "model/Clip.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/tests/SongBuilders.h"
#include "model/tests/TestAudio.h"

namespace {

// A song with one track of audio clips placed by sample.
struct CAudioSong : COneTrackSong
{
    CXTime Samples(LONGLONG nSamples) const
    {
        CXTime time(Conv(), 0);
        time.SetSamples(nSamples, 0);
        return time;
    }
    // A clip of nLength samples of audio from sample nStart, its window the whole audio.
    CStream* Clip(LONGLONG nStart, LONGLONG nLength) const
    {
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        CEvent event;
        event.InitAudio(CTestAudio(nLength).Get());
        event.SetTime(Samples(nStart));
        EXPECT_TRUE(pStream->InsertEventAt(0, event));
        pStream->SetLength(Samples(nLength));
        return pStream;
    }
};

std::pair<LONG, LONG> Fades(CStream* pStream)
{
    IClip* pClip = pStream->GetClip();
    LONG nIn = -1;
    LONG nOut = -1;
    pClip->GetFades(&nIn, &nOut);
    pClip->Release();
    return {nIn, nOut};
}

void SetFades(const CAudioSong& song, CStream* pStream, LONGLONG nIn, LONGLONG nOut)
{
    ASSERT_EQ(S_OK, pStream->SetFadeDurations(song.Samples(nIn), song.Samples(nOut)));
}

// The second clip starts 1000 samples before the first ends: the first fades out and the
// second fades in over those samples; their other fades stay.
TEST(ClipFades, OverlappingClipsCrossfade)
{
    for (bool bFromLater : {true, false}) {
        SCOPED_TRACE(bFromLater ? "from the later clip" : "from the earlier clip");
        CAudioSong song;
        CStream* pFirst = song.Clip(0, 44100);
        CStream* pSecond = song.Clip(43100, 44100);
        SetFades(song, pFirst, 200, 50);
        SetFades(song, pSecond, 30, 400);

        CStream* pLater = nullptr;
        CStream* pEarlier = nullptr;
        LONG nPrevIn = -1;
        LONG nPrevOut = -1;
        CStream* pThis = bFromLater ? pSecond : pFirst;
        pThis->AutoCrossfade(&pLater, &pEarlier, nullptr, 0, &nPrevIn, &nPrevOut, nullptr);

        EXPECT_EQ(pSecond, pLater);
        EXPECT_EQ(pFirst, pEarlier);
        EXPECT_EQ(bFromLater ? std::make_pair(200, 50) : std::make_pair(30, 400),
                  std::make_pair(nPrevIn, nPrevOut));
        EXPECT_EQ(std::make_pair(200, 1000), Fades(pFirst));
        EXPECT_EQ(std::make_pair(1000, 400), Fades(pSecond));
        EXPECT_TRUE(pFirst->HasCrossfadeOverlap());
        EXPECT_TRUE(pSecond->HasCrossfadeOverlap());
    }
}

// No crossfade where the side filter refuses this clip's role, where one clip lies inside the
// other or they merely touch, or where the other clip is to be skipped.
TEST(ClipFades, CrossfadeOnlyWhereAnEndOverlaps)
{
    struct CCase
    {
        const char* szName;
        LONGLONG nOtherStart;
        LONGLONG nOtherLength;
        int nSide;
        bool bSkipOther;
        bool bFades;
        bool bOverlap;
    };
    // This clip covers samples 10000 to 20000.
    const CCase kCases[] = {
        {"pasted before a clip, earlier refused", 19000, 10000, 1, false, false, true},
        {"pasted after a clip, later refused", 1000, 10000, 2, false, false, true},
        {"pasted after a clip, earlier refused", 1000, 10000, 1, false, true, true},
        {"inside the other", 5000, 30000, 0, false, false, false},
        {"containing the other", 12000, 1000, 0, false, false, false},
        {"touching", 20000, 1000, 0, false, false, false},
        {"skipped", 19000, 10000, 0, true, false, true},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CAudioSong song;
        CStream* pThis = song.Clip(10000, 10000);
        CStream* pOther = song.Clip(c.nOtherStart, c.nOtherLength);
        CDict<CStream*, CStream*> skip;
        if (c.bSkipOther)
            skip.Insert(pOther, pOther);
        CStream* pLater = nullptr;
        CStream* pEarlier = nullptr;
        pThis->AutoCrossfade(&pLater, &pEarlier, nullptr, c.nSide, nullptr, nullptr, &skip);
        EXPECT_EQ(c.bFades, pLater != nullptr);
        EXPECT_EQ(c.bFades, Fades(pThis) != std::make_pair(0, 0));
        EXPECT_EQ(c.bOverlap, pThis->HasCrossfadeOverlap());
    }
}

// A clip between two others is the later clip of one overlap and the earlier of the next.
TEST(ClipFades, ClipBetweenTwoOthersFadesAtBothEnds)
{
    CAudioSong song;
    CStream* pBefore = song.Clip(0, 10000);
    CStream* pMiddle = song.Clip(9000, 10000);
    CStream* pAfter = song.Clip(18500, 10000);
    pMiddle->AutoCrossfade(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::make_pair(0, 1000), Fades(pBefore));
    EXPECT_EQ(std::make_pair(1000, 500), Fades(pMiddle));
    EXPECT_EQ(std::make_pair(500, 0), Fades(pAfter));
}

// Fades longer together than the window are shortened by half the excess each, rounded up.
TEST(ClipFades, FadesLongerThanTheWindowShareTheExcess)
{
    CAudioSong song;
    CStream* pStream = song.Clip(5000, 1000);
    SetFades(song, pStream, 502, 501);
    EXPECT_EQ(std::make_pair(500, 499), Fades(pStream));
}

// Fade lengths come back in the trim offset's form: seconds for audio, ticks (the fade-out
// measured back from the window end) for clips kept in ticks; the fade times follow them.
TEST(ClipFades, FadeLengthsRoundTripInTheWindowsForm)
{
    struct CCase { const char* szName; bool bLoop; };
    for (const CCase& c : {CCase{"audio in seconds", false}, CCase{"loop in ticks", true}}) {
        SCOPED_TRACE(c.szName);
        CAudioSong song;
        CStream* pStream = song.Clip(44100, 88200);
        if (c.bLoop) {
            IClip* pClip = pStream->GetClip();
            pClip->SetLoop(TRUE);
            pClip->Release();
            pStream->SetOffset(pStream->GetOffset());
        }
        ASSERT_EQ(!c.bLoop, !pStream->GetOffset().IsTickForm());
        SetFades(song, pStream, 4410, 8820);
        EXPECT_EQ(std::make_pair(4410, 8820), Fades(pStream));

        CXTime fadeIn(song.Conv(), 0);
        CXTime fadeOut(song.Conv(), 0);
        ASSERT_EQ(S_OK, pStream->GetFadeDurations(&fadeIn, &fadeOut));
        EXPECT_EQ(c.bLoop, fadeIn.IsTickForm());
        EXPECT_EQ(c.bLoop, fadeOut.IsTickForm());
        const CXTime clipStart = pStream->GetClipStart();
        EXPECT_EQ(4410, fadeIn.GetSamples(&clipStart, 0));
        ASSERT_EQ(S_OK, pStream->SetFadeDurations(fadeIn, fadeOut));
        EXPECT_EQ(std::make_pair(4410, 8820), Fades(pStream));

        CXTime fadeInEnd(song.Conv(), 0);
        CXTime fadeOutStart(song.Conv(), 0);
        pStream->GetFadeTimes(fadeInEnd, fadeOutStart);
        EXPECT_EQ(c.bLoop, fadeInEnd.IsTickForm());
        const CXTime start = pStream->GetStart();
        EXPECT_EQ(4410, fadeInEnd.GetSamples(&start, 0));
        EXPECT_EQ(88200 - 8820, fadeOutStart.GetSamples(&start, 0));

        CXTime unchanged(song.Conv(), 0);
        EXPECT_EQ(E_POINTER, pStream->GetFadeDurations(nullptr, &unchanged));
        EXPECT_EQ(E_POINTER, pStream->GetFadeDurations(&unchanged, nullptr));
        EXPECT_TRUE(unchanged.IsZero());
    }
}

// Fade times follow fades set on the clip itself, on every stream of the clip when asked.
TEST(ClipFades, StreamsTakeTheirFadeTimesFromTheClip)
{
    CAudioSong song;
    CStream* pAudio = song.Clip(44100, 44100);
    CStream* pEnvelope = CStream::Create(song.pTrack, 0, TRUE);
    IClip* pClip = pAudio->GetClip();
    pEnvelope->SetClip(pClip);
    pEnvelope->CopyTimesFrom(pAudio);
    ASSERT_EQ(S_OK, pClip->SetFades(441, 882));
    pClip->Release();

    for (bool bApply : {false, true}) {
        SCOPED_TRACE(bApply ? "applied to linked" : "this stream only");
        pAudio->SyncFadesFromClip(bApply);
        CXTime fadeInEnd(song.Conv(), 0);
        CXTime fadeOutStart(song.Conv(), 0);
        const CXTime start = pAudio->GetStart();
        pEnvelope->GetFadeTimes(fadeInEnd, fadeOutStart);
        EXPECT_EQ(bApply ? 441 : 0, fadeInEnd.GetSamples(&start, 0));
        pAudio->GetFadeTimes(fadeInEnd, fadeOutStart);
        EXPECT_EQ(441, fadeInEnd.GetSamples(&start, 0));
        EXPECT_EQ(44100 - 882, fadeOutStart.GetSamples(&start, 0));
    }
}

}  // namespace
