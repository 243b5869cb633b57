/*
 * Checks sliding, from the conversion of an amount to the whole command. The first test turns
 * amounts in each unit into a time; the others set the shared slide options, answer the options
 * page and compare events or markers afterwards. Locked markers bring a second question, a message
 * box whose answer is scripted.
 */
#include "commands/Slide.h"

#include <gtest/gtest.h>

#include "CommandSong.h"
#include "platform/base/MessageBox.h"

using CmdSlide = CommandTest;

TEST_F(CmdSlide, AmountsByUnit)
{
    CSeq* pSeq = song.pSeq;
    // One display tick is then 960 / 120 = 8 song ticks, so 960 display ticks give 7680 and -1
    // gives -8.
    pSeq->GetTimeServer()->SetResolution(120);
    pSeq->GetTempoMap()->SetSmpteOffset(2);
    // The frame rate is kept times 100, so 100 divided by it is the length of one frame in
    // seconds; a rate of 2500 would give 0.04.
    const double dFrameSeconds = 100.0 / pSeq->GetTempoMap()->GetFrameRate100();
    const struct
    {
        const char* pszName;
        int nFrom, nAmount;
        ESlideUnits units;
        // A case uses just one of the two expected amounts, chosen by its unit; the other stays 0
        // and is not compared.
        int nTicks;           // a musical amount
        double dSeconds;      // a real-time amount
    } kCases[] = {
        {"-3 measures from measure 2 beat 2 lands in measure 1 beat 2", 3840 + 960, -3, ESlideUnits::kMeasures, -3840, 0},
        {"+2 measures keep beat and tick", 3840 + 965, 2, ESlideUnits::kMeasures, 7680, 0},
        {"-1 measure from measure 3", 7680 + 10, -1, ESlideUnits::kMeasures, -3840, 0},
        {"960 ticks at display resolution 120", 0, 960, ESlideUnits::kTicks, 7680, 0},
        {"display ticks round half away from zero", 0, -1, ESlideUnits::kTicks, -8, 0},
        {"seconds", 0, -3, ESlideUnits::kSeconds, 0, -3.0},
        {"10 frames with a 2-frame offset move 12 frames", 0, 10, ESlideUnits::kFrames, 0, 12 * dFrameSeconds},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const CXTime amount = SlideAmountToTime(pSeq, c.nFrom, c.nAmount, c.units);
        // Measures and ticks must stay in tick form, while seconds and frames must give a
        // real-time amount.
        if (c.units == ESlideUnits::kMeasures || c.units == ESlideUnits::kTicks) {
            EXPECT_TRUE(amount.IsTickForm());
            EXPECT_EQ(c.nTicks, amount.GetRoundedTicks());
        } else {
            EXPECT_FALSE(amount.IsTickForm());
            EXPECT_NEAR(c.dSeconds, amount.GetAbsolute(), 1e-9);
        }
    }
}

// Selected events of a partly selected clip move; a slide earlier than the selection's start
// stops at time 0.
TEST_F(CmdSlide, MovesSelectedEventsNeverBeforeZero)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(960, 10), TimedNote(1200, 10), TimedNote(3000, 10)}, 4000);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(960, 2000);
    CSlideOptions& kept = GetSlideOptions();
    kept.amount.Set(-2000);
    kept.units.Set(ESlideUnits::kTicks);
    CAnsweredOptions confirm(CCmdSlide::kCommandId);
    ASSERT_TRUE(Run(new CCmdSlide));
    // The slide is cut to 960 for both selected notes, so they keep their distance of 240 ticks.
    // The note at 3000 lies outside the range and stays.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 10}, {240, 10}, {3000, 10}}), Spans(pStream));
}

TEST_F(CmdSlide, AmountZeroSucceedsWithoutChange)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(960, 10)});
    doc.SelectTracks({0});
    // No amount is set before this, so the test relies on the kept amount being 0.
    CAnsweredOptions confirm(CCmdSlide::kCommandId);
    ASSERT_TRUE(Run(new CCmdSlide));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{960, 10}}), Spans(pStream));
}

