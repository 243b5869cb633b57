#pragma once
// The console's strips as the console view makes them: a strip per MIDI or audio track, the
// group that holds one strip per aux bus, and a strip per main bus. The application's strip and
// the track strip base are here; the MIDI and audio track strips are MidiTrackStrip.h and
// AudioTrackStrip.h.
// Thread: user-interface thread. The console view owns the strips; a group owns its aux strips.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "console/ui/ConsolePaintedControls.h"
#include "console/ui/ConsoleStrip.h"
#include "console/ui/ConsoleWindowControls.h"
#include "console/ui/PatchPointCtrl.h"
#include "console/ui/StripSections.h"
#include "uikit/ui/ExternalViewAccess.h"
#include "uikit/ui/MeterCtrl.h"
#include "uikit/ui/PropEditCtrl.h"

struct IFxChain;
struct IFxLoop;
struct IFxMaster;
class CBaseDocument;

class CTrack;
class CTrackProps;
class CZentConsoleView;
class CZentConsoleStrip;

// The in-place edit that renames a track from a strip's name box. Tab also tells the strip, so
// that the focus moves on as it does for a Tab in the name box.
class CMyEdit : public CCellPropEditCtrl
{
public:
    CMyEdit(CBaseDocument* pDoc, CProperty* pProp, CZentConsoleStrip* pStrip);

    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    CZentConsoleStrip* m_pStrip;   // not owned; the edit lives inside the strip's EditName
};

// The text state of a strip's painting of its name box and painted fields: the font, the button
// face and text colours and transparent text, selected for the scope's life and then restored.
class CStripTextPainting
{
public:
    CStripTextPainting(CDC& dc, CFont* pFont);
    ~CStripTextPainting();
    CStripTextPainting(const CStripTextPainting&) = delete;
    CStripTextPainting& operator=(const CStripTextPainting&) = delete;

private:
    CDC& m_dc;
    CFont* m_pOldFont;
    COLORREF m_crOldBack;
    COLORREF m_crOldText;
    int m_nOldMode;
};

// What every strip of the application's console answers beyond the base: the project track it
// stands for, the in-place rename, the current-track frame, the meter host, and the Ctrl
// gestures that take a control out of its parameter group while the button or key is held.
class CZentConsoleStrip : public CBaseConsoleStrip, public CMeterCtrlHost
{
public:
    // The output menus of the strips that return to a virtual bus: kOutputBusCommandBase - port,
    // a virtual bus's port being -1 - bus.
    static constexpr UINT kOutputBusCommandBase = 51851;
    static constexpr UINT kLastOutputBusCommand = 52875;
    static constexpr int kStripWidth = 64;
    static constexpr int kEffectsBinHeight = 40;

    CZentConsoleStrip(CConsoleStripHost* pView, int nKind);
    ~CZentConsoleStrip() override;

    BOOL CreateControls(BOOL bWithNameBox) override;
    void OnUpdate(CWnd* /*pSender*/, LPARAM /*lHint*/, void* /*pHint*/) override {}
    BOOL SetSectionState(int /*nSection*/, int /*nState*/) override { return FALSE; }
    void AddFaderControls(std::vector<CBaseConsoleControl*>& /*list*/) override {}
    void AddControls(std::vector<CBaseConsoleControl*>& /*list*/) override {}
    CBaseConsoleControl* GetControl(int /*nControlId*/) override { return nullptr; }
    void* GetControlObject(int /*nControlId*/) override { return nullptr; }
    // Re-reads the parameters into the controls; 0 when there is nothing to read.
    virtual HRESULT RefreshControls() { return 0; }
    // A hardware-mixer strip reads every value back from the hardware; others have none.
    virtual void RefreshFromHardware() {}
    // Takes the controls off their parameters (bAll: every connection of each parameter).
    virtual void DetachControls(BOOL /*bAll*/) {}
    // The strip's effects bin, or null while it has none.
    virtual CPatchPointCtrl* GetEffectsBin() { return nullptr; }
    // Whose chain the bin shows, as the effect property views name owners.
    virtual int GetEffectOwnerKind() const;
    // nKey -1, Enter or F2 edits the current name; a letter or digit starts a new one with it;
    // any other key, or a strip without a name box, does nothing (FALSE). TRUE when accepted.
    virtual BOOL EditName(int nKey, CTrack* pTrack);
    void OnPaint() override;
    // The background; a track strip of the project's current track adds a dotted frame.
    void PaintBackground(CDC* pDC) override;

