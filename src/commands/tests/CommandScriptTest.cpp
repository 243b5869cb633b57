// The commands' script forms run by the interpreter: arguments read by count of words (the
// keyword counted), a wrong count raised as script error 3 before anything changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ZelTestWorld.h"
#include "commands/AudEqualisers.h"
#include "commands/Copy.h"
#include "commands/CutOrDelete.h"
#include "commands/FitImprovisation.h"
#include "commands/FitToTime.h"
#include "commands/GrooveQuantize.h"
#include "commands/Paste.h"
#include "commands/Quantize.h"
#include "commands/Retrograde.h"
#include "commands/Slide.h"
#include "commands/Length.h"
#include "commands/Transpose.h"
#include "commands/VelocityScale.h"
#include "commands/resources.h"
#include "model/TempoMap.h"
#include "platform/base/MessageBox.h"
#include "shell/SeqClipboard.h"

namespace {

CFakeDocument* g_pScriptDoc = nullptr;

// Runs a new command of kind T from the script call over the document's selection.
template <class T>
CZelValue RunScripted(int nWords, char** ppWords, CZelScope& scope)
{
    T command;
    return command.RunFromScript(g_pScriptDoc->GetCommandSelection(), nWords, ppWords, &scope);
}

// A script's paste goes on the undo list when done, as the script runner does.
CZelValue RunScriptedPaste(int nWords, char** ppWords, CZelScope& scope)
{
    auto pPaste = std::make_unique<CCmdPaste>(g_pScriptDoc->GetSeq(), CPasteOptions(), false, nullptr);
    const CZelValue result = pPaste->RunFromScript(g_pScriptDoc->GetCommandSelection(), nWords, ppWords, &scope);
    if (pPaste->IsDone())
        g_pScriptDoc->m_undoList.Add(pPaste.release());
    return result;
}

std::string Describe(std::initializer_list<CProperty*> options)
{
    std::string strText;
    for (CProperty* pOption : options) {
        CString strValue;
        pOption->Format(strValue, nullptr);
        strText += std::string(strValue.c_str()) + " ";
    }
    return strText;
}

std::string DescribeQuantize()
{
    CQuantizeOptions& o = GetQuantizeOptions();
    return Describe({&o.resolution, &o.strength, &o.startTimes, &o.durations, &o.swing, &o.window, &o.offset,
                     &o.onlyNotes, &o.reserved});
}

class CommandScripts : public ZelWorld
{
protected:
    CommandScripts()
    {
        RegisterCommandResources();
        GetQuantizeOptions().Reset();
        GetSlideOptions().Reset();
        g_pScriptDoc = &m_doc;
        m_pNotes = m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
        m_pNotes->InsertEventAt(1, Note(130, 10));
        m_doc.GetSelection()->Clear();
        m_doc.SelectTracks({0});
    }
    ~CommandScripts() override
    {
        g_pScriptDoc = nullptr;
        GetQuantizeOptions().Reset();
        GetSlideOptions().Reset();
    }

    CStream* m_pNotes = nullptr;
};

const char* const kWrongCount = "ZEL Error 003:\n  Wrong number of arguments\n";

}  // namespace

TEST_F(CommandScripts, QuantizeReadsItsOptionsByCount)
{
    CInstalledHandler handler("EditQuantize40", RunScripted<CCmdQuantize>);
    const struct { const char* pszProgram; std::string strWarning; const char* pszOptions; } kCases[] = {
        {"(EditQuantize40 480 50 1 0)", "", "480 50 1 0 50 100 0 1 0 "},
        {"(EditQuantize40 480 50 1 1 60 90 10)", "", "480 50 1 1 60 90 10 1 0 "},
        {"(EditQuantize40 480 50 1 1 60 90 10 0)", "", "480 50 1 1 60 90 10 0 0 "},
        {"(EditQuantize40 480 50 1 1 60 90 10 0 1)", "", "480 50 1 1 60 90 10 0 1 "},
        // Swing and the rest go back to their defaults before the count is checked.
        {"(EditQuantize40 480 50 1)", std::string(kWrongCount) + "EditQuantize40", "480 50 1 1 50 100 0 1 0 "},
        {"(EditQuantize40 240 100 1 1 66 90)", std::string(kWrongCount) + "EditQuantize40", "480 50 1 1 50 100 0 1 0 "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszProgram);
        if (c.strWarning.empty())
            GetQuantizeOptions().Reset();
        EXPECT_EQ(c.strWarning, RunForWarning(c.pszProgram));
        EXPECT_EQ(c.pszOptions, DescribeQuantize());
    }
}

