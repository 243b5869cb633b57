// The audio processing pages and the auto-save page, each the single page of an option sheet on
// offscreen windows.
#include <gtest/gtest.h>

#include <QSlider>
#include <QTest>

#include "CommandUiFixture.h"
#include "commands/ProcessingOptions.h"
#include "commands/ui/AutoSavePropPage.h"
#include "commands/ui/ProcessingPages.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

using ProcessingPages = CommandUiTest;

bool IsEnabled(CWnd* pPage, int nID)
{
    return pPage->GetDlgItem(nID)->IsWindowEnabled() != FALSE;
}

// Shows pPage alone in a sheet, runs pfnStep on the shown page and presses OK.
int RunPage(CGenPropertyPage& page, const std::function<void(CWnd* pPage)>& pfnStep)
{
    CGenPropertySheet sheet(nullptr);
    sheet.AddPage(&page);
    RunStepsInLoop({[&] { pfnStep(sheet.GetActivePage()); }, [&] { Click(sheet.GetDlgItem(IDOK)); }});
    return static_cast<int>(sheet.DoModal());
}

} // namespace

// The minimum duration combo: a stored 100 ticks stands as the number; a note value's name in
// any letter case gives its length, a typed 0 gives 1 tick.
TEST_F(ProcessingPages, PitchDetectionMinimumDuration)
{
    const struct
    {
        const char* pszTyped;
        int nTicks;
    } kCases[] = {{"вОСЬМАЯ", 480}, {"0", 1}, {"250", 250}, {"99999", 32767}};
    for (const auto& c : kCases) {
        CPitchDetectOptions options;
        options.minDurationTicks.Set(100);
        CDetectPitchDlg page(options);
        ASSERT_EQ(IDOK, RunPage(page, [&](CWnd* pPage) {
                      EXPECT_EQ(11, pPage->SendDlgItemMessage(IDC_PITCH_MIN_DURATION, CB_GETCOUNT));
                      EXPECT_EQ(CB_ERR, pPage->SendDlgItemMessage(IDC_PITCH_MIN_DURATION, CB_GETCURSEL));
                      EXPECT_STREQ("100", ItemText(pPage, IDC_PITCH_MIN_DURATION));
                      EXPECT_STREQ("85", ItemText(pPage, IDC_PITCH_THRESHOLD));
                      pPage->SetDlgItemText(IDC_PITCH_MIN_DURATION, c.pszTyped);
                  }));
        EXPECT_EQ(c.nTicks, options.minDurationTicks.Get()) << c.pszTyped;
    }
}

// A stored note value's length selects its name.
TEST_F(ProcessingPages, PitchDetectionShowsANoteValuesName)
{
    CPitchDetectOptions options;
    options.minDurationTicks.Set(480);
    CDetectPitchDlg page(options);
    ASSERT_EQ(IDOK, RunPage(page, [](CWnd* pPage) {
                  EXPECT_STREQ("Восьмая", ItemText(pPage, IDC_PITCH_MIN_DURATION));
              }));
    EXPECT_EQ(480, options.minDurationTicks.Get());
}

// The trigger level stored as an old percentage first shows as -92 dB; the value the user left
// is offered the next time, and nothing above 0 dB is taken any more.
TEST_F(ProcessingPages, ExtractTimingTriggerLevelIsConvertedOnce)
{
    CExtractTimingOptions options;
    {
        CExtractTimingPropPage page(options);
        ASSERT_EQ(IDOK, RunPage(page, [](CWnd* pPage) {
                      EXPECT_STREQ("-92", ItemText(pPage, IDC_TIMING_TRIGGER_LEVEL));
                      TypeInto(pPage, IDC_TIMING_TRIGGER_LEVEL, "-40");
                  }));
    }
    EXPECT_EQ(-40, options.triggerLevel.Get());
    CExtractTimingPropPage page(options);
    ASSERT_EQ(IDOK, RunPage(page, [](CWnd* pPage) {
                  EXPECT_STREQ("-40", ItemText(pPage, IDC_TIMING_TRIGGER_LEVEL));
              }));
    EXPECT_EQ(-40, options.triggerLevel.Get());
    EXPECT_FALSE(options.triggerLevel.Parse("5", nullptr));
}