    // CMeterCtrlHost
    void OnMeterRangeChanged() override {}
    IVUMeter* GetMeterSource() override;

    // The display name the parameter description service gives paramId; empty when it has
    // none.
    static CString GetParameterName(REFGUID paramId);

    // The bound track number and its track (null when the song has no such track).
    int GetTrackNumber() override { return m_nTrackNumber; }
    CTrack* GetTrack();
    void BindTrack(int nTrack) { m_nTrackNumber = nTrack; }
    // Ctrl with a press, or with a key the control reported (0), keypad or main plus and minus,
    // [ or ], takes the control's parameter out of its group; a release puts it back.
    void HandleGroupGesture(int nControlId, UINT nNotification, UINT nKey);
    // The rename edit saw Tab (bShift: with Shift); the command it posts moves the focus.
    void NoteEditTab(BOOL bShift) { m_bEditTabShift = bShift; }
    // What every strip's command notifications share: Tab in the rename edit and the navigation
    // keys move the focus (TRUE: the notification is used up), else the group gesture applies.
    BOOL HandleFocusAndGroupKeys(WPARAM wParam, int nControlId);
    // A control's key notification with the menu key held opens the control's menu under the
    // control window lParam names (TRUE); any other key is the caller's.
    BOOL ShowMenuOnMenuKey(LPARAM lParam, CBaseConsoleControl* pControl);
    // A tool tip's text: the value text of the control under the tool (nId, or the tool's
    // window mapped to its control), cut at a whole character to the notification's buffer.
    BOOL FillControlTip(UINT nId, NMHDR* pNotify, LRESULT* pResult);
    // A knob's, fader's or slider's notification: a key (unless the menu key opened the
    // control's menu), a drag or a reset writes the control's value through write; a value
    // change only when the user made it, never one the parameter made. FALSE for the others.
    BOOL HandleContinuousNotification(CZentConsoleControl& control, UINT nNotification, LPARAM lParam,
                                      const std::function<void()>& write);
    // The console's part in a knob's, fader's or slider's notification: a press makes the
    // control the console's control under the mouse until the button or a key is released, and
    // the control's value goes to the console tool bar's read-out (showReadout) when the control
    // takes the focus, is pressed, moves or steps by a key other than the menu key.
    void FollowControlInConsole(int nControlId, UINT nNotification, const std::function<void()>& showReadout);
    // Names a control of bus nBus (nNameId formats the bus's number counted from 1), gives it
    // its role and id and ties it to the strip.
    void SetupBusControl(CZentConsoleControl& control, EStripControlIds id, UINT nNameId, int nBus, int nRole);
    // The effects bin's notifications: "open" shows the selected effect's property view, the
    // menu key the bin's control menu. FALSE for another control's.
    BOOL HandleEffectsBinNotification(int nControlId, UINT nNotification, LPARAM lParam);
    // The output menu under rcField: the engine's virtual buses by name, nCurrentPort checked;
    // the chosen command comes back to the strip as WM_COMMAND. Nothing while recording.
    void ShowVirtualBusMenu(const CRect& rcField, int nCurrentPort);
    // The port an output menu command names; 0 for a command that names no virtual bus the
    // engine has.
    int VirtualBusPortOfCommand(UINT nCommand);

protected:
    // The text under the name box: the strip's number as the user counts.
    virtual CString GetNumberText() = 0;
    int GetLineHeightOrDefault();
    CZentConsoleView* GetConsoleView() const;
    CBaseDocument* GetDocument() const;
    // Update hint nHint with the track number as its object, from the console view.
    void NotifyTrackHint(int nHint);
    // Makes bin over rc as the strip's effects bin (control 501) with the console's document,
    // view and font; its names are cyan, white while the keyboard moves one. FALSE when the
    // window cannot be made.
    BOOL CreateEffectsBin(CPatchPointCtrl& bin, const CRect& rc);
    void OnDestroy() override;
    // Makes pNew (one reference, may be null) the meter source in slot under the view's strip
    // lock, which the meter tick reads it under, and releases the one it held.
    void ReplaceMeterSource(IVUMeter*& slot, IVUMeter* pNew);
    // Clears every focus mark, marks nControlId, repaints both and takes the keyboard focus.
    void FocusPaintedControl(int nControlId);
    // Moves the focus from nControlId to the next (bForward) or previous stop of order that the
    // strip has, skipping the others: the effects bin or a window control takes the focus, a
    // painted control is marked. From an id outside the order the first (last) stop is taken.
    // Past either end the view focuses the neighbouring strip (bInGroup: from inside the aux
    // group) and FALSE is returned.
    BOOL FocusAlongOrder(std::span<const EStripControlIds> order, int nControlId, BOOL bForward, BOOL bInGroup);
    void RepaintControl(int nControlId);
    // SetSectionState over the strip's patch section (section 0): state 0 collapses it and 2
    // expands it, then the strip is laid out again (TRUE); FALSE for another state, one it is in
    // already or no section. Section 1 needs nothing (TRUE); any other is unknown (FALSE).
    BOOL ChangePatchSection(CPatchSection* pSection, int nSection, int nState);