// Resolution 0 from a script works as 240, a negative one as 1.
TEST_F(CommandScripts, QuantizeResolutionsBelowOne)
{
    CInstalledHandler handler("EditQuantize40", RunScripted<CCmdQuantize>);
    EXPECT_EQ("", RunForWarning("(EditQuantize40 -5 100 1 0)"));
    EXPECT_EQ(130, m_pNotes->GetChild(1)->GetTickTime());
    EXPECT_EQ("", RunForWarning("(EditQuantize40 0 100 1 0)"));
    EXPECT_EQ(240, m_pNotes->GetChild(1)->GetTickTime());
}

// Groove quantize reads 7, 9 or 10 arguments; the short form names the pattern with its one
// text. Without a groove file or clipboard the command warns and changes nothing.
TEST_F(CommandScripts, GrooveQuantizeReadsItsOptionsByCount)
{
    CInstalledHandler handler("EditGrooveQuantize40", RunScripted<CCmdGrooveQuantize>);
    CGrooveQuantizeOptions& o = GetGrooveQuantizeOptions();
    auto describe = [&o] {
        return Describe({&o.resolution, &o.sensitivity, &o.timeStrength, &o.durationStrength, &o.velocityStrength,
                         &o.outsideMode, &o.everyKind, &o.reserved}) +
               std::string(o.fileName.Get().c_str()) + "|" + o.patternName.Get().c_str() + "|" +
               o.strKeptPattern.c_str();
    };
    const struct { const char* pszProgram; std::string strWarning; std::string strOptions; } kCases[] = {
        {"(EditGrooveQuantize40 480 50 60 70 80 1 \"swing\")", "", "480 50 60 70 80 1 1 0 swing||swing"},
        {"(EditGrooveQuantize40 480 50 60 70 80 2 \"latin\" \"clave\" 0)", "",
         "480 50 60 70 80 2 0 0 latin|clave|clave"},
        {"(EditGrooveQuantize40 480 50 60 70 80 2 \"latin\" \"clave\" 0 1)", "",
         "480 50 60 70 80 2 0 1 latin|clave|clave"},
        {"(EditGrooveQuantize40 480 50)", std::string(kWrongCount) + "EditGrooveQuantize40",
         "480 50 60 70 80 2 0 1 latin|clave|clave"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszProgram);
        CMessageBoxScript boxes;
        EXPECT_EQ(c.strWarning, RunForWarning(c.pszProgram));
        EXPECT_EQ(c.strOptions, describe());
        // The named pattern is missing: "Cannot read file", then "Out of memory.".
        EXPECT_EQ(c.strWarning.empty() ? 2u : 0u, boxes.GetCalls().size());
    }
    EXPECT_EQ(0, m_pNotes->GetChild(0)->GetTickTime());
    o.Reset();
}

TEST_F(CommandScripts, SlideTakesThreeOrFiveWords)
{
    CInstalledHandler handler("EditSlide40", RunScripted<CCmdSlide>);
    CSlideOptions& kept = GetSlideOptions();
    EXPECT_EQ("", RunForWarning("(EditSlide40 2 0)"));
    EXPECT_EQ(7680, m_pNotes->GetChild(0)->GetTickTime() + m_pNotes->GetStart().GetRoundedTicks());
    EXPECT_EQ("", RunForWarning("(EditSlide40 -1 1 1 1)"));
    EXPECT_EQ("-1 1 1 1 ", Describe({&kept.amount, &kept.units, &kept.slideEvents, &kept.slideMarkers}));
    EXPECT_EQ(std::string(kWrongCount) + "EditSlide40", RunForWarning("(EditSlide40 3)"));
    EXPECT_EQ("-1 1 1 1 ", Describe({&kept.amount, &kept.units, &kept.slideEvents, &kept.slideMarkers}));
}

