#pragma once
// CTVBaseView: the base of every pane that shows a column of control strips (the track view's
// strips pane, the bus pane). It owns the strip windows in two ordered collections (all strips,
// keyed by an ordinal the derived pane chooses, and the visible ones keyed 0..n-1), knows the
// active strip, refreshes the strips' meters from the schedule thread, hands the document's
// hints to the strips, and carries what happens between strips: dragging and double-clicking
// the border between two strips and moving from strip to strip with the keys. Which strips
// exist, where they stand and how they scroll is the derived pane's (the pure operations).
//
// Every pane is in one process-wide set, so transport code reaches all panes of a document.
//
// Thread: user-interface thread. Every 40 ms while registered the schedule thread calls
// OnScheduleTimer, which only queues one request to the pane (a second waits for the first to be
// served); the user-interface thread serves it with RefreshMeters under the pane's lock, so no
// window is touched off its thread. The lock guards the collections, which the user-interface
// thread changes under it. StartRefresh, StopRefresh and UpdateMeterRefresh are never called
// while the pane's lock is held (asserted in debug builds): the schedule thread holds its table
// lock while it calls a client. StopRefresh relies on RemoveTimer waiting for a running
// callback.
// Ownership: the pane owns its strips (windows and objects), not their controls' connections
// beyond the references it holds during a rebuild.
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "foundation/ScheduleThread.h"
#include "platform/base/CMemFile.h"
#include "platform/ui/CView.h"
#include "shell/ui/TransportCommands.h"

class CBaseDocument;
class CCmdUI;
struct CStripInfo;
class CTVControl;
class CTVStripBase;
struct IParamConnection;

class CTVBaseView : public CView, public IScheduleClient
{
public:
    static constexpr DWORD kRefreshPeriodMs = 40;
    // Hints of the document the pane acts on.
    static constexpr int kHintNowTime = 13;
    static constexpr int kHintAudioCompacted = 24;
    static constexpr int kHintGraphRebuilding = 28;
    static constexpr int kHintGraphRebuilt = 29;

    // One entry of ShowStrips.
    struct CShowEntry
    {
        CTVStripBase* pStrip;
        bool bShow;
    };

    CTVBaseView();
    ~CTVBaseView() override;

    // The pane's operations, in their slot order.
    virtual void RecalcStripLayout(bool bInvalidateCompanion, int nFromY, bool bRestoreRemembered) = 0;
    virtual void ApplySizeToSelected(int cx, int cy, CTVStripBase* pExcept) = 0;
    virtual void ShowStrips(const std::vector<CShowEntry>& entries);
    virtual void ScrollToRow(int nVisibleIndex) = 0;
    virtual void LoadPaneState(CFile* pFile, int nLength) = 0;
    virtual void SavePaneState(CFile* pFile) = 0;
    virtual void UpdateStripScrollBar() {}
    virtual void BeginStripResize(CTVStripBase* pStrip, POINT ptScreen, bool bUpperBorder);
    virtual void ToggleStripSize(CTVStripBase* pStrip, bool bUpperBorder);
    virtual BOOL ShowResizeCursor(CTVStripBase* pStrip, int x, int y, bool bUpperBorder);
    virtual BOOL BeginStripDrag(CTVStripBase*, int, int) { return 0; }
    virtual void SetStripDragCursor() {}
    virtual BOOL BeginNumberBoxDrag(CTVStripBase*, int, int) { return 0; }
    virtual void ShowNumberBoxCursor() {}
    virtual void SetStripsNameWidth(int nWidth);
    virtual void SetMetersOn(int bOn) { m_bMetersOn = bOn; }
    virtual void ToggleMeters() {}
    virtual void SetActiveStrip(CTVStripBase* pStrip);
    virtual void ActivateNextStrip(CTVStripBase* pFrom);
    virtual void ActivatePreviousStrip(CTVStripBase* pFrom);
    virtual void FocusControlInNextStrip(CTVStripBase* pFrom, const GUID& param, const GUID& typeId, int nIndex);
    virtual void FocusControlInPreviousStrip(CTVStripBase* pFrom, const GUID& param, const GUID& typeId, int nIndex);
    virtual BOOL IsActiveStrip(const CTVStripBase* pStrip) const { return pStrip && pStrip == m_pActive; }
    virtual void UpdateMeterRefresh(bool bOn) = 0;
    virtual void ScrollToActiveStrip() {}
    virtual void CreateStrips(CMemFile* pStates) = 0;