// A marker locked to SMPTE time moves only when the user answers Yes; Cancel changes nothing.
TEST_F(CmdSlide, LockedMarkersStayUnlessYes)
{
    CSeq* pSeq = song.pSeq;
    song.Stream(0, 0, {TimedNote(0, 10)});
    CMarkerList::Marker locked;
    locked.strName = "Locked";
    // The frame time kind is what makes this marker a locked one; the one named Free is added
    // without it.
    locked.nTimeKind = CMarkerList::kTimeFrames;
    pSeq->GetMarkerList()->SetMarkerTime(locked, 960 * kUTick);
    ASSERT_TRUE(pSeq->GetMarkerList()->AddMarker(MakeMarker(pSeq, "Free", 480)));
    ASSERT_TRUE(pSeq->GetMarkerList()->AddMarker(locked));
    const std::string before = DescribeMarkers(pSeq);
    // One measure is 3840 ticks: Free goes from 480 to 4320 and Locked from 960 to 4800. After No,
    // Locked stays at 960 and is listed first, as the list follows time. A null text stands for no
    // change.
    const struct { int nAnswer; BOOL bDone; const char* pszAfter; } kCases[] = {
        {IDYES, TRUE, "Free@4320 Locked@4800 "},
        {IDNO, TRUE, "Locked@960 Free@4320 "},
        {IDCANCEL, FALSE, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nAnswer);
        doc.SelectTracks({0});
        doc.GetSelection()->SetTimeRangeTicks(0, 2000);
        CSlideOptions& kept = GetSlideOptions();
        kept.amount.Set(1);
        kept.units.Set(ESlideUnits::kMeasures);
        kept.slideEvents.Set(FALSE);
        kept.slideMarkers.Set(TRUE);
        CAnsweredOptions confirm(CCmdSlide::kCommandId);
        CMessageBoxScript answers({c.nAnswer});
        EXPECT_EQ(c.bDone, Run(new CCmdSlide));
        // The question comes once for the whole slide.
        ASSERT_EQ(1u, answers.GetCalls().size());
        EXPECT_EQ("Slide locked markers too?", answers.GetCalls()[0].strText);
        // The mask keeps only the bits for the set of buttons, so an icon or default button does
        // not affect the check.
        EXPECT_EQ(MB_YESNOCANCEL, answers.GetCalls()[0].nType & MB_TYPEMASK);
        EXPECT_EQ(c.pszAfter ? c.pszAfter : before, DescribeMarkers(pSeq));
        if (c.bDone) {
            // Each case must start from the same markers; a cancelled slide has nothing to take
            // back.
            ASSERT_TRUE(doc.m_undoList.Undo());
        }
        EXPECT_EQ(before, DescribeMarkers(pSeq));
    }
}

// Without events in the selection only markers are offered, and the other way round.
TEST_F(CmdSlide, OffersWhatTheSelectionHolds)
{
    song.Stream(0, 0, {TimedNote(0, 10)});
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 100);
    CSlideOptions& kept = GetSlideOptions();
    kept.slideEvents.Set(FALSE);
    kept.slideMarkers.Set(TRUE);
    // Both start as the opposite of what is expected, so the test fails if the page never opens.
    static BOOL s_bEvents = FALSE, s_bMarkers = TRUE;
    CAnsweredOptions look(CCmdSlide::kCommandId, [](CCommand* pCommand, CSelection*) {
        auto* pSlide = static_cast<CCmdSlide*>(pCommand);
        s_bEvents = pSlide->SelectionHasEvents();
        s_bMarkers = pSlide->SelectionHasMarkers();
        return FALSE;
    });
    CCmdSlide command;
    EXPECT_FALSE(command.RunWithOptions(doc.GetCommandSelection()));
    EXPECT_TRUE(s_bEvents);
    EXPECT_FALSE(s_bMarkers);
    // Opening the page corrects the kept options themselves, and this remains even though the page
    // was not confirmed.
    EXPECT_TRUE(kept.slideEvents.Get());   // no marker in the range: events are offered
    command.TakeOptions(kept);
    EXPECT_FALSE(command.GetOptions().slideMarkers.Get());
}
