/*
 * Loads the audio configuration into the page's lists and edits, keeps the user's choices in
 * members and properties, and hands them to the engine in ApplyValues. OnInitDialog does the
 * loading and sets m_bInitialized last, which lets the base class's Apply go on to ApplyValues.
 * List changes arrive in OnCommand and slider moves in OnHScroll; those that bear on latency end
 * in ShowLatency, which turns the slider position into m_latency and rewrites the texts. These
 * paths share m_nPlaybackDevice, m_nRate and m_latency, so a new device or rate must be stored
 * before ShowLatency runs.
 */
#include "settings/ui/AudCfgGeneralPropPage.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "foundation/ResString.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CPropertySheet.h"
#include "platform/ui/CtrlDefs.h"
#include "settings/AudioLatency.h"
#include "settings/ui/resources.h"

namespace {

// Default rates stop below this: new projects are not made at such rates.
constexpr int kFirstRateNotOffered = 96000;
// The slider's range is the device's at this rate.
constexpr int kSliderRate = 44100;
constexpr int kNameChars = 256;

} // namespace

CAudCfgGeneralPropPage::CAudCfgGeneralPropPage() : CAudCfgPropPage(IDD_AUDIO_GENERAL)
{
    if (!m_pConfig)
        return;
    // m_latency is left unbound: its control is a slider whose position must be converted through
    // the device's range, which ShowLatency does.
    AddProperty(IDC_AUDIO_BUSES, &m_buses);
    AddProperty(IDC_AUDIO_MAINS, &m_mains);
    AddProperty(IDC_AUDIO_BUFFERS, &m_buffers);
}

// The string "/a/b" gives the entries "a" and "b". A null or empty string adds nothing, and a
// separator at the very end adds one empty entry.
void CAudCfgGeneralPropPage::FillCombo(CComboBox* pCombo, const char* pszEntries)
{
    if (!pszEntries || !*pszEntries)
        return;
    const char chSeparator = pszEntries[0];
    std::string entries(pszEntries + 1);
    std::size_t nStart = 0;
    for (;;) {
        const std::size_t nEnd = entries.find(chSeparator, nStart);
        const std::string entry = entries.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        if (pCombo->AddString(entry.c_str()) < 0 || nEnd == std::string::npos)
            return;
        nStart = nEnd + 1;
    }
}

// Returns the item data of the selected row, or -1 without a selection. The "no device" row also
// stores -1, so for the playback list both cases read as no device.
int CAudCfgGeneralPropPage::ComboData(int nID) const
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(nID));
    const int nSel = pCombo->GetCurSel();
    return nSel < 0 ? -1 : static_cast<int>(pCombo->GetItemData(nSel));
}

// Lists the device rates and selects the configuration's default. The early returns leave m_nRate
// at the value it had.
void CAudCfgGeneralPropPage::FillRates()
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_RATE));
    int nCount = 0;
    int nDefault = 0;
    if (FAILED(m_pConfig->GetSampleRateCount(&nCount)) || nCount <= 0)
        return;
    std::vector<int> rates(static_cast<std::size_t>(nCount));
    if (FAILED(m_pConfig->GetSampleRates(rates.data(), nCount, &nCount)) ||
        FAILED(m_pConfig->GetDefaultSampleRate(&nDefault)))
        return;
    // The loop ends at the first rate of 96000 or more, so it counts on rising order: from 44100,
    // 48000, 96000 it lists the first two. nCount is by now what GetSampleRates reported back.
    for (int i = 0; i < nCount && rates[i] < kFirstRateNotOffered; ++i) {
        CString strEntry;
        strEntry.Format(LoadResString(nullptr, IDS_AUDIO_RATE_ENTRY), static_cast<long>(rates[i]));
        const int nIndex = pCombo->AddString(strEntry);
        if (nIndex < 0)
            break;
        pCombo->SetItemData(nIndex, static_cast<DWORD_PTR>(rates[i]));
        if (rates[i] == nDefault)
            pCombo->SetCurSel(nIndex);
    }
    m_nRate = ComboData(IDC_AUDIO_RATE);
}