    IVUMeter* m_pLevelSource = nullptr;   // one reference; none for MIDI strips
    BOOL m_bEditTabShift = FALSE;

private:
    int m_nTrackNumber = -1;
};

// What the MIDI and audio track strips share: mute, solo and record-arm buttons, the pan slider,
// the volume fader, the level meter or peak lights, the effects bin and the sections, and the
// setters that show a value (flag 2) and push it to the track with the document told (flag 1).
class CTrackStrip : public CZentConsoleStrip
{
public:
    static constexpr int kShow = 2;
    static constexpr int kPush = 1;

    CTrackStrip(CConsoleStripHost* pView, int nKind, int nTrack);
    ~CTrackStrip() override;

    void ApplyControlValue(int nControlId, int nFlags) override;
    void ClearMeters() override;
    void StopMeters() override;
    void UpdateMeters() override;
    int GetMeterRange() override;
    int GetMeterDivisions() override;
    void SetMeterRange(int nDecibels) override;
    void SetMeterFlags(int nFlags) override;
    void InvalidateMeters() override;
    BOOL SetSectionState(int nSection, int nState) override;
    void AddFaderControls(std::vector<CBaseConsoleControl*>& list) override;
    void AddControls(std::vector<CBaseConsoleControl*>& list) override;
    // Binds the number; the name box shows the track's name, or "Track n" when it has none.
    void SetTrack(int nTrack) override;
    int GetStripNumber() override { return GetTrackNumber(); }
    CBaseConsoleControl* GetControl(int nControlId) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    HRESULT RefreshControls() override;
    CPatchPointCtrl* GetEffectsBin() override { return m_effectsBin.GetSafeHwnd() ? &m_effectsBin : nullptr; }
    void OnMeterRangeChanged() override;

    virtual void SetVolume(float fValue, int nFlags);
    virtual void SetPan(float fValue, int nFlags);
    virtual void SetMute(int nOn, int nFlags);
    virtual void SetSolo(int nOn, int nFlags);
    // The track's audio input (-1 none) and MIDI input mask.
    virtual int GetAudioInput();
    virtual DWORD GetInputMask();
    // Refreshes the input box; a strip without one has nothing to refresh.
    virtual void UpdateInputText(int /*nIgnored*/) {}

    // Refused (nothing changes) while the transport plays or records. bForce: shows the state
    // though the strip holds it already.
    void SetArm(int nOn, int nFlags, int nIgnored, BOOL bForce);
    BOOL IsRegisteredArmed() const { return m_bRegisteredArmed; }
    // A click on no child window: the main section makes the strip current, the buttons switch.
    void OnStripLButtonDown(UINT nFlags, CPoint point);
    void OnStripLButtonDblClk(UINT nFlags, CPoint point);
    BOOL CreateMeter();
    // The left light, and the right one unless the armed track's input is mono.
    BOOL CreatePeakIndicators();
    void DestroyMeters();
    static BOOL IsStereoInput(int nInput);

