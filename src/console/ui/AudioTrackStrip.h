#pragma once
// The console strip of one audio track: from the top the track's name, its effects bin, one
// cell per aux send of the audio configuration (tiled in columns), phase and interleave buttons,
// mute, solo and record arm, pan, the volume fader with its meter, and the output and input
// selectors. Every control is bound to an automatable parameter of the track, so the strip
// follows automation and remote control and writes the user's gestures back through the same
// connections; phase, interleave and the sends' switches also set the track's own settings,
// which the mix plays by. The meter shows the track's playback level, or its input while armed.
// Thread: user-interface thread, except UpdateMeters and UpdateRecordMeters (the console's
// schedule thread, under the view's strip lock): they only mark the levels due, and the
// repaint the tick posts reads them into the meter windows on the user-interface thread.
// The console view owns the strip; the strip owns its controls and send clusters.
#include <atomic>
#include <memory>
#include <vector>

#include "console/AudioStripRules.h"
#include "console/ui/AppStrips.h"

class CAudioTrackStrip : public CTrackStrip
{
public:
    static constexpr int kWidth = 60;
    static constexpr int kMaxSends = 16;
    static constexpr int kButtonsWidth = 58;
    static constexpr int kPanWidth = 54;
    static constexpr int kSelectorWidth = 60;
    // The input menu's commands: none, then input n as kFirstInputCommand + n.
    static constexpr UINT kInputNoneCommand = 49799;
    static constexpr UINT kFirstInputCommand = 49800;
    static constexpr UINT kLastInputCommand = 50824;
    // The output menu's commands: kOutputCommandBase - port, a virtual bus's port being -1 - bus.
    static constexpr UINT kOutputCommandBase = kOutputBusCommandBase;
    static constexpr UINT kLastOutputCommand = kLastOutputBusCommand;

    // One aux send: its level fader, pre/post button (1 post-fader) and enable button (1 on),
    // drawn in one cell. A send of an aux bus without a switchable send has no enable button,
    // though its enable parameter is still bound.
    class CAuxSendCluster
    {
    public:
        CAuxSendCluster(CAudioTrackStrip& strip, int nSend);
        ~CAuxSendCluster();
        CAuxSendCluster(const CAuxSendCluster&) = delete;
        CAuxSendCluster& operator=(const CAuxSendCluster&) = delete;

        int GetSend() const { return m_nSend; }
        EStripControlIds LevelId() const { return static_cast<EStripControlIds>(kStripSendLevel + m_nSend); }
        EStripControlIds EnableId() const { return static_cast<EStripControlIds>(kStripSendEnable + m_nSend); }
        EStripControlIds PrePostId() const { return static_cast<EStripControlIds>(kStripSendPrePost + m_nSend); }
        // The cluster's own three controls by id; null for any other id.
        CZentConsoleControl* GetControl(int nControlId);
        // Binds the three controls (name, track number); the first failure is returned.
        HRESULT Connect(const CString& strName, int nTrack);
        HRESULT Refresh();
        void Detach(BOOL bAll);
        void Retarget(int nTrack);

        CConsolePaintedHorizontalFader level;
        CConsolePaintedButton prePost;
        CConsolePaintedButton enable;
        BOOL bHasEnable = TRUE;
        std::unique_ptr<CTrackAuxSection> pSection;

    private:
        CAudioTrackStrip& m_strip;
        int m_nSend;
    };

    CAudioTrackStrip(CConsoleStripHost* pView, int nTrack);
    ~CAudioTrackStrip() override;