void CAudCfgGeneralPropPage::AddDeviceEntries(bool bPlayback, int nCount, int nCurrent)
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(bPlayback ? IDC_AUDIO_PLAYBACK : IDC_AUDIO_RECORDING));
    for (int i = 0; i < nCount; ++i) {
        int nDriver = 0;
        char szName[kNameChars] = {};
        if (FAILED(bPlayback ? m_pConfig->GetPlaybackDeviceDriver(i, &nDriver)
                             : m_pConfig->GetRecordingDeviceDriver(i, &nDriver)) ||
            FAILED(bPlayback ? m_pConfig->GetOutputDriverName(nDriver, szName, kNameChars)
                             : m_pConfig->GetInputDriverName(nDriver, szName, kNameChars)))
            return;
        CString strEntry;
        strEntry.Format(LoadResString(nullptr, bPlayback ? IDS_AUDIO_PLAYBACK_ENTRY : IDS_AUDIO_RECORDING_ENTRY), i + 1,
                        szName);
        const int nIndex = pCombo->AddString(strEntry);
        if (nIndex < 0)
            return;
        // The device index travels as item data because the row can differ from it: the playback
        // list already holds its "no device" row when the devices are added. Device 0 is shown
        // with the number 1.
        pCombo->SetItemData(nIndex, static_cast<DWORD_PTR>(i));
        if (i == nCurrent)
            pCombo->SetCurSel(nIndex);
    }
}

// The "no device" row is added and selected first; AddDeviceEntries then moves the selection if it
// meets the current device. What ends up selected becomes m_nPlaybackDevice.
void CAudCfgGeneralPropPage::FillPlaybackDevices()
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_PLAYBACK));
    int nCurrent = -1;
    int nCount = 0;
    m_pConfig->GetPlaybackDevice(&nCurrent);
    if (FAILED(m_pConfig->GetPlaybackDeviceCount(&nCount)))
        return;
    // Decided once, from the device that was current when the page loaded. OnInitDialog and
    // ApplyValues both rely on it, and a later choice in the list does not change it.
    m_bLatencyControls = nCurrent >= 0 && nCurrent < nCount;
    const int nNone = pCombo->AddString(LoadResString(nullptr, IDS_AUDIO_NO_DEVICE));
    if (nNone < 0)
        return;
    pCombo->SetItemData(nNone, static_cast<DWORD_PTR>(-1));
    pCombo->SetCurSel(nNone);
    AddDeviceEntries(true, nCount, nCurrent);
    m_nPlaybackDevice = ComboData(IDC_AUDIO_PLAYBACK);
}

void CAudCfgGeneralPropPage::FillRecordingDevices()
{
    int nCurrent = 0;
    int nCount = 0;
    m_pConfig->GetRecordingDevice(&nCurrent);
    if (FAILED(m_pConfig->GetRecordingDeviceCount(&nCount)))
        return;
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_RECORDING));
    AddDeviceEntries(false, nCount, nCurrent);
    // This list has no "no device" row, so when the current device is not among the entries the
    // first one is taken.
    if (pCombo->GetCurSel() < 0)
        pCombo->SetCurSel(0);
    m_nRecordingDevice = ComboData(IDC_AUDIO_RECORDING);
}