    CConsolePaintedButton& GetMuteButton() { return m_mute; }
    CConsolePaintedButton& GetSoloButton() { return m_solo; }
    CConsoleArmButton& GetArmButton() { return m_arm; }
    CZentConsoleFader& GetVolumeFader() { return m_volume; }
    CZentConsolePanFader& GetPanSlider() { return m_pan; }
    CPatchPointCtrl& GetEffectsBinWindow() { return m_effectsBin; }
    CVerticalMeterCtrl* GetMeter() const { return m_pMeter.get(); }
    CPeakIndicator* GetLeftPeak() const { return m_pLeftPeak.get(); }
    CPeakIndicator* GetRightPeak() const { return m_pRightPeak.get(); }
    CPatchSection* GetPatchSection() const { return m_pPatchSection.get(); }
    CTrackMainSection* GetMainSection() const { return m_pMainSection.get(); }

protected:
    CString GetNumberText() override;
    // The effects bin under the layout's top, the first focus control, in its patch section of
    // nWidth; the layout goes on below the section.
    void CreateEffectsBand(int nWidth);
    // The bin shows the track's effect chain (MIDI effects on a MIDI track, audio effects on an
    // audio track), made when the track has none yet.
    void ShowEffectsChain(BOOL bForce);
    // Names the control after the track (nNameId formats its number counted from 1), gives it
    // its role, id and remote-control address (the track, nController, the track's channel).
    void SetupTrackControl(CZentConsoleControl& control, EStripControlIds id, UINT nNameId, int nRole,
                           int nController);
    // A new track's volume, as a step of the volume fader.
    static constexpr int kVolumeDefault = 101;
    // The volume fader (controller 7 in remote control) over 0..127 with its role; FALSE when
    // its window cannot be made.
    BOOL CreateVolumeFader(int nRole);
    // The background less the painted controls' rectangles (their bottom row kept).
    void PaintBackgroundAroundControls(CDC* pDC);
    // The mute (the archive picture for an archived track), solo and arm buttons by their values.
    void PaintTrackButtons(CDC* pDC);
    // Hint 10: the track's volume and pan shown on the faders (as steps 0..127), unless the
    // transport plays, when the faders follow their parameters.
    void ShowTrackLevels();
    // Hint 13: a now time other than the last one seen has every control re-read its parameter,
    // so automation moves the controls.
    void FollowNowTime(int nNow);
    // Enter on the mute (unless the track is archived), solo or arm button switches it, written
    // and shown; TRUE for those three ids.
    BOOL SwitchOnEnter(int nControlId);
    // kPush: the value goes to the control's parameter and, unless nHint is -1, the document
    // hears nHint; kShow: the control shows it.
    void SetContinuousValue(CZentConsoleControl& control, float fValue, int nFlags, int nHint);
    // As SetContinuousValue for the track's volume or pan; a pushed value becomes the track's
    // own level (fixLevel marks the parameter so) unless it is written as automation.
    void SetTrackLevel(CZentConsoleControl& control, float fValue, int nFlags, HRESULT (CTrackProps::*fixLevel)(LONG));

    CConsolePaintedButton m_mute;
    CConsolePaintedButton m_solo;
    CConsoleArmButton m_arm;
    CZentConsolePanFader m_pan;
    CZentConsoleFader m_volume;
    std::unique_ptr<CVerticalMeterCtrl> m_pMeter;
    std::unique_ptr<CPeakIndicator> m_pLeftPeak;
    std::unique_ptr<CPeakIndicator> m_pRightPeak;
    CPatchPointCtrl m_effectsBin;
    std::unique_ptr<CPatchSection> m_pPatchSection;
    std::unique_ptr<CTrackMainSection> m_pMainSection;
    int m_nMeterRange = 60;
    int m_nMeterDivisions = 6;
    BOOL m_bRegisteredArmed = FALSE;
};

