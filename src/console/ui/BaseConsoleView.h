#pragma once
// The window of a mixing console: a horizontal row of strip windows side by side, scrolled in
// 60-pixel columns and 30-pixel rows, kept in a strip list and a visible list under the view's
// lock. It carries the console's meter settings and drives the strips' meters from the schedule
// thread, routes the strip and control menus, and hides and shows strips. The application's
// console (ZentConsoleView.h) derives from it and supplies the strips.
// Thread: user-interface thread, except OnScheduleTimer (schedule thread, under the lock). The
// view owns its strips and their SStripInfo records; the document outlives the view.
#include <atomic>
#include <memory>
#include <vector>

#include "console/ConsoleProjectData.h"   // CMeterSettings
#include "console/ConsoleScroll.h"
#include "console/ui/ConsoleStrip.h"
#include "foundation/ScheduleThread.h"
#include "platform/base/CriticalSection.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CView.h"
#include "shell/ui/resources.h"   // the console commands
#include "shell/ui/TransportCommands.h"
#include "shell/ui/resources.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/MeterMenu.h"
#include "uikit/ui/resources.h"

class CAudDocument;
class CBaseDocument;
class CBaseConsoleView;
class CScheduleThread;

// The console's commands and menus (the View-menu command and the console tool bar's
// commands are the shell's).
constexpr UINT IDR_CONSOLE_ACCELERATORS = 508;
constexpr UINT IDR_CONSOLE_STRIP_MENU = IDR_STRIP_CONTROL_MENU;
// The console tool bar's meter options: popups for the record, playback and main-bus meters.
constexpr UINT IDR_CONSOLE_METER_MENU = IDR_METER_MENU;
constexpr UINT ID_CONSOLE_SHOW_AUDIO = 32977;
constexpr UINT ID_CONSOLE_SHOW_MIDI = 32978;
constexpr UINT ID_CONSOLE_SHOW_AUX = 32979;
constexpr UINT ID_CONSOLE_SHOW_MAINS = 32980;
constexpr UINT ID_CONSOLE_SET_CURRENT_TRACK = 33226;
constexpr UINT ID_CONSOLE_HIDE_STRIP = ID_STRIP_HIDE_MODULE;
constexpr UINT ID_CONSOLE_INSERT_AUDIO = ID_STRIP_ADD_AUDIO_TRACK;
constexpr UINT ID_CONSOLE_INSERT_MIDI = ID_STRIP_ADD_MIDI_TRACK;
// The control menu (the strip menu's second popup): join the group at index n with
// ID_CONSOLE_FIRST_GROUP + n, leave it, or open its properties.
constexpr UINT ID_CONSOLE_FIRST_GROUP = ID_CONTROL_FIRST_GROUP;
constexpr UINT ID_CONSOLE_LAST_GROUP = ID_CONTROL_LAST_GROUP;
constexpr UINT ID_CONSOLE_GROUP_PROPERTIES = ID_CONTROL_GROUP_PROPERTIES;
constexpr UINT ID_CONSOLE_LEAVE_GROUP = ID_CONTROL_LEAVE_GROUP;
constexpr UINT IDS_CONSOLE_GROUP = IDS_CONTROL_GROUP;
constexpr UINT IDS_SET_AS_CURRENT_TRACK = 33226;
constexpr UINT IDS_CONSOLE_CAPTION = 16781;

// One strip of the view; the view owns both the record and the strip.
struct SStripInfo
{
    CBaseConsoleStrip* pStrip = nullptr;
    int nKindHidden = 0;   // 1 while the strip's kind is switched off
    int nVisible = 1;      // 0 once the user hid this strip
};

// The console's font (8 points of the interface's character set, 7 for Japanese), made anew in
// font; the console views and the wizards' level meter draw their texts in it.
void CreateConsoleFont(CFont& font);

// Stops the view's meter timer for its lifetime. Mode 1 lets the view decide again at the end
// (UpdateMeterTimer(TRUE)); mode 0 restarts the timer only when this guard stopped it.
class CMeterTimerPause
{
public:
    CMeterTimerPause(CBaseConsoleView* pView, int nMode);
    ~CMeterTimerPause();
    CMeterTimerPause(const CMeterTimerPause&) = delete;
    CMeterTimerPause& operator=(const CMeterTimerPause&) = delete;

private:
    CBaseConsoleView* m_pView;
    int m_nMode;
    BOOL m_bWasRunning = FALSE;
};

class CBaseConsoleView : public CView, public CAppView, public IScheduleClient, public CConsoleStripHost
{
public:
    // nOpenCommandId: the command that opens this view kind.
    explicit CBaseConsoleView(UINT nOpenCommandId);
    ~CBaseConsoleView() override;

