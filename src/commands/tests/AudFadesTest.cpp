// The fade and crossfade commands: the fade lists a drawn curve gives, a fade-out over real
// samples, which overlapping events the crossfade pairs, and one undo step per run.
#include "commands/AudFades.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CommandSong.h"
#include "fileio/tests/WorkFileBytes.h"
#include "platform/base/MessageBox.h"

namespace {

// The curve the dialog's OK hands the command in these tests.
std::vector<POINT> g_drawn;
constexpr int kDrawnKind = AudFadeLinearOut;

BOOL ConfirmDrawnCurve(CCommand* pCommand, CSelection*)
{
    static_cast<CCmdAudFadeCurve*>(pCommand)->SetCurve(g_drawn, kDrawnKind);
    return TRUE;
}

class AudFades : public CommandTest
{
protected:
    AudFades() { g_drawn = {{0, 10000}, {10000, 0}}; }

    LONG Rate() const { return static_cast<LONG>(song.Conv()->GetSampleRate()); }

    // A clip on track nTrack from sample nStart holding nFrames full-scale mono samples.
    CStream* FullScaleClip(int nTrack, LONG nStart, LONG nFrames)
    {
        return song.SampleClip(nTrack, nStart, std::vector<float>(nFrames, 1.0f));
    }

    // The samples of the audio event of a clip.
    static std::vector<float> SamplesOf(CStream* pStream) { return MonoSamplesOf(pStream->GetChild(0)->GetAudEvent()); }

    // The selection: track nTrack from the start over nSeconds times 1920 ticks (at least
    // nSeconds seconds at the song's tempo).
    void SelectSeconds(int nSeconds, int nTrack = 0)
    {
        doc.GetSelection()->Clear();
        doc.SelectTracks({nTrack});
        doc.GetSelection()->SetTimeRangeTicks(0, nSeconds * 2 * 960);
    }

};

}   // namespace

TEST(AudFadeList, CurvesBecomeRecordsAndMirrors)
{
    struct CCase
    {
        std::vector<POINT> points;
        std::vector<AudFadeParams> list;
    };
    const CCase cases[] = {
        {{{0, 10000}, {10000, 0}}, {{10000, 10000, 0, 10000}, {0, 0, 0, 10000}}},
        {{{0, 0}, {2500, 8000}, {10000, 10000}}, {{2500, 0, 8000, 10000}, {7500, 8000, 10000, 10000}, {0, 0, 0, 10000}}},
        {{{0, 5000}}, {{0, 0, 0, 10000}}},
    };
    for (const CCase& c : cases)
        EXPECT_EQ(c.list, MakeFadeList(c.points));
    const std::vector<AudFadeParams> mirror = MirrorFadeList(MakeFadeList({{0, 10000}, {4000, 3000}, {10000, 0}}));
    EXPECT_EQ((std::vector<AudFadeParams>{{4000, 0, 7000, 10000}, {6000, 7000, 10000, 10000}, {0, 0, 0, 10000}}),
              mirror);
}

// A fade-out over a full-scale clip that fills the selection ends at silence; the run is one
// undo step whose undo gives back the saved song byte for byte.
TEST_F(AudFades, FadeOutOverTheSelectionEndsAtSilenceAndUndoes)
{
    CStream* pClip = FullScaleClip(0, 0, 2 * Rate());
    SelectSeconds(1);
    CXTime thru;
    doc.GetSelection()->GetThru(thru);
    const LONG nThru = thru.GetSamples(nullptr, 0);
    const Bytes before = SaveBytes(song.pSeq);

    CAnsweredOptions answer(CCmdAudFade::kCommandId, ConfirmDrawnCurve);
    auto* pFade = new CCmdAudFade;
    ASSERT_TRUE(Run(pFade));
    const std::vector<float> samples = SamplesOf(pClip);
    EXPECT_FLOAT_EQ(1.0f, samples[0]);
    EXPECT_NEAR(0.5, samples[nThru / 2], 1e-3);
    EXPECT_NEAR(0.0, samples[nThru - 1], 1e-3);
    EXPECT_FLOAT_EQ(1.0f, samples[nThru]);      // after the selection: untouched
    EXPECT_EQ(kDrawnKind, pFade->GetFadeKind());

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    EXPECT_EQ(std::vector<float>(2 * Rate(), 1.0f), SamplesOf(pClip));
}

// Cancel in the dialog does nothing.
TEST_F(AudFades, CancelLeavesTheSongAlone)
{
    FullScaleClip(0, 0, Rate());
    SelectSeconds(1);
    CAnsweredOptions answer(CCmdAudFade::kCommandId, CAnsweredOptions::Cancel);
    EXPECT_FALSE(Run(new CCmdAudFade));
    EXPECT_EQ(0, doc.m_undoList.GetCount());
}