class CAuxStripContainer;

// One aux bus (an effects loop of the audio engine), stacked with the others in their group:
// from the top its name, an effects bin over the loop's chain, knobs for the bus's send and
// return levels with a balance slider under each, and the selector of the main bus it returns
// to. Which of these it shows follows the loop's flags. Every knob and slider is bound to the
// bus's automatable parameter (the binding table the track view's aux strips share).
class CAuxStrip : public CZentConsoleStrip
{
public:
    // Layout flags: the loop's own once it is read.
    static constexpr int kHasSend = 0x01;
    static constexpr int kHasReturn = 0x02;
    static constexpr int kHasBin = 0x04;
    static constexpr int kNoSendBalance = 0x08;
    static constexpr int kNoReturnBalance = 0x10;
    static constexpr int kNoOutput = 0x20;
    static constexpr int kInitialFlags = kHasSend | kHasReturn | kHasBin;
    // Output menu commands: 51851 - port, a virtual bus's port being -1 - bus.
    static constexpr UINT kOutputCommandBase = kOutputBusCommandBase;
    static constexpr UINT kLastOutputCommand = kLastOutputBusCommand;
    // Value and output flags: 1 writes (to the parameter or the engine), 2 shows.
    static constexpr int kWrite = 1;
    static constexpr int kShow = 2;
    static constexpr int kWidth = 60;

    CAuxStrip(CConsoleStripHost* pView, CAuxStripContainer* pGroup, int nBus);
    ~CAuxStrip() override;

    BOOL CreateControls(BOOL bWithNameBox) override;
    void OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint) override;
    void ResetNowTime() override { m_nLastNowTime = -1; }
    // Moves the controls with the strip (the strip's own window coordinates).
    void Move(int x, int y, BOOL bRefit) override;
    void FitWidth() override;
    void SetBackColor(COLORREF crColor) override;
    // From the left the name box is marked; from the right the output selector, or without
    // one the last control.
    void SetFocused(BOOL bFromLeft) override;
    // Tab order: name box, bin, send knob, send balance, return knob, return balance, output
    // selector, skipping what the strip lacks; past either end the neighbouring strip.
    BOOL FocusNext(int nControlId) override;
    BOOL FocusPrevious(int nControlId) override;
    void AddFaderControls(std::vector<CBaseConsoleControl*>& list) override { AddControls(list); }
    void AddControls(std::vector<CBaseConsoleControl*>& list) override;
    // The strip number goes to the four controls too; the strip stands for its bus.
    void SetTrack(int nTrack) override;
    int GetStripNumber() override { return m_nBus; }
    CBaseConsoleControl* GetControl(int nControlId) override;
    HRESULT RefreshControls() override;
    void DetachControls(BOOL bAll) override;
    void OnPaint() override;
    BOOL OnToolTipText(UINT nId, NMHDR* pNotify, LRESULT* pResult) override;
    CAuxStripContainer* GetGroup() const { return m_pGroup; }
    CPatchPointCtrl* GetEffectsBin() override { return m_effectsBin.GetSafeHwnd() ? &m_effectsBin : nullptr; }
    int GetEffectOwnerKind() const override;
    // The new name goes to the loop and the document hears hint 5.
    BOOL EditName(int nKey, CTrack* pTrack) override;

    // Reads loop nBus: its name, flags and chain; a new index moves the controls' bindings.
    // Without such a loop the strip keeps what it had.
    void SetBus(int nBus);
    // Binds the existing knobs and sliders in table order; E_ACCESSDENIED without a loop, else
    // the first failure (the rest stay unbound) or S_OK.
    HRESULT ConnectAll();
    // nPort: the virtual bus's port (-1 - bus). kWrite: the loop returns there, the document
    // hears hint 7 and the project is modified; kShow: the selector names it. A bus other than
    // the one bound moves the return controls and the bus track's envelopes onto it.
    void SetOutput(int nPort, int nFlags);
    // The output menu under the selector; nothing while recording.
    void ShowOutputMenu();
    // A knob's or slider's value: kWrite to its parameter (project modified), kShow on screen.
    void ApplyValue(int nControlId, float fValue, int nFlags);
    int GetLayoutFlags() const { return m_nFlags; }
    // The port of the main bus the loop returns to; -1 (the first) without a loop.
    int GetOutputPort() const;
    IFxLoop* GetLoop() const { return m_pLoop; }

