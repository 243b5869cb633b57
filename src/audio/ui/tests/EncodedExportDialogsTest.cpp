#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/RealAudioEncoder.h"
#include "audio/WmaEncoder.h"
#include "audio/resources.h"
#include "audio/ui/MSAudioOptionsDlg.h"
#include "audio/ui/RealAudioSettingsSheet.h"
#include "audio/ui/resources.h"
#include "platform/audioengine/VideoDecoder.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

// Returns the entries in list order, so a comparison checks their order as well as their texts.
std::vector<std::string> ComboTexts(CWnd* pDlg, int nID)
{
    auto* pCombo = static_cast<CComboBox*>(pDlg->GetDlgItem(nID));
    std::vector<std::string> texts;
    for (int i = 0; i < pCombo->GetCount(); ++i) {
        CString strText;
        pCombo->GetLBText(i, strText);
        texts.emplace_back(strText.c_str());
    }
    return texts;
}

// Gives an empty string when nothing is selected, which is what the steps expect when the bit rate
// list is empty.
std::string SelectedText(CWnd* pDlg, int nID)
{
    auto* pCombo = static_cast<CComboBox*>(pDlg->GetDlgItem(nID));
    CString strText;
    if (pCombo->GetCurSel() >= 0)
        pCombo->GetLBText(pCombo->GetCurSel(), strText);
    return strText.c_str();
}

// Chooses the entry of the list as the user does: the list tells the dialog.
void Choose(CWnd* pDlg, int nID, const char* pszText)
{
    auto* pCombo = static_cast<CComboBox*>(pDlg->GetDlgItem(nID));
    pCombo->SetCurSel(pCombo->FindStringExact(-1, pszText));
    // Setting the selection from code sends no notification, so the dialog would not refill its
    // bit rates without this message.
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
}

// Global because the library's callbacks capture nothing and so have no other place to count.
int g_nAborts = 0;

// Fills in the four calls so that the encoder can be built and cancelled without the real library;
// DoEncode just returns 0.
AudRaEncoderLibrary CountingLibrary()
{
    AudRaEncoderLibrary library;
    library.DoInit = [] {};
    library.DoEncode = [](AudRaProgressProc, void*, const BYTE*) { return 0; };
    library.DoAbort = [] { ++g_nAborts; };
    library.DoEnd = [] {};
    return library;
}

WAVEFORMATEX Channels(WORD nChannels)
{
    WAVEFORMATEX format;
    format.wFormatTag = kWaveFormatPcm;
    format.nChannels = nChannels;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    return format;
}

class EncodedExportDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterAudioResources();
        RegisterAudioUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
        g_nAborts = 0;
    }
};

} // namespace

TEST_F(EncodedExportDialogs, TheBitRatesFollowTheSampleRateAndStereo)
{
    // The dialog works on this object, which must outlive it; the test reads the user's choices
    // from it after OK.
    CWmaExportOptions options;
    options.strTitle = "Песня";
    CMSAudioOptionsDlg dlg(options);
    RunStepsInLoop({[&] {
        EXPECT_EQ((std::vector<std::string>{"8 kHz", "11 kHz", "16 kHz", "22 kHz", "32 kHz", "44 kHz", "48 kHz"}),
                  ComboTexts(&dlg, IDC_WMA_SAMPLE_RATE));
        EXPECT_EQ("44 kHz", SelectedText(&dlg, IDC_WMA_SAMPLE_RATE));
        EXPECT_EQ("64 Kbps", SelectedText(&dlg, IDC_WMA_BIT_RATE));
        EXPECT_EQ("Песня", std::string(ItemText(&dlg, IDC_WMA_TITLE).c_str()));
        struct Step
        {
            const char* pszRate;   // null: click "Стерео"
            std::vector<std::string> bitRates;
            const char* pszSelected;
            bool bOk;
        };
        // The steps run in order, each starting from the state the last one left. A bit rate still
        // offered stays selected, otherwise the first one is taken: 64 is not offered at 22 kHz,
        // so 20 is chosen; 11 kHz offers 16 and 20, so 20 stays. The first null step turns stereo
        // off at 48 kHz, which leaves no bit rate, and the second turns it on again.
        const Step kSteps[] = {
            {"22 kHz", {"20 Kbps", "22 Kbps", "32 Kbps", "36 Kbps", "40 Kbps", "44 Kbps"}, "20 Kbps", true},
            {"11 kHz", {"16 Kbps", "20 Kbps"}, "20 Kbps", true},
            {"48 kHz", {"128 Kbps"}, "128 Kbps", true},
            {nullptr, {}, "", false},
            {nullptr, {"128 Kbps"}, "128 Kbps", true},
            {"8 kHz", {"12 Kbps", "16 Kbps"}, "12 Kbps", true},
        };
        for (const Step& step : kSteps) {
            SCOPED_TRACE(step.pszRate ? step.pszRate : "Стерео");
            if (step.pszRate)
                Choose(&dlg, IDC_WMA_SAMPLE_RATE, step.pszRate);
            else
                Click(dlg.GetDlgItem(IDC_WMA_STEREO));
            EXPECT_EQ(step.bitRates, ComboTexts(&dlg, IDC_WMA_BIT_RATE));
            EXPECT_EQ(step.pszSelected, SelectedText(&dlg, IDC_WMA_BIT_RATE));
            // OK is enabled only while there is a bit rate to choose, so the dialog cannot be
            // accepted with an empty list.
            EXPECT_EQ(step.bOk, dlg.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE);
        }
        // Mono at 8 kHz offers 5 to 8: 12 goes, and back in stereo 5 is not offered either.
        Click(dlg.GetDlgItem(IDC_WMA_STEREO));
        EXPECT_EQ("5 Kbps", SelectedText(&dlg, IDC_WMA_BIT_RATE));
        Click(dlg.GetDlgItem(IDC_WMA_STEREO));
        EXPECT_EQ("12 Kbps", SelectedText(&dlg, IDC_WMA_BIT_RATE));
        // Differs from the 12 the dialog picked itself, so the check after OK shows that the
        // user's own choice is stored.
        Choose(&dlg, IDC_WMA_BIT_RATE, "16 Kbps");
        dlg.SetDlgItemText(IDC_WMA_RATING, "5");
        Click(dlg.GetDlgItem(IDOK));
    }});
    EXPECT_EQ(IDOK, dlg.DoModal());
    // The options hold kHz and Kbps as in the lists, 8 and not 8000.
    EXPECT_EQ(8, options.nSampleRate);
    EXPECT_EQ(16, options.nBitRate);
    // Stereo was clicked four times, twice in the table and twice after it, so it ends on as it
    // began.
    EXPECT_EQ(1, options.bStereo);
    EXPECT_EQ("5", std::string(options.strRating.c_str()));
}