// The order matters: ranges and values go into the properties before the base class's OnInitDialog
// runs, and the slider is placed only after it has its range.
BOOL CAudCfgGeneralPropPage::OnInitDialog()
{
    if (!m_pConfig)
        return CAudCfgPropPage::OnInitDialog();
    // Filling stops at the first call the configuration refuses; the page then writes nothing.
    const bool bFilled = [this] {
        int nMax = 0;
        int nValue = 0;
        if (FAILED(m_pConfig->GetMaxBusCount(&nMax)) || FAILED(m_pConfig->GetBusCount(&nValue)))
            return false;
        m_buses.SetRange(0, nMax);
        m_buses.Set(nValue);
        if (FAILED(m_pConfig->GetMaxMainCount(&nMax)) || FAILED(m_pConfig->GetMainCount(&nValue)))
            return false;
        // A stored count of none keeps its place in the range: the edit is disabled, and a
        // value out of its range would refuse every OK.
        m_mains.SetRange(std::min(1, nValue), std::max(1, nMax));
        m_mains.Set(nValue);
        for (const auto& [nID, nStringID] : {std::pair{IDC_AUDIO_DRIVER_BITS, IDS_AUDIO_DRIVER_BITS},
                                             std::pair{IDC_AUDIO_FILE_BITS, IDS_AUDIO_FILE_BITS}}) {
            auto* pCombo = static_cast<CComboBox*>(GetDlgItem(nID));
            FillCombo(pCombo, LoadResString(nullptr, nStringID));
            pCombo->SetCurSel(0);
            pCombo->EnableWindow(FALSE);
        }
        GetDlgItem(IDC_AUDIO_MAINS)->EnableWindow(FALSE);
        m_nDriverBits = 16;
        m_nFileBits = 16;
        // These three return nothing, so a refusal inside one cuts short only its own list and the
        // filling goes on. FillPlaybackDevices must come before the latency part below, which uses
        // the m_bLatencyControls and m_nPlaybackDevice it sets.
        FillRates();
        FillPlaybackDevices();
        FillRecordingDevices();
        int nMin = 0;
        if (FAILED(m_pConfig->GetBufferCountRange(&nMin, &nMax)))
            return false;
        m_buffers.SetRange(nMin, nMax);
        // The minimum stands in until the current device's own count replaces it below; without
        // such a device it stays.
        m_buffers.Set(nMin);
        if (m_bLatencyControls) {
            int nDefaultRate = 0;
            int nLatency = 0;
            if (FAILED(m_pConfig->GetDeviceBufferCount(m_nPlaybackDevice, &nValue)) ||
                FAILED(m_pConfig->GetDeviceLatency(m_nPlaybackDevice, &nLatency)) ||
                FAILED(m_pConfig->GetDefaultSampleRate(&nDefaultRate)) ||
                FAILED(m_pConfig->GetDeviceLatencyRange(m_nPlaybackDevice, nDefaultRate, &nMin, &nMax)))
                return false;
            m_buffers.Set(nValue);
            m_latency.SetRange(nMin, nMax);
            m_latency.Set(nLatency);
        }
        return true;
    }();
    if (!m_bLatencyControls)
        for (int nID : {IDC_AUDIO_RECORDING, IDC_AUDIO_LATENCY_CAPTION, IDC_AUDIO_TOTAL_LATENCY, IDC_AUDIO_LATENCY,
                        IDC_AUDIO_BUFFERS})
            GetDlgItem(nID)->EnableWindow(FALSE);
    SetDlgItemText(IDC_AUDIO_PLAYBACK_LABEL, LoadResString(nullptr, IDS_AUDIO_PLAYBACK_LABEL));
    SetDlgItemText(IDC_AUDIO_RECORDING_LABEL, LoadResString(nullptr, IDS_AUDIO_RECORDING_LABEL));
    auto* pSlider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_AUDIO_LATENCY));
    pSlider->SetRange(0, kLatencySliderMax);
    const BOOL bResult = CAudCfgPropPage::OnInitDialog();
    if (bFilled && m_bLatencyControls) {
        // PositionSlider has to come first, since ShowLatency reads the position back and
        // overwrites m_latency with the result.
        PositionSlider();
        ShowLatency();
    }
    // After a partial load this stays false, so Apply returns S_OK without writing half-read
    // values over the stored ones.
    m_bInitialized = bFilled;
    return bResult;
}