// Copy reads four to six arguments, the fifth ignored; linked clips is off without the sixth.
TEST_F(CommandScripts, CopyReadsFourToSixArguments)
{
    CInstalledHandler handler("EditCopy40", RunScripted<CCmdCopy>);
    CCmdCopyProps& kept = GetCopyOptions();
    m_doc.GetSelection()->SetTimeRangeTicks(0, 960);
    const struct { const char* pszProgram; std::string strWarning; const char* pszOptions; } kCases[] = {
        {"(EditCopy40 1 0 0 0)", "", "1 0 0 0 0 "},
        {"(EditCopy40 1 1 0 1 7)", "", "1 1 0 1 0 "},
        {"(EditCopy40 0 1 1 0 7 1)", "", "0 1 1 0 1 "},
        {"(EditCopy40 1 1 1)", std::string(kWrongCount) + "EditCopy40", "0 1 1 0 1 "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszProgram);
        EXPECT_EQ(c.strWarning, RunForWarning(c.pszProgram));
        EXPECT_EQ(c.pszOptions,
                  Describe({&kept.events, &kept.tempoChanges, &kept.meterKeyChanges, &kept.markers, &kept.linkedClips}));
    }
    // The last copy that ran took the tempo only.
    EXPECT_TRUE(GetSeqClipboard().m_bHasTempoChanges);
    EXPECT_FALSE(GetSeqClipboard().m_bHasMidiEvents);
    GetSeqClipboard().Release();
    kept.Reset();
}

// Cut stops the script on six arguments; with seven the last gives shift to measures.
TEST_F(CommandScripts, CutRefusesSixArgumentsAndTakesShiftFromTheSeventh)
{
    CInstalledHandler handler("EditCut40", RunScripted<CCmdCut>);
    CCmdCutOrDeleteProps& kept = GetCutOrDeleteOptions();
    m_doc.GetSelection()->SetTimeRangeTicks(120, 960);
    const int nBefore = m_pNotes->GetEventCount();
    EXPECT_EQ(std::string(kWrongCount) + "EditCut40", RunForWarning("(EditCut40 1 0 0 0 1 7)"));
    EXPECT_EQ(nBefore, m_pNotes->GetEventCount());
    EXPECT_EQ("", RunForWarning("(EditCut40 1 0 0 0 0 7 1)"));
    EXPECT_TRUE(kept.shiftToMeasures.Get());
    EXPECT_EQ(nBefore - 1, m_pNotes->GetEventCount());
    kept.Reset();
    GetSeqClipboard().Release();
}

// Delete reads five arguments, or seven with the sixth ignored and shift to measures last; a
// wrong count changes nothing.
TEST_F(CommandScripts, DeleteReadsFiveOrSevenArguments)
{
    CInstalledHandler handler("EditDelete40", RunScripted<CCmdDelete>);
    CCmdCutOrDeleteProps& kept = GetCutOrDeleteOptions();
    m_doc.GetSelection()->SetTimeRangeTicks(120, 960);
    const int nBefore = m_pNotes->GetEventCount();
    EXPECT_EQ(std::string(kWrongCount) + "EditDelete40", RunForWarning("(EditDelete40 1 0 0)"));
    EXPECT_EQ(nBefore, m_pNotes->GetEventCount());
    EXPECT_EQ("", RunForWarning("(EditDelete40 1 0 0 0 1 7 1)"));
    EXPECT_EQ("1 0 0 0 1 1 ", Describe({&kept.events, &kept.tempoChanges, &kept.meterKeyChanges, &kept.markers,
                                        &kept.deleteHole, &kept.shiftToMeasures}));
    EXPECT_EQ(nBefore - 1, m_pNotes->GetEventCount());
    EXPECT_EQ("", RunForWarning("(EditDelete40 1 0 0 0 0)"));
    EXPECT_EQ("1 0 0 0 0 0 ", Describe({&kept.events, &kept.tempoChanges, &kept.meterKeyChanges, &kept.markers,
                                        &kept.deleteHole, &kept.shiftToMeasures}));
    kept.Reset();
}

// Velocity scale has no keyword of its own yet; a keyword whose handler comes later carries
// its script form.
TEST_F(CommandScripts, VelocityScaleReadsStartEndAndPercent)
{
    CInstalledHandler handler("EditLength40", RunScripted<CCmdVelocityScale>);
    EXPECT_EQ(std::string(kWrongCount) + "EditLength40", RunForWarning("(EditLength40 50 50)"));
    EXPECT_EQ(64, m_pNotes->GetChild(0)->GetVelocity());
    EXPECT_EQ("", RunForWarning("(EditLength40 50 50 1)"));
    EXPECT_EQ(32, m_pNotes->GetChild(0)->GetVelocity());
}

