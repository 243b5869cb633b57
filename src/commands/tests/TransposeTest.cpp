#include "commands/Transpose.h"

#include <vector>

#include "CommandSong.h"
#include "audio/resources.h"
#include "commands/DocumentCommands.h"
#include "commands/PasteEngine.h"
#include "model/MeterMap.h"
#include "model/StreamLoopRemix.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudProgress.h"

namespace {

// Keys outside 0..127 land on their pitch class in the end octave; diatonic steps follow the
// key signature (C major: E + 1 is F, B + 1 is C; G major: E + 1 is F sharp), and steps past
// either end fold the same way.
TEST(TransposeCommandKeys, FoldIntoRangeAndFollowTheScale)
{
    const struct { int nKey; int nAmount; BOOL bDiatonic; int nKeySig; int nOut; } kCases[] = {
        {120, 12, FALSE, 0, 120}, {10, -24, FALSE, 0, 10},  {60, 7, FALSE, 0, 67},    {0, -1, FALSE, 0, 11},
        {127, 1, FALSE, 0, 116},  {64, 1, TRUE, 0, 65},     {71, 1, TRUE, 0, 72},     {60, -1, TRUE, 0, 59},
        {64, 1, TRUE, 1, 66},     {60, 7, TRUE, 0, 72},     {120, 127, TRUE, 0, 122}, {2, -20, TRUE, 0, 4},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nKey << " by " << c.nAmount << (c.bDiatonic ? " steps" : " half steps"));
        EXPECT_EQ(c.nOut, TransposeKey(c.nKey, 0, c.nAmount, !c.bDiatonic, c.nKeySig));
    }
}

CEvent KeyEvent(int nKind, int nTick, int nKey)
{
    CEvent event;
    event.SetKind(nKind, nTick);
    event.SetKey(nKey);
    return event;
}

class CmdTranspose : public CommandTest
{
protected:
    CmdTranspose() { RegisterAudioResources(); }

    // The options the dialog would confirm.
    static void Answer(int nAmount, BOOL bDiatonic, BOOL bAudio)
    {
        s_nAmount = nAmount;
        s_bDiatonic = bDiatonic;
        s_bAudio = bAudio;
    }
    static BOOL Confirm(CCommand* pCommand, CSelection*)
    {
        CTransposeOptions& options = static_cast<CCmdTranspose*>(pCommand)->GetOptions();
        options.amount.Set(s_nAmount);
        options.diatonic.Set(s_bDiatonic);
        options.transposeAudio.Set(s_bAudio);
        return TRUE;
    }

    // Zero crossings over the event's length, as a frequency.
    double FrequencyOf(CStream* pClip)
    {
        const std::vector<SHORT> samples = ClipSamples(pClip);
        int nCrossings = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            nCrossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
        return nCrossings / 2.0 / (static_cast<double>(samples.size()) / song.pSeq->GetSampleRate());
    }

    static inline int s_nAmount = 0;
    static inline BOOL s_bDiatonic = FALSE;
    static inline BOOL s_bAudio = FALSE;
    CAnsweredOptions m_answer{CCmdTranspose::kCommandId, Confirm};
};

// Notes and key aftertouch move and lose their spelling; controllers and patches stay; undo
// gives the keys back.
TEST_F(CmdTranspose, MovesNotesAndKeyAftertouchOnly)
{
    CEvent spelled = Note(0, 10, 61);
    spelled.SetEnharmonic(3);
    CStream* pStream = song.Stream(0, 0, {spelled, KeyEvent(CEvent::KeyAft, 5, 61), Controller(10),
                                          KeyEvent(CEvent::Patch, 20, 5)});
    doc.SelectTracks({0});
    Answer(-2, FALSE, FALSE);
    ASSERT_TRUE(Run(new CCmdTranspose));
    EXPECT_EQ(59, pStream->GetChild(0)->GetKey());
    EXPECT_EQ(0, pStream->GetChild(0)->GetEnharmonic());
    EXPECT_EQ(59, pStream->GetChild(1)->GetKey());
    EXPECT_EQ(Controller(10).GetControlNum(), pStream->GetChild(2)->GetControlNum());
    EXPECT_EQ(5, pStream->GetChild(3)->GetKey());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(61, pStream->GetChild(0)->GetKey());
    EXPECT_EQ(3, pStream->GetChild(0)->GetEnharmonic());
    EXPECT_EQ(61, pStream->GetChild(1)->GetKey());
}

