#pragma once
// The strip of one input channel of a hardware mixer in the hardware console: from the top its
// input source, effect inserts, the send to one bus at a time (pre/post, mute, pan and level),
// mute, solo and phase, pan and attenuator, and the volume fader with a level meter fed by the
// hardware. Every change made on the strip goes to the hardware at once and marks the project
// modified; every control is bound to a parameter of the console's automation document, so
// remote control and automation move the hardware too. The strip never touches the song's
// tracks. Solo is the console's own (the hardware has none): soloing mutes the other channels.
// Thread: user-interface thread, except UpdateMeters (schedule thread, under the view's lock).
// The console view owns the strip; the strip holds one reference on its channel, the system,
// each send bus and the level meter.
#include <vector>

#include "console/ui/AppStrips.h"
#include "console/ui/PatchPointCtrlEx.h"

struct IQrvxBus;
struct IQrvxChannel;
struct IQrvxPatchGroup;
struct IQrvxSystem;
class CQarvexConsoleView;

class CConsoleChannelStrip : public CZentConsoleStrip
{
public:
    // How a value reaches the strip: from the user, or from automation and remote control.
    static constexpr int kSourceUser = 2;
    static constexpr int kSourceParameter = 3;
    // Apply flags: send to the hardware (and the parameter), show on the control.
    static constexpr int kSend = 1;
    static constexpr int kShow = 2;
    // The menus' commands.
    static constexpr UINT kFirstSourceCommand = 33000;
    static constexpr UINT kLastSourceCommand = 33511;
    static constexpr UINT kFirstBusCommand = 33513;
    static constexpr UINT kLastBusCommand = 34024;

    // nChannel: the channel's place in the system's enumeration.
    CConsoleChannelStrip(CQarvexConsoleView* pView, IQrvxSystem* pSystem, IQrvxChannel* pChannel, int nChannel);
    ~CConsoleChannelStrip() override;

    // Makes the controls and binds them; FALSE when a step failed (what was made stays).
    BOOL CreateControls(BOOL bWithNameBox) override;
    void Move(int x, int y, BOOL bRefit) override;
    void OnPaint() override;
    int GetStripNumber() override { return m_nChannel; }
    int GetChannelNumber() const { return m_nChannel; }
    BOOL IsStereo() const { return m_nChannels == 2; }
    CBaseConsoleControl* GetControl(int nControlId) override;
    void AddFaderControls(std::vector<CBaseConsoleControl*>& list) override;
    void AddControls(std::vector<CBaseConsoleControl*>& list) override;
    // A painted button's value changed (nHow 2: its parameter moved it).
    void ApplyControlValue(int nControlId, int nHow) override;
    BOOL FocusNext(int nControlId) override;
    BOOL FocusPrevious(int nControlId) override;

    // Every value read back from the hardware and shown (nothing is written).
    void RefreshFromHardware() override;

    // Meters: the vertical meter, or one peak light per channel in peaks-only mode.
    void SetPeaksOnlyMetering(BOOL bOn) override;
    void UpdateMeters() override;
    void ClearMeters() override;
    void StopMeters() override;
    int GetMeterRange() override { return m_nMeterRange; }
    void SetMeterRange(int nDecibels) override;
    void OnMeterRangeChanged() override;
    CVerticalMeterCtrl* GetMeter() const { return m_pMeter.get(); }
    int CountPeakLights() const { return (m_pLeftPeak ? 1 : 0) + (m_pRightPeak ? 1 : 0); }

    // The value routines: nFlags kSend writes to the hardware (a refusal changes nothing and
    // answers FALSE) and, unless nSource is kSourceParameter, to the control's parameter;
    // kShow moves the control. The value label follows.
    BOOL ApplyVolume(int nSource, float fPosition, int nFlags);
    BOOL ApplyPan(int nSource, float fPosition, int nFlags);
    BOOL ApplyAttenuator(int nSource, float fPosition, int nFlags);
    BOOL ApplySendLevel(int nSource, float fPosition, int nFlags);
    BOOL ApplySendPan(int nSource, float fPosition, int nFlags);
    BOOL ApplyButton(int nControlId, int nSource, int nOn, int nFlags);

    // Solo: the user's toggle, and the console's solo coming into force or ending.
    void ToggleSolo();
    BOOL IsSoloed() const { return m_bSoloed; }
    void OnConsoleSoloChanged(BOOL bActive, CConsoleChannelStrip* pCaller);