// The enabling rules at first showing and as the user clicks; the velocity choice and the
// expected duration come back from their controls.
TEST_F(ProcessingPages, ExtractTimingEnablingFollowsTheBoxes)
{
    CExtractTimingOptions options;
    CExtractTimingPropPage page(options);
    ASSERT_EQ(IDOK, RunPage(page, [](CWnd* pPage) {
                  EXPECT_FALSE(IsEnabled(pPage, IDC_TIMING_DURATION));
                  EXPECT_EQ(2, pPage->SendDlgItemMessage(IDC_TIMING_DURATION, CB_GETCURSEL));
                  EXPECT_TRUE(IsEnabled(pPage, IDC_TIMING_BEAT_NOTE));
                  EXPECT_FALSE(IsEnabled(pPage, IDC_TIMING_VELOCITY));
                  Click(pPage->GetDlgItem(IDC_TIMING_INSERT_TEMPOS));
                  EXPECT_TRUE(IsEnabled(pPage, IDC_TIMING_DURATION_LABEL));
                  EXPECT_TRUE(IsEnabled(pPage, IDC_TIMING_DURATION));
                  pPage->SendDlgItemMessage(IDC_TIMING_DURATION, CB_SETCURSEL, 4);
                  Click(pPage->GetDlgItem(IDC_TIMING_VELOCITY_SAME));
                  EXPECT_TRUE(IsEnabled(pPage, IDC_TIMING_VELOCITY));
                  Click(pPage->GetDlgItem(IDC_TIMING_VELOCITY_FROM_BEAT));
                  EXPECT_FALSE(IsEnabled(pPage, IDC_TIMING_VELOCITY));
                  Click(pPage->GetDlgItem(IDC_TIMING_VELOCITY_SAME));
                  Click(pPage->GetDlgItem(IDC_TIMING_BEATS_TO_NOTES));
                  for (const int nID : {IDC_TIMING_BEAT_NOTE_LABEL, IDC_TIMING_BEAT_NOTE, IDC_TIMING_VELOCITY_FROM_BEAT,
                                        IDC_TIMING_VELOCITY_SAME, IDC_TIMING_VELOCITY})
                      EXPECT_FALSE(IsEnabled(pPage, nID)) << nID;
              }));
    EXPECT_TRUE(options.insertTempos.Get());
    EXPECT_EQ(4, options.expectedDuration.Get());
    EXPECT_EQ(1, options.velocityChoice.Get());
    EXPECT_FALSE(options.beatsToNotes.Get());
}

// Both levels of silence removal are converted as the trigger level is.
TEST_F(ProcessingPages, RemoveSilenceConvertsBothLevels)
{
    CRemoveSilenceOptions options;
    options.closeLevel.Set(-30);
    CRemoveSilenceDlg page(options);
    ASSERT_EQ(IDOK, RunPage(page, [](CWnd* pPage) {
                  EXPECT_STREQ("-92", ItemText(pPage, IDC_SILENCE_OPEN_LEVEL));
                  EXPECT_STREQ("-30", ItemText(pPage, IDC_SILENCE_CLOSE_LEVEL));
                  EXPECT_STREQ("1", ItemText(pPage, IDC_SILENCE_LOOK_AHEAD));
              }));
    EXPECT_EQ(-92, options.openLevel.Get());
    EXPECT_EQ(-30, options.closeLevel.Get());
}

// Bands show their gains in whole decibels; up raises a band's gain; a band the command cannot
// apply is disabled at 0.
TEST_F(ProcessingPages, GraphicEqualiserBands)
{
    CGraphicEqOptions options;
    options.gains[0].Set(-3);
    options.gains[1].Set(1);
    options.gains[2].Set(6);
    options.usable[2].Set(0);
    CGraphicEQPropPage page(options);
    ASSERT_EQ(IDOK, RunPage(page, [](CWnd* pPage) {
                  EXPECT_STREQ("-1dB", ItemText(pPage, IDC_EQ_GAIN_TEXT_FIRST));
                  EXPECT_STREQ("+0dB", ItemText(pPage, IDC_EQ_GAIN_TEXT_FIRST + 1));
                  EXPECT_EQ(3, pPage->SendDlgItemMessage(IDC_EQ_SLIDER_FIRST, TBM_GETPOS));
                  EXPECT_FALSE(IsEnabled(pPage, IDC_EQ_SLIDER_FIRST + 2));
                  EXPECT_FALSE(IsEnabled(pPage, IDC_EQ_GAIN_TEXT_FIRST + 2));
                  EXPECT_EQ(0, pPage->SendDlgItemMessage(IDC_EQ_SLIDER_FIRST + 2, TBM_GETPOS));
                  CWnd* pSlider = pPage->GetDlgItem(IDC_EQ_SLIDER_FIRST + 1);
                  auto* pQtSlider = pSlider->GetSafeWidget()->findChild<QSlider*>();
                  ASSERT_NE(nullptr, pQtSlider);
                  EXPECT_EQ(4, pQtSlider->tickInterval());
                  EXPECT_EQ(4, pQtSlider->pageStep());
                  QTest::keyClick(pQtSlider, Qt::Key_Up);
                  EXPECT_STREQ("+1dB", ItemText(pPage, IDC_EQ_GAIN_TEXT_FIRST + 1));
              }));
    EXPECT_EQ(-3, options.gains[0].Get());
    EXPECT_EQ(2, options.gains[1].Get());
    EXPECT_EQ(0, options.gains[2].Get());
}

// The auto-save page is made by its class name and binds its two values.
TEST_F(ProcessingPages, AutoSavePageByClassName)
{
    EXPECT_EQ(nullptr, CreatePropertyPageByClassName("CNoSuchPage"));
    std::unique_ptr<CGenPropertyPage> pPage = CreatePropertyPageByClassName("CAutoSavePropPage");
    auto* pAutoSave = dynamic_cast<CAutoSavePropPage*>(pPage.get());
    ASSERT_NE(nullptr, pAutoSave);
    ASSERT_EQ(IDOK, RunPage(*pPage, [](CWnd* pShown) {
                  EXPECT_STREQ("0", ItemText(pShown, IDC_AUTO_SAVE_MINUTES));
                  TypeInto(pShown, IDC_AUTO_SAVE_MINUTES, "10");
                  TypeInto(pShown, IDC_AUTO_SAVE_CHANGES, "25");
              }));
    EXPECT_EQ(10, pAutoSave->m_minutes.Get());
    EXPECT_EQ(25, pAutoSave->m_changes.Get());
}