    // Every console view of the process.
    static const std::vector<CBaseConsoleView*>& GetConsoleViews();
    // The "ZKSTRIP" clipboard format, registered by the first console view; nothing fills it.
    static UINT GetStripClipboardFormat();
    // The transport commands tell every console view of pDoc.
    static void NotifyRecordStarted(CBaseDocument* pDoc);
    static void NotifyRecordStopped(CBaseDocument* pDoc);
    static void NotifyPlayStarted(CBaseDocument* pDoc);
    static void NotifyTransportStopped(CBaseDocument* pDoc);
    // The transport commands' listener (shell/ui/TransportCommands.h): one of the above.
    static void OnTransportEvent(CBaseDocument* pDoc, ETransportEvent nEvent);

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, LPVOID lpParam = nullptr) override;

    CBaseDocument* GetBaseDocument() const;
    // The audio side of the project's song, or null.
    CAudDocument* GetAudDocument() const;

    // CConsoleStripHost
    CWnd* GetConsoleWindow() override { return this; }
    int GetLineHeight() override { return m_nLineHeight; }
    CFont* GetConsoleFont() override { return &m_font; }
    int GetStripOffset(CBaseConsoleStrip* pStrip) override;
    void ShowStripMenu(CBaseConsoleStrip* /*pStrip*/, int /*x*/, int /*y*/) override {}
    void ShowControlMenu(CBaseConsoleControl* /*pControl*/, int /*x*/, int /*y*/, BOOL /*bSecondForm*/) override {}
    HRESULT GetAutomationDocument(IUnknown** ppDoc) override;
    void MarkDocumentModified() override;

    // CManagedWindow / CAppView
    UINT GetOpenCommandId() override { return CBaseAppView::m_nOpenCommandId; }

    // The overridable operations the subclass supplies.
    virtual UINT GetAcceleratorId() = 0;
    // The frame's console tool bar: its width and client height (0, 0 without one).
    virtual CSize GetToolBarSize() = 0;
    virtual CBaseConsoleControl* FindControl(int /*nKind*/, int /*nControlId*/, int /*nNumber*/) { return nullptr; }
    virtual void OnDocumentActivated(CDocument* /*pNew*/, CDocument* /*pOld*/) {}
    virtual BOOL CreateStrips() = 0;
    virtual void OnRecordStarted() {}
    virtual void OnRecordStopped() { OnTransportStopped(); }
    virtual void OnPlayStarted();
    virtual void OnTransportStopped();
    virtual BOOL IsTransportPlaying() = 0;
    virtual void ApplyMeterVisibility();
    virtual void UpdateMeterTimer(BOOL bEnable) = 0;
    virtual void RefreshOnScreenStrips(int nNumber) = 0;
    virtual void BroadcastUpdate(CView* pSender, LPARAM lHint, void* pHint, BOOL bOnScreenOnly) = 0;
    virtual void OnDestroyView() = 0;
    virtual void OnMeterTimerReady() = 0;
    // Characters not taken by the subclass go to the default window procedure.
    virtual void OnCharKey(UINT /*nChar*/) { Default(); }

    // The strips' meters: what the schedule thread runs, and the timer that runs it.
    void OnScheduleTimer(int nTimerId) override;
    // The schedule thread the meter timer uses; the process's unless a test gives its own. A
    // running timer moves over to the new thread.
    void SetScheduleThread(CScheduleThread* pThread);
    BOOL IsMeterTimerRunning() const { return m_nMeterTimer != 0; }
    void StartMeterTimer();
    void StopMeterTimer();
    BOOL IsMeterTimerReady() const { return m_bMeterTimerReady; }
    // Schedule thread, during a meter tick: a strip has readings only the user-interface thread
    // may show (ShowMeterReadings). One message per tick at most; a tick that brought none sends
    // nothing, so a stopped song leaves the user-interface thread asleep.
    void RequestMeterReadingsShown();
    static constexpr DWORD kMeterPeriodMs = 40;

    // Meter settings; each setter stores the value and hands it to the strips of its kind.
    const CMeterSettings& GetPlayMeters() const { return m_play; }
    const CMeterSettings& GetRecordMeters() const { return m_record; }
    const CMeterSettings& GetMainMeters() const { return m_main; }
    BOOL IsPeaksOnly() const { return m_bPeaksOnly; }
    void SetPlayMeterFlags(int n);
    void SetPlayMeterStyle(int n);
    void SetPlayMeterRange(int n);
    void SetPlayMeterTap(int n);
    void SetRecordMeterFlags(int n);
    void SetRecordMeterStyle(int n);
    void SetRecordMeterRange(int n);
    void SetRecordMeterTap(int n) { m_record.nTap = n; }
    void SetMainMeterFlags(int n);
    void SetMainMeterStyle(int n);
    void SetMainMeterRange(int n);
    void SetMainMeterTap(int n);

    // Strips, left to right; the visible ones in the same order.
    std::vector<SStripInfo*> GetStripInfos() const;
    std::vector<CBaseConsoleStrip*> GetVisibleStrips() const;
    // The visible strips whose kind is shown: those that take room in the row.
    std::vector<CBaseConsoleStrip*> GetLaidOutStrips() const;
    int GetVisibleStripCount() const;
    void EnterStripLock() { m_lock.Lock(); }
    void LeaveStripLock() { m_lock.Unlock(); }
    BOOL AreStripsCreated() const { return m_bStripsCreated; }
    // Whether any part of the strip lies in the client area.
    BOOL IsStripOnScreen(CBaseConsoleStrip* pStrip);
    int GetTotalWidth() const { return m_nTotalWidth; }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetHorzPosition() const { return m_nHorzPos; }
    int GetVertPosition() const { return m_nVertPos; }
    int GetHorzMaximum() const { return m_nHorzMax; }
    int GetVertMaximum() const { return m_nVertMax; }
    CBaseConsoleStrip* GetContextStrip() const { return m_pContextStrip; }
    void SetContextStrip(CBaseConsoleStrip* pStrip) { m_pContextStrip = pStrip; }
    BOOL GetZoomableControls() const { return m_bZoomableControls; }

    void RebuildVisibleList();
    // Places the visible strips left to right at the row height; bResetOrigin places them from
    // x 0 instead of from the scroll position.
    void RecalcLayout(BOOL bResetOrigin);
    void UpdateScrollBars(BOOL bScrollToOrigin, BOOL bWidthGrew, BOOL bHeightGrew);
    // After the strip set or its visibility changed: the frame fits the strips (or the tool bar).
    void FitFrame(BOOL bGrow);
    BOOL FitFrameToStrips();
    void ResizeFrameTo(int nWidth, int nHeight);
    // Sets every strip of nKind (an aux bus counts as its group) hidden or shown by kind.
    void ShowStripsOfKind(int nKind, BOOL bShow);
    // The visible strip under a point of the client area, or null.
    CBaseConsoleStrip* StripFromPoint(CPoint point);