    BOOL CreateControls(BOOL bWithNameBox) override;
    void OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint) override;
    // Flag kPush writes the control's value to its parameter (and the track's own setting),
    // kShow shows it; the base handles mute, solo and arm.
    void ApplyControlValue(int nControlId, int nFlags) override;
    void FocusControl(int nControlId, int nHow) override;
    // The track's interleave preference (0 automatic, 1 mono, 2 stereo) and what the audio
    // track plays (2 without one).
    int GetInterleave() override;
    int GetAutoInterleave() override;
    void ResetNowTime() override { m_nLastNowTime = -1; }
    void Move(int x, int y, BOOL bRefit) override;
    void FitWidth() override;
    void SetBackColor(COLORREF crColor) override;
    // Base behaviour and the bin shows the track's chain; a new number moves every connection.
    void SetTrack(int nTrack) override;
    CBaseConsoleControl* GetControl(int nControlId) override;
    void AddFaderControls(std::vector<CBaseConsoleControl*>& list) override;
    void AddControls(std::vector<CBaseConsoleControl*>& list) override;
    // The base's, then every send's; the first failure is returned.
    HRESULT RefreshControls() override;
    void DetachControls(BOOL bAll) override;
    void SetFocused(BOOL bFromLeft) override;
    BOOL FocusNext(int nControlId) override;
    BOOL FocusPrevious(int nControlId) override;
    void OnPaint() override;
    BOOL OnToolTipText(UINT nId, NMHDR* pNotify, LRESULT* pResult) override;
    void UpdateInputText(int nIgnored) override;

    // Meters.
    IVUMeter* GetMeterSource() override;
    void SetPlaybackMetering(BOOL bOn) override;
    void SetRecordMetering(BOOL bOn) override;
    void SetPeaksOnlyMetering(BOOL bOn) override;
    void SetMeterStyle(int nStyle) override { m_nPlayStyle = nStyle; }
    void SetRecordMeterStyle(int nStyle) override { m_nRecordStyle = nStyle; }
    void SetRecordMeterRange(int nDecibels) override { m_nRecordRange = nDecibels; }
    void OnTransportStopped() override;
    // Which meter windows the strip shows and which engine meter feeds them, for the arm
    // state, the input and the metering switches.
    void SetMeterMode(int nMode);
    // Schedule thread, under the view's strip lock: the playback or the armed strip's input
    // levels are due; no window is touched there.
    void UpdateMeters() override;
    void UpdateRecordMeters();
    // User-interface thread, after the tick: the due levels into the meter or the peak lights.
    void ShowMeterReadings() override;
    BOOL HasPlaybackMeter() const { return m_pLevelSource != nullptr; }
    BOOL HasRecordMeter() const { return m_pRecordMeter != nullptr; }

    // The bindings of every control and send, in order; the first failure ends them.
    HRESULT ConnectControls();

    // The selectors: nothing while the transport records.
    void ShowInputMenu();
    void ShowOutputMenu();
    // The menu's and the keys' way to a new input (-1 none): under the edit guard, with the
    // view's strip lock held while the track changes, the record meter and the armed list kept
    // up; the document hears hint 6.
    void SelectAudioInput(int nInput);
    // nFlags kPush: the track plays on nPort and the document hears hint 7; kShow: the selector
    // names it. A port on another bus moves every connection onto that bus.
    void SetOutput(int nPort, int nFlags);
    int GetOutputBus() const { return m_nOutputBus; }

    int GetSendCount() const { return static_cast<int>(m_sends.size()); }
    CAuxSendCluster* GetSend(int nSend) const;
    CConsolePaintedButton& GetPhaseButton() { return m_phase; }
    CConsolePaintedButton& GetInterleaveButton() { return m_interleave; }
    const CSendTiling& GetTiling() const { return m_tiling; }
    int GetLastNowTime() const { return m_nLastNowTime; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    // Places every control for the strip's width, top to bottom.
    void PlaceControls();
    void CreateSend(CAuxSendCluster& send);
    // The painted button's new state goes to the track's own setting.
    void ApplySwitchToTrack(int nControlId, float fValue);
    // The send, if any, that nControlId belongs to.
    CAuxSendCluster* SendOfControl(int nControlId) const;
    ControlInfo* MarkedControl();
    void ClearMarks();
    void PostKeyToView(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags);
    void ShowSelectorText(EStripControlIds id, const CString& strText, UINT nTipId);
    void RebindAll();
    // The painted control's state flipped by the user (written and shown) with the mark on it.
    void ToggleButton(CZentConsoleControl& button, int nControlId);
    void StepSendLevel(CAuxSendCluster& send, int nSteps);
    // The console tool bar's read-out shows the send's level, or the marked send level's.
    void ShowSendReadout(CAuxSendCluster& send);
    void ShowMarkedSendReadout();
    void ShowControlMenuAt(CBaseConsoleControl* pControl, const CRect& rc, BOOL bButton);
    void PressSendCell(CAuxSendCluster& send, UINT nFlags, CPoint point);
    void EndDrag();
    // Meters.
    HRESULT AttachPlaybackMeter();
    void AttachRecordMeter();
    void ReleasePlaybackMeter();
    void ReleaseRecordMeter();
    BOOL IsPlayingTrackDocument() const;
    BOOL IsArmedWithInput();
    void CreateMeterWindows();

    std::vector<std::unique_ptr<CAuxSendCluster>> m_sends;
    CConsolePaintedButton m_phase;
    CConsolePaintedButton m_interleave;
    CSendTiling m_tiling;
    int m_nOutputBus = -1;
    // The send drag.
    int m_nDragId = 0;
    int m_nGrabOffset = 0;
    BOOL m_bPressOnThumb = FALSE;
    BOOL m_bFineDrag = FALSE;
    CPoint m_fineAnchor{0, 0};
    // The record meter (one reference) and its settings; the playback one is m_pLevelSource.
    IVUMeter* m_pRecordMeter = nullptr;
    int m_nRecordStyle = 1;
    int m_nRecordRange = 60;
    int m_nPlayStyle = 5;
    int m_nMeterMode = 0;
    std::atomic<bool> m_bMeterDue{false};
};