    // The collections. bAll: all strips, else the visible ones.
    int GetStripCount(bool bAll) const;
    CTVStripBase* GetStrip(int nIndex, bool bAll) const;
    // The client height of the strip at a position of all strips; 0 out of range, or hidden
    // unless bEvenIfHidden.
    int GetStripHeight(int nIndex, bool bEvenIfHidden) const;
    int IndexOfStrip(const CTVStripBase* pStrip, bool bInVisible) const;
    // Appends every strip, shown or not, in display order as the track manager lists them;
    // strips gets each entry's strip.
    void ListStrips(std::vector<CStripInfo>& infos, std::vector<CTVStripBase*>& strips) const;
    BOOL IsStripFullyShown(CTVStripBase* pStrip) const;
    BOOL IsStripOnScreen(CTVStripBase* pStrip) const;
    void RebuildVisibleStrips();
    void ScrollStripIntoView(CTVStripBase* pStrip, bool bRemember);
    void ActivateVisibleStrip(int nVisibleIndex);
    void FocusLikeControl(CTVStripBase* pStrip, CTVControl* pModel);
    int GetPageDownIndex(int nStart) const;
    int GetPageUpIndex(int nEnd) const;
    int GetCenteringIndex(int nVisibleIndex) const;

    // Meter refresh through the schedule thread (tests may give their own thread).
    void StartRefresh();
    BOOL StopRefresh();
    BOOL IsRefreshRegistered() const { return m_nRefreshTimer != 0; }
    void SetScheduleThread(CScheduleThread* pThread) { m_pScheduleThread = pThread; }
    // Every visible, on-screen strip that is not a MIDI track strip polls its meter.
    void RefreshMeters();
    // The schedule thread's callback: queues a RefreshMeters unless one waits already.
    void OnScheduleTimer(int nTimerId) override;

    void RearrangeAllStrips();
    void MinimizeAllStrips();
    void MaximizeAllStrips();
    void GrowStrips(double dFactor);
    void ShrinkStrips(double dFactor);
    BOOL CanGrowStrips() const;
    BOOL CanShrinkStrips() const;
    void SetMeterStyle(int nStyle);
    void SetMeterMode(int nMode);
    void SetMeterRange(int nDB);
    void SetMeterLocation(int nLocation);
    void OnUpdateMetersOn(CCmdUI* pCmdUI);
    int GetMetersOn() const { return m_bMetersOn; }
    int GetMeterStyle() const { return m_nMeterStyle; }
    int GetMeterMode() const { return m_nMeterMode; }
    int GetMeterRange() const { return m_nMeterRange; }
    int GetMeterLocation() const { return m_nMeterLocation; }

    // The rebuild's steps: keep the controls' connections alive, delete every strip, let go.
    void HoldStripConnections();
    void ReleaseHeldConnections();
    void DeleteAllStrips();
    // The whole rebuild: strips not ready, refresh off, held connections, new strips from the
    // state stream, layout, ready.
    void RebuildStrips();

    // Over every pane of the document: playback started (refresh on as needed); the transport
    // stopped (registrations dropped, meters reset, refresh on as needed).
    static void OnPlaybackStarted(CDocument* pDoc);
    static void ResetMeters(CDocument* pDoc);
    // The transport commands' listener: a start of playback or recording is the first, the end
    // of either the second.
    static void OnTransportEvent(CBaseDocument* pDoc, ETransportEvent nEvent);
    static const std::set<CTVBaseView*>& GetAllPanes();