TEST_F(EncodedExportDialogs, TheFormatsPageKeepsTheUserUntilATargetIsChosen)
{
    const WAVEFORMATEX mono = Channels(1);
    CRealAudioEncoder encoder("in.wav", "/out/song.ra", &mono, nullptr, CountingLibrary());
    CRealAudioSettingsSheet sheet(encoder, nullptr);
    CMessageBoxScript script;
    RunStepsInLoop({
        [&] {
            EXPECT_EQ("/out/song.ra", std::string(ItemText(&sheet.m_settings, IDC_RA_FILE_NAME).c_str()));
            // A long title, to show that neither the field nor the encoder cuts it at 200
            // characters.
            sheet.m_settings.SetDlgItemText(IDC_RA_TITLE, std::string(200, 'x').c_str());
            // Page 1 is the formats page. Its controls are used in the next step, after the
            // switch.
            sheet.SetActivePage(1);
        },
        [&] {
            CWnd* pPage = &sheet.m_formats;
            EXPECT_FALSE(pPage->GetDlgItem(IDC_RA_CONTENT_STEREO)->IsWindowEnabled()) << "a mono source";
            EXPECT_TRUE(pPage->IsDlgButtonChecked(IDC_RA_CONTENT_MUSIC));
            // Relies on the six target ids being consecutive. Each click toggles a box, and the
            // refusal that follows shows that all six started checked and are now off.
            for (int nID = IDC_RA_TARGET_28K; nID <= IDC_RA_TARGET_LAN; ++nID)
                Click(pPage->GetDlgItem(nID));
            Click(pPage->GetDlgItem(IDC_RA_COMPATIBLE_5));
            Click(pPage->GetDlgItem(IDC_RA_CONTENT_VOICE));
            Click(sheet.GetDlgItem(IDOK));
        },
        [&] {
            ASSERT_EQ(1u, script.GetCalls().size());
            EXPECT_EQ("Choose a least one target.", script.GetCalls()[0].strText);
            EXPECT_EQ("RealAudio Settings", script.GetCalls()[0].strCaption);
            // The refused OK leaves the sheet open on the formats page, so a target can still be
            // chosen.
            EXPECT_EQ(1, sheet.GetActiveIndex());
            Click(sheet.m_formats.GetDlgItem(IDC_RA_TARGET_LAN));
            Click(sheet.GetDlgItem(IDOK));
        },
    });
    EXPECT_EQ(IDOK, sheet.DoModal());
    // Still one message: the second OK was accepted without another.
    EXPECT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(std::string(200, 'x'), std::string(encoder.m_strTitle.c_str()));
    // The targets follow the order of their ids, so LAN is the last, index 5 (1920 - 1915).
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 1}), std::vector<int>(std::begin(encoder.m_targets), std::end(encoder.m_targets)));
    EXPECT_EQ(5, encoder.m_nFormatVersion);
    EXPECT_EQ(kRaContentVoice, encoder.m_nContentType);
    const std::vector<BYTE> block = encoder.BuildParams();
    // The version chosen on the page must also reach the parameter block built from the encoder,
    // not just its field.
    EXPECT_EQ(5, block[kRaFormatVersionOffset]);
}

TEST_F(EncodedExportDialogs, TheProgressWindowsCancelStopsTheEncoder)
{
    const WAVEFORMATEX stereo = Channels(2);
    CRealAudioEncoder encoder("in.wav", "out.ra", &stereo, nullptr, CountingLibrary());
    CRealAudioProgressDlg progress(encoder, nullptr);
    // The constructor already creates the window, so this test needs neither DoModal nor steps in
    // a loop.
    ASSERT_TRUE(progress.GetSafeHwnd() != nullptr);
    EXPECT_EQ("Кодирование RA файлов...", std::string(ItemText(&progress, IDC_RA_PROGRESS_TEXT).c_str()));
    progress.SetProgress(1, 2);
    // The bar counts in thousandths: 1 of 2 gives 1000 * 1 / 2 = 500.
    EXPECT_EQ(500, static_cast<CProgressCtrl*>(progress.GetDlgItem(IDC_RA_PROGRESS))->GetPos());
    Click(progress.GetDlgItem(IDCANCEL));
    EXPECT_EQ(1, g_nAborts);
}