// Which events the crossfade pairs, in tenths of a second: the curve falls on the first event
// of a pair and rises on the second over their overlap; an event lying wholly inside the first
// is passed over and the first meets the one after it.
TEST_F(AudFades, CrossfadePairsEachEventWithTheNextThatOverlapsIt)
{
    struct CClip { int nStart; int nLength; };
    struct CCase
    {
        const char* pszWhat;
        std::vector<CClip> clips;
        int nFrom;          // the pair's overlap, tenths of a second
        int nThru;
        int nOut;           // index of the fading-out and fading-in clip
        int nIn;
        int nUntouched;     // a clip left alone, -1 for none
    };
    const CCase cases[] = {
        {"two overlapping", {{0, 10}, {5, 10}}, 5, 10, 0, 1, -1},
        {"one inside the first", {{0, 20}, {5, 5}, {15, 15}}, 15, 20, 0, 2, 1},
    };
    int nTrack = 0;
    for (const CCase& c : cases) {
        std::vector<CStream*> clips;
        for (const CClip& clip : c.clips)
            clips.push_back(FullScaleClip(nTrack, clip.nStart * Rate() / 10, clip.nLength * Rate() / 10));
        SelectSeconds(4, nTrack++);
        CAnsweredOptions answer(CCmdAudXFade::kCommandId, ConfirmDrawnCurve);
        ASSERT_TRUE(Run(new CCmdAudXFade)) << c.pszWhat;

        const LONG nOverlap = (c.nThru - c.nFrom) * Rate() / 10;
        const LONG nOutStart = (c.nFrom - c.clips[c.nOut].nStart) * Rate() / 10;
        const std::vector<float> out = SamplesOf(clips[c.nOut]);
        EXPECT_FLOAT_EQ(1.0f, out[nOutStart - 1]) << c.pszWhat;
        EXPECT_NEAR(1.0, out[nOutStart], 1e-3) << c.pszWhat;
        EXPECT_NEAR(0.5, out[nOutStart + nOverlap / 2], 1e-3) << c.pszWhat;
        EXPECT_NEAR(0.0, out[nOutStart + nOverlap - 1], 1e-3) << c.pszWhat;
        const LONG nInStart = (c.nFrom - c.clips[c.nIn].nStart) * Rate() / 10;
        const std::vector<float> in = SamplesOf(clips[c.nIn]);
        EXPECT_NEAR(0.0, in[nInStart], 1e-3) << c.pszWhat;
        EXPECT_NEAR(0.5, in[nInStart + nOverlap / 2], 1e-3) << c.pszWhat;
        EXPECT_FLOAT_EQ(1.0f, in[nInStart + nOverlap]) << c.pszWhat;
        if (c.nUntouched >= 0) {
            const std::vector<float> untouched = SamplesOf(clips[c.nUntouched]);
            EXPECT_EQ(std::vector<float>(untouched.size(), 1.0f), untouched) << c.pszWhat;
        }
    }
}

// Without an overlap the crossfade says so and fails, leaving no undo step.
TEST_F(AudFades, CrossfadeWithoutOverlapFailsWithItsMessage)
{
    FullScaleClip(0, 0, Rate());
    FullScaleClip(0, Rate(), Rate());
    SelectSeconds(4);
    CMessageBoxScript boxes({IDOK});
    CAnsweredOptions answer(CCmdAudXFade::kCommandId, ConfirmDrawnCurve);
    EXPECT_FALSE(Run(new CCmdAudXFade));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("None of the selected audio events overlap, crossfade not done.", boxes.GetCalls()[0].strText);
    EXPECT_EQ(0, doc.m_undoList.GetCount());
}

// A script run applies the shape chosen last, as the dialog draws it.
TEST_F(AudFades, ScriptRunAppliesTheRememberedShape)
{
    FullScaleClip(1, 0, 2 * Rate());
    SelectSeconds(1, 1);
    CAnsweredOptions answer(CCmdAudFade::kCommandId, ConfirmDrawnCurve);
    ASSERT_TRUE(Run(new CCmdAudFade));      // remembers the drawn kind, a fade-out

    CStream* pClip = FullScaleClip(0, 0, 2 * Rate());
    SelectSeconds(1);
    CXTime thru;
    doc.GetSelection()->GetThru(thru);
    const LONG nThru = thru.GetSamples(nullptr, 0);
    CCmdAudFade scripted;
    char szKeyword[] = "fade";
    char* words[] = {szKeyword};
    scripted.RunFromScript(doc.GetCommandSelection(), 1, words, nullptr);
    const std::vector<float> samples = SamplesOf(pClip);
    EXPECT_NEAR(0.5, samples[nThru / 2], 1e-3);
    EXPECT_NEAR(0.0, samples[nThru - 1], 1e-3);
    EXPECT_FLOAT_EQ(1.0f, samples[nThru]);
}
