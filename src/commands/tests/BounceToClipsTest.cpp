// Bounce to clips: the MIDI clips of a track merged into one, the audio clips of a track mixed
// down by the engine into one, both as one undo step that a failing part takes back whole.
#include "commands/BounceToClips.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandSong.h"
#include "commands/DocumentCommands.h"
#include "automation/AutomationHooks.h"
#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "automation/ParamConnectionTemplate.h"
#include "editing/EnvelopeCreation.h"
#include "editing/InsertTrackMidiConnection.h"
#include "editing/UndoStreamActions.h"
#include "engine/SeqAudBridge.h"
#include "model/ShapeEvent.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudProgress.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/MessageBox.h"

namespace {

constexpr int kBar = 3840;   // ticks of a 4/4 measure

// Installed before the fixture's song is made: the engine's bridge, so that the song's audio
// can be mixed down, and the automation, so that clips carry envelopes.
struct CBounceEnvironment
{
    CBounceEnvironment()
    {
        InstallSeqAudBridge();
        InstallAutomationFactories();
        InstallUndoAutomation();
    }
    ~CBounceEnvironment()
    {
        RemoveUndoAutomation();
        RemoveAutomationFactories();
        SetSeqAudBridgeFactory(nullptr);
    }
};

class BounceToClipsTest : private CBounceEnvironment, public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
    }
    void TearDown() override
    {
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudStreamer::Get().SetDevice(nullptr);
        CommandTest::TearDown();
    }

    void SelectClips(std::initializer_list<CStream*> clips)
    {
        doc.GetSelection()->Clear();
        for (CStream* pClip : clips)
            ASSERT_TRUE(doc.GetSelection()->SelectWholeStream(pClip));
    }

    // A velocity-offset envelope on pClip holding dValue throughout.
    void VelocityEnvelope(CStream* pClip, double dValue)
    {
        CEnvelopeInfo choice;
        choice.targetType = EnvelopeTargets::kClip;
        choice.targetInstance = pClip->GetClipGuid();
        choice.category = ParamConnectionIds::kAnyCategory;
        choice.paramId = EnvelopeParams::kVelocity;
        CUndoComposite composite(18314);
        CStream* pEnvelope = CreateEnvelope(&doc, pClip->GetTrack(), choice, &composite, false);
        ASSERT_TRUE(pEnvelope);
        ASSERT_EQ(pEnvelope, pClip->FindLinkedEnvelopeStream());
        for (int i = 0; i < pEnvelope->GetEventCount(); ++i) {
            CShapeEvent shape = *pEnvelope->GetChild(i)->GetShapeEvent();
            shape.m_dStartValue = shape.m_dEndValue = dValue;
            CEvent node;
            node.InitShape(&shape);
            ASSERT_TRUE(pEnvelope->ReplaceEvent(i, node));
        }
    }

    // The Edit menu's item, enabled for the selection.
    void BounceFromMenu()
    {
        CDocCommandContext context;
        context.pDoc = &doc;
        context.pTracks = &song.pSeq->GetTrackDict();
        const CDocumentCommand* pRow = FindDocumentCommand(ID_EDIT_BOUNCE_TO_CLIPS);
        ASSERT_TRUE(pRow && pRow->pfnRun);
        CDocCommandUpdate update;
        pRow->pfnUpdate(context, update);
        EXPECT_TRUE(update.bEnable);
        pRow->pfnRun(context, ID_EDIT_BOUNCE_TO_CLIPS);
    }

    CString LastStepName()
    {
        const int nCount = doc.m_undoList.GetCount();
        return nCount > 0 ? doc.m_undoList.GetAt(nCount - 1)->GetName() : CString();
    }
};

}  // namespace

// Clips from 1:1:0 to 3:1:0 and from 5:1:0 to 7:1:0 become one clip over both windows with the
// events at their places: a note past its clip's end is cut there, a note trimmed away is
// dropped. Undo brings the two clips back, redo the one.
TEST_F(BounceToClipsTest, MidiClipsOfATrackMergeIntoOne)
{
    CStream* pFirst = song.Stream(0, 0, {TimedNote(0, 10), TimedNote(1000, 10), TimedNote(7000, 2000)}, 2 * kBar);
    CStream* pSecond = song.Stream(0, 3 * kBar, {TimedNote(3 * kBar, 10), TimedNote(4 * kBar + 960, 10)}, 2 * kBar);
    pSecond->SetOffset(song.Ticks(kBar));
    pSecond->SetLength(song.Ticks(2 * kBar));
    const std::vector<std::string> before = ClipLayout(song.Track(0));
    ASSERT_EQ((std::vector<std::string>{"0-7680: 0/10 1000/10 7000/2000", "15360-23040: 11520/10 16320/10"}), before);
    SelectClips({pFirst, pSecond});
    BounceFromMenu();
    const std::vector<std::string> after = ClipLayout(song.Track(0));
    EXPECT_EQ((std::vector<std::string>{"0-23040: 0/10 1000/10 7000/680 16320/10"}), after);
    ASSERT_EQ(1, song.Track(0)->GetStreamArray().GetCount());
    EXPECT_TRUE(doc.GetSelection()->IsStreamSelected(song.Track(0)->GetStreamArray().GetAt(0)));
    EXPECT_STREQ("Bounce to Clip(s)", LastStepName().c_str());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, ClipLayout(song.Track(0)));
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(after, ClipLayout(song.Track(0)));
}