protected:
    CString GetNumberText() override { return CString(); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    static constexpr int kKnobSize = 30;
    static constexpr int kBalanceWidth = 54;
    static constexpr int kBalanceHeight = 12;

    // Where the knob row and the output selector stand: below the name box and the bin, when
    // there is one; the selector below the balances' row.
    int KnobRowTop();
    int OutputFieldTop();
    // The bottom of the selector, or of the last control without one.
    int ContentBottom();
    // The knob or slider of nControlId when the flags give the strip one, else null.
    CZentConsoleControl* ContinuousControl(int nControlId);
    // The console tool bar's read-out: a knob's level in decibels, a balance by its controller.
    void ShowReadout(int nControlId, CZentConsoleControl& control);
    // Makes one knob or slider window (its set-up as the table gives it); FALSE without a window.
    BOOL CreateKnob(CZentConsoleKnob& knob, EStripControlIds id, const CRect& rc, UINT nRemoteName, int nController);
    BOOL CreateBalance(CZentConsolePanFader& balance, EStripControlIds id, const CRect& rc, UINT nRemoteName,
                       int nController);
    void SetControlSetup(CZentConsoleControl& control, EStripControlIds id, UINT nRemoteName, int nController);
    HRESULT Connect(CZentConsoleControl& control, REFGUID paramKind);
    // The selector's text and tip name the port.
    void ShowOutputName(int nPort);
    void ShowLoopEffects(BOOL bForce);
    ControlInfo* MarkedControl();
    void PostKeyToView(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags);

    CAuxStripContainer* m_pGroup;   // not owned
    CPatchPointCtrl m_effectsBin;
    CZentConsoleKnob m_sendKnob;
    CZentConsoleKnob m_returnKnob;
    CZentConsolePanFader m_sendBalance;
    CZentConsolePanFader m_returnBalance;
    int m_nBus;
    int m_nBoundOutputBus = -1;     // the bus the return controls were last bound to
    int m_nFlags = kInitialFlags;
    IFxLoop* m_pLoop = nullptr;     // one reference once read
    int m_nKnobAreaWidth = 0;
};

// The group of the aux strips, titled "Aux Buses": one strip in the console's row that stacks
// its aux strips in a column from the top, wrapping into further columns when the row is not
// tall enough.
class CAuxStripContainer : public CZentConsoleStrip
{
public:
    explicit CAuxStripContainer(CConsoleStripHost* pView);
    ~CAuxStripContainer() override;

    // The group owns the strip from now on; its window is made with the group's.
    void AddAuxStrip(std::unique_ptr<CAuxStrip> pStrip);
    BOOL CreateControls(BOOL bWithNameBox) override;
    BOOL HasFixedSize() override { return TRUE; }
    // The width of its columns and the height of its first column.
    std::pair<int, int> GetFixedSize() override;
    // The row is nHeight high: the strips go into as many columns as that asks.
    void SetHeight(int nHeight) override;
    void SetTrack(int nTrack) override;
    // The reserved track number it was told, else -1.
    int GetStripNumber() override { return m_nReservedTrack; }
    int GetAuxCount() const { return static_cast<int>(m_auxStrips.size()); }
    CAuxStrip* GetAuxStrip(int nBus) const;
    // The aux strip after (before) pStrip, null at the end.
    CAuxStrip* GetNextAuxStrip(CAuxStrip* pStrip, BOOL bForward) const;
    CBaseConsoleControl* GetAuxControl(int nBus, int nControlId) const;
    CPatchPointCtrl* GetAuxEffectsBin(int nBus) const;
    void OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint) override;
    HRESULT RefreshControls() override;
    void ResetNowTime() override;
    void AddControls(std::vector<CBaseConsoleControl*>& list) override;
    void AddFaderControls(std::vector<CBaseConsoleControl*>& list) override;
    void DetachControls(BOOL bAll) override;
    void SetFocused(BOOL bFromLeft) override;

