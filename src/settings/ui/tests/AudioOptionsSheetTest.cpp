// The audio options sheet and its pages on offscreen windows: on a configuration that records
// what the sheet asks of it (the engine's own, with a few calls watched or refused), and on the
// engine's configuration as the machine offers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "SettingsUiTest.h"
#include "foundation/resources.h"
#include "platform/audioengine/AudConfigObject.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ui/AudCfgPropPage.h"
#include "settings/ui/AudioOptionsSheet.h"
#include "platform/audioengine/tests/DescribedAudioDevice.h"

namespace {

constexpr int kGeneralPage = 0;
constexpr int kAdvancedPage = 1;
constexpr int kMonitorPage = 2;
constexpr int kDriversPage = 3;
constexpr int kProfilesPage = 4;

// The engine's configuration, with the first call of each page's apply, the commit and the
// profiler written down; the commit writes nothing.
class CRecordingConfig final : public CAudConfigObject
{
public:
    std::vector<std::string> calls;
    int nRefusePlayback = 0;        // refuse so many playback devices
    int nRefuseDataFolder = 0;

    HRESULT SetPlaybackDevice(int nDevice) override
    {
        calls.push_back("playback " + std::to_string(nDevice));
        return Refuse(nRefusePlayback) ? E_FAIL : CAudConfigObject::SetPlaybackDevice(nDevice);
    }
    HRESULT SetDataFolder(const char* pszFolder) override
    {
        calls.push_back("data folder");
        return Refuse(nRefuseDataFolder) ? E_FAIL : CAudConfigObject::SetDataFolder(pszFolder);
    }
    HRESULT SetInputMonitored(int nDevice, BOOL bMonitored) override
    {
        calls.push_back("monitor");
        return CAudConfigObject::SetInputMonitored(nDevice, bMonitored);
    }
    HRESULT EnableInputDriver(int nDriver, BOOL bEnabled) override
    {
        calls.push_back("input driver");
        return CAudConfigObject::EnableInputDriver(nDriver, bEnabled);
    }
    HRESULT SetDmaBufferSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, int nFrames) override
    {
        calls.push_back("dma");
        return CAudConfigObject::SetDmaBufferSize(nProfile, nRateIndex, nBits, bMono, nFrames);
    }
    HRESULT Commit() override
    {
        calls.push_back("commit");
        return S_OK;
    }
    HRESULT RunWaveProfiler(HWND__*) override
    {
        calls.push_back("profiler");
        return S_OK;
    }

    // The calls with runs of the same call made one.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        for (const std::string& call : calls)
            if (steps.empty() || steps.back() != call)
                steps.push_back(call);
        return steps;
    }

private:
    static bool Refuse(int& nCount) { return nCount > 0 && nCount-- > 0; }
};

CRecordingConfig* g_pRecording = nullptr;

HRESULT RecordingSource(IAudConfig** ppConfig)
{
    g_pRecording->AddRef();
    *ppConfig = g_pRecording;
    return S_OK;
}

// A device that opens at no rate, as a sound card the machine lost would.
std::unique_ptr<CAudDevice> RefusingDevice()
{
    CAudDeviceInfo info;
    info.strOutputName = "Потерянная карта";
    info.nOutputs = 2;
    return std::make_unique<CDescribedAudioDevice>(std::move(info), TRUE);
}

