// The clip tools' crop and fade steps: what they give the clip, and undo and redo giving back
// exactly what it had.
#include "commands/ClipCropFade.h"

#include <gtest/gtest.h>

#include <vector>

#include "CommandSong.h"
#include "commands/TrackRenumbering.h"
#include "model/Clip.h"
#include "platform/audioengine/AudFilterGraph.h"

namespace {

struct CClipTimes
{
    ULONGLONG nStart, nOffset, nLength;   // raw, form included
    bool operator==(const CClipTimes&) const = default;
};

CClipTimes TimesOf(CStream* pStream)
{
    return {pStream->GetStart().GetRawValue(), pStream->GetOffset().GetRawValue(), pStream->GetLength().GetRawValue()};
}

CClipFades FadesOf(CStream* pStream)
{
    CClipFades fades;
    IClip* pClip = pStream->GetClip();
    pClip->GetFades(&fades.nIn, &fades.nOut);
    pClip->Release();
    return fades;
}

LONG AnchorOf(CStream* pStream)
{
    LONG nAnchor = -1;
    IClip* pClip = pStream->GetClip();
    pClip->GetAnchorOffset(&nAnchor);
    pClip->Release();
    return nAnchor;
}

void SetClipFades(CStream* pStream, LONG nIn, LONG nOut)
{
    IClip* pClip = pStream->GetClip();
    pClip->SetFades(nIn, nOut);
    pClip->Release();
}

class ClipCropFadeTest : public CommandTest
{
protected:
    CXTime Samples(LONGLONG nSamples) const
    {
        CXTime time(song.Conv(), 0);
        time.SetSamples(nSamples, 0);
        return time;
    }
    // An audio clip of nCount samples from sample nStart.
    CStream* Audio(int nTrack, LONGLONG nStart, int nCount)
    {
        CStream* pStream = song.SampleClip(nTrack, nStart, std::vector<float>(static_cast<size_t>(nCount), 0.25f));
        pStream->SetLength(Samples(nCount));
        return pStream;
    }
    // A crop of pStream to [nFrom, nFrom + nLength) samples of its audio, which starts at 0.
    CClipCrop AudioCrop(LONGLONG nFrom, LONGLONG nLength) const
    {
        CClipCrop crop;
        crop.start = Samples(0);
        crop.offset = Samples(nFrom);
        crop.length = Samples(nLength);
        return crop;
    }
    CString LastStepName()
    {
        const int nCount = doc.m_undoList.GetCount();
        return nCount > 0 ? doc.m_undoList.GetAt(nCount - 1)->GetName() : CString();
    }
};

}  // namespace

// A MIDI clip in ticks and an audio clip in seconds: the crop is applied, undo gives back the
// three values bit for bit, redo the crop's.
TEST_F(ClipCropFadeTest, UndoRestoresStartOffsetAndLengthInTheirForms)
{
    CStream* pMidi = song.Notes(0, 960, {960, 1500});
    CStream* pAudio = Audio(1, 0, 44100);
    for (CStream* pStream : {pMidi, pAudio}) {
        SCOPED_TRACE(pStream == pMidi ? "MIDI" : "audio");
        const CClipTimes before = TimesOf(pStream);
        CClipCrop crop;
        crop.start = song.Ticks(pStream == pMidi ? 480 : 0);
        crop.offset = pStream == pMidi ? song.Ticks(600) : Samples(4410);
        crop.length = pStream == pMidi ? song.Ticks(300) : Samples(22050);
        ASSERT_TRUE(CropClip(pStream, crop, nullptr));
        EXPECT_STREQ("Crop clip", LastStepName().c_str());
        const CClipTimes cropped = TimesOf(pStream);
        EXPECT_NE(before, cropped);
        EXPECT_EQ(pStream == pMidi ? 300 : 22050, pStream == pMidi ? pStream->GetLength().GetRoundedTicks()
                                                                  : pStream->GetLength().GetSamples(nullptr, 0));
        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_EQ(before, TimesOf(pStream));
        ASSERT_TRUE(doc.m_undoList.Redo());
        EXPECT_EQ(cropped, TimesOf(pStream));
    }
}

