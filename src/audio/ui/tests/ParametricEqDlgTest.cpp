/*
 * Drives the parametric equalizer page inside a modal property sheet and checks the enabled
 * controls, the sheet's result and the options the page writes back. Because DoModal blocks until
 * the sheet ends, each test hands its clicks and checks to RunStepsInLoop first and calls DoModal
 * afterwards. The fixture supplies the active song, whose sample rate sets the upper frequency
 * limit.
 */
#include "audio/ui/ParametricEqDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/ParametricEqOptions.h"
#include "audio/ui/resources.h"
#include "model/Seq.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ActiveSong.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

// Kept outside the fixture so that the captureless lookup lambda can reach it.
CSeq* g_pEqSong = nullptr;

class ParametricEqDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterAudioUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
        g_pEqSong = CSeq::Create();
        // The limits in the tests, such as 22,050, are worked out from this rate, so another rate
        // stops the test here.
        ASSERT_EQ(44100, g_pEqSong->GetSampleRate());
        SetActiveSongLookup([] { return g_pEqSong; });
    }
    void TearDown() override
    {
        // The lookup goes before the song, so that nobody can fetch a destroyed one.
        SetActiveSongLookup(nullptr);
        CSeq::Destroy(g_pEqSong);
        g_pEqSong = nullptr;
    }

    CParametricEqOptions m_options;
};

} // namespace

// The second frequency is for the band filters: the pass filters disable it.
TEST_F(ParametricEqDlg, ThePassFiltersDisableTheSecondFrequency)
{
    m_options.filterType.Set(kFilterBandPassPeak);
    CParametricEqDlg page(&m_options);
    CGenPropertySheet sheet(nullptr);
    sheet.AddPage(&page);
    RunStepsInLoop({[&] {
        EXPECT_TRUE(page.GetDlgItem(IDC_EQ_F2)->IsWindowEnabled());
        struct CCase { int nRadio; bool bEnabled; };
        // The order alternates disabled and enabled, starting from enabled, so a click without
        // effect fails its case.
        for (const CCase& c : {CCase{IDC_EQ_LOW_PASS, false}, CCase{IDC_EQ_BAND_PASS, true},
                               CCase{IDC_EQ_HIGH_PASS, false}, CCase{IDC_EQ_BAND_PASS_PEAK, true}}) {
            SCOPED_TRACE(c.nRadio);
            Click(page.GetDlgItem(c.nRadio));
            EXPECT_EQ(c.bEnabled, page.GetDlgItem(IDC_EQ_F2)->IsWindowEnabled() != FALSE);
            EXPECT_EQ(c.bEnabled, page.GetDlgItem(IDC_EQ_F2_LABEL)->IsWindowEnabled() != FALSE);
        }
        // The loop ends on the peak filter, which is also the starting value; another choice shows
        // that OK really stores it.
        Click(page.GetDlgItem(IDC_EQ_LOW_PASS));
        Click(sheet.GetDlgItem(IDOK));
    }});
    EXPECT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ(kFilterLowPass, m_options.filterType.Get());
}

// At 44,100 Hz both frequencies take 1 to 22,050; anything outside is refused with the range
// message and the sheet stays open.
TEST_F(ParametricEqDlg, FrequenciesReachHalfTheSampleRate)
{
    m_options.filterType.Set(kFilterBandPass);
    struct CCase { int nEdit; const char* pszText; bool bAccepted; };
    // The edges are tested from both sides: 44,100 / 2 = 22,050 passes and 22,051 is refused.
    const CCase cases[] = {{IDC_EQ_F1, "22050", true}, {IDC_EQ_F1, "1", true},      {IDC_EQ_F1, "22051", false},
                           {IDC_EQ_F2, "22050", true}, {IDC_EQ_F2, "22051", false}, {IDC_EQ_F2, "0", false}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszText);
        CParametricEqDlg page(&m_options);
        CGenPropertySheet sheet(nullptr);
        sheet.AddPage(&page);
        // Answers the range message with OK and records it, so an empty call list means the value
        // was accepted.
        CMessageBoxScript script({IDOK});
        RunStepsInLoop({
            [&] {
                page.SetDlgItemText(c.nEdit, c.pszText);
                Click(sheet.GetDlgItem(IDOK));
            },
            [&] {
                EXPECT_EQ(c.bAccepted, script.GetCalls().empty());
                // A refused value keeps the sheet open; an accepted one has ended it already.
                if (!c.bAccepted || !script.GetCalls().empty())
                    sheet.EndDialog(IDCANCEL);
            },
        });
        EXPECT_EQ(c.bAccepted ? IDOK : IDCANCEL, sheet.DoModal());
        if (c.bAccepted) {
            const CPropInt& frequency = c.nEdit == IDC_EQ_F1 ? m_options.firstFrequency : m_options.secondFrequency;
            EXPECT_EQ(std::atoi(c.pszText), frequency.Get());
        }
    }
}