class AudioOptionsSheet : public SettingsUiTest
{
protected:
    void SetUp() override
    {
        SettingsUiTest::SetUp();
        // The prompt of a folder to create.
        RegisterFoundationResources();
        WritePrivateProfileString("Aud", nullptr, nullptr, "AUD.INI");
        AudReloadSettings();
        AudClearLastError();
        CRegKey("", TRUE, kHiveLocalMachine).SetInt("Core", 0);
    }
    void TearDown() override
    {
        SetAudioConfigSource(nullptr);
        if (g_pRecording)
            g_pRecording->Release();
        g_pRecording = nullptr;
        WritePrivateProfileString("Aud", nullptr, nullptr, "AUD.INI");
        AudReloadSettings();
        AudClearLastError();
        SettingsUiTest::TearDown();
    }
    static CRecordingConfig& UseRecordingConfig()
    {
        g_pRecording = new CRecordingConfig;
        SetAudioConfigSource(&RecordingSource);
        return *g_pRecording;
    }
    static CPropertySheet* Sheet() { return dynamic_cast<CPropertySheet*>(FindShownWindow("Опции Звука")); }
    static CWnd* Page() { return Sheet()->GetActivePage(); }
    // Every page shown once, so that each reads the configuration and writes back.
    static void ShowEveryPage()
    {
        for (int i = kProfilesPage; i >= kGeneralPage; --i)
            Sheet()->SetActivePage(i);
    }
    // Selects (or clears) every line of the active page's list box nID, as the user's clicks do.
    static void SelectEveryLine(int nID, BOOL bSelect)
    {
        CWnd* pPage = Page();
        auto* pList = static_cast<CListBox*>(pPage->GetDlgItem(nID));
        pList->SetSel(-1, bSelect);
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(nID, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
    }
    static void PressOk() { Click(Sheet()->GetDlgItem(IDOK)); }
    static void PressCancel() { Click(Sheet()->GetDlgItem(IDCANCEL)); }
    static std::vector<std::string> ComboEntries(CWnd* pPage, int nID)
    {
        auto* pCombo = static_cast<CComboBox*>(pPage->GetDlgItem(nID));
        std::vector<std::string> entries;
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString strEntry;
            pCombo->GetLBText(i, strEntry);
            entries.emplace_back(strEntry);
        }
        return entries;
    }
};

} // namespace

// Pages write back in the sheet's order, the configuration commits once, and with nothing that
// needs a restart (and audio hardware there) no notice is shown.
TEST_F(AudioOptionsSheet, PagesApplyInOrderThenTheConfigurationCommits)
{
    CRecordingConfig& config = UseRecordingConfig();
    CMessageBoxScript boxes;
    RunStepsInLoop({[] {
        ShowEveryPage();
        PressOk();
    }});
    EXPECT_EQ(S_OK, ShowAudioOptions(nullptr, kGeneralPage));
    EXPECT_EQ((std::vector<std::string>{"playback 0", "data folder", "monitor", "input driver", "dma", "commit"}),
              config.Steps());
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// The advanced page's values are refused once: the general page has applied, the sheet shows
// again on the advanced page, and the second OK applies all and commits once.
TEST_F(AudioOptionsSheet, ARefusedPageIsShownAgainAfterTheEarlierPagesApplied)
{
    CRecordingConfig& config = UseRecordingConfig();
    config.nRefuseDataFolder = 1;
    int nShownAgain = -1;
    RunStepsInLoop({[] {
                        Sheet()->SetActivePage(kAdvancedPage);
                        PressOk();
                    },
                    [&] {
                        nShownAgain = Sheet()->GetActiveIndex();
                        PressOk();
                    }});
    EXPECT_EQ(S_OK, ShowAudioOptions(nullptr, kGeneralPage));
    EXPECT_EQ(kAdvancedPage, nShownAgain);
    EXPECT_EQ((std::vector<std::string>{"playback 0", "data folder", "playback 0", "data folder", "commit"}),
              config.Steps());
}

// With every output driver cleared the playback device becomes none, through the general page
// when it was shown, else straight in the configuration; the changed drivers need a restart.
TEST_F(AudioOptionsSheet, NoOutputDriverLeavesNoPlaybackDeviceAndAsksForARestart)
{
    for (int nStartPage : {kGeneralPage, kDriversPage}) {
        SCOPED_TRACE(nStartPage);
        CRecordingConfig& config = UseRecordingConfig();
        CMessageBoxScript boxes;
        RunStepsInLoop({[] {
            Sheet()->SetActivePage(kDriversPage);
            SelectEveryLine(IDC_AUDIO_OUTPUT_LIST, FALSE);
            PressOk();
        }});
        EXPECT_EQ(S_OK, ShowAudioOptions(nullptr, nStartPage));
        EXPECT_EQ("playback -1", config.calls.front());
        int nDevice = 0;
        ASSERT_EQ(S_OK, config.GetPlaybackDevice(&nDevice));
        EXPECT_EQ(-1, nDevice);
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ(IDS_AUDIO_RESTART_NOTICE, boxes.GetCalls()[0].nIDPrompt);
        EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), boxes.GetCalls()[0].nType & MB_ICONMASK);
        SetAudioConfigSource(nullptr);
        g_pRecording->Release();
        g_pRecording = nullptr;
        AudReloadSettings();
    }
}

