// The commands' dialogs on offscreen windows, opened the way the program opens them: a command
// run by the document asks for its options through the installed hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "CommandSong.h"
#include "CommandUiFixture.h"
#include "commands/Copy.h"
#include "commands/CutOrDelete.h"
#include "commands/FitToTime.h"
#include "commands/InsertControllers.h"
#include "commands/InsertTime.h"
#include "commands/Length.h"
#include "commands/NoteValues.h"
#include "commands/Quantize.h"
#include "commands/Slide.h"
#include "commands/SplitClips.h"
#include "commands/Transpose.h"
#include "commands/UnlinkClips.h"
#include "commands/VelocityScale.h"
#include "commands/ui/CommandDialogs.h"
#include "commands/ui/EditCutDlg.h"
#include "commands/ui/resources.h"
#include "editing/AutomationTargets.h"
#include "engine/tests/LinkedTestInstrument.h"
#include "instruments/NameLists.h"
#include "model/MarkerList.h"
#include "model/ShapeEvent.h"
#include "model/tests/FakeParamConnection.h"
#include "model/StreamLoopRemix.h"
#include "model/TempoMap.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/Controls.h"
#include "instruments/Instruments.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WndWidget.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/SeqClipboard.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/QuickStartDlg.h"
#include "uikit/ui/PresetAuditionPropertySheet.h"
#include "uikit/ui/resources.h"

namespace {

// Gives each test the command dialogs with their hook installed, on top of the song and document
// of the base fixture. A test first sets up a clip, a selection and the kept options, then hands
// its steps to RunStepsInLoop, and then calls Run, which opens the dialog the steps act on. Steps
// find the dialog by its caption and share results with the test through captured locals, which
// are checked after Run has returned. The order matters: a step queued after Run would find no
// dialog to work on.
class CommandDialogs : public CommandUiTest
{
protected:
    // The hook has to be in place before a test runs a command, because it is through the hook
    // that the command gets to its dialog.
    CommandDialogs() { InstallCommandDialogs(); }

    // Types a series from 0 to 100 of controller pszNumber into the shown series dialog and
    // presses OK; the beeps before the press are counted into *pnBeeps.
    static void TypeSeriesAndOk(const char* pszNumber, int* pnBeeps)
    {
        CWnd* pDialog = FindShownWindow("Вставить серию контроллера");
        TypeInto(pDialog, IDC_SERIES_NUMBER, pszNumber);
        TypeInto(pDialog, IDC_SERIES_BEGIN, "0");
        TypeInto(pDialog, IDC_SERIES_END, "100");
        *pnBeeps = GetMessageBeepCount();
        Click(pDialog->GetDlgItem(IDOK));
    }

    // The quantize sheet and its page while it is shown.
    static CPropertySheet* QuantizeSheet() { return dynamic_cast<CPropertySheet*>(FindShownWindow("Квантование")); }
};

}  // namespace