// Fit to time reads the new end in ticks and the mode, and stretch audio when given; its
// keyword's handler comes later, so another keyword carries its script form.
TEST_F(CommandScripts, FitToTimeReadsTheNewEndAndTheMode)
{
    CInstalledHandler handler("EditLength40", RunScripted<CCmdFitToTime>);
    // The command gives the song a tempo map of its own, so the map is read again each time.
    ASSERT_TRUE(m_pSeq->GetTempoMap()->ReplaceAll(m_pSeq, CTempoEntry()));
    m_doc.GetSelection()->SetTimeRangeTicks(0, 3840);
    EXPECT_EQ(std::string(kWrongCount) + "EditLength40", RunForWarning("(EditLength40 1920)"));
    EXPECT_EQ(1, m_pSeq->GetTempoMap()->GetCount());
    EXPECT_EQ("", RunForWarning("(EditLength40 1920 0)"));
    const CTempoMap* pMap = m_pSeq->GetTempoMap();
    ASSERT_EQ(2, pMap->GetCount());
    EXPECT_EQ(20000, pMap->GetEntry(0).nTempo);
    EXPECT_EQ(10000, pMap->GetEntry(1).nTempo);
    EXPECT_EQ(3841, pMap->GetEntry(1).nTick);
    ASSERT_TRUE(m_pSeq->GetTempoMap()->ReplaceAll(m_pSeq, CTempoEntry()));
    m_doc.GetSelection()->SetTimeRangeTicks(0, 3840);
    EXPECT_EQ("", RunForWarning("(EditLength40 7680 0 0)"));
    EXPECT_EQ(5000, m_pSeq->GetTempoMap()->GetEntry(0).nTempo);
}