// The menu command is offered while events are selected and not recording, and runs the
// command through the document.
TEST_F(CmdTranspose, RunsFromTheMenu)
{
    CStream* pStream = song.Stream(0, 0, {Note(0, 10, 60)});
    const CDocumentCommand* pRow = FindDocumentCommand(CCmdTranspose::kCommandId);
    ASSERT_TRUE(pRow && pRow->pfnRun);
    CDocCommandContext context = TableContext();
    CDocCommandUpdate update;
    pRow->pfnUpdate(context, update);
    EXPECT_FALSE(update.bEnable) << "nothing selected";
    doc.SelectTracks({0});
    pRow->pfnUpdate(context, update);
    EXPECT_TRUE(update.bEnable);
    context.transport.bRecording = true;
    pRow->pfnUpdate(context, update);
    EXPECT_FALSE(update.bEnable) << "recording";
    context.transport.bRecording = false;
    Answer(5, FALSE, FALSE);
    pRow->pfnRun(context, CCmdTranspose::kCommandId);
    EXPECT_EQ(65, pStream->GetChild(0)->GetKey());
}

// Diatonic steps take the key signature in force at each note.
TEST_F(CmdTranspose, DiatonicStepsFollowTheKeyAtEachNote)
{
    CMeterMap* pMeters = song.pSeq->GetMeterMap();
    CMeterEntry gMajor = pMeters->GetEntry(0);
    gMajor.nMeasure = 2;
    gMajor.nKey = 1;
    ASSERT_TRUE(pMeters->AddMeter(gMajor));
    const int nSecondMeasure = 3840;
    ASSERT_EQ(1, pMeters->IndexAtTick(nSecondMeasure));
    CStream* pStream = song.Stream(0, 0, {Note(0, 10, 64), Note(nSecondMeasure, 10, 64)}, nSecondMeasure + 100);
    doc.SelectTracks({0});
    Answer(1, TRUE, FALSE);
    ASSERT_TRUE(Run(new CCmdTranspose));
    EXPECT_EQ(65, pStream->GetChild(0)->GetKey()) << "E to F in C major";
    EXPECT_EQ(66, pStream->GetChild(1)->GetKey()) << "E to F sharp in G major";
}

// With audio selected an octave up doubles the frequency of the selected audio and keeps its
// length, in one batch whose progress advise is put back; a looping clip is left alone; a
// diatonic request is read as half steps.
TEST_F(CmdTranspose, ShiftsAudioThroughTheEngine)
{
    CStream* pClip = SineClip(song, 0);
    CStream* pLooped = SineClip(song, 1);
    ASSERT_TRUE(pLooped->EnsureLoopRemix()->EnableLoop(120.0));
    CStream* pNotes = song.Stream(2, 0, {Note(0, 10, 60)});
    const LONGLONG nLength = pClip->GetChild(0)->GetAudEvent()->GetDuration();
    const LONGLONG nLoopedLength = pLooped->GetChild(0)->GetAudEvent()->GetDuration();
    const std::vector<SHORT> samples = ClipSamples(pClip);
    doc.SelectTracks({0, 1, 2});
    doc.GetSelection()->SetTimeRangeTicks(0, 1 << 20);
    CAudProgressAdvise* pBefore = AudSetProgressAdvise(nullptr);

    Answer(12, TRUE, TRUE);
    ASSERT_TRUE(Run(new CCmdTranspose));
    EXPECT_EQ(nullptr, AudSetProgressAdvise(pBefore)) << "the advise is put back";
    EXPECT_FALSE(CAudEvent::EndPolyStretch()) << "the batch is closed";
    EXPECT_NEAR(880.0, FrequencyOf(pClip), 8.0);
    EXPECT_NEAR(static_cast<double>(nLength), static_cast<double>(pClip->GetChild(0)->GetAudEvent()->GetDuration()),
                1024.0);
    EXPECT_NEAR(440.0, FrequencyOf(pLooped), 4.0);
    EXPECT_EQ(nLoopedLength, pLooped->GetChild(0)->GetAudEvent()->GetDuration());
    EXPECT_EQ(72, pNotes->GetChild(0)->GetKey()) << "twelve half steps, not scale steps";
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(samples, ClipSamples(pClip));
}

} // namespace