// Fades longer together than the cropped clip each lose half the overlap, rounded up; the
// anchor is kept within the new length and dropped past it.
TEST_F(ClipCropFadeTest, AudioValuesFollowTheNewLength)
{
    const struct
    {
        const char* pszName;
        CClipFades fades;
        LONG nAnchor;
        CClipFades expectFades;
        LONG nExpectAnchor;
    } kCases[] = {
        {"fades fit", {100, 100}, 250, {100, 100}, 250},
        {"even overlap", {200, 200}, 0, {150, 150}, 0},
        {"odd overlap rounds up", {200, 201}, 0, {149, 150}, 0},
        {"anchor past the length", {0, 0}, 301, {0, 0}, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CStream* pStream = Audio(0, 0, 1000);
        SetClipFades(pStream, 10, 20);
        CClipCrop crop = AudioCrop(100, 300);
        crop.fades = c.fades;
        crop.nAnchor = c.nAnchor;
        ASSERT_TRUE(CropClip(pStream, crop, nullptr));
        EXPECT_EQ(c.expectFades.nIn, FadesOf(pStream).nIn);
        EXPECT_EQ(c.expectFades.nOut, FadesOf(pStream).nOut);
        EXPECT_EQ(c.nExpectAnchor, AnchorOf(pStream));
        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_EQ(10, FadesOf(pStream).nIn);
        EXPECT_EQ(20, FadesOf(pStream).nOut);
        EXPECT_EQ(0, AnchorOf(pStream));
    }
}

// A crop that changes a neighbour's fades gives both clips their fades back on undo.
TEST_F(ClipCropFadeTest, UndoRestoresTheNeighboursFades)
{
    CStream* pFirst = Audio(0, 0, 1000);
    CStream* pSecond = Audio(0, 1000, 1000);
    SetClipFades(pFirst, 5, 6);
    SetClipFades(pSecond, 7, 8);
    CClipCrop crop = AudioCrop(0, 1200);
    crop.fades = {5, 200};
    crop.pNeighbour = pSecond;
    crop.neighbourFades = {200, 8};
    ASSERT_TRUE(CropClip(pFirst, crop, nullptr));
    EXPECT_EQ(200, FadesOf(pFirst).nOut);
    EXPECT_EQ(200, FadesOf(pSecond).nIn);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(5, FadesOf(pFirst).nIn);
    EXPECT_EQ(6, FadesOf(pFirst).nOut);
    EXPECT_EQ(7, FadesOf(pSecond).nIn);
    EXPECT_EQ(8, FadesOf(pSecond).nOut);
}

// A fade that appears asks the audio graph to build its processing in: the change from 0 and
// the undo of a change back to 0 do; the change to 0 does not.
TEST_F(ClipCropFadeTest, AFadeThatAppearsRefreshesTheGraph)
{
    CStream* pStream = Audio(0, 0, 44100);
    const struct
    {
        const char* pszName;
        LONG nNewFadeOut;   // -1: undo the last step
        LONG nFadeOut;
        int nRefreshes;
    } kSteps[] = {
        {"0 to 500", 500, 500, 1},
        {"back to 0", 0, 0, 0},
        {"undo of the return", -1, 500, 1},
    };
    for (const auto& s : kSteps) {
        SCOPED_TRACE(s.pszName);
        const LONG nBefore = CAudFilterGraphFactory::GetRefreshCount();
        ASSERT_TRUE(s.nNewFadeOut < 0 ? doc.m_undoList.Undo() : ChangeClipFades(pStream, {0, s.nNewFadeOut}, nullptr));
        EXPECT_EQ(s.nFadeOut, FadesOf(pStream).nOut);
        EXPECT_EQ(s.nRefreshes, CAudFilterGraphFactory::GetRefreshCount() - nBefore);
    }
    EXPECT_STREQ("Change Clip Fade Times", doc.m_undoList.GetAt(0)->GetName().c_str());

    // A crop whose neighbour's fade appears does the same, and so does its redo.
    CStream* pFirst = Audio(1, 0, 1000);
    CStream* pSecond = Audio(1, 1000, 1000);
    CClipCrop crop = AudioCrop(0, 1200);
    crop.pNeighbour = pSecond;
    crop.neighbourFades = {200, 0};
    LONG nBefore = CAudFilterGraphFactory::GetRefreshCount();
    ASSERT_TRUE(CropClip(pFirst, crop, nullptr));
    EXPECT_EQ(1, CAudFilterGraphFactory::GetRefreshCount() - nBefore);
    ASSERT_TRUE(doc.m_undoList.Undo());
    nBefore = CAudFilterGraphFactory::GetRefreshCount();
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(1, CAudFilterGraphFactory::GetRefreshCount() - nBefore);
}

// The crop holds its stream across a later step that takes the track away: with both undone
// the clip is back with its old window, and redoing both works on the same stream.
TEST_F(ClipCropFadeTest, CropSurvivesTheUndoOfALaterTrackDeletion)
{
    CStream* pStream = song.Notes(0, 0, {0, 500});
    const CClipTimes before = TimesOf(pStream);
    CClipCrop crop;
    crop.start = song.Ticks(0);
    crop.offset = song.Ticks(100);
    crop.length = song.Ticks(200);
    ASSERT_TRUE(CropClip(pStream, crop, nullptr));
    const CClipTimes cropped = TimesOf(pStream);
    doc.SelectTracks({0});
    ASSERT_TRUE(Run(new CCmdTrackKill));
    EXPECT_EQ(nullptr, song.pSeq->GetTrack(0));
    ASSERT_TRUE(doc.m_undoList.Undo());
    ASSERT_TRUE(doc.m_undoList.Undo());
    ASSERT_EQ(1, song.pSeq->GetTrack(0)->GetStreamArray().GetCount());
    EXPECT_EQ(pStream, song.pSeq->GetTrack(0)->GetStreamArray().GetAt(0));
    EXPECT_EQ(before, TimesOf(pStream));
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(cropped, TimesOf(pStream));
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(nullptr, song.pSeq->GetTrack(0));
}