// Places the slider from the latency stored in the configuration, not from m_latency. If either
// call fails the slider stays where it is.
void CAudCfgGeneralPropPage::PositionSlider()
{
    int nMin = 0;
    int nMax = 0;
    int nLatency = 0;
    if (FAILED(m_pConfig->GetDeviceLatencyRange(m_nPlaybackDevice, kSliderRate, &nMin, &nMax)) ||
        FAILED(m_pConfig->GetDeviceLatency(m_nPlaybackDevice, &nLatency)))
        return;
    static_cast<CSliderCtrl*>(GetDlgItem(IDC_AUDIO_LATENCY))->SetPos(LatencySliderPosition(nMin, nMax, nLatency));
}

// Recomputes m_latency from the slider for the current device and rate, then rewrites the
// captions. With no device it only disables the latency controls; if the range cannot be read, the
// value and the old texts stay.
void CAudCfgGeneralPropPage::ShowLatency()
{
    const int nDevice = m_nPlaybackDevice;
    for (int nID : {IDC_AUDIO_LATENCY_CAPTION, IDC_AUDIO_TOTAL_LATENCY, IDC_AUDIO_LATENCY})
        GetDlgItem(nID)->EnableWindow(nDevice != -1);
    if (nDevice == -1)
        return;
    const int nRate = m_nRate;
    int nMin = 0;
    int nMax = 0;
    if (FAILED(m_pConfig->GetDeviceLatencyRange(nDevice, nRate, &nMin, &nMax)))
        return;
    const int nPosition = static_cast<CSliderCtrl*>(GetDlgItem(IDC_AUDIO_LATENCY))->GetPos();
    m_latency.Set(LatencyAtSliderPosition(nMin, nMax, nPosition));
    // The block size stays 1 when the device's profile cannot be read. The rate goes into
    // GetDmaBufferSize as its row in the list, not in hertz.
    int nBlock = 1;
    int nDevices = 0;
    if (nDevice >= 0 && SUCCEEDED(m_pConfig->GetPlaybackDeviceCount(&nDevices)) && nDevices > 0) {
        int nProfile = 0;
        int nRateIndex = static_cast<CComboBox*>(GetDlgItem(IDC_AUDIO_RATE))->GetCurSel();
        if (SUCCEEDED(m_pConfig->GetPlaybackDeviceProfile(nDevice, &nProfile)))
            m_pConfig->GetDmaBufferSize(nProfile, nRateIndex, 16, FALSE, &nBlock);
    }
    int nBuffers = 0;
    m_pConfig->GetDeviceBufferCount(nDevice, &nBuffers);
    const CEffectiveLatency latency = ComputeEffectiveLatency(nRate, nBlock, m_latency.Get(), nBuffers);
    CString strText;
    // Integer division drops the fraction in the caption: 44100 shows as 44.
    strText.Format(LoadResString(nullptr, IDS_AUDIO_EFFECTIVE_LATENCY), nRate / 1000);
    SetDlgItemText(IDC_AUDIO_LATENCY_CAPTION, strText);
    strText.Format("%.1f msec", latency.dBufferMsec);
    SetDlgItemText(IDC_AUDIO_BUFFER_LATENCY, strText);
    strText.Format("%.1f msec", latency.dTotalMsec);
    SetDlgItemText(IDC_AUDIO_TOTAL_LATENCY, strText);
}

// With no device, or when the range cannot be read, the old range and latency both stay. For a
// range of 20 to 500, a latency of 10 becomes 20 and one of 100 is kept.
void CAudCfgGeneralPropPage::TakeLatencyRange(int nDevice)
{
    int nMin = 0;
    int nMax = 0;
    if (nDevice < 0 || FAILED(m_pConfig->GetDeviceLatencyRange(nDevice, m_nRate, &nMin, &nMax)))
        return;
    m_latency.SetRange(nMin, nMax);
    m_latency.Set(std::max(m_latency.Get(), nMin));
}

// Changes members only and touches no control, because the sheet calls it after its window has
// closed. For device -1 the old range stays; the latency set from it is then not written, as
// ApplyValues skips negative devices.
void CAudCfgGeneralPropPage::SetPlaybackDevice(int nDevice)
{
    m_nPlaybackDevice = nDevice;
    TakeLatencyRange(nDevice);
    int nMin = 0;
    int nMax = 0;
    m_latency.GetMinMax(nMin, nMax);
    m_latency.Set(nMin);
}