    // The send buses; the selected one (-1 before any) and the choice of another.
    int GetBusCount() const { return static_cast<int>(m_buses.size()); }
    int GetSelectedBus() const { return m_nSelectedBus; }
    void SelectBus(int nBus);
    void ShowBusMenu();
    void ShowSourceMenu();
    // Up (-1) or Down (1) on the source label: the named source before or after the current.
    void StepSource(int nStep);

    CString GetLabelText(int nControlId);
    CZentConsoleFader& GetVolumeFader() { return m_volume; }
    CPatchPointCtrlEx& GetInserts() { return m_inserts; }
    CZentConsoleZoomFader& GetPanFader() { return m_pan; }
    CZentConsoleZoomFader& GetSendLevelFader() { return m_sendLevel; }
    CConsolePaintedButton& GetMuteButton() { return m_mute; }
    CConsolePaintedButton& GetSoloButton() { return m_solo; }

protected:
    CString GetNumberText() override { return CString(); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    CQarvexConsoleView* GetHardwareView() const { return m_pHardwareView; }
    // A label row of the console's font.
    int LabelHeight();
    void AddLabel(EStripControlIds id, const CString& strText, const CString& strTip);
    void SetLabel(int nControlId, const CString& strText);
    BOOL MakeZoomFader(CZentConsoleZoomFader& fader, EStripControlIds id, float fMin, float fMax, UINT nCaption,
                       UINT nTip, BOOL bVisible);
    void MakeButton(CConsolePaintedButton& button, EStripControlIds id, UINT nTip);
    void CreateMeterControls();
    void DestroyMeterControls();
    HRESULT BindParameters();
    // Shows a fader's hardware value, or disables it with "n/a" (a pan at its centre first).
    void ShowRead(CZentConsoleControl& control, int nLabel, HRESULT hr, float fPosition, BOOL bPan);
    void ReadSendControls();
    BOOL SendButtonToHardware(int nControlId, int nOn);
    // The hardware's state of a button; FALSE when it cannot be read.
    BOOL ReadButton(int nControlId, int& nOn);
    void ClickButton(int nControlId);
    void ApplyContinuous(int nControlId, int nSource, int nFlags);
    CZentConsoleControl* ContinuousControl(int nControlId);
    CConsolePaintedButton* Button(int nControlId);
    // The named sources in enumeration order, each with a reference for the caller.
    std::vector<IQrvxPatchGroup*> NamedSources();
    void ChooseSource(IQrvxPatchGroup* pSource);
    void ReleaseListedSources();
    IQrvxBus* SelectedBus() const;
    void MarkFocus(int nControlId);

    CQarvexConsoleView* m_pHardwareView;   // not owned
    IQrvxChannel* m_pChannel;
    IQrvxSystem* m_pSystem;
    std::vector<IQrvxBus*> m_buses;
    int m_nSelectedBus = -1;
    int m_nChannels = 1;
    CBitmap m_faderBacking;
    CPatchPointCtrlEx m_inserts;
    std::unique_ptr<CPatchSection> m_pPatchSection;
    CConsolePaintedButton m_sendPrePost;
    CConsolePaintedButton m_sendMute;
    CZentConsoleZoomFader m_sendPan;
    CZentConsoleZoomFader m_sendLevel;
    std::unique_ptr<CZoomFaderLabelPairSection> m_pSendSection;
    CZentConsoleFader m_volume;
    CZentConsoleZoomFader m_pan;
    CZentConsoleZoomFader m_attenuator;
    std::unique_ptr<CZoomFaderLabelPairSection> m_pPanSection;
    CConsolePaintedButton m_mute;
    CConsolePaintedButton m_phase;
    CConsolePaintedButton m_solo;
    BOOL m_bHasMute = FALSE;
    BOOL m_bHasPhase = FALSE;
    BOOL m_bHasSends = FALSE;
    std::unique_ptr<CMutePhaseSoloSection> m_pButtonSection;
    std::unique_ptr<CVerticalMeterCtrl> m_pMeter;
    std::unique_ptr<CPeakIndicator> m_pLeftPeak;
    std::unique_ptr<CPeakIndicator> m_pRightPeak;
    int m_nMeterRange = 60;
    int m_nChannel;
    std::vector<IQrvxPatchGroup*> m_listedSources;   // one reference each while the menu runs
    std::vector<int> m_listedBuses;                  // bus indexes while the bus menu runs
    int m_nSavedMute = 0;
    BOOL m_bSoloed = FALSE;
    BOOL m_bBusMenuOpen = FALSE;
    BOOL m_bSourceMenuOpen = FALSE;
    BOOL m_bBinding = FALSE;   // while the controls take their parameters
    static inline int s_nLiving = 0;
};
