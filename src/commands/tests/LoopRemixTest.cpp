// The loop-remix edits of an audio clip: each kind as one undo step under its name, the marker
// edits, the two modes and their crossings, the properties all at once, and the document's
// looping and pitch commands.
#include "commands/LoopRemix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "CommandSong.h"
#include "commands/ClipCropFade.h"
#include "commands/DocumentCommands.h"
#include "model/Clip.h"
#include "model/StreamLoopRemix.h"
#include "platform/base/MessageBox.h"

namespace {

using CMarkers = CStreamLoopRemix::CLoopMarkerManager;

class LoopRemixTest : public CommandTest
{
protected:
    // Two seconds of audio: four beats at 120 beats per minute by its measure.
    CStream* TwoSecondClip(int nTrack = 0)
    {
        song.Track(nTrack)->SetPort(-1);
        const int nRate = song.pSeq->GetSampleRate();
        std::vector<float> samples(static_cast<size_t>(2 * nRate));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (i % 11025) < 200 ? 0.8f : 0.01f;
        CStream* pStream = song.SampleClip(nTrack, 0, samples);
        CXTime length(song.Conv(), 0);
        length.SetSamples(2 * nRate, 0);
        pStream->SetLength(length);
        return pStream;
    }
    CStream* LoopingClip()
    {
        CStream* pStream = TwoSecondClip();
        EXPECT_TRUE(SetTessikClipLooping(pStream, TRUE, &doc, TRUE));
        EXPECT_TRUE(pStream->IsLoopStretched());
        return pStream;
    }
    CMarkers& Markers(CStream* pStream) { return pStream->GetLoopRemix()->GetMarkers(); }
    CString StepName(int nFromLast)
    {
        const int nCount = doc.m_undoList.GetCount();
        return nCount > nFromLast ? doc.m_undoList.GetAt(nCount - 1 - nFromLast)->GetName() : CString();
    }
    void RunDocumentRow(UINT nId)
    {
        CDocCommandContext context;
        context.pDoc = &doc;
        context.pTracks = &song.pSeq->GetTrackDict();
        const CDocumentCommand* pRow = FindDocumentCommand(nId);
        ASSERT_TRUE(pRow && pRow->pfnRun);
        pRow->pfnRun(context, nId);
    }
};

// The first marker the grid made.
int FirstGenerated(CMarkers& markers)
{
    for (int i = 0; i < markers.GetMarkerCount(); ++i)
        if (markers.GetMarker(i).nKind == CStreamLoopRemix::kGeneratedMarker)
            return i;
    return -1;
}

}  // namespace

// Each marker edit is one undo step under its name: an automatic marker erased stays,
// disabled; a user marker erased goes; disabled then enabled is as before; a user marker moved to 0 goes;
// an index outside the list changes no marker and is filed all the same. Undo gives back the
// markers the clip had.
TEST_F(LoopRemixTest, MarkerEditsAreStepsOfTheirOwn)
{
    CStream* pStream = LoopingClip();
    const int nGenerated = FirstGenerated(Markers(pStream));
    ASSERT_GE(nGenerated, 0);
    const int nCount = Markers(pStream).GetMarkerCount();
    const LONGLONG nTime = Markers(pStream).GetMarker(nGenerated).nTime;

    ASSERT_TRUE(EraseTessikSliceMarker(pStream, nGenerated, &doc));
    EXPECT_STREQ("Erase Slice Marker", StepName(0).c_str());
    ASSERT_EQ(nCount, Markers(pStream).GetMarkerCount());
    EXPECT_TRUE(Markers(pStream).GetMarker(nGenerated).bDisabled);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_FALSE(Markers(pStream).GetMarker(nGenerated).bDisabled);

    ASSERT_TRUE(DisableTessikSliceMarker(pStream, nGenerated, &doc));
    ASSERT_TRUE(EnableTessikSliceMarker(pStream, nGenerated, &doc));
    EXPECT_STREQ("Enable Slice Marker", StepName(0).c_str());
    EXPECT_STREQ("Disable Slice Marker", StepName(1).c_str());
    EXPECT_FALSE(Markers(pStream).GetMarker(nGenerated).bDisabled);
    EXPECT_EQ(nTime, Markers(pStream).GetMarker(nGenerated).nTime);

    // Halfway to the next marker, clear of both.
    ASSERT_LT(nGenerated + 1, nCount);
    const LONGLONG nUserTime = (nTime + Markers(pStream).GetMarker(nGenerated + 1).nTime) / 2;
    ASSERT_TRUE(AddTessikSliceMarker(pStream, nUserTime, &doc));
    EXPECT_STREQ("Add Slice Marker", StepName(0).c_str());
    ASSERT_EQ(nCount + 1, Markers(pStream).GetMarkerCount());
    int nUser = -1;
    for (int i = 0; i < Markers(pStream).GetMarkerCount(); ++i)
        if (Markers(pStream).GetMarker(i).nKind == CStreamLoopRemix::kUserMarker)
            nUser = i;
    ASSERT_GE(nUser, 0);
    ASSERT_TRUE(MoveTessikSliceMarker(pStream, nUser, 0, &doc));
    EXPECT_STREQ("Move Slice Marker", StepName(0).c_str());
    EXPECT_EQ(nCount, Markers(pStream).GetMarkerCount());
    ASSERT_TRUE(doc.m_undoList.Undo());
    ASSERT_EQ(nCount + 1, Markers(pStream).GetMarkerCount());
    ASSERT_TRUE(EraseTessikSliceMarker(pStream, nUser, &doc));
    EXPECT_EQ(nCount, Markers(pStream).GetMarkerCount());

    const int nSteps = doc.m_undoList.GetCount();
    ASSERT_TRUE(EraseTessikSliceMarker(pStream, nCount + 5, &doc));
    EXPECT_EQ(nSteps + 1, doc.m_undoList.GetCount());
    EXPECT_STREQ("Erase Slice Marker", StepName(0).c_str());
    EXPECT_EQ(nCount, Markers(pStream).GetMarkerCount());
}