BOOL CAudCfgGeneralPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (m_pConfig && nCode == CBN_SELCHANGE) {
        const int nIndex = static_cast<CComboBox*>(GetDlgItem(nID))->GetCurSel();
        switch (nID) {
        case IDC_AUDIO_PLAYBACK:
            m_nPlaybackDevice = ComboData(nID);
            // The new range goes in before ShowLatency sets a value from it. The slider itself
            // does not move, so the same position now stands for a latency in the new device's
            // range.
            TakeLatencyRange(m_nPlaybackDevice);
            ShowLatency();
            break;
        case IDC_AUDIO_RECORDING:
            m_nRecordingDevice = ComboData(nID);
            ShowLatency();
            break;
        case IDC_AUDIO_RATE:
            m_nRate = ComboData(nID);
            ShowLatency();
            break;
        case IDC_AUDIO_DRIVER_BITS:
            // Rows step by two bits: row 0 is 16, row 2 is 16 + 2 * 2 = 20.
            m_nDriverBits = 16 + 2 * nIndex;
            break;
        case IDC_AUDIO_FILE_BITS:
            m_nFileBits = nIndex == 0 ? 16 : 24;
            break;
        default:
            break;
        }
    }
    if (nID == IDC_AUDIO_WAVE_PROFILER && nCode == BN_CLICKED) {
        m_bProfilerRequested = true;
        // The OK command is posted rather than sent, so this handler returns before the sheet
        // begins to close. The flag is set first, for the sheet reads it once the dialog has
        // ended.
        if (CPropertySheet* pSheet = GetSheet())
            pSheet->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
    }
    return CAudCfgPropPage::OnCommand(wParam, lParam);
}

// ShowLatency asks the slider for its position, so the scroll code and position passed in go only
// to the base class.
void CAudCfgGeneralPropPage::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pConfig)
        ShowLatency();
    CAudCfgPropPage::OnHScroll(nSBCode, nPos, pScrollBar);
}

// Writes in a fixed order and stops at the first refusal; values already set before it stay set in
// the configuration.
HRESULT CAudCfgGeneralPropPage::ApplyValues()
{
    HRESULT hr = m_pConfig->SetPlaybackDevice(m_nPlaybackDevice);
    if (FAILED(hr) || FAILED(hr = m_pConfig->SetRecordingDevice(m_nRecordingDevice)))
        return hr;
    int nStored = 0;
    if (FAILED(hr = m_pConfig->GetBusCount(&nStored)))
        return hr;
    // The stored count is read before it is overwritten, else the two would always match. The flag
    // is only ever added to: if a later call fails and the user presses OK again, the stored count
    // already equals the new one, yet the restart is still due.
    m_bRestart |= nStored != m_buses.Get();
    if (FAILED(hr = m_pConfig->SetBusCount(m_buses.Get())) || FAILED(hr = m_pConfig->GetMainCount(&nStored)))
        return hr;
    m_bRestart |= nStored != m_mains.Get();
    if (FAILED(hr = m_pConfig->SetMainCount(m_mains.Get())) || FAILED(hr = m_pConfig->SetDriverBitDepth(m_nDriverBits)) ||
        FAILED(hr = m_pConfig->SetDefaultSampleRate(m_nRate)) || FAILED(hr = m_pConfig->SetFileBitDepth(m_nFileBits)))
        return hr;
    // Without a playback device (the sheet took it away with its drivers) there is no device
    // to give buffers and latency to; asking would refuse the page for good.
    if (m_bLatencyControls && m_nPlaybackDevice >= 0 &&
        (FAILED(hr = m_pConfig->SetDeviceBufferCount(m_nPlaybackDevice, m_buffers.Get())) ||
         FAILED(hr = m_pConfig->SetDeviceLatency(m_nPlaybackDevice, m_latency.Get()))))
        return hr;
    return S_OK;
}