// The page lists the eleven note values; choosing the sixteenth with strength 50 moves the
// notes half way to the sixteenth grid.
TEST_F(CommandDialogs, QuantizePageThroughTheHookMovesNotesHalfWay)
{
    // Two notes on different sides of their grid lines: 100 is nearest to 0 and 200 is nearest to
    // 240, so one has to move back and the other forward.
    CStream* pStream = song.Stream(0, 0, {TimedNote(100, 10), TimedNote(200, 10)});
    doc.SelectTracks({0});
    // With durations left out the notes keep their length of 10, and the spans checked at the end
    // show the change of start times alone.
    GetQuantizeOptions().durations.Set(FALSE);
    CMessageBoxScript boxes;
    std::vector<std::string> names;
    // Starts as zeros and is filled in by the first step, since the sheet is gone by the time Run
    // returns and the comparison is made.
    GUID key{};
    RunStepsInLoop({[&] {
                        CPropertySheet* pSheet = QuantizeSheet();
                        ASSERT_NE(nullptr, pSheet);
                        // The category is a member of the preset sheet class, not of
                        // CPropertySheet, hence the downcast; it holds as long as the quantize
                        // sheet derives from CPresetAuditionPropertySheet.
                        key = static_cast<CPresetAuditionPropertySheet*>(pSheet)->GetPresetCategory();
                        CWnd* pPage = pSheet->GetActivePage();
                        CWnd* pCombo = pPage->GetDlgItem(IDC_QUANTIZE_RESOLUTION);
                        const int nCount = static_cast<int>(pCombo->SendMessage(CB_GETCOUNT));
                        for (int i = 0; i < nCount; ++i) {
                            // CB_GETLBTEXT is not told the size of the buffer, so the array must
                            // have room for the longest name in the list and its terminator.
                            char szName[kResolutionNameBuffer] = "";
                            pCombo->SendMessage(CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(szName));
                            names.emplace_back(szName);
                        }
                        // An index of -1 starts the search at the top of the list. The message
                        // matches the beginning of an entry, so the sixteenth triplet, whose text
                        // starts with "1/16", is not taken for it.
                        pCombo->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>("Шестнадцатая"));
                        TypeInto(pPage, IDC_QUANTIZE_STRENGTH, "50");
                    },
                    [&] { Click(QuantizeSheet()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdQuantize));
    EXPECT_EQ((std::vector<std::string>{"Целиком", "Половина", "1/2 Триплеты", "Четверть", "1/4 Триплета", "Восьмая",
                                        "1/8 Триплета", "Шестнадцатая", "1/16 Триплета", "1/32", "1/32 Триплета"}),
              names);
    EXPECT_TRUE(key == GetQuantizePresetKey());
    // The name chosen in the combo arrives as ticks: a quarter is 960 ticks here, so a sixteenth
    // is 240.
    EXPECT_EQ(240, GetQuantizeOptions().resolution.Get());
    EXPECT_EQ(50, GetQuantizeOptions().strength.Get());
    // At strength 50 a note covers half the distance to its grid line: 100 lies 100 after 0 and
    // goes to 50, while 200 lies 40 before 240 and goes to 220.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{50, 10}, {220, 10}}), Spans(pStream));
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// OK is greyed while neither start times nor durations are to change.
TEST_F(CommandDialogs, ClearingBothBoxesGreysOk)
{
    song.Stream(0, 0, {TimedNote(100, 10)});
    doc.SelectTracks({0});
    // One entry for each look at the OK button: at the start and after each of the three clicks on
    // the boxes.
    std::vector<BOOL> enabled;
    auto okEnabled = [&] { enabled.push_back(QuantizeSheet()->GetDlgItem(IDOK)->IsWindowEnabled()); };
    // The sequence relies on both boxes being ticked when the page opens. The first click clears
    // start times, the second clears durations and leaves nothing to change, and the third ticks
    // durations again, which is enough to bring OK back.
    RunStepsInLoop({okEnabled,
                    [] { Click(QuantizeSheet()->GetActivePage()->GetDlgItem(IDC_QUANTIZE_START_TIMES)); },
                    okEnabled,
                    [] { Click(QuantizeSheet()->GetActivePage()->GetDlgItem(IDC_QUANTIZE_DURATIONS)); },
                    okEnabled,
                    [] { Click(QuantizeSheet()->GetActivePage()->GetDlgItem(IDC_QUANTIZE_DURATIONS)); },
                    okEnabled,
                    [] { Click(QuantizeSheet()->GetDlgItem(IDCANCEL)); }});
    // The sheet was left with Cancel, so the command reports that it did not run.
    EXPECT_FALSE(Run(new CCmdQuantize));
    EXPECT_EQ((std::vector<BOOL>{TRUE, TRUE, FALSE, TRUE}), enabled);
}

// A resolution that is neither a note value nor a positive number becomes 1, with a message.
TEST_F(CommandDialogs, AnIllegalResolutionBecomesOne)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(100, 10)});
    doc.SelectTracks({0});
    // Takes the place of real message boxes while it lives and records their text and type, so the
    // warning about the resolution does not wait for someone to close it. It must exist before
    // Run.
    CMessageBoxScript boxes;
    RunStepsInLoop({[] { TypeInto(QuantizeSheet()->GetActivePage(), IDC_QUANTIZE_RESOLUTION, "abc"); },
                    [] { Click(QuantizeSheet()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdQuantize));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("Illegal value. Changed to 1", boxes.GetCalls()[0].strText);
    // The mask keeps the bits that choose the buttons, so the check does not depend on which icon
    // the box has.
    EXPECT_EQ(MB_OK, boxes.GetCalls()[0].nType & MB_TYPEMASK);
    EXPECT_EQ(1, GetQuantizeOptions().resolution.Get());
    // A grid of 1 tick has a line at every position, so the note at 100 is already on it and stays
    // where it was.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{100, 10}}), Spans(pStream));
}

// The kept velocity dialog offers the values confirmed last; the command gets them on OK.
TEST_F(CommandDialogs, VelocityScaleDialogKeepsItsValues)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(0, 10, 100), TimedNote(480, 10, 100)});
    doc.SelectTracks({0});
    // The range decides the slope of the scale: the start value belongs to tick 0 and the end
    // value to tick 960, which puts the second note exactly in the middle.
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    CString strOffered;
    auto dialog = [] { return FindShownWindow("Шкала скорости"); };
    RunStepsInLoop({[&] {
                        TypeInto(dialog(), IDC_VELOCITY_START, "0");
                        TypeInto(dialog(), IDC_VELOCITY_END, "127");
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdVelocityScale));
    EXPECT_EQ(0, pStream->GetChild(0)->GetVelocity());
    // Tick 480 is halfway through the range, and halfway from 0 to 127 is 63.5, which is expected
    // to end up as 63.
    EXPECT_EQ(63, pStream->GetChild(1)->GetVelocity());

    // A second run of a new command object: what it offers can come only from what the dialog
    // kept, not from the first command. Cancel then leaves the kept values as they are.
    RunStepsInLoop({[&] {
                        strOffered = ItemText(dialog(), IDC_VELOCITY_END);
                        Click(dialog()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_FALSE(Run(new CCmdVelocityScale));
    EXPECT_STREQ("127", strOffered);
}

// Ticking stretch audio with 1000 typed clamps it to 400; clearing it keeps 400 and lets 1000
// through again, which the command then uses.
TEST_F(CommandDialogs, LengthDialogNarrowsThePercentageForStretching)
{
    // The clip is 5000 ticks long, so the stretched notes, the last of which ends at 1100, still
    // lie within it.
    CStream* pStream = song.Stream(0, 0, {TimedNote(0, 10), TimedNote(100, 10)}, 5000);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 200);
    std::vector<std::string> texts;
    auto dialog = [] { return FindShownWindow("Длина"); };
    RunStepsInLoop({[&] {
                        TypeInto(dialog(), IDC_LENGTH_PERCENT, "1000");
                        Click(dialog()->GetDlgItem(IDC_LENGTH_STRETCH_AUDIO));
                    },
                    [&] {
                        // Read one step after the tick, and before the second click, so the first
                        // text is the clamped one. The next step reads the field again to show
                        // that clearing the box does not bring the old 1000 back.
                        texts.emplace_back(ItemText(dialog(), IDC_LENGTH_PERCENT).c_str());
                        Click(dialog()->GetDlgItem(IDC_LENGTH_STRETCH_AUDIO));
                    },
                    [&] {
                        texts.emplace_back(ItemText(dialog(), IDC_LENGTH_PERCENT).c_str());
                        TypeInto(dialog(), IDC_LENGTH_PERCENT, "1000");
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdLength));
    EXPECT_EQ((std::vector<std::string>{"400", "400"}), texts);
    // A factor of 10 takes the start 100 to 1000 and the length 10 to 100. Had the limit of 400
    // still been in force, the second note would have been 400 with a length of 40.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 100}, {1000, 100}}), Spans(pStream));
}

// The Format button turns the measure:beat:tick texts into SMPTE texts and back; a new end
// typed as measure 3 makes the first measure at 120.00 last two, at 60.00. The form chosen last
// holds for the next dialog.
TEST_F(CommandDialogs, FitToTimeDialogFormatsTheTimesAndFitsTheTempoMap)
{
    // Tempos are held in hundredths, so 12000 is 120.00. The single entry at tick 0 gives the
    // times below a known base: a measure of four beats lasts two seconds.
    ASSERT_TRUE(song.pSeq->GetTempoMap()->ReplaceAll(song.pSeq, Tempo(12000, 0)));
    doc.SelectTracks({0});
    // 3840 ticks are one measure of four quarters at 960 ticks each, so the range ends where
    // measure 2 begins.
    doc.GetSelection()->SetTimeRangeTicks(0, 3840);
    std::vector<std::string> texts;
    auto dialog = [] { return FindShownWindow("Согласовать по времени"); };
    // Appends the from, thru and new end texts in that order, so each call adds a group of three
    // to the list compared later.
    auto read = [&] {
        for (int nID : {IDC_FIT_FROM, IDC_FIT_THRU, IDC_FIT_NEW_END})
            texts.emplace_back(ItemText(dialog(), nID).c_str());
    };
    auto format = [&] { Click(dialog()->GetDlgItem(IDC_FIT_FORMAT)); };
    std::vector<BOOL> offered;
    // Each step reads the texts before it presses Format, so the groups show the measure form,
    // then the SMPTE form, then the measure form again. The new end is typed in the last of these,
    // in the form that is then in force.
    RunStepsInLoop({[&] {
                        offered.push_back(dialog()->GetDlgItem(IDC_FIT_EVENT_TIMES)->IsWindowEnabled());
                        read();
                        format();
                    },
                    [&] {
                        read();
                        format();
                    },
                    [&] {
                        read();
                        TypeInto(dialog(), IDC_FIT_NEW_END, "3:01:000");
                        Click(dialog()->GetDlgItem(IDC_FIT_TEMPO_MAP));
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdFitToTime));
    EXPECT_EQ((std::vector<std::string>{"1:01:000", "2:01:000", "2:01:000", "00:00:00:00", "00:00:02:00",
                                        "00:00:02:00", "1:01:000", "2:01:000", "2:01:000"}),
              texts);
    // The first measure has to last as long as two did, so its tempo is halved from 12000 to 6000.
    // The old tempo returns at 3841, one tick past the end of the selected range.
    EXPECT_EQ("6000@0 12000@3841 ", DescribeTempo(song.pSeq));
    EXPECT_EQ(std::vector<BOOL>{TRUE}, offered);

    // The texts of the first run are dropped, so the list will hold just the three read from the
    // last dialog.
    texts.clear();
    // This run presses Format once and cancels, which shows that the chosen form outlives a dialog
    // that was not confirmed.
    RunStepsInLoop({[&] {
                        format();
                        Click(dialog()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_FALSE(Run(new CCmdFitToTime));
    RunStepsInLoop({[&] {
                        read();
                        // Pressed after reading, to return to the measure form: the choice
                        // outlasts this dialog and would otherwise carry over to the next one
                        // opened.
                        format();
                        Click(dialog()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_FALSE(Run(new CCmdFitToTime));
    // The same measure now takes four seconds, since the first run left it at 60.00; the times are
    // worked out from the changed tempo map.
    EXPECT_EQ((std::vector<std::string>{"00:00:00:00", "00:00:04:00", "00:00:04:00"}), texts);
}

// A selection holding a looping clip is offered only the tempo map, which is then chosen.
TEST_F(CommandDialogs, FitToTimeOffersOnlyTheTempoMapWithALoopingClip)
{
    CStream* pLooped = SineClip(song, 0);
    // The loop has to be enabled before the command runs, as the dialog looks at the selected
    // clips to decide which choices it offers.
    ASSERT_TRUE(pLooped->EnsureLoopRemix()->EnableLoop(120.0));
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 3840);
    std::vector<BOOL> states;
    auto dialog = [] { return FindShownWindow("Согласовать по времени"); };
    RunStepsInLoop({[&] {
        // The first entry tells whether event times can be chosen, the second whether the tempo
        // map is chosen already, without a click from the step.
        states.push_back(dialog()->GetDlgItem(IDC_FIT_EVENT_TIMES)->IsWindowEnabled());
        states.push_back(dialog()->IsDlgButtonChecked(IDC_FIT_TEMPO_MAP) == BST_CHECKED);
        Click(dialog()->GetDlgItem(IDCANCEL));
    }});
    EXPECT_FALSE(Run(new CCmdFitToTime));
    EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), states);
}

// Without audio only the diatonic box is offered; 12 typed and OK moves the notes an octave, and
// the kept dialog offers 12 again.
TEST_F(CommandDialogs, TransposeDialogMovesTheNotes)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(0, 10), TimedNote(480, 10)});
    doc.SelectTracks({0});
    std::vector<BOOL> enabled;
    CString strOffered;
    auto dialog = [] { return FindShownWindow("Пранстпонирование"); };
    RunStepsInLoop({[&] {
                        enabled.push_back(dialog()->GetDlgItem(IDC_TRANSPOSE_DIATONIC)->IsWindowEnabled());
                        enabled.push_back(dialog()->GetDlgItem(IDC_TRANSPOSE_AUDIO)->IsWindowEnabled());
                        TypeInto(dialog(), IDC_TRANSPOSE_AMOUNT, "12");
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdTranspose));
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), enabled);
    // Twelve semitones up from key 60 is 72. The two notes are checked one by one, as both lie in
    // the selected track and must move alike.
    EXPECT_EQ(72, pStream->GetChild(0)->GetKey());
    EXPECT_EQ(72, pStream->GetChild(1)->GetKey());

    RunStepsInLoop({[&] {
                        strOffered = ItemText(dialog(), IDC_TRANSPOSE_AMOUNT);
                        Click(dialog()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_FALSE(Run(new CCmdTranspose));
    EXPECT_STREQ("12", strOffered);
    // Still 72 and not 84: the second dialog offered 12 again, but Cancel kept it from being
    // applied.
    EXPECT_EQ(72, pStream->GetChild(0)->GetKey());
}

// Without markers in the range the markers box is disabled; the amount typed slides the notes.
TEST_F(CommandDialogs, SlideDialogOffersWhatTheSelectionHolds)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(0, 10)});
    doc.SelectTracks({0});
    // The flags start with the opposite of what is expected, so the checks cannot pass if the step
    // that reads the boxes did not run.
    BOOL bMarkersEnabled = TRUE;
    BOOL bEventsEnabled = FALSE;
    auto dialog = [] { return FindShownWindow("Скольжение"); };
    RunStepsInLoop({[&] {
                        bEventsEnabled = dialog()->GetDlgItem(IDC_SLIDE_EVENTS)->IsWindowEnabled();
                        bMarkersEnabled = dialog()->GetDlgItem(IDC_SLIDE_MARKERS)->IsWindowEnabled();
                        TypeInto(dialog(), IDC_SLIDE_AMOUNT, "1");
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdSlide));
    EXPECT_TRUE(bEventsEnabled);
    EXPECT_FALSE(bMarkersEnabled);
    // The amount 1 is taken as measures, so the note at 0 lands on 3840 with its length unchanged.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3840, 10}}), Spans(pStream));
}

// Without markers the marker split is not offered; each type enables only its own fields; the
// repeated split from the measure typed cuts there.
TEST_F(CommandDialogs, SplitClipsDialogEnablesTheChosenTypesFields)
{
    // Three measures long, so that a cut at measure 2 falls inside the clip and the following one,
    // a hundred measures on, falls far beyond it.
    song.Stream(0, 0, {TimedNote(0, 10), TimedNote(2 * 3840, 10)}, 3 * 3840);
    doc.SelectTracks({0});
    // The options outlast a dialog, so they are reset to open it on the split at a time, whatever
    // type was confirmed before. The checks made ahead of the first click depend on this.
    GetSplitClipsOptions().Reset();
    BOOL bMarkersEnabled = TRUE;
    BOOL bTimeEnabled = FALSE;
    BOOL bEveryEnabledAtTime = TRUE;
    BOOL bTimeEnabledRepeated = TRUE;
    int nFormats = 0;
    auto dialog = [] { return FindShownWindow("Разбить клипы"); };
    RunStepsInLoop({[&] {
                        bMarkersEnabled = dialog()->GetDlgItem(IDC_SPLIT_AT_MARKERS)->IsWindowEnabled();
                        bTimeEnabled = dialog()->GetDlgItem(IDC_SPLIT_TIME)->IsWindowEnabled();
                        bEveryEnabledAtTime = dialog()->GetDlgItem(IDC_SPLIT_EVERY)->IsWindowEnabled();
                        nFormats = static_cast<int>(dialog()->GetDlgItem(IDC_SPLIT_TIME_FORMAT)->SendMessage(CB_GETCOUNT));
                        // Choosing the repeated split swaps the enabled fields: the time is greyed
                        // and the measure fields open up, so this click has to come before the
                        // typing into them.
                        Click(dialog()->GetDlgItem(IDC_SPLIT_REPEATEDLY));
                        bTimeEnabledRepeated = dialog()->GetDlgItem(IDC_SPLIT_TIME)->IsWindowEnabled();
                        TypeInto(dialog(), IDC_SPLIT_FIRST_MEASURE, "2");
                        TypeInto(dialog(), IDC_SPLIT_EVERY, "100");
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdSplitClips));
    EXPECT_FALSE(bMarkersEnabled);
    EXPECT_TRUE(bTimeEnabled);
    EXPECT_FALSE(bEveryEnabledAtTime);
    EXPECT_FALSE(bTimeEnabledRepeated);
    EXPECT_EQ(4, nFormats);
    // The cuts would fall at measures 2, 102 and so on; the clip ends after measure 3, so one cut
    // is made and two clips remain.
    EXPECT_EQ(2, song.Track(0)->GetStreamArray().GetCount());
    EXPECT_EQ(ESplitType::kRepeatedly, GetSplitClipsOptions().type.Get());
}

// A split time typed as measures is kept when the format combo changes to samples: the edit
// shows the same time in samples, OK splits there, and the format is kept for the next run.
TEST_F(CommandDialogs, SplitClipsDialogShowsTheTimeInTheChosenFormat)
{
    song.Stream(0, 0, {TimedNote(0, 10), TimedNote(2 * 3840, 10)}, 3 * 3840);
    doc.SelectTracks({0});
    GetSplitClipsOptions().Reset();
    CString strFormat;
    CString strTime;
    auto dialog = [] { return FindShownWindow("Разбить клипы"); };
    RunStepsInLoop({[&] {
                        // Measure 3 begins at tick 7680, which is 2 * 3840. The time is typed
                        // before the format changes, so the edit has something to convert.
                        TypeInto(dialog(), IDC_SPLIT_TIME, "3:01:000");
                        CWnd* pCombo = dialog()->GetDlgItem(IDC_SPLIT_TIME_FORMAT);
                        pCombo->SetFocus();
                        // A real key press makes the combo tell the dialog about the new choice.
                        // Setting the selection with CB_SETCURSEL would send no such notification,
                        // and the time edit would keep its old text.
                        QTest::keyClick(pCombo->GetSafeWidget(), Qt::Key_Down);
                        strFormat = ItemText(dialog(), IDC_SPLIT_TIME_FORMAT);
                        strTime = ItemText(dialog(), IDC_SPLIT_TIME);
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdSplitClips));
    EXPECT_STREQ("Samples", strFormat.c_str());
    // The expected number is computed from the song's own time server, so the check does not rest
    // on a particular tempo or sample rate.
    const LONG nSamples = CXTime(song.pSeq->GetTimeServer(), 2 * 3840).GetSamples(nullptr, 0);
    EXPECT_EQ(std::to_string(nSamples), std::string(strTime.c_str()));
    // The cut is at 7680 even though the time went to samples and back. Both clips list both
    // notes: the parts differ in the window they show, not in the events they hold.
    EXPECT_EQ((std::vector<std::string>{"0-7680: 0/10 7680/10", "7680-11520: 0/10 7680/10"}),
              ClipLayout(song.Track(0)));
    // The format is kept by its position in the combo; one press of Down from the first entry
    // leads to 1, the samples.
    EXPECT_EQ(1, GetSplitClipsOptions().nTimeFormat);
}

namespace {

// Serves as the factory for envelope connections: it ignores the stream and hands out a new
// connection through ppConnection, whose reference passes to the caller.
HRESULT MakeClipParamConnection(CStream*, IParamConnection** ppConnection)
{
    auto* pConnection = new CBindingConnection;
    // The type is what makes the envelope belong to a clip rather than to a track, and the
    // dialog's forced split by window depends on that.
    pConnection->type = kClipAutomationContainer;
    *ppConnection = pConnection;
    return S_OK;
}

}  // namespace

// With a clip envelope's node selected the split is by the window alone, whatever the kept
// option says: the box is ticked and greyed, and both parts keep every event.
TEST_F(CommandDialogs, SplitClipsDialogSplitsByTheWindowWithClipEnvelopeNodesSelected)
{
    song.Stream(0, 0, {TimedNote(0, 10), TimedNote(2 * 3840, 10)}, 3 * 3840);
    // Must be set before the envelope is created, because the stream gets its connection from the
    // factory that is installed then.
    CStream::SetEnvelopeConnectionFactory(MakeClipParamConnection);
    CStream* pEnvelope = CStream::Create(song.Track(0), 0, TRUE);
    CShapeEvent node(pEnvelope->GetTimeBase());
    node.m_start = song.Ticks(100);
    // Equal start and end values make a flat node; the split needs a node to be selected, not a
    // particular curve.
    node.m_dStartValue = node.m_dEndValue = 0.5;
    node.m_nShape = kShapeJump;
    CEvent event;
    event.InitShape(&node);
    ASSERT_TRUE(pEnvelope->InsertEventAt(0, event));
    pEnvelope->GetParamConnection()->Release();
    // The factory is static and would outlast this test, so it is cleared as soon as the envelope
    // exists.
    CStream::SetEnvelopeConnectionFactory(nullptr);
    doc.SelectTracks({0});
    ASSERT_TRUE(doc.GetSelection()->SelectEvent(pEnvelope, 0));
    GetSplitClipsOptions().Reset();
    // Set against the expected outcome, so that a ticked box cannot come from the kept option and
    // must come from the selected node.
    GetSplitClipsOptions().nonDestructive.Set(FALSE);
    UINT nByWindow = BST_UNCHECKED;
    BOOL bByWindowEnabled = TRUE;
    auto dialog = [] { return FindShownWindow("Разбить клипы"); };
    RunStepsInLoop({[&] {
                        nByWindow = dialog()->IsDlgButtonChecked(IDC_SPLIT_BY_WINDOW);
                        bByWindowEnabled = dialog()->GetDlgItem(IDC_SPLIT_BY_WINDOW)->IsWindowEnabled();
                        TypeInto(dialog(), IDC_SPLIT_TIME, "3:01:000");
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdSplitClips));
    EXPECT_EQ(BST_CHECKED, nByWindow);
    EXPECT_FALSE(bByWindowEnabled);
    // The forced choice is written back on OK: the option that was FALSE before the run is TRUE
    // after it.
    EXPECT_TRUE(GetSplitClipsOptions().nonDestructive.Get());
    std::vector<std::string> clips = ClipLayout(song.Track(0));
    // The envelope lies on the same track, so its parts may show up in the layout too. Only
    // entries with a note of length 10 are kept, which leaves the parts of the note clip.
    std::erase_if(clips, [](const std::string& clip) { return clip.find("/10") == std::string::npos; });
    EXPECT_EQ((std::vector<std::string>{"0-7680: 0/10 7680/10", "7680-11520: 0/10 7680/10"}), clips);
}

// The insert time dialog shows the proposal (no range: the now time and one measure); the
// amount typed moves the clip after the now time.
TEST_F(CommandDialogs, InsertTimeDialogInsertsTheAmountTyped)
{
    CStream* pStream = song.Stream(0, 3840, {TimedNote(3840, 10)});
    // The now time lies before the clip, so time inserted there pushes the whole clip along rather
    // than cutting into it.
    song.pSeq->SetNowTicks(100);
    std::string strAmount;
    UINT nMeasures = BST_UNCHECKED;
    auto dialog = [] { return FindShownWindow("Вставить время/Размеры"); };
    RunStepsInLoop({[&] {
                        strAmount = ItemText(dialog(), IDC_INSERT_TIME_AMOUNT).c_str();
                        nMeasures = dialog()->IsDlgButtonChecked(IDC_INSERT_TIME_MEASURES);
                        TypeInto(dialog(), IDC_INSERT_TIME_AMOUNT, "2");
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdInsertTime));
    EXPECT_EQ("1", strAmount);
    EXPECT_EQ(BST_CHECKED, nMeasures);
    // Two measures are 7680 ticks, and the note that started at 3840 moves by them to 11520, which
    // is 3 * 3840.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3 * 3840, 10}}), Spans(pStream));
}

// The unlink dialog starts on a new linked group and offers the method confirmed last.
TEST_F(CommandDialogs, UnlinkClipsDialogRemembersTheMethod)
{
    CStream* pFirst = song.Stream(0, 0, {TimedNote(0, 10)}, 1000);
    // Linked duplicates share the event buffer of their source. The third clip is left out of the
    // selection below, so that the unlinked ones can be compared with a clip that stays behind.
    CStream* pSecond = pFirst->Duplicate(song.Track(0), CStream::kDupLinked, nullptr);
    pSecond->SetStart(song.Ticks(2000));
    CStream* pThird = pFirst->Duplicate(song.Track(0), CStream::kDupLinked, nullptr);
    pThird->SetStart(song.Ticks(4000));
    auto dialog = [] { return FindShownWindow("Разъединить клипы"); };
    std::vector<UINT> offered;
    for (int nRun = 0; nRun < 2; ++nRun) {
        // Each round builds the selection again, so the second run starts from the same two clips
        // whatever the first run and its undo did to the selection.
        doc.GetSelection()->Clear();
        ASSERT_TRUE(doc.GetSelection()->SelectWholeStream(pFirst));
        ASSERT_TRUE(doc.GetSelection()->SelectWholeStream(pSecond));
        RunStepsInLoop({[&] {
                            // Read before the click: the first round sees the default method and
                            // the second sees what the first one confirmed.
                            offered.push_back(dialog()->IsDlgButtonChecked(IDC_UNLINK_INDEPENDENT));
                            Click(dialog()->GetDlgItem(IDC_UNLINK_INDEPENDENT));
                        },
                        [&] { Click(dialog()->GetDlgItem(IDOK)); }});
        ASSERT_TRUE(Run(new CCmdUnlinkClips));
        // Different buffers mean that the clips no longer share events: the first must have parted
        // from the second, which was selected with it, and from the third, which was not.
        EXPECT_NE(pFirst->GetEventBuffer(), pSecond->GetEventBuffer());
        EXPECT_NE(pFirst->GetEventBuffer(), pThird->GetEventBuffer());
        // Undo links the clips again, so the second round has something to unlink. The method
        // remembered by the dialog is not part of the undone edit.
        ASSERT_TRUE(doc.m_undoList.Undo());
    }
    EXPECT_EQ((std::vector<UINT>{BST_UNCHECKED, BST_CHECKED}), offered);
}

// "Pitch Wheel" disables the number combo; a controller number above the highest beeps and
// keeps the dialog open; OK then inserts the series as one undo step.
TEST_F(CommandDialogs, SeriesOfControllersDialogRefusesTooHighNumbers)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(0, 10)}, 4000);
    doc.SelectTracks({0});
    // The narrow range keeps the series short: ticks 0 to 10 give eleven places for controller
    // events.
    doc.GetSelection()->SetTimeRangeTicks(0, 10);
    GetInsertControllersOptions().Reset();
    BOOL bComboWithWheel = TRUE;
    int nBeeps = 0;
    bool bOpenAfterBeep = false;
    auto dialog = [] { return FindShownWindow("Вставить серию контроллера"); };
    RunStepsInLoop({[&] {
                        Click(dialog()->GetDlgItem(IDC_SERIES_PITCH_WHEEL));
                        bComboWithWheel = dialog()->GetDlgItem(IDC_SERIES_NUMBER)->IsWindowEnabled();
                        // Back to the controller type, since the number combo is disabled for the
                        // pitch wheel and the number typed next belongs there.
                        Click(dialog()->GetDlgItem(IDC_SERIES_CONTROLLER));
                        // Numbers of MIDI controllers end at 127, so 128 is the first one to be
                        // refused.
                        TypeSeriesAndOk("128", &nBeeps);
                    },
                    [&] {
                        // Turns the stored total into the number of beeps made by the press. A
                        // second step is possible at all because the refused OK leaves the dialog
                        // open, with the begin and end values still typed.
                        nBeeps = GetMessageBeepCount() - nBeeps;
                        bOpenAfterBeep = dialog() != nullptr;
                        TypeInto(dialog(), IDC_SERIES_NUMBER, "11");
                        Click(dialog()->GetDlgItem(IDOK));
                    }});
    // Taken before Run, so that the difference covers the whole command, however many events it
    // inserts.
    const int nSteps = doc.m_undoList.GetCount();
    ASSERT_TRUE(Run(new CCmdInsertControllers));
    EXPECT_FALSE(bComboWithWheel);
    EXPECT_EQ(1, nBeeps);
    EXPECT_TRUE(bOpenAfterBeep);
    EXPECT_EQ(nSteps + 1, doc.m_undoList.GetCount());
    EXPECT_EQ(11, GetInsertControllersOptions().number.Get());
    // The note that was there and eleven controller events, as many as there are ticks from 0 to
    // 10.
    EXPECT_EQ(12, pStream->GetEventCount());
}

namespace {

// Every port and channel plays an instrument naming controllers 7 and 10 in a list of 100
// numbers, and no RPN or NRPN.
class CVolumePanInstrument final : public CLinkedTestInstrument
{
public:
    CVolumePanInstrument()
    {
        // This object owns the reference that comes with the new list, and the destructor gives it
        // back. The size of 100 makes 99 the highest number.
        m_pControllers = new CRealNameList("Mixer", 100);
        m_pControllers->SetName(7, "Volume");
        m_pControllers->SetName(10, "Pan");
    }
    ~CVolumePanInstrument() { m_pControllers->Release(); }
    CNameList* GetControllerNames() override
    {
        // The reference added here belongs to the caller, who has to release it; the instrument's
        // own one stays untouched, so the list can be asked for repeatedly.
        m_pControllers->AddRef();
        return m_pControllers;
    }

private:
    CNameList* m_pControllers;
};

}  // namespace

// The number combo lists the track instrument's controller names, showing the kept number's;
// a name typed gives its number; past the list's highest number OK beeps; RPN numbers, which
// the instrument does not name, are typed.
TEST_F(CommandDialogs, SeriesOfControllersDialogNamesTheInstrumentsControllers)
{
    CVolumePanInstrument instrument;
    CStream* pStream = song.Stream(0, 0, {TimedNote(0, 10)}, 4000);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 10);
    GetInsertControllersOptions().Reset();
    // Number 7 is the one the list names "Volume", so the combo must open with that name rather
    // than with the digits.
    GetInsertControllersOptions().number.Set(7);
    std::vector<std::string> listed;
    CString strShown;
    CString strRpnShown;
    int nRpnEntries = -1;
    int nBeeps = 0;
    auto dialog = [] { return FindShownWindow("Вставить серию контроллера"); };
    RunStepsInLoop({[&] {
                        CWnd* pCombo = dialog()->GetDlgItem(IDC_SERIES_NUMBER);
                        const int nCount = static_cast<int>(pCombo->SendMessage(CB_GETCOUNT));
                        for (int i = 0; i < nCount; ++i) {
                            // The message carries no buffer size; 64 characters are ample for the
                            // short names given to the list.
                            char szName[64] = "";
                            pCombo->SendMessage(CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(szName));
                            listed.emplace_back(szName);
                        }
                        pCombo->GetWindowText(strShown);
                        // The choice of type fills the combo anew. The same control is used before
                        // and after, so pCombo stays valid, while its entries and its text are
                        // read again.
                        Click(dialog()->GetDlgItem(IDC_SERIES_RPN));
                        nRpnEntries = static_cast<int>(pCombo->SendMessage(CB_GETCOUNT));
                        pCombo->GetWindowText(strRpnShown);
                        Click(dialog()->GetDlgItem(IDC_SERIES_CONTROLLER));
                        // 100 would be a valid MIDI controller number, but the instrument's list
                        // ends at 99, so here the list sets the limit.
                        TypeSeriesAndOk("100", &nBeeps);
                    },
                    [&] {
                        nBeeps = GetMessageBeepCount() - nBeeps;
                        // Typed in lower case on purpose of the lookup: the entry is "Pan", and
                        // the name still has to lead to number 10.
                        TypeInto(dialog(), IDC_SERIES_NUMBER, "pan");
                        Click(dialog()->GetDlgItem(IDOK));
                    }});
    ASSERT_TRUE(Run(new CCmdInsertControllers));
    // Of the hundred numbers in the list only the two with a name become entries.
    EXPECT_EQ((std::vector<std::string>{"Volume", "Pan"}), listed);
    EXPECT_EQ("Volume", std::string(strShown.c_str()));
    EXPECT_EQ(0, nRpnEntries);
    // With no names to list, the combo still shows the current RPN number as text.
    EXPECT_FALSE(strRpnShown.IsEmpty());
    EXPECT_EQ(1, nBeeps);
    EXPECT_EQ(10, GetInsertControllersOptions().number.Get());
    ASSERT_EQ(12, pStream->GetEventCount());
    int nPans = 0;
    // The kind is tested first, so the controller number is asked only of controller events; the
    // one note in the clip adds nothing to the count.
    for (int i = 0; i < pStream->GetEventCount(); ++i)
        nPans += pStream->GetChild(i)->GetKind() == CEvent::Control && pStream->GetChild(i)->GetControlNum() == 10;
    EXPECT_EQ(11, nPans);
}

// Without a MIDI track to ask, the default instrument names the numbers: its controller list
// is listed and bounds the number; a number past its highest beeps and keeps the dialog open.
TEST_F(CommandDialogs, SeriesOfControllersDialogWithoutAMidiTrackNamesTheDefaultInstruments)
{
    // The definitions must be set up before the default instrument is given its names, and they
    // are freed again once the dialog has been closed.
    ASSERT_EQ(1, InitInstrumentDefinitions());
    auto* pMixer = new CRealNameList("Mixer", 100);
    pMixer->SetName(11, "Expression");
    GetDefaultInstrument()->SetControllerNames(pMixer);
    // The default instrument keeps the list in use after this, so the test gives up the reference
    // it got from new.
    pMixer->Release();
    song.Stream(0, 0, {TimedNote(0, 10)}, 4000);
    // With port -1 the track does not count as a MIDI track, so there is no instrument of its own
    // for the dialog to ask.
    song.Track(0)->GetProps().SetPort(-1);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 10);
    GetInsertControllersOptions().Reset();
    std::vector<std::string> listed;
    int nBeeps = 0;
    bool bOpenAfterBeep = false;
    auto dialog = [] { return FindShownWindow("Вставить серию контроллера"); };
    RunStepsInLoop({[&] {
                        CWnd* pCombo = dialog()->GetDlgItem(IDC_SERIES_NUMBER);
                        for (int i = 0; i < static_cast<int>(pCombo->SendMessage(CB_GETCOUNT)); ++i) {
                            char szName[64] = "";
                            pCombo->SendMessage(CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(szName));
                            listed.emplace_back(szName);
                        }
                        TypeSeriesAndOk("100", &nBeeps);
                    },
                    [&] {
                        nBeeps = GetMessageBeepCount() - nBeeps;
                        bOpenAfterBeep = dialog() != nullptr;
                        Click(dialog()->GetDlgItem(IDCANCEL));
                    }});
    EXPECT_FALSE(Run(new CCmdInsertControllers));
    // Comes after Run, because the dialog reads the names of the default instrument while it is
    // open.
    FreeInstrumentDefinitions();
    EXPECT_EQ(std::vector<std::string>{"Expression"}, listed);
    EXPECT_EQ(1, nBeeps) << "the default list ends at 99";
    EXPECT_TRUE(bOpenAfterBeep);
}

// The copy dialog offers the kinds the selection holds; unticking events unticks clip
// automation; OK copies what stays ticked.
TEST_F(CommandDialogs, CopyDialogUntickingEventsUnticksClipAutomation)
{
    song.Stream(0, 0, {TimedNote(200, 10)});
    ASSERT_TRUE(song.pSeq->GetMarkerList()->AddMarker(MakeMarker(song.pSeq, "Verse", 480)));
    doc.SelectTracks({0});
    // The range starts at 100, so it holds the note at 200 and the marker at 480 but not the tempo
    // at tick 0, which is why the tempo box is expected to be disabled.
    doc.GetSelection()->SetTimeRangeTicks(100, 960);
    BOOL bEventsEnabled = FALSE;
    BOOL bTempoEnabled = TRUE;
    UINT nClipAutomation = BST_CHECKED;
    auto dialog = [] { return FindShownWindow("Копировать"); };
    RunStepsInLoop({[&] {
                        bEventsEnabled = dialog()->GetDlgItem(IDC_COPY_EVENTS)->IsWindowEnabled();
                        bTempoEnabled = dialog()->GetDlgItem(IDC_COPY_TEMPO)->IsWindowEnabled();
                        // Ticks the box directly, without the notification of a click, so that
                        // there is a tick for the following click on events to take away.
                        dialog()->CheckDlgButton(IDC_COPY_CLIP_AUTOMATION, BST_CHECKED);
                        Click(dialog()->GetDlgItem(IDC_COPY_EVENTS));
                        nClipAutomation = dialog()->IsDlgButtonChecked(IDC_COPY_CLIP_AUTOMATION);
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    // Run gives FALSE although OK was pressed, so the result says nothing about the copy; the
    // clipboard contents below show that it took place.
    EXPECT_FALSE(Run(new CCmdCopy));
    EXPECT_TRUE(bEventsEnabled);
    EXPECT_FALSE(bTempoEnabled);
    EXPECT_EQ(BST_UNCHECKED, nClipAutomation);
    CSeq* pClip = GetSeqClipboard().m_pSeq;
    ASSERT_NE(nullptr, pClip);
    // The marker box stayed ticked, so the marker is copied, while the note at 200 stays out
    // because events were unticked.
    EXPECT_EQ(1, pClip->GetMarkerList()->GetCount());
    EXPECT_FALSE(GetSeqClipboard().m_bHasMidiEvents);
    // The clipboard is shared by the whole program and holds on to the copied sequence, so it is
    // emptied before the next test.
    GetSeqClipboard().Release();
}

// A cut with a clip selected shows the cut dialog: the kinds the selection holds enabled, the
// hole box with it (the clip is selected throughout the range); with markers unticked the clip
// and the note go to the clipboard and the marker stays.
TEST_F(CommandDialogs, CutDialogThroughTheRunnerKeepsUntickedMarkers)
{
    CStream* pClip = song.Stream(0, 0, {TimedNote(0, 10), TimedNote(500, 10)}, 960);
    ASSERT_TRUE(song.pSeq->GetMarkerList()->AddMarker(MakeMarker(song.pSeq, "Verse", 480)));
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    // Selected in addition to the time range: having the clip itself in the selection is what
    // leads to the dialog and enables the hole box.
    doc.GetSelection()->SelectWholeStream(pClip);
    GetCutOrDeleteOptions().Reset();
    std::vector<int> enabled;
    auto dialog = [] { return FindShownWindow("Вырезать"); };
    RunStepsInLoop({[&] {
                        for (int nId : {IDC_CUT_EVENTS, IDC_CUT_CLIP_AUTOMATION, IDC_CUT_TRACK_AUTOMATION, IDC_CUT_TEMPO,
                                        IDC_CUT_METERS, IDC_CUT_MARKERS, IDC_CUT_DELETE_HOLE, IDC_CUT_SHIFT_TO_MEASURES})
                            enabled.push_back(dialog()->GetDlgItem(nId)->IsWindowEnabled() ? 1 : 0);
                        Click(dialog()->GetDlgItem(IDC_CUT_MARKERS));
                    },
                    [&] { Click(dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(Run(new CCmdCut));
    // Events, clip automation (follows events), track automation, tempo (the first tempo is at
    // tick 0), meters (measure 1), markers, hole, shift.
    EXPECT_EQ((std::vector<int>{1, 1, 0, 1, 1, 1, 1, 0}), enabled);
    EXPECT_EQ(0, song.pSeq->GetTrack(0)->GetStreamArray().GetCount());
    EXPECT_EQ(1, song.pSeq->GetMarkerList()->GetCount());
    CSeq* pClipboard = GetSeqClipboard().m_pSeq;
    ASSERT_NE(nullptr, pClipboard);
    EXPECT_EQ(0, pClipboard->GetMarkerList()->GetCount());
    ASSERT_EQ(1, pClipboard->GetTrack(0)->GetStreamArray().GetCount());
    // The clip goes over whole, with the notes at 0 and 500, so it holds two events.
    EXPECT_EQ(2, pClipboard->GetTrack(0)->GetStreamArray().GetAt(0)->GetEventCount());
    GetSeqClipboard().Release();
}

namespace {

// Keeps the help contexts asked of it.
class CHelpRecordingWindow : public CWnd
{
public:
    std::vector<LPARAM> m_helpContexts;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMANDHELP) {
            // The context is recorded and the message ends here; passing it on to CWnd could start
            // further help handling. Other messages go to the base class unchanged.
            m_helpContexts.push_back(lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

// The rules of the cut and delete dialog, one column each: after every click the events and
// clip automation boxes (checked, and whether clip automation can be changed), whether shift
// to measures can be chosen, and whether Help is offered. Delete's Help asks the main window
// for its page.
TEST_F(CommandDialogs, CutAndDeleteDialogRules)
{
    // The fields follow the order of the numbers in the table below and hold 0 or 1, so a recorded
    // state can be compared with an expected one by the defaulted operator.
    struct CState
    {
        int nEvents;
        int nClipAutomation;
        int nClipAutomationEnabled;
        int nShiftEnabled;
        int nHelpShown;
        bool operator==(const CState&) const = default;
    };
    // In Cut the two boxes go together: clearing either one clears both, and ticking events ticks
    // both. In Delete clip automation is locked on while events are ticked and can be cleared
    // after they are not, so {0, 1, 1, 1, 1} becomes {0, 0, 1, 1, 1}; ticking events again locks
    // it on.
    const struct
    {
        const char* pszCaption;
        bool bCut;
        std::vector<int> clicks;
        std::vector<CState> states;   // at the start, then after each click
    } kCases[] = {
        {"Вырезать", true, {IDC_CUT_EVENTS, IDC_CUT_EVENTS, IDC_CUT_CLIP_AUTOMATION, IDC_CUT_DELETE_HOLE},
         {{1, 1, 1, 0, 0}, {0, 0, 0, 0, 0}, {1, 1, 1, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}}},
        {"Удалить", false, {IDC_CUT_DELETE_HOLE, IDC_CUT_EVENTS, IDC_CUT_CLIP_AUTOMATION, IDC_CUT_EVENTS},
         {{1, 1, 0, 0, 1}, {1, 1, 0, 1, 1}, {0, 1, 1, 1, 1}, {0, 0, 1, 1, 1}, {1, 1, 0, 1, 1}}},
    };
    CBaseApp app;
    CHelpRecordingWindow main;
    ASSERT_TRUE(main.Create(nullptr, "main", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    // The dialog finds the receiver of its help request through the application's main window, so
    // the recording window is put in that place.
    app.m_pMainWnd = &main;
    CStream* pClip = song.Stream(0, 0, {TimedNote(0, 10), TimedNote(500, 10)}, 960);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    doc.GetSelection()->SelectWholeStream(pClip);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszCaption);
        // Both commands share these options, so they are reset for each case; otherwise the second
        // dialog could start from choices kept earlier.
        GetCutOrDeleteOptions().Reset();
        std::vector<CState> states;
        auto dialog = [&c] { return FindShownWindow(c.pszCaption); };
        auto state = [&] {
            CWnd* pDlg = dialog();
            // Each value is brought to exactly 0 or 1, since a BOOL may be any nonzero number and
            // would then differ from the expected 1.
            states.push_back({int(pDlg->IsDlgButtonChecked(IDC_CUT_EVENTS) == BST_CHECKED),
                              int(pDlg->IsDlgButtonChecked(IDC_CUT_CLIP_AUTOMATION) == BST_CHECKED),
                              int(bool(pDlg->GetDlgItem(IDC_CUT_CLIP_AUTOMATION)->IsWindowEnabled())),
                              int(bool(pDlg->GetDlgItem(IDC_CUT_SHIFT_TO_MEASURES)->IsWindowEnabled())),
                              int(bool(pDlg->GetDlgItem(IDC_COMMAND_HELP)->IsWindowVisible()))});
        };
        // The state is recorded once before the clicks and once after each, which gives one entry
        // more than there are clicks, as in the table.
        RunStepsInLoop({[&] {
                            state();
                            for (int nId : c.clicks) {
                                Click(dialog()->GetDlgItem(nId));
                                state();
                            }
                            if (!c.bCut)
                                Click(dialog()->GetDlgItem(IDC_COMMAND_HELP));
                        },
                        [&] { Click(dialog()->GetDlgItem(IDCANCEL)); }});
        // The two commands are unrelated pointer types to the conditional operator, so one is cast
        // to CCommand* to give both branches a common type.
        EXPECT_FALSE(Run(c.bCut ? static_cast<CCommand*>(new CCmdCut) : new CCmdDelete));
        EXPECT_EQ(c.states, states);
        EXPECT_EQ(2, pClip->GetEventCount());
    }
    // Lets messages that are still queued reach the main window before its record is checked.
    PumpUiEvents();
    // Exactly one entry is expected, as Help is pressed once, in the Delete case.
    EXPECT_EQ(std::vector<LPARAM>{LPARAM(CEditCutDlg::kDeleteHelpContext)}, main.m_helpContexts);
    // The application must let go of the window before it is destroyed. The window is declared
    // after the application and so goes out of scope first, which would leave the pointer
    // dangling.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}