    BOOL AreStripsReady() const { return m_bStripsReady; }
    // True while the pane makes its strips: it arranges each one as it lays them out after, so a
    // strip need not arrange itself for the sizes it takes on the way.
    bool IsMakingStrips() const { return m_bMakingStrips; }
    int GetFirstShown() const { return m_nFirstShown; }
    void SetFirstShown(int nIndex) { m_nFirstShown = nIndex; }
    const RECT& GetStripArea() const { return m_rcStripArea; }
    CTVStripBase* GetActiveStrip() const { return m_pActive; }
    CTVStripBase* GetRememberedStrip() const { return m_pRemembered; }
    BOOL IsBorderDragging() const { return m_bBorderDrag; }
    CMemFile& GetStateStream() { return m_stateStream; }
    CBaseDocument* GetBaseDocument() const;
    // Hands a hint to every strip, visible or not.
    void SendHintToStrips(int nHint);
    // Guards the collections; a strip also switches its meter's source under it, since the
    // refresh reads the sources under it.
    std::recursive_mutex& GetLock() const { return m_lock; }

protected:
    // The derived pane adds its strips under the lock (key order is display order).
    void AddStrip(int nKey, CTVStripBase* pStrip);
    // Takes pStrip out of both collections under the lock, for re-keying or deleting; the
    // caller owns it then.
    void DetachStrip(CTVStripBase* pStrip);
    void SetStripsReady(bool bReady) { m_bStripsReady = bReady; }
    // Makes the strips from the state stream (CreateStrips) with IsMakingStrips true.
    void MakeStrips();
    void SetStripAreaOrigin(int nLeft, int nTop);
    void SetRememberedStrip(CTVStripBase* pStrip) { m_pRemembered = pStrip; }
    // The visible strips' heights, for the scroll helpers.
    std::vector<int> VisibleHeights() const;
    // The first shown row a scroll code asks for (its vertical part, the high byte; nPos for the
    // thumb), within the shown strips; -1 when it asks for none or for the row already at the top.
    int ScrolledFirstShown(UINT nScrollCode, UINT nPos) const;
    // Page Up (bDown false) or Page Down through OnScroll, then the control like the one focused
    // in the active strip is focused in the new first shown strip.
    void ScrollPageKeepingFocus(bool bDown);
    // A black line one pixel below the last shown strip, when it lies inside the strip area.
    void DrawLineUnderLastStrip(CDC* pDC);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The strip whose height a border of pStrip changes: the visible strip above it for its
    // upper border, else itself; null when there is none.
    CTVStripBase* BorderTarget(CTVStripBase* pStrip, bool bUpperBorder) const;
    void ActivateAndReveal(CTVStripBase* pStrip, bool bFirstControl);
    // Walks from pFrom in all strips (forwards or backwards, wrapping) to the strip that
    // focuses the matching control; makes it active.
    void FocusControlInStrip(CTVStripBase* pFrom, const GUID& param, const GUID& typeId, int nIndex, bool bForward);
    // Hands a meter setting to every strip that is not a MIDI track strip.
    void ForEachMeteredStrip(void (CTVStripBase::*pfnSet)(int), int nValue);

    BOOL m_bStripsReady = 0;
    bool m_bMakingStrips = false;
    int m_nFirstShown = 0;
    mutable std::recursive_mutex m_lock;
    std::map<int, CTVStripBase*> m_allStrips;          // owned
    // m_allStrips in order, for reaching a strip by its index in constant time: walks by index
    // over all strips (the layout, telling the current track) stay linear in the strips.
    // Made again on the first reach after m_allStrips changed.
    mutable std::vector<CTVStripBase*> m_allInOrder;
    mutable bool m_bAllInOrderStale = false;
    std::vector<CTVStripBase*> m_visibleStrips;        // the visible ones of m_allStrips
    CTVStripBase* m_pActive = nullptr;
    RECT m_rcStripArea{};
    int m_nRefreshTimer = 0;
    DWORD m_dwRefreshPeriod = kRefreshPeriodMs;
    CScheduleThread* m_pScheduleThread = nullptr;      // null: the process's
    std::atomic<bool> m_bRefreshAsked{false};
    int m_bMetersOn = 1;
    int m_nMeterStyle = 1;
    int m_nMeterMode = 1;
    int m_nMeterRange = 60;
    int m_nMeterLocation = 0;
    CMemFile m_stateStream{1024};
    BOOL m_bBorderDrag = 0;
    CTVStripBase* m_pRemembered = nullptr;
    CTVStripBase* m_pResized = nullptr;
    int m_nLastY = 0;
    std::vector<IParamConnection*> m_heldConnections;  // a reference each
};