// The profiler button closes the sheet as OK: the values are committed, the profiler runs,
// and the sheet opens again on the same page, where Cancel ends it.
TEST_F(AudioOptionsSheet, TheWaveProfilerRunsBetweenTwoShowings)
{
    CRecordingConfig& config = UseRecordingConfig();
    int nShownAgain = -1;
    // The button posts OK to the sheet: the step lets it arrive, so that the next step runs in
    // the sheet shown again.
    RunStepsInLoop({[] {
                        Click(Page()->GetDlgItem(IDC_AUDIO_WAVE_PROFILER));
                        PumpUiEvents();
                    },
                    [&] {
                        nShownAgain = Sheet()->GetActiveIndex();
                        PressCancel();
                    }});
    EXPECT_NE(S_OK, ShowAudioOptions(nullptr, kGeneralPage));
    EXPECT_EQ(kGeneralPage, nShownAgain);
    EXPECT_EQ((std::vector<std::string>{"playback 0", "commit", "profiler"}), config.Steps());
}

// A start whose device would not open left the engine's error: the next opening tells it
// once, and a refused general page tells it again before the page shows.
TEST_F(AudioOptionsSheet, TheDeviceFallbackIsToldWhenTheSheetOpens)
{
    CAudStreamer::Get().SetDevice(RefusingDevice());
    CAudStreamer::Get().Start(nullptr, 0, nullptr);
    CAudStreamer::Get().Stop();
    CAudStreamer::Get().SetDevice(nullptr);
    CString strError;
    ASSERT_EQ(AUD_ERR_DEVICE, AudGetLastError(nullptr, nullptr, &strError));
    EXPECT_NE(-1, strError.Find("Потерянная карта"));

    CRecordingConfig& config = UseRecordingConfig();
    {
        CMessageBoxScript boxes;
        RunStepsInLoop({[] { PressCancel(); }});
        EXPECT_NE(S_OK, ShowAudioOptions(nullptr, kGeneralPage));
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ(std::string(strError), boxes.GetCalls()[0].strText);
    }
    config.nRefusePlayback = 1;
    CMessageBoxScript boxes;
    std::size_t nToldBeforeShowing = 0;
    RunStepsInLoop({[] { PressOk(); },
                    [&] {
                        nToldBeforeShowing = boxes.GetCalls().size();
                        PressCancel();
                    }});
    EXPECT_NE(S_OK, ShowAudioOptions(nullptr, kGeneralPage));
    ASSERT_EQ(1u, nToldBeforeShowing) << "not told again at the opening, told after the refusal";
    EXPECT_EQ(std::string(strError), boxes.GetCalls()[0].strText);
}