protected:
    CString GetNumberText() override { return CString(); }

private:
    // The aux strips' top inside the group: below its caption.
    int GetColumnTop();
    // Places the strips in columns within nBottom, from x 2; the group takes their size.
    void Arrange(int nBottom);

    std::vector<std::unique_ptr<CAuxStrip>> m_auxStrips;
    int m_nReservedTrack = -1;
    int m_nStripWidth = CAuxStrip::kWidth;
    int m_nStripHeight = 0;
    int m_nColumnsWidth = CAuxStrip::kWidth;
    int m_nColumnHeight = 0;
};

// One main (virtual) bus.
class CMainStrip : public CZentConsoleStrip
{
public:
    // The output menu's commands: none, then the engine's outputs from the second on.
    static constexpr UINT kOutputNoneCommand = 51851;
    static constexpr UINT kFirstOutputCommand = 51852;
    // SetOutput's flags.
    static constexpr int kPlayOutput = 1;
    static constexpr int kShowOutput = 2;

    CMainStrip(CConsoleStripHost* pView, int nBus);
    ~CMainStrip() override;

    BOOL CreateControls(BOOL bWithNameBox) override;
    // Hints 7 and 26 re-read the bus's name and output from the engine.
    void OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint) override;
    void SetTrack(int nTrack) override { m_nReservedTrack = nTrack; }
    int GetStripNumber() override { return m_nBus; }
    int GetTrackNumber() override { return m_nReservedTrack; }
    void Move(int x, int y, BOOL bRefit) override;
    void OnPaint() override;
    // Once the controls exist the volume, balance and meter take the colour too.
    void SetBackColor(COLORREF crColor) override;
    // Section 0 holds the effects bin (ChangePatchSection).
    BOOL SetSectionState(int nSection, int nState) override;
    // Which main bus it shows; the description is the name.
    void SetBus(int nBus);
    // The renamed bus takes the name as its description.
    BOOL EditName(int nKey, CTrack* pTrack) override;

    // The output the bus plays on, -1 for none.
    int GetOutput() const;
    // nFlags bit 0: the engine plays the bus there (clamped to -1 .. outputs - 1) and the
    // document hears hint 7; bit 1: the output field shows it.
    void SetOutput(int nOutput, int nFlags);
    // The output menu under the output field; nothing while recording.
    void ShowOutputMenu();
    // The output field, for other programs: entry 0 is "none", entry n the engine's output n - 1.
    IConsoleModuleItem* GetModuleItem(int nItemId) override;

    // The bus's interleave: 2 stereo, 1 mono; 2 when the engine has no such bus.
    int GetInterleave() override { return GetAutoInterleave(); }
    int GetAutoInterleave() override;
    // nFlags bit 0: the engine mixes the bus so (stereo for 2, mono otherwise) and the project
    // is modified; bit 1: the field is repainted. The field's tool tip follows either way.
    void SetInterleave(int nInterleave, int nFlags);

    // nFlags bit 0: the control's parameter takes the value and the project is modified;
    // bit 1: the control shows it.
    void ApplyVolume(float fValue, int nFlags);
    void ApplyBalance(float fValue, int nFlags);
    // Whether the project's audio has master effects: only then has the strip an effects bin.
    BOOL HasMasterEffects() const;
    int GetEffectOwnerKind() const override;
    CPatchPointCtrl* GetEffectsBin() override { return m_effectsBin.GetSafeHwnd() ? &m_effectsBin : nullptr; }
    // Tab order: name box, effects bin (when there is one), interleave field, volume, balance,
    // output field; past either end the neighbouring strip.
    BOOL FocusNext(int nControlId) override;
    BOOL FocusPrevious(int nControlId) override;

    // Meters: a level meter on the bus at the console's main tap while metering runs, shown by
    // the meter or, peaks only, by the two peak lights.
    void ClearMeters() override;
    void StopMeters() override;
    // Schedule thread, under the view's lock: reads the levels into the meter or the lights.
    void UpdateMeters() override;
    int GetMeterRange() override { return m_nMeterRange; }
    int GetMeterDivisions() override;
    void SetMeterRange(int nDecibels) override;
    void SetMeterFlags(int nFlags) override;
    void InvalidateMeters() override;
    void SetMeterStyle(int nStyle) override;
    void SetMeterTap(int nTap) override;
    void SetPlaybackMetering(BOOL bOn) override;
    void SetPeaksOnlyMetering(BOOL bOn) override;
    // Takes the level meter at the console's main tap; 0 when one exists already or metering is off.
    HRESULT StartMeter();
    void StopMeter();
    BOOL IsMeterRunning() const { return m_pLevelSource != nullptr; }
    CVerticalMeterCtrl* GetMeter() const { return m_pMeter.get(); }
    CPeakIndicator* GetPeakLight(int nChannel) const { return nChannel == 0 ? m_pLeftPeak.get() : m_pRightPeak.get(); }

    void AddFaderControls(std::vector<CBaseConsoleControl*>& list) override;
    void AddControls(std::vector<CBaseConsoleControl*>& list) override { AddFaderControls(list); }
    CBaseConsoleControl* GetControl(int nControlId) override;
    HRESULT RefreshControls() override;
    void DetachControls(BOOL bAll) override;