// A clip's velocity-offset envelope moves its notes' velocities: 1.0 by 126, 0.0 by -125,
// within 1..127; the envelope goes with its clip.
TEST_F(BounceToClipsTest, VelocityOffsetEnvelopesMoveVelocities)
{
    const struct
    {
        double dValue;
        int nVelocity;
        int nExpected;
    } kCases[] = {{1.0, 1, 127}, {1.0, 64, 127}, {0.0, 127, 2}, {0.0, 64, 1}, {0.5, 64, 64}};
    std::vector<CStream*> clips;
    int nTrack = 0;
    for (const auto& c : kCases) {
        CStream* pClip = song.Stream(nTrack++, 0, {TimedNote(100, 10, c.nVelocity)}, kBar);
        VelocityEnvelope(pClip, c.dValue);
        clips.push_back(pClip);
    }
    doc.GetSelection()->Clear();
    for (CStream* pClip : clips)
        ASSERT_TRUE(doc.GetSelection()->SelectWholeStream(pClip));
    BounceToClips(&doc);
    for (int i = 0; i < nTrack; ++i) {
        SCOPED_TRACE(i);
        CWArray<CStream*>& streams = song.Track(i)->GetStreamArray();
        ASSERT_EQ(1, streams.GetCount());
        ASSERT_EQ(1, streams.GetAt(0)->GetEventCount());
        EXPECT_EQ(kCases[i].nExpected, streams.GetAt(0)->GetChild(0)->GetVelocity());
    }
    ASSERT_TRUE(doc.m_undoList.Undo());
    for (int i = 0; i < nTrack; ++i) {
        EXPECT_EQ(2, song.Track(i)->GetStreamArray().GetCount()) << i;
        EXPECT_EQ(kCases[i].nVelocity, clips[static_cast<size_t>(i)]->GetChild(0)->GetVelocity()) << i;
    }
}

// Clips on a MIDI and an audio track: one clip per track. The audio track's two clips are mixed
// down by the engine into one clip over both windows holding their samples; the sources go in
// the same step and come back with its undo.
TEST_F(BounceToClipsTest, AudioClipsAreMixedDownOntoTheirTrack)
{
    CStream* pMidi = song.Stream(0, 0, {TimedNote(0, 10)}, kBar);
    song.Track(1)->SetPort(-1);
    const std::vector<float> first(100, 0.25f);
    const std::vector<float> second(50, -0.5f);
    CStream* pA = song.SampleClip(1, 1000, first);
    CStream* pB = song.SampleClip(1, 1200, second);
    SelectClips({pMidi, pA, pB});
    BounceToClips(&doc);
    ASSERT_EQ(1, song.Track(0)->GetStreamArray().GetCount());
    CWArray<CStream*>& audio = song.Track(1)->GetStreamArray();
    ASSERT_EQ(1, audio.GetCount());
    CStream* pBounced = audio.GetAt(0);
    ASSERT_EQ(1, pBounced->GetEventCount());
    const CAudEvent* pResult = pBounced->GetChild(0)->GetAudEvent();
    ASSERT_TRUE(pResult);
    EXPECT_EQ(1000, pBounced->GetClipStart().GetSamples(nullptr, 0));
    const std::vector<float> samples = MonoSamplesOf(pResult);
    ASSERT_GE(samples.size(), 250u);
    // The mix of one centred mono source: the source's shape at one gain, silence between.
    const float fGain = samples[0] / 0.25f;
    EXPECT_GT(fGain, 0.3f);
    for (size_t i = 0; i < 250; ++i) {
        const float fSource = i < 100 ? 0.25f : (i >= 200 ? -0.5f : 0.0f);
        EXPECT_NEAR(fSource * fGain, samples[i], 1e-3) << i;
    }
    EXPECT_STREQ("Bounce to Clip(s)", LastStepName().c_str());
    ASSERT_TRUE(doc.m_undoList.Undo());
    ASSERT_EQ(2, audio.GetCount());
    EXPECT_TRUE(audio.GetAt(0) == pA || audio.GetAt(1) == pA);
    EXPECT_TRUE(audio.GetAt(0) == pB || audio.GetAt(1) == pB);
    EXPECT_EQ(pMidi, song.Track(0)->GetStreamArray().GetAt(0));
    ASSERT_TRUE(doc.m_undoList.Redo());
    ASSERT_EQ(1, audio.GetCount());
    EXPECT_EQ(pBounced, audio.GetAt(0));
}

// The user cancels every mixdown.
struct CCancelMixdown final : CAudProgressAdvise
{
    BOOL OnProgress(int, int nTotal, LPCSTR, int nOption) override { return nTotal == 0 || !nOption; }
};

// A mixdown the user cancels takes back the MIDI part done
// before it: the song is as it was and nothing is filed.
TEST_F(BounceToClipsTest, AFailingPartLeavesTheSongAsItWas)
{
    CStream* pMidi = song.Stream(0, 0, {TimedNote(0, 10)}, kBar);
    song.Track(1)->SetPort(-1);
    CStream* pAudio = song.SampleClip(1, 0, std::vector<float>(100, 0.25f));
    SelectClips({pMidi, pAudio});
    CMessageBoxScript script;
    CCancelMixdown cancel;
    CAudProgressAdvise* pBefore = AudSetProgressAdvise(&cancel);
    BounceToClips(&doc);
    AudSetProgressAdvise(pBefore);
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    ASSERT_EQ(1, song.Track(0)->GetStreamArray().GetCount());
    EXPECT_EQ(pMidi, song.Track(0)->GetStreamArray().GetAt(0));
    ASSERT_EQ(1, song.Track(1)->GetStreamArray().GetCount());
    EXPECT_EQ(pAudio, song.Track(1)->GetStreamArray().GetAt(0));
}