// On the engine as the machine offers it: "--- None ---" leads the playback list and the null
// device ends it, no default rate from 96000 Hz up, five profile columns of the seven rates,
// and OK commits to AUD.INI.
TEST_F(AudioOptionsSheet, TheEnginesOwnConfiguration)
{
    std::vector<std::string> playback;
    std::vector<std::string> rates;
    std::vector<std::string> columns;
    CMessageBoxScript boxes;
    RunStepsInLoop({[&] {
        playback = ComboEntries(Page(), IDC_AUDIO_PLAYBACK);
        rates = ComboEntries(Page(), IDC_AUDIO_RATE);
        Sheet()->SetActivePage(kProfilesPage);
        for (int nID : kAudioRateLabels)
            columns.emplace_back(ItemText(Page(), nID));
        PressOk();
    }});
    EXPECT_EQ(S_OK, ShowAudioOptions(nullptr, kGeneralPage));
    const std::vector<CAudBackend> backends = AudGetBackends();
    ASSERT_EQ(backends.size() + 1, playback.size());
    EXPECT_EQ("--- None ---", playback.front());
    EXPECT_EQ(std::to_string(backends.size()) + ": " + std::string(backends.back().strDescription), playback.back());
    EXPECT_EQ((std::vector<std::string>{"22050 Hz", "32000 Hz", "44100 Hz", "48000 Hz", "88200 Hz"}), rates);
    EXPECT_EQ((std::vector<std::string>{"22050 Hz", "32000 Hz", "44100 Hz", "48000 Hz", "88200 Hz"}), columns);
    char szDevice[64] = {};
    GetPrivateProfileString("Aud", "Device", "", szDevice, sizeof szDevice, "AUD.INI");
    EXPECT_STREQ(backends.front().strName, szDevice);
    EXPECT_TRUE(boxes.GetCalls().empty());
}

// The MME box stores 32 when checked and 0 when cleared, and either change needs a restart.
TEST_F(AudioOptionsSheet, TheMmeBoxStoresTheDriverModeAndAsksForARestart)
{
    for (const auto& [nCheck, nStored] : {std::pair{BST_CHECKED, 32}, std::pair{BST_UNCHECKED, 0}}) {
        SCOPED_TRACE(nStored);
        CMessageBoxScript boxes;
        RunStepsInLoop({[nCheck = nCheck] {
            CWnd* pPage = Page();
            pPage->CheckDlgButton(IDC_AUDIO_MME, nCheck);
            PressOk();
        }});
        EXPECT_EQ(S_OK, ShowAudioOptions(nullptr, kAdvancedPage));
        EXPECT_EQ(nStored, CRegKey("", FALSE, kHiveLocalMachine).GetInt("Core", -1));
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ(IDS_AUDIO_RESTART_NOTICE, boxes.GetCalls()[0].nIDPrompt);
    }
}

// 44.1 kHz, DMA blocks of 256 samples, 20 ms and 4 buffers; the slider moved with the keyboard
// changes both figures.
TEST_F(AudioOptionsSheet, TheLatencyLabelsFollowTheSlider)
{
    IAudConfig* pConfig = TakeAudioConfig();
    ASSERT_NE(nullptr, pConfig);
    ASSERT_EQ(S_OK, pConfig->SetDeviceBufferCount(0, 4));
    ASSERT_EQ(S_OK, pConfig->SetDeviceLatency(0, 20));
    pConfig->Release();
    std::vector<std::string> before;
    std::vector<std::string> after;
    int nPosition = -1;
    RunStepsInLoop({[&] {
        CWnd* pPage = Page();
        before = {std::string(ItemText(pPage, IDC_AUDIO_LATENCY_CAPTION)), std::string(ItemText(pPage, IDC_AUDIO_BUFFER_LATENCY)),
                  std::string(ItemText(pPage, IDC_AUDIO_TOTAL_LATENCY))};
        auto* pSlider = static_cast<CSliderCtrl*>(pPage->GetDlgItem(IDC_AUDIO_LATENCY));
        pSlider->SetFocus();
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(pSlider->GetSafeWidget(), Qt::Key_Right);
        nPosition = pSlider->GetPos();
        after = {std::string(ItemText(pPage, IDC_AUDIO_BUFFER_LATENCY)), std::string(ItemText(pPage, IDC_AUDIO_TOTAL_LATENCY))};
        PressCancel();
    }});
    EXPECT_NE(S_OK, ShowAudioOptions(nullptr, kGeneralPage));
    EXPECT_EQ((std::vector<std::string>{"Effective latency at 44kHz/stereo:", "17.4 msec", "52.2 msec"}), before);
    EXPECT_EQ(28, nPosition);
    // 30 ms is 1323 samples: five blocks.
    EXPECT_EQ((std::vector<std::string>{"29.0 msec", "87.1 msec"}), after);
}