protected:
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* /*pDC*/) override { return TRUE; }
    void OnSize(UINT nType, int cx, int cy) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    // The keyboard's request, at (-1, -1): the menu of the control with the keys, else the strip
    // menu of the strip with the keys, else of the strip last right-clicked, else of the first
    // strip shown, at the strip's top left.
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The strips' meter refreshes on the schedule thread; UpdatePlaybackMeters by default.
    virtual void RunMeterTick() = 0;
    void MakeFont();

    // Appends a record for the strip (owned from now on) to the strip list.
    SStripInfo* AppendStrip(CBaseConsoleStrip* pStrip);
    // Every strip in row order, and the ones shown. m_lock guards both: every change takes it,
    // and so does the meter tick (schedule thread) while it walks them; the user-interface
    // thread reads them without it.
    std::vector<std::unique_ptr<SStripInfo>> m_strips;
    std::vector<SStripInfo*> m_visible;
    mutable CCriticalSection m_lock;
    BOOL m_bStripsCreated = FALSE;
    BOOL m_bMeterTimerReady = FALSE;
    int m_nTotalWidth = 0;
    int m_nRowHeight = 0;
    COLORREF m_crMidiBack;
    COLORREF m_crAudioBack;
    COLORREF m_crAuxBack;
    COLORREF m_crMainBack;
    BOOL m_bSkipNextSize = FALSE;
    int m_nHorzPos = 0;
    int m_nVertPos = 0;
    int m_nHorzMax = 0;
    int m_nVertMax = 0;
    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
    int m_nPageColumns = 0;
    int m_nPageRows = 0;
    BOOL m_bSuspendScrollBars = FALSE;
    CMeterSettings m_play{1, 1, 5, 60, 2};
    CMeterSettings m_record{1, 1, 5, 60, 3};
    CMeterSettings m_main{1, 1, 5, 60, 6};
    BOOL m_bPeaksOnly = FALSE;
    BOOL m_bZoomableControls = TRUE;
    CBaseConsoleStrip* m_pContextStrip = nullptr;
    CFont m_font;
    int m_nAveCharWidth = 0;
    int m_nLineHeight = 8;

private:
    static void NotifyViewsOf(CBaseDocument* pDoc, void (CBaseConsoleView::*pfnNotify)());
    // Moves the contents, strip windows and all, by a pixel step. Callers set the scroll bars
    // first, except for a horizontal page step, which moves the contents first.
    void ScrollContents(int dx, int dy);
    void ToggleMeters(int& nFlag);

    int m_nMeterTimer = 0;
    CScheduleThread* m_pScheduleThread = nullptr;
    std::atomic<bool> m_bRepaintPosted{false};
};
