#pragma once
// The "Основное" audio options page: the playback and recording devices, the bus and main
// counts, the bit depths and the rate of new projects, and the playback device's buffers and
// mixing latency with what that latency comes to in whole DMA blocks. Its wave profiler button
// closes the sheet as OK with the request set; the sheet runs the profiler and opens again.
// Thread: user-interface thread.
#include "settings/ui/AudCfgPropPage.h"
#include "uikit/PropNumeric.h"

class CComboBox;

class CAudCfgGeneralPropPage : public CAudCfgPropPage
{
public:
    CAudCfgGeneralPropPage();

    BOOL OnInitDialog() override;

    // The sheet's corrections after the drivers page changed the device lists.
    void SetRecordingDevice(int nDevice) { m_nRecordingDevice = nDevice; }
    // The new device's latency range at the page's rate, its minimum as the latency.
    void SetPlaybackDevice(int nDevice);
    bool IsProfilerRequested() const { return m_bProfilerRequested; }
    void ClearProfilerRequest() { m_bProfilerRequested = false; }

protected:
    HRESULT ApplyValues() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    // Fills the combo box from a string whose first character separates the entries.
    static void FillCombo(CComboBox* pCombo, const char* pszEntries);
    void FillRates();
    // One "n: name" entry per playback (recording) device, item data its index, the current one
    // selected; stops at the first device the configuration will not name.
    void AddDeviceEntries(bool bPlayback, int nCount, int nCurrent);
    void FillPlaybackDevices();
    void FillRecordingDevices();
    void PositionSlider();
    void ShowLatency();
    // The device's latency range at the page's rate into m_latency, raising the latency to it.
    void TakeLatencyRange(int nDevice);
    int ComboData(int nID) const;

    CPropInt m_buses{0, 0, 0};
    CPropInt m_mains{1, 1, 1};
    CPropInt m_buffers{2, 2, 2};
    CPropInt m_latency{0, 0, 0};        // of the playback device, in its range
    int m_nPlaybackDevice = -1;
    int m_nRecordingDevice = 0;
    int m_nRate = 44100;
    int m_nDriverBits = 16;
    int m_nFileBits = 16;
    bool m_bLatencyControls = false;
    bool m_bProfilerRequested = false;
};
