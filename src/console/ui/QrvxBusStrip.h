#pragma once
// The strip of one mix bus of a hardware mixer in the hardware console: the bus's name, its
// effect inserts, mute and phase, the attenuator, the volume (one fader, or a left and a right
// fader for a stereo bus, which the hardware keeps as one volume and a balance) with value
// labels in decibels, and a level meter fed by the hardware. Every change goes to the hardware
// at once and marks the project modified; every control is bound to a parameter of the
// console's automation document, so automation and remote control drive the hardware too. A
// change the hardware refuses leaves the controls, the parameters and the project as they were.
// CConsoleQrvxBusBase does the work over the bus's control interface; CConsoleQrvxBusStrip adds
// the bus itself (its name and channel count).
// Thread: user-interface thread; UpdateMeters runs on the schedule thread under the console's
// strip lock. The strip holds references on the system, its outputs, the control interface and
// the level meter, and one hold on the hardware console's shared button pictures.
#include <memory>

#include "console/ui/AppStrips.h"
#include "console/ui/ConsolePaintedControls.h"
#include "console/ui/ConsoleWindowControls.h"
#include "console/ui/PatchPointCtrlEx.h"
#include "console/ui/StripSections.h"
#include "platform/ui/CGdiObject.h"

struct IEnumQrvxIO;
struct IQrvxBalance;
struct IQrvxBus;
struct IQrvxMeterSource;
struct IQrvxNamed;
struct IQrvxSystem;
class CBaseDocument;

// The strip kind of a hardware bus.
constexpr int kHardwareBusStrip = 6;

// The automation ids of the hardware strips' parameters and owners.
inline constexpr GUID kQrvxStripOwnerKind = {0x449E2274, 0xA538, 0x41D9, {0xBF, 0xF2, 0x13, 0xBF, 0xA6, 0x42, 0xF5, 0x58}};
inline constexpr GUID kQrvxStripValueKind = {0x4B94EB27, 0x9AD7, 0x4DDE, {0xA6, 0xE8, 0xB1, 0x1F, 0xEB, 0xBE, 0xB7, 0x34}};
inline constexpr GUID kQrvxMuteParam = {0xD9549631, 0x7A75, 0x4C7A, {0x8F, 0x4B, 0xFE, 0x9F, 0xA6, 0xD5, 0x00, 0x7F}};
inline constexpr GUID kQrvxPhaseParam = {0xEBE055F2, 0x439C, 0x42C2, {0x9A, 0x9F, 0x32, 0xF0, 0x0F, 0xE4, 0x9A, 0x0C}};
inline constexpr GUID kQrvxAttenuatorParam = {0x76AC3E33, 0x1AFA, 0x454B, {0xB3, 0x17, 0xF8, 0xCB, 0xC7, 0xDB, 0xA1, 0x7F}};
// The volume faders' parameters' default: unity on the fader's 0..127 scale.
constexpr double kQrvxVolumeDefault = 101.0 / 127.0;

class CConsoleQrvxBusBase : public CZentConsoleStrip
{
public:
    // Sources of a change as ApplyVolume and ApplyButton take them.
    static constexpr int kSourceUser = 2;
    static constexpr int kSourceParameter = 3;
    // Flags: 1 sends to the hardware (and the parameter), 2 shows on the strip.
    static constexpr int kWrite = 1;
    static constexpr int kShow = 2;

    // pSystem may be null (the strip then has its name only); pDoc is the project the effect
    // property views open in (may be null). nBus is the bus's place in the system's list.
    CConsoleQrvxBusBase(CConsoleStripHost* pView, CBaseDocument* pDoc, int nKind, IQrvxSystem* pSystem, int nBus);
    ~CConsoleQrvxBusBase() override;

    // The base's name box, then the controls top to bottom; TRUE when the parameter bindings
    // succeeded (also when there is no control interface: the strip has its name only).
    BOOL CreateControls(BOOL bWithNameBox) override;
    // The bus's name and id; null when it has none. A reference for the caller.
    virtual IQrvxNamed* GetNamed() = 0;
    // 0 when the bus cannot tell.
    virtual int GetChannelCount() = 0;
    BOOL IsStereo() { return GetChannelCount() == 2; }

    // Reads every value from the hardware again and shows it; a failed read disables its
    // control ("n/a" on its label).
    void RefreshFromHardware() override;
    // Volume positions (the mixer taper's) of the left and right faders (the right one is
    // ignored for a mono bus).
    void ApplyVolume(int nSource, float fLeft, float fRight, int nFlags);
    void ApplyAttenuator(int nSource, float fPosition, int nFlags);
    // nControlId kStripMute or kStripPhase.
    void ApplyButton(int nControlId, int nSource, float fValue, int nFlags);

    // A painted button's value changed: by its parameter (automation, remote control) the
    // hardware follows; by the user it is sent and shown.
    void ApplyControlValue(int nControlId, int nHow) override;
    CBaseConsoleControl* GetControl(int nControlId) override;
    void* GetControlObject(int nControlId) override { return GetControl(nControlId); }
    // The attenuator, the left fader and, stereo, the right fader.
    void AddFaderControls(std::vector<CBaseConsoleControl*>& list) override;
    void AddControls(std::vector<CBaseConsoleControl*>& list) override { AddFaderControls(list); }
    void SetTrack(int nStripNumber) override;
    int GetStripNumber() override { return m_nBus; }
    void DetachControls(BOOL bAll) override;

