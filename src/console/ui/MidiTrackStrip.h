#pragma once
// The console strip of one MIDI track: a column 60 pixels wide showing, top to bottom, the
// track's name, its MIDI-effect chain, output port, channel, bank and patch, the chorus and
// reverb sends, mute, solo and arm, pan, volume and MIDI input. Volume, pan and the sends reach
// the track's controller parameters (7, 10, 93, 91) through parameter connections; mute, solo and
// arm switch the track's flags. The strip holds no copy of port, channel, bank, patch or input:
// each text is rebuilt from the track when a setter or hint asks for it.
// Thread: user-interface thread. The console view owns the strip; the strip owns its controls.
#include "console/ui/AppStrips.h"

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

    // The seven parameter bindings, in order; the first failure ends them and is returned.
    HRESULT ConnectControls();
    void InitFaderScale(CZentConsoleFader& fader);
    void SetChorus(float fValue, int nFlags);
    void SetReverb(float fValue, int nFlags);

    // "n-" and the instrument or device name of a port.
    CString FormatPortText(int nPort, int nChannel);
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
    // A text box of the strip: the text and its tool tip follow.
    void SetBoxText(EStripControlIds id, const CString& strText, const CString& strTip);
    CString BankText(int nBank);
    CString PatchText(int nBank, int nPatch);
    CString ChannelText(int nChannel);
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