// A data folder that does not exist is offered for creation as the advanced page is left: No
// keeps the sheet on the page, Yes creates it and the values apply.
TEST_F(AudioOptionsSheet, AMissingDataFolderIsOfferedForCreation)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tonvale-audio-options" / "Данные";
    std::filesystem::remove_all(folder.parent_path());
    const std::string strFolder = folder.string();
    CMessageBoxScript boxes({IDNO, IDYES});
    bool bKept = false;
    RunStepsInLoop({[&] {
                        CWnd* pPage = Page();
                        pPage->SetDlgItemText(IDC_AUDIO_DATA_FOLDER, strFolder.c_str());
                        PressOk();
                    },
                    [&] {
                        bKept = Sheet() && Sheet()->GetActiveIndex() == kAdvancedPage;
                        PressOk();
                    }});
    EXPECT_EQ(S_OK, ShowAudioOptions(nullptr, kAdvancedPage));
    EXPECT_TRUE(bKept);
    EXPECT_EQ(2u, boxes.GetCalls().size());
    if (!boxes.GetCalls().empty()) {
        EXPECT_NE(std::string::npos, boxes.GetCalls()[0].strText.find(strFolder));
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    char szFolder[1024] = {};
    IAudConfig* pConfig = TakeAudioConfig();
    ASSERT_NE(nullptr, pConfig);
    ASSERT_EQ(S_OK, pConfig->GetDataFolder(szFolder, sizeof szFolder));
    pConfig->Release();
    EXPECT_EQ(strFolder, szFolder);
    std::filesystem::remove_all(folder.parent_path());
}

// The monitoring page writes the selection of its lines, one per recording device.
TEST_F(AudioOptionsSheet, TheMonitoringPageWritesItsSelection)
{
    RunStepsInLoop({[] {
        SelectEveryLine(IDC_AUDIO_INPUT_LIST, TRUE);
        PressOk();
    }});
    EXPECT_EQ(S_OK, ShowAudioOptions(nullptr, kMonitorPage));
    IAudConfig* pConfig = TakeAudioConfig();
    ASSERT_NE(nullptr, pConfig);
    int nDevices = 0;
    ASSERT_EQ(S_OK, pConfig->GetRecordingDeviceCount(&nDevices));
    for (int i = 0; i < nDevices; ++i) {
        BOOL bMonitored = FALSE;
        ASSERT_EQ(S_OK, pConfig->IsInputMonitored(i, &bMonitored));
        EXPECT_TRUE(bMonitored) << i;
    }
    pConfig->Release();
}