// Twelve half steps up through the document's command double a looping clip's pitch ratio,
// one undo step each.
TEST_F(LoopRemixTest, TwelveRaisesDoubleThePitch)
{
    CStream* pStream = LoopingClip();
    const int nSteps = doc.m_undoList.GetCount();
    for (int i = 0; i < 12; ++i)
        RunDocumentRow(ID_TESSIK_RAISE_PITCH);
    EXPECT_NEAR(2.0, pStream->GetLoopRemix()->m_dPitchRatio, 1e-12);
    EXPECT_EQ(nSteps + 12, doc.m_undoList.GetCount());
    EXPECT_STREQ("Tessik-Clip Properties", StepName(0).c_str());
    EXPECT_DOUBLE_EQ(pStream->GetLoopRemix()->m_dPitchRatio, pStream->GetChild(0)->GetAudEvent()->GetFinePitch());
    RunDocumentRow(ID_TESSIK_LOWER_PITCH);
    EXPECT_NEAR(std::pow(2.0, 11.0 / 12.0), pStream->GetLoopRemix()->m_dPitchRatio, 1e-12);
}

// Undo of looping on gives the clip back plain, its audio events told; redo loops it again;
// the document's toggle turns it off again.
TEST_F(LoopRemixTest, UndoOfLoopingRebuildsTheLoopData)
{
    CStream* pStream = TwoSecondClip();
    doc.GetSelection()->SelectWholeStream(pStream);
    RunDocumentRow(ID_TESSIK_TOGGLE_LOOPING);
    ASSERT_TRUE(pStream->IsLoopStretched());
    EXPECT_STREQ("Clip Looping", StepName(0).c_str());
    EXPECT_EQ(4u, pStream->GetLoopRemix()->m_nBeats);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_FALSE(pStream->IsLoopEnabled());
    EXPECT_FALSE(pStream->GetChild(0)->GetAudEvent()->GetStretchable());
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_TRUE(pStream->IsLoopStretched());
    EXPECT_TRUE(pStream->GetChild(0)->GetAudEvent()->GetStretchable());
    RunDocumentRow(ID_TESSIK_TOGGLE_LOOPING);
    EXPECT_FALSE(pStream->IsLoopEnabled());
}

// Switching one mode off: stretching off ends looping too; looping off leaves a stretching
// clip stretching.
TEST_F(LoopRemixTest, ModesCrossAsTheirFlagsSay)
{
    CStream* pLooping = LoopingClip();
    ASSERT_TRUE(SetTessikClipStretching(pLooping, FALSE, &doc));
    EXPECT_STREQ("Clip Stretching", StepName(0).c_str());
    EXPECT_FALSE(pLooping->IsLoopEnabled());

    CStream* pStretching = TwoSecondClip(1);
    ASSERT_TRUE(SetTessikClipStretching(pStretching, TRUE, &doc));
    ASSERT_TRUE(pStretching->IsLoopEnabled());
    ASSERT_FALSE(pStretching->IsLoopStretched());
    ASSERT_TRUE(SetTessikClipLooping(pStretching, FALSE, &doc, TRUE));
    EXPECT_TRUE(pStretching->IsLoopEnabled());
    EXPECT_FALSE(pStretching->IsLoopStretched());
}

