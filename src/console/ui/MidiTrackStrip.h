#pragma once
// The console strip of one MIDI track: a column 60 pixels wide showing, top to bottom, the
// track's name, its MIDI-effect chain, output port, channel, bank and patch, the chorus and
// reverb sends, mute, solo and arm, pan, volume and MIDI input. Volume, pan and the sends reach
// the track's controller parameters (7, 10, 93, 91) through parameter connections; mute, solo and
// arm switch the track's flags. The strip holds no copy of port, channel, bank, patch or input:
// each text is rebuilt from the track when a setter or hint asks for it.
// Thread: user-interface thread. The console view owns the strip; the strip owns its controls.
#include "console/ui/AppStrips.h"

class CMenu;

class CMidiTrackStrip : public CTrackStrip
{
public:
    static constexpr int kWidth = 60;
    static constexpr int kButtonsWidth = 58;
    static constexpr int kPanWidth = 54;
    static constexpr int kSendWidth = 55;

    CMidiTrackStrip(CConsoleStripHost* pView, int nTrack);
    ~CMidiTrackStrip() override;

    BOOL CreateControls(BOOL bWithNameBox) override;
    void OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint) override;
    void Move(int x, int y, BOOL bRefit) override;
    void FitWidth() override;
    void SetBackColor(COLORREF crColor) override;
    // Enters from the left at the name box, from the right at the input box.
    void SetFocused(BOOL bFromLeft) override;
    BOOL FocusNext(int nControlId) override;
    BOOL FocusPrevious(int nControlId) override;
    void AddFaderControls(std::vector<CBaseConsoleControl*>& list) override;
    // Binds the number; a new number moves every control's connection to that track.
    void SetTrack(int nTrack) override;
    CBaseConsoleControl* GetControl(int nControlId) override;
    void* GetControlObject(int /*nControlId*/) override { return nullptr; }
    // Below the name box and the effects bin's band (none while the bin is hidden).
    int GetControlsTop() override;
    void OnPaint() override;
    HRESULT RefreshControls() override;
    // Every connection but the mute button's.
    void DetachControls(BOOL bAll) override;
    void UpdateInputText(int nIgnored) override;
    BOOL OnToolTipText(UINT nId, NMHDR* pNotify, LRESULT* pResult) override;
    // On the bank or patch box the patch browser chooses both; elsewhere the strip's menu.
    void OnRButtonDown(UINT nFlags, CPoint point) override;

    // The seven parameter bindings, in order; the first failure ends them and is returned.
    HRESULT ConnectControls();
    void InitFaderScale(CZentConsoleFader& fader);
    void SetChorus(float fValue, int nFlags);
    void SetReverb(float fValue, int nFlags);

    // The setters: kPush writes the value to the track and tells the document, kShow repaints
    // the boxes. Every setter brings the texts of the boxes it touches up to date.
    // nChannel only feeds the texts; the track keeps its channel.
    void SetPort(int nPort, int nChannel, int nFlags);
    // kPush also sends the track's patch again on the new channel.
    void SetChannel(int nChannel, int nFlags);
    void SetBank(int nBank, int nFlags);
    void SetPatch(int nPatch, int nFlags);
    // nKind 0 none, 2 omni, 3 channel nChannel (0..15). Choosing none takes an armed strip out
    // of the view's armed count.
    void SetMidiInput(int nKind, int nChannel);

    // The boxes' pop-up menus under their boxes; the chosen item is carried out before the call
    // returns. Nothing without the box; the input menu not while the transport plays or records.
    void ShowPortMenu();
    void ShowChannelMenu();
    void ShowBankMenu();
    void ShowPatchMenu();
    void ShowInputMenu();
    // A choice of each menu, by its item's command id.
    void OnPortCommand(UINT nCommand);
    void OnChannelCommand(UINT nCommand);
    void OnBankCommand(UINT nCommand);
    void OnPatchCommand(UINT nCommand);
    void OnInputCommand(UINT nCommand);
    // The arrow keys on a focused box: Up toward none (or the first), Down toward the last.
    void StepControlUp(int nControlId);
    void StepControlDown(int nControlId);

    // "n-" and the instrument or device name of a port.
    CString FormatPortText(int nPort, int nChannel);
    static CString FormatPortTip(const CString& strText);
    static CString FormatPatchTip(const CString& strText);
    void RefreshPortText(int nPort);
    void RefreshChannelText(int nChannel);
    // nBank becomes the shown bank; the text falls back to the track's bank when the assigned
    // instrument does not name nBank.
    void RefreshBankText(int nBank, int nPort, int nChannel);
    void RefreshPatchText(int nPort, int nChannel, int nBank, int nPatchPlusOne);
    CZentConsoleHorzFader& GetChorusSend() { return m_chorus; }
    CZentConsoleHorzFader& GetReverbSend() { return m_reverb; }
    int GetShownBank() const { return m_nShownBank; }
    int GetLastNowTime() const { return m_nLastNowTime; }


protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    // A text box of the strip: the text and, unless pTip is null, its tool tip follow.
    void SetBoxText(EStripControlIds id, const CString& strText, const CString* pTip);
    // The box's menu by the box's control id; FALSE for another control.
    BOOL ShowBoxMenu(int nControlId);
    void StepControl(int nControlId, int nDirection);
    // Tracks menu under the box nBoxId returning the chosen command (0: none).
    UINT TrackBoxMenu(CMenu& menu, int nBoxId);
    // The running console's tool bar shows the value of a level control as its controller's.
    void ShowReadout(int nControlId);
    // The focused painted control, or null.
    ControlInfo* FocusedControl();
    // Gives the focus to the control of the focus order at nIndex (a window takes it itself, a
    // painted box gets the mark); FALSE past either end, where the view moves to the next strip.
    BOOL FocusByOrder(int nIndex, BOOL bForward);
    // The continuous control of a control id with its setter, or null.
    CZentConsoleControl* ContinuousControl(int nControlId);
    void PushContinuous(int nControlId);

    CZentConsoleHorzFader m_chorus;
    CZentConsoleHorzFader m_reverb;
    int m_nShownBank = -1;
};