// What the monitoring page selects the engine acts on: an armed track's input is heard while
// the transport runs, and no longer once the line is cleared.
TEST_F(AudioOptionsSheet, AnInputMonitoredOnThePageIsHeardThroughAnArmedTrack)
{
    IAudFilterGraph* pGraph = nullptr;
    ASSERT_EQ(S_OK, CAudFilterGraphFactory::Create(&pGraph));
    std::unique_ptr<CAudDocument> pDoc(CAudDocument::Create(pGraph, nullptr, -1, -1));
    pGraph->Release();
    CAudTrack* pTrack = pDoc->GetTrack(1, TRUE);
    pTrack->SetOutputChannel(0);
    pTrack->SetInputChannel(0);
    pTrack->SetArm(TRUE);
    auto playedPeak = [&] {
        float fPeak = 0.0f;
        auto pOwned = std::make_unique<CAudNullDevice>(false, [&](const float* pOut, int nFrames) {
            for (int i = 0; i < 2 * nFrames; ++i)
                fPeak = std::max(fPeak, std::abs(pOut[i]));
        });
        CAudNullDevice* pDevice = pOwned.get();
        CAudStreamer::Get().SetDevice(std::move(pOwned));
        CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
        CAudTransport::PreRoll(0);
        CAudTransport::Start();
        pDevice->RunFrames(4410);
        CAudTransport::Stop(FALSE);
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudStreamer::Get().SetDevice(nullptr);
        return fPeak;
    };
    EXPECT_EQ(0.0f, playedPeak());
    for (const BOOL bSelect : {TRUE, FALSE}) {
        SCOPED_TRACE(bSelect);
        RunStepsInLoop({[bSelect] {
            SelectEveryLine(IDC_AUDIO_INPUT_LIST, bSelect);
            PressOk();
        }});
        EXPECT_EQ(S_OK, ShowAudioOptions(nullptr, kMonitorPage));
        // The null device's input 0 (half of full scale) through the centred track, at -3 dB.
        EXPECT_NEAR(bSelect ? 0.5f * 0.7071f : 0.0f, playedPeak(), 0.01f);
    }
}

// The browse buttons put the folder chosen into their edits, with their own titles.
TEST_F(AudioOptionsSheet, TheBrowseButtonsFillTheFolderEdits)
{
    const std::string strTemp = std::filesystem::temp_directory_path().string();
    CCommonDialogScript folders({{IDOK, {strTemp}}, {IDOK, {strTemp}}});
    std::vector<std::string> texts;
    RunStepsInLoop({[&] {
        CWnd* pPage = Page();
        Click(pPage->GetDlgItem(IDC_AUDIO_DATA_BROWSE));
        Click(pPage->GetDlgItem(IDC_AUDIO_PICTURE_BROWSE));
        texts = {std::string(ItemText(pPage, IDC_AUDIO_DATA_FOLDER)), std::string(ItemText(pPage, IDC_AUDIO_PICTURE_FOLDER))};
        PressCancel();
    }});
    EXPECT_NE(S_OK, ShowAudioOptions(nullptr, kAdvancedPage));
    EXPECT_EQ((std::vector<std::string>{strTemp, strTemp}), texts);
    EXPECT_EQ((std::vector<std::string>{"Data Directory", "Waveform Pictures"}), folders.GetTitles());
}

namespace {

// Two driver profiles of its own, each DMA size 100 × (profile + 1) + rate index until set.
class CTwoProfileConfig final : public CAudConfigObject
{
public:
    std::map<std::tuple<int, int, int, BOOL>, int> sizes;      // as set
    int accessModes[2] = {2, 2};

    HRESULT GetProfileCount(int* pnCount) override
    {
        *pnCount = 2;
        return S_OK;
    }
    HRESULT GetProfileName(int nProfile, char* pszName, int nChars) override
    {
        return snprintf(pszName, static_cast<std::size_t>(nChars), "Профиль %d", nProfile + 1) > 0 ? S_OK : E_FAIL;
    }
    HRESULT GetDmaBufferSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, int* pnFrames) override
    {
        const auto found = sizes.find({nProfile, nRateIndex, nBits, bMono});
        *pnFrames = found != sizes.end() ? found->second : 100 * (nProfile + 1) + nRateIndex;
        return S_OK;
    }
    HRESULT SetDmaBufferSize(int nProfile, int nRateIndex, int nBits, BOOL bMono, int nFrames) override
    {
        sizes[{nProfile, nRateIndex, nBits, bMono}] = nFrames;
        return S_OK;
    }
    HRESULT GetAccessMode(int nProfile, int* pnMode) override
    {
        *pnMode = accessModes[nProfile];
        return S_OK;
    }
    HRESULT SetAccessMode(int nProfile, int nMode) override
    {
        accessModes[nProfile] = nMode;
        return S_OK;
    }
    HRESULT GetAcceleration(int, BOOL* pbOn) override
    {
        *pbOn = FALSE;
        return S_OK;
    }
    HRESULT SetAcceleration(int, BOOL) override { return S_OK; }
    HRESULT GetHighBitFormat(int, int* pnFormat) override
    {
        *pnFormat = 0;
        return S_OK;
    }
    HRESULT SetHighBitFormat(int, int) override { return S_OK; }
};

