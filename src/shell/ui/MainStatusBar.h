#pragma once
// The main frame's status bar: the message pane, an extra text pane, the audio engine's state
// or a dropout, three indicators for the active project's muted, soloed and armed tracks (a
// click releases them all), the free space of the audio disk, and the engine's processor and
// disk meters. It brings up the dropout dialog when the engine's song had a dropout.
// Thread: user-interface thread. The main frame owns it.
#include "platform/ui/CStatusBar.h"

class CFrameWnd;
class CZentrickDoc;

constexpr UINT ID_INDICATOR_METERS = 33490;
constexpr UINT IDS_METER_CPU = 18245;
constexpr UINT IDS_METER_CPU_OVERLOAD = 18246;
constexpr UINT IDS_METER_DISK = 18247;
constexpr UINT IDS_METER_DISK_OVERLOAD = 18248;
constexpr UINT IDS_PANE_DROPOUT = 18249;
constexpr UINT IDS_PANE_MUTED = 18250;
constexpr UINT IDS_PANE_SOLOED = 18251;
constexpr UINT IDS_PANE_ARMED = 18252;
// The arm pane when no track but some automation is armed.
constexpr UINT IDS_PANE_AUTOMATION_ARMED = 18319;
constexpr UINT IDS_PANE_AUDIO_STOPPED = 18336;
constexpr UINT IDS_PANE_AUDIO_RUNNING = 18337;
constexpr UINT IDS_PANE_DISK_FREE = 16582;
constexpr DWORD kDropoutHelpContext = 131712;
constexpr const char* kDropoutKey = "Audio Dropout";
constexpr const char* kShowDropoutValue = "Show Dropout Dialog";

// Where the bar's figures come from: the engine's meters and the audio disk's space unless a
// test puts its own in.
struct CStatusBarSources
{
    float (*pfnProcessorLoad)();
    float (*pfnDiskLoad)();
    BOOL (*pfnDiskFree)(ULONGLONG* pnFree, ULONGLONG* pnTotal);
};
// Null goes back to the engine's. The sources stay the caller's.
void SetStatusBarSources(const CStatusBarSources* pSources);

// The text over a meter: the load in per cent, or the warning at 1.0 and above.
CString FormatMeterText(float fLoad, bool bDisk);

class CMainStatusBar : public CStatusBar
{
public:
    enum Pane { kPaneMessage, kPaneExtra, kPaneAudio, kPaneMute, kPaneSolo, kPaneArm, kPaneDisk, kPaneMeters };

    CMainStatusBar();
    ~CMainStatusBar() override;

    // Makes the bar at the bottom of pFrame with its eight panes.
    BOOL CreateForFrame(CFrameWnd* pFrame);

    // Reads the meters, at most every 500 ms; TRUE when a load or the pane's place changed.
    BOOL SampleMeters();
    float GetProcessorLoad() const { return m_fProcessorLoad; }
    float GetDiskLoad() const { return m_fDiskLoad; }
    // A new dropout of the engine's song: shown in the audio pane (while stopped the audio
    // transport is stopped too), and the dialog comes up while it is switched on.
    void CheckDropout();
    // The engine's song's dropouts count as seen.
    void ResetDropout();
    bool IsDropoutPending() const { return m_nCurrentDropouts != m_nAcknowledgedDropouts; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    void OnPaint() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    void UpdateDiskSpace();
    void UpdateIndicators();
    // The mute, solo or arm pane was clicked: every track of the active project lets go.
    void ReleaseTracks(int nPane);
    void InvalidatePaneRect(int nPane);
    void DrawMeters(CDC* pDC, const CRect& rc) const;

    int m_nAcknowledgedDropouts = 0;
    int m_nCurrentDropouts = 0;
    bool m_bPlayingAtDropout = false;
    int m_nShowDropoutDialog = -1;
    bool m_bMuted = false;
    bool m_bSoloed = false;
    // What the arm pane shows: nothing, armed tracks, or armed automation alone.
    enum { kArmedTracks = 1, kArmedAutomation = 2 };
    int m_nArmed = 0;
    bool m_bIndicatorsShown = false;
    float m_fProcessorLoad = 0.0f;
    float m_fDiskLoad = 0.0f;
    CRect m_rcLastMeters;
    DWORD m_dwLastSample = 0;
    bool m_bSampled = false;
    DWORD m_dwLastDiskCheck = 0;
    bool m_bDiskChecked = false;
    int m_nLastFreeMB = -1;
    int m_nLastFreePercent = -1;
    CString m_strDeviceNotice;   // the audio device's notice the message pane was given last
};