    // Mute, phase, attenuator, left fader, right fader; nothing beyond the last fader or
    // before the mute (FALSE).
    BOOL FocusNext(int nControlId) override;
    BOOL FocusPrevious(int nControlId) override;
    // From the left the effect inserts, else the main fader (the right fader of a stereo bus).
    void SetFocused(BOOL bFromLeft) override;

    void UpdateMeters() override;
    void ClearMeters() override;
    void StopMeters() override;
    int GetMeterRange() override { return m_nMeterRange; }
    void SetMeterRange(int nDecibels) override;
    void SetPlaybackMetering(BOOL bOn) override;
    void SetPeaksOnlyMetering(BOOL bOn) override;
    void OnMeterRangeChanged() override;

    CZentConsoleFader& GetLeftFader() { return m_leftFader; }
    CZentConsoleFader& GetRightFader() { return m_rightFader; }
    CZentConsoleZoomFader& GetAttenuator() { return m_attenuator; }
    CPatchPointCtrlEx& GetInserts() { return m_inserts; }
    CVerticalMeterCtrl* GetMeter() const { return m_pMeter.get(); }
    CPeakIndicator* GetPeakLight(int nChannel) const { return m_pPeaks[nChannel & 1].get(); }
    // The text of a value label (546, 1219, 1220); empty for another id.
    CString GetLabelText(int nControlId);

protected:
    CString GetNumberText() override { return CString(); }
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    IQrvxMeterSource* m_pControl = nullptr;   // one reference; null: the strip has its name only

private:
    static constexpr int kFaderWidth = 33;
    static constexpr int kFaderHeight = 191;
    static constexpr int kButtonSize = 21;
    static constexpr int kInsertsHeight = 40;

    HRESULT BindParameters();
    HRESULT Connect(CZentConsoleControl& control, const CString& strBus, double dDefault, const GUID& busId,
                    REFGUID paramId);
    void CreateFader(CZentConsoleFader& fader, EStripControlIds id, const CRect& rc, UINT nTip, UINT nRemoteName,
                     const CString& strBus, int nParamBase, float fUpperLimit);
    // The window's tool tip and its place in the window map.
    void AddTippedWindow(CWnd* pWnd, EStripControlIds id, UINT nTip);
    // Reads the volume (and balance) and shows both faders; FALSE when the volume cannot be read.
    BOOL ShowVolumeFromHardware();
    BOOL ShowAttenuatorFromHardware();
    void ShowButtonFromHardware(EStripControlIds id);
    void DisableFader(CWnd& fader, EStripControlIds label);
    void SetLabel(EStripControlIds id, const CString& strText);
    CConsolePaintedButton* Button(int nControlId);
    IQrvxBalance* Balance();   // a reference, or null (mono buses never use one)
    void CreateMeterControls();
    void ShowMeterWindows();
    ControlInfo* MarkedButton();
    void ToggleButton(int nControlId);

    CBaseDocument* m_pDoc;                    // not owned
    IQrvxSystem* m_pSystem = nullptr;         // one reference
    IEnumQrvxIO* m_pOutputs = nullptr;        // one reference once the controls are made
    CBitmap m_backing;
    CZentConsoleFader m_leftFader;
    CZentConsoleFader m_rightFader;
    CZentConsoleZoomFader m_attenuator;
    CConsolePaintedButton m_mute;
    CConsolePaintedButton m_phase;
    BOOL m_bMuteEnabled = FALSE;             // the last read of the hardware's mute succeeded
    BOOL m_bPhaseEnabled = FALSE;
    BOOL m_bBinding = FALSE;                  // a binding shows its parameter: not the user's change
    std::unique_ptr<CMutePhaseSection> m_pButtonSection;
    std::unique_ptr<CVerticalMeterCtrl> m_pMeter;
    std::unique_ptr<CPeakIndicator> m_pPeaks[2];
    CPatchPointCtrlEx m_inserts;
    std::unique_ptr<CPatchSection> m_pInsertSection;
    int m_nMeterRange = 60;
    int m_nMeterStep = 6;
    int m_nBus;
    int m_nStripNumber = -1;
    CRect m_rcMeter{0, 0, 0, 0};
    CRect m_rcPeaks[2];
    CWnd* m_pMainFader = nullptr;             // not owned: one of the faders
};

class CConsoleQrvxBusStrip final : public CConsoleQrvxBusBase
{
public:
    CConsoleQrvxBusStrip(CConsoleStripHost* pView, CBaseDocument* pDoc, IQrvxBus* pBus, IQrvxSystem* pSystem,
                         int nBus);
    ~CConsoleQrvxBusStrip() override;

    IQrvxNamed* GetNamed() override;
    int GetChannelCount() override;

private:
    IQrvxBus* m_pBus;   // one reference
};