CTwoProfileConfig* g_pTwoProfiles = nullptr;

HRESULT TwoProfileSource(IAudConfig** ppConfig)
{
    g_pTwoProfiles->AddRef();
    *ppConfig = g_pTwoProfiles;
    return S_OK;
}

} // namespace

// Choosing another profile writes the one shown first; the profile shown is kept for the next
// opening, and the mono box asks for a restart when it changes the access mode.
TEST_F(AudioOptionsSheet, SwitchingProfilesWritesTheOneShown)
{
    g_pTwoProfiles = new CTwoProfileConfig;
    SetAudioConfigSource(&TwoProfileSource);
    CMessageBoxScript boxes;
    std::string strSecondShows;
    RunStepsInLoop({[&] {
        CWnd* pPage = Page();
        pPage->SetDlgItemText(kAudioDmaRows[0], "512");
        pPage->CheckDlgButton(IDC_AUDIO_MONO_ACCESS, BST_CHECKED);
        auto* pProfiles = static_cast<CComboBox*>(pPage->GetDlgItem(IDC_AUDIO_PROFILE));
        pProfiles->SetCurSel(1);
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_AUDIO_PROFILE, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(pProfiles->GetSafeHwnd()));
        strSecondShows = ItemText(pPage, kAudioDmaRows[0] + 2);
        PressOk();
    }});
    EXPECT_EQ(S_OK, ShowAudioOptions(nullptr, kProfilesPage));
    EXPECT_EQ(512, (g_pTwoProfiles->sizes[{0, 0, 16, FALSE}]));
    EXPECT_EQ(1, g_pTwoProfiles->accessModes[0]);
    EXPECT_EQ("201", strSecondShows) << "profile 2, rate 2, 16 bits stereo";
    EXPECT_EQ(201, (g_pTwoProfiles->sizes[{1, 1, 16, FALSE}]));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(IDS_AUDIO_RESTART_NOTICE, boxes.GetCalls()[0].nIDPrompt);

    int nShownAgain = -1;
    RunStepsInLoop({[&] {
        nShownAgain = static_cast<CComboBox*>(Page()->GetDlgItem(IDC_AUDIO_PROFILE))->GetCurSel();
        auto* pProfiles = static_cast<CComboBox*>(Page()->GetDlgItem(IDC_AUDIO_PROFILE));
        pProfiles->SetCurSel(0);
        Page()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_AUDIO_PROFILE, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(pProfiles->GetSafeHwnd()));
        PressCancel();
    }});
    EXPECT_NE(S_OK, ShowAudioOptions(nullptr, kProfilesPage));
    EXPECT_EQ(1, nShownAgain);
    SetAudioConfigSource(nullptr);
    g_pTwoProfiles->Release();
    g_pTwoProfiles = nullptr;
}

// The engine takes no main bus at all; the disabled mains edit must not hold the sheet then.
TEST_F(AudioOptionsSheet, NoMainBusStoredStillLetsTheSheetConfirm)
{
    WritePrivateProfileString("Aud", "VirtualBusCount", "0", "AUD.INI");
    AudReloadSettings();
    CMessageBoxScript boxes;
    RunStepsInLoop({[] { PressOk(); }});
    EXPECT_EQ(S_OK, ShowAudioOptions(nullptr, kGeneralPage));
    EXPECT_TRUE(boxes.GetCalls().empty());
    char szMains[16] = {};
    GetPrivateProfileString("Aud", "VirtualBusCount", "", szMains, sizeof szMains, "AUD.INI");
    EXPECT_STREQ("0", szMains);
}