protected:
    CString GetNumberText() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr int kVolumeWidth = 33;
    static constexpr int kVolumeHeight = 191;
    static constexpr int kBalanceWidth = 56;
    static constexpr int kBalanceHeight = 12;
    static constexpr int kUnityPosition = 101;   // the fader position of 0 dB
    // How far above the strip's last line the fader and the balance start.
    static constexpr int kFaderTopFromFoot = 197;
    static constexpr int kBalanceTopFromFoot = 211;
    static constexpr int kInterleaveWidth = 29;
    static constexpr int kInterleaveHeight = 22;
    static constexpr int kMeterWidth = 20;
    static constexpr int kMeterHeight = 108;

    static constexpr int kPatchSectionWidth = 60;

    // Gives the bin the bus's master-effects chain (bForce: again though unchanged); FALSE when
    // the engine has none for the bus. TRUE without a bin.
    BOOL ShowMasterEffects(BOOL bForce);

    void CreateMeters();
    // Where the patch section's band ends, below the name box; it moves the section there.
    int PlacePatchSection();
    // Whether the engine plays this project's audio.
    BOOL IsPlayingProject() const;
    // Shows the meter or the peak lights as the metering settings ask.
    void ShowMeterWindows();

    // Names the control after the bus and gives it its role and remote-control address.
    void SetMainControlSetup(CZentConsoleControl& control, EStripControlIds id, UINT nNameId, int nRole);
    void ApplyContinuous(CZentConsoleControl& control, float fValue, int nFlags);
    // Binds the volume and balance to the bus's parameters.
    HRESULT ConnectControls();
    CZentConsoleControl* ContinuousControl(int nControlId);

    // The output field's entries as other programs choose them.
    class COutputItem final : public IConsoleModuleItem
    {
    public:
        explicit COutputItem(CMainStrip& strip) : m_strip(strip) {}
        BOOL SelectEntry(int nEntry) override;
        void GetText(CString& strText) const override;
        short GetSelectedEntry() const override;

    private:
        CMainStrip& m_strip;
    };

    CPatchPointCtrl m_effectsBin;
    IFxMaster* m_pMasterEffects = nullptr;   // one reference while the bin shows its chain
    COutputItem m_outputItem{*this};
    CZentConsoleFader m_volume;
    CZentConsolePanFader m_balance;
    std::unique_ptr<CVerticalMeterCtrl> m_pMeter;
    std::unique_ptr<CPeakIndicator> m_pLeftPeak;
    std::unique_ptr<CPeakIndicator> m_pRightPeak;
    std::unique_ptr<CPatchSection> m_pPatchSection;   // the effects bin's band (empty without a bin)
    int m_nMeterRange = 60;
    int m_nBus;
    int m_nReservedTrack = -1;
    void* m_pLastVolPanObject = nullptr;   // hint 13's object last refreshed from
};