// All properties at once: a looping clip asked to loop restarts with the record's beats and
// keeps its own length and clip value; a stretching clip asked to stretch takes the new source
// tempo and stays stretching.
TEST_F(LoopRemixTest, AllPropertiesRestartOrRetime)
{
    CStream* pLooping = LoopingClip();
    CLoopRemixRecord record;
    record.bLooping = 1;
    record.nBeats = 8;
    record.dPitch = 1.0;
    record.nWindowStart = pLooping->GetStart().GetTicks();
    record.nLength = 123 * CXTime::kUTicksPerTick;
    record.nClipValue = 77;
    record.strName = "Loop";
    ASSERT_TRUE(ApplyTessikClipProperties(pLooping, record, &doc));
    EXPECT_STREQ("Tessik-Clip Properties", StepName(0).c_str());
    EXPECT_TRUE(pLooping->IsLoopStretched());
    EXPECT_EQ(8u, pLooping->GetLoopRemix()->m_nBeats);
    EXPECT_NE(123, pLooping->GetClipEnd().GetRoundedTicks() - pLooping->GetClipStart().GetRoundedTicks());
    IClip* pClip = pLooping->GetClip();
    LONG nAnchor = -1;
    pClip->GetAnchorOffset(&nAnchor);
    pClip->Release();
    EXPECT_EQ(0, nAnchor);
    EXPECT_STREQ("Loop", pLooping->GetName().c_str());

    CStream* pStretching = TwoSecondClip(1);
    ASSERT_TRUE(SetTessikClipStretching(pStretching, TRUE, &doc));
    CLoopRemixRecord stretch;
    stretch.bStretching = 1;
    stretch.dSourceTempo = 2.0 * pStretching->GetLoopRemix()->m_dOrigBPM;
    stretch.dPitch = 1.0;
    stretch.nWindowStart = pStretching->GetStart().GetTicks();
    stretch.nLength = 123 * CXTime::kUTicksPerTick;
    ASSERT_TRUE(ApplyTessikClipProperties(pStretching, stretch, &doc));
    EXPECT_TRUE(pStretching->IsLoopEnabled());
    EXPECT_FALSE(pStretching->IsLoopStretched());
    EXPECT_DOUBLE_EQ(stretch.dSourceTempo, pStretching->GetLoopRemix()->m_dOrigBPM);
}

// A stream without audio events is refused by every run operation and nothing is filed.
TEST_F(LoopRemixTest, AStreamWithoutAudioChangesNothing)
{
    CStream* pMidi = song.Notes(0, 0, {0});
    CLoopRemixRecord record;
    const bool results[] = {
        AddTessikSliceMarker(pMidi, 10, &doc) != FALSE,
        SetTessikClipLooping(pMidi, TRUE, &doc, TRUE) != FALSE,
        SetTessikClipPitch(pMidi, 2.0, &doc) != FALSE,
        ApplyTessikClipProperties(pMidi, record, &doc) != FALSE,
        ApplyTessikClipProperties(nullptr, record, &doc) != FALSE,
    };
    for (bool bResult : results)
        EXPECT_FALSE(bResult);
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    EXPECT_EQ(nullptr, pMidi->GetLoopRemix());
}

// The document's toggle refuses a clip too short to hold a beat, saying why, and files nothing.
TEST_F(LoopRemixTest, ToggleRefusesAClipTooShortToLoop)
{
    song.Track(0)->SetPort(-1);
    CStream* pShort = song.SampleClip(0, 0, std::vector<float>(4410, 0.5f));
    doc.GetSelection()->SelectWholeStream(pShort);
    CMessageBoxScript script;
    RunDocumentRow(ID_TESSIK_TOGGLE_LOOPING);
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ("A value of 0 for 'Beats in Clip' is out of range.  The valid range is ( 1 - 256 ).",
              script.GetCalls()[0].strText);
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    EXPECT_FALSE(pShort->IsLoopEnabled());
}

// Cropping a looping clip so that its window starts loops earlier moves the clip by whole loops;
// its slices, the user's edits among them, stay on the same audio, through undo and redo.
TEST_F(LoopRemixTest, ACropOfALoopingClipKeepsItsSlices)
{
    CStream* pStream = LoopingClip();
    CMarkers& markers = Markers(pStream);
    const int nGenerated = FirstGenerated(markers);
    ASSERT_GE(nGenerated, 0);
    ASSERT_TRUE(markers.DisableMarker(nGenerated));
    markers.RebuildSlices();
    const auto slicesOf = [&markers] {
        std::vector<std::tuple<int, LONGLONG, BOOL>> slices;
        for (int i = 0; i < markers.GetMarkerCount(); ++i)
            slices.emplace_back(markers.GetMarker(i).nKind, markers.GetMarker(i).nTime, markers.GetMarker(i).bDisabled);
        return slices;
    };
    const auto before = slicesOf();
    const int nEventsBefore = pStream->GetEventCount();
    const LONGLONG nLoop = pStream->GetLoopRemix()->GetLoopLength();
    const int nLoopTicks = RoundUTicksToTicks(nLoop);

    CClipCrop crop;
    crop.start = song.Ticks(0);
    crop.offset = song.Ticks(-nLoopTicks);
    crop.length = song.Ticks(2 * nLoopTicks);
    ASSERT_TRUE(CropClip(pStream, crop, nullptr));
    EXPECT_EQ(before, slicesOf());
    EXPECT_EQ(2 * nEventsBefore, pStream->GetEventCount()) << "two loops of the same slices";
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, slicesOf());
    EXPECT_EQ(nEventsBefore, pStream->GetEventCount());
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(before, slicesOf());
}