// The largest percentage a script can give scales far past the song without wrapping: every
// event stays at or after where it was, and a count of words other than 4 or 5 is refused.
TEST_F(CommandScripts, LengthSaturatesTheLargestPercentage)
{
    CInstalledHandler handler("EditLength40", RunScripted<CCmdLength>);
    std::vector<LONGLONG> times;
    auto readTimes = [&] {
        times.clear();
        for (int i = 0; i < m_pNotes->GetEventCount(); ++i) {
            LONGLONG nUTicks = 0;
            m_pNotes->GetEventAbsUTicks(i, &nUTicks);
            times.push_back(nUTicks);
        }
    };
    readTimes();
    const std::vector<LONGLONG> original = times;
    EXPECT_EQ(std::string(kWrongCount) + "EditLength40", RunForWarning("(EditLength40 50 1)"));
    EXPECT_EQ("", RunForWarning("(EditLength40 2147483647 1 1)"));
    readTimes();
    ASSERT_EQ(original.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_GE(times[i], original[i]) << "event " << i;
    EXPECT_EQ(214748365, m_pNotes->GetChild(m_pNotes->GetEventCount() - 1)->GetDuration());
}

// Three words read amount and diatonic; four also the audio flag; other counts are refused.
TEST_F(CommandScripts, TransposeReadsAmountDiatonicAndAudio)
{
    CInstalledHandler handler("EditTranspose40", RunScripted<CCmdTranspose>);
    EXPECT_EQ("", RunForWarning("(EditTranspose40 1 1)"));
    EXPECT_EQ(62, m_pNotes->GetChild(0)->GetKey()) << "C up one step is D";
    EXPECT_EQ("", RunForWarning("(EditTranspose40 1 0 1)"));
    EXPECT_EQ(63, m_pNotes->GetChild(0)->GetKey());
    EXPECT_EQ(std::string(kWrongCount) + "EditTranspose40", RunForWarning("(EditTranspose40 1)"));
    EXPECT_EQ(63, m_pNotes->GetChild(0)->GetKey());
}

// Without arguments a keyword sends its menu command; the script forms of retrograde and fit
// improvisation read nothing and run at once.
TEST_F(CommandScripts, RetrogradeAndFitImprovisationTakeNoArguments)
{
    char szKeyword[] = "EditRetrograde40";
    char* words[] = {szKeyword};
    m_doc.GetSelection()->SetTimeRangeTicks(0, 960);
    CCmdRetrograde retrograde;
    EXPECT_EQ(kZelNothing, retrograde.RunFromScript(m_doc.GetCommandSelection(), 1, words, nullptr).nType);
    EXPECT_TRUE(retrograde.IsDone());
    EXPECT_EQ(820, m_pNotes->GetChild(0)->GetTickTime() + m_pNotes->GetStart().GetRoundedTicks());

    // The taps, now 130 ticks apart, ask for too fast a tempo: the command ran and refused.
    CMessageBoxScript boxes;
    CCmdFitImprovisation fit;
    EXPECT_EQ(kZelNothing, fit.RunFromScript(m_doc.GetCommandSelection(), 1, words, nullptr).nType);
    EXPECT_FALSE(fit.IsDone());
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("Required tempo exceeds available range.", boxes.GetCalls()[0].strText);
}

// Paste: 11 words always blend, 14 never link repetitions, 15 link as told; the destination
// counts from 0 and 2047 is refused with nothing pasted.
TEST_F(CommandScripts, PasteFormsByCount)
{
    CInstalledHandler handler("EditPaste40", RunScriptedPaste);
    m_doc.GetSelection()->SetTimeRangeTicks(0, 960);
    CCmdCopy copy;
    ASSERT_TRUE(copy.Execute(m_doc.GetCommandSelection()));
    m_doc.GetSelection()->Clear();
    CPasteProps& props = GetPasteProps();
    props = CPasteProps();
    props.bLoaded = true;
    props.existing.Set(EPasteExisting::kSlide);
    props.linkRepetitions.Set(TRUE);
    const auto Buffers = [this](int nTrack) {
        std::vector<const void*> buffers;
        CTrack* pTrack = m_pSeq->GetTrack(nTrack);
        for (int i = 0; pTrack && i < pTrack->GetStreamArray().GetCount(); ++i)
            buffers.push_back(pTrack->GetStreamArray().GetAt(i)->GetEventBuffer());
        return buffers;
    };
    EXPECT_EQ("", RunForWarning("(EditPaste40 3840 1 0 1 960 0 1 0 0 0)"));
    EXPECT_EQ(EPasteExisting::kBlend, props.existing.Get());
    EXPECT_EQ(1u, Buffers(1).size());
    EXPECT_EQ("", RunForWarning("(EditPaste40 7680 2 0 2 960 0 1 0 0 0 0 0 0)"));
    EXPECT_FALSE(props.linkRepetitions.Get());
    ASSERT_EQ(2u, Buffers(2).size());
    EXPECT_NE(Buffers(2)[0], Buffers(2)[1]);
    EXPECT_EQ("", RunForWarning("(EditPaste40 7680 3 0 2 960 0 1 0 0 0 0 0 0 1)"));
    ASSERT_EQ(2u, Buffers(3).size());
    EXPECT_EQ(Buffers(3)[0], Buffers(3)[1]);
    EXPECT_EQ(3, m_doc.m_undoList.GetCount());
    RunForWarning("(EditPaste40 3840 2047 0 1 960 0 1 0 0 0)");
    EXPECT_EQ(3, m_doc.m_undoList.GetCount());
    EXPECT_EQ(nullptr, m_pSeq->GetTrack(2047));
    GetSeqClipboard().Release();
}

// The parametric equaliser's script form limits both frequencies to half the project's rate:
// at 44,100 Hz a first frequency above 22,050 is refused.
TEST_F(CommandScripts, ParametricEqualiserRefusesFrequenciesAboveHalfTheRate)
{
    ASSERT_EQ(44100, m_pSeq->GetSampleRate());
    CInstalledHandler handler("EditLength40", RunScripted<CCmdAudParamEq>);
    CParametricEqOptions& o = CCmdAudParamEq::GetOptions();
    EXPECT_NE("", RunForWarning("(EditLength40 22051 4000 2 0 0 -96)"));
    EXPECT_EQ(2000, o.firstFrequency.Get());
    EXPECT_EQ("", RunForWarning("(EditLength40 22050 4000 2 0 0 -96)"));
    EXPECT_EQ(22050, o.firstFrequency.Get());
    CCmdAudParamEq::GetOptions() = CParametricEqOptions();
}
