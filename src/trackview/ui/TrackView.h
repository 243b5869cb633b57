#pragma once
// CTrackView: the track strips pane, the left pane of the track view's middle row. One strip per
// track (none for the bus pseudo-track 2047), stacked in track-number order and scrolled in whole
// strips; the clips pane beside it draws one row per shown strip and asks this pane where the rows
// are (ITrackRows), so both panes always agree. The pane selects tracks when strips are clicked
// or dragged over, renumbers tracks when a strip is dragged to another place, makes a track
// current with the right button, meters through the strip-pane base, keeps its strips' saved
// record, and answers the strips' requests (ITrackViewServices) and the track commands.
// Thread: user-interface thread; the schedule thread reaches the pane only through the base.
// Ownership: the pane owns its strips (through the base) and its track operations; the frame
// lends the clips pane.
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "trackview/ClipsPaneModel.h"
#include "trackview/TrackOperations.h"
#include "trackview/TrackStripsRecord.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TrackViewServices.h"

class CTrack;
class CTrackViewFrame;
class CTVTrackStrip;

class CTrackView : public CTVBaseView, public ITrackViewServices, public ITrackRows
{
public:
    // The one-shot timer that turns metering on after the pane opened.
    static constexpr UINT_PTR kTimerStartMetering = 4;
    // While a selecting drag holds the pointer outside the pane, the scroll goes on this often.
    static constexpr UINT_PTR kTimerDragScroll = 5;
    static constexpr UINT kDragScrollDelayMs = 100;
    static constexpr UINT kStartMeteringDelayMs = 2000;
    // The bus pseudo-track, which has no strip.
    static constexpr int kReservedTrack = 2047;
    // The pane's own commands.
    static constexpr UINT ID_TV_START_LASSO = 33324;
    static constexpr UINT ID_TV_UNDO_ZOOM = 33325;
    static constexpr UINT ID_TV_ZOOM_IN_BOTH = 33326;
    static constexpr UINT ID_TV_ZOOM_OUT_BOTH = 33327;
    static constexpr UINT ID_TV_CENTRE_NOW = 33328;
    static constexpr UINT ID_TV_TOGGLE_SNAP = 33329;

    // Drag modes.
    enum EDragMode { kDragNone = 0, kDragGrabbed = 1, kDragMoving = 2 };

    CTrackView();
    ~CTrackView() override;
    static CView* CreateObject() { return new CTrackView; }

    // The clips pane beside the strips, repainted as the strips move; the frame sets it.
    void SetClipsPane(CView* pClips) { m_pClips = pClips; }

    // (Re)builds the strips from the document: on the first update and after loading.
    void InitStrips();
    BOOL IsInitialized() const { return AreStripsReady(); }
    // The strip of a track, under the pane's lock; null for the reserved track or when the
    // window cannot be made.
    CTVTrackStrip* CreateStrip(int nTrack, CTrack* pTrack);
    CTVTrackStrip* FindStrip(int nTrack) const;

    // The document's selection of a track that exists.
    void SelectTrack(int nTrack, BOOL bOn);
    BOOL IsTrackSelected(int nTrack);
    // A click on a strip's number (key flags of the button message: Ctrl 8, Shift 4).
    void ClickStrip(CTVStripBase* pStrip, UINT nKeyFlags);
    void ToggleSelectAll();

    // The current track and the selected ones (with bWithSelection) that exist; never creates a
    // track. FALSE when neither the current track nor a selected track exists.
    BOOL CollectFocusTracks(BOOL bWithSelection, std::set<int>& tracks);
    // "%d-" with the port + 1 and the port's name, or for a MIDI port with a channel (0-15) the
    // name of the instrument assigned to that port and channel when one is; FALSE when the port
    // is unknown.
    BOOL FormatPortName(int nPort, int nChannel, CString& strText);
    // The tracks go to search looks at in pDoc's track view: CollectFocusTracks with the
    // selection. FALSE when the project has no track view. The program installs it for the
    // search (editing/GoToSearch.h).
    static BOOL CollectSearchTracks(CBaseDocument* pDoc, std::set<int>& tracks);
    // Every track's number but the reserved track's; with keep, those it keeps.
    void CollectAllTracks(std::set<int>& tracks, const std::function<bool(int)>& keep = {});

    // Record metering: audio track strips raise the count while their record meter is on.
    void BeginRecordMetering();
    void EndRecordMetering();
    int GetRecordMeteringCount() const { return m_nRecordMetering; }
    // The registration itself: the stop's meter reset drops it behind this pane's back.
    BOOL IsMetering() const { return IsRefreshRegistered(); }
    // Refresh runs for record metering, or for playback meters while the transport plays or
    // records.
    void UpdateMetering(bool bOn);
    void TogglePlaybackMeters();
    void ToggleRecordMeters();
    const CTrackStripsMeters& GetMeterSettings() const { return m_meters; }
    // The two meter groups' settings, stored and handed to the strips: the record group to the
    // audio track strips' record meters, the playback group to every metered strip.
    void SetRecordMeterOptions(int nOptions);
    void SetRecordMeterMode(int nMode);
    void SetRecordMeterRange(int nDB);
    void SetPlaybackMeterOptions(int nOptions);
    void SetPlaybackMeterMode(int nMode);
    void SetPlaybackMeterRange(int nDB);
    void SetPlaybackMeterTap(int nTap);

    // Older views kept a vertical zoom instead of strip records: above 0, every strip the next
    // InitStrips makes is that many 32nds of the pane high.
    void SetStripHeightScale(double dScale) { m_dStripHeightScale = dScale; }
    // The strips' record; mode 0 or 1 keeps the body for the next InitStrips, any other mode
    // skips it.
    BOOL LoadStripData(CFile* pFile, int nMode);
    void SaveStripData(CFile* pFile);

    int GetDragMode() const { return m_nDragMode; }
    int GetDragSource() const { return m_nDragSource; }
    // Made for the pane's document on first use.
    CTrackOperations& GetTrackOperations();

    // The strip-pane base's operations.
    void RecalcStripLayout(bool bInvalidateCompanion, int nFromY, bool bRestoreRemembered) override;
    void ApplySizeToSelected(int cx, int cy, CTVStripBase* pExcept) override;
    void ShowStrips(const std::vector<CShowEntry>& entries) override;
    void ScrollToRow(int nVisibleIndex) override;
    // nLength is the mode of LoadStripData.
    void LoadPaneState(CFile* pFile, int nLength) override { LoadStripData(pFile, nLength); }
    void SavePaneState(CFile* pFile) override { SaveStripData(pFile); }
    void UpdateStripScrollBar() override;
    BOOL BeginStripDrag(CTVStripBase* pStrip, int x, int y) override;
    BOOL BeginNumberBoxDrag(CTVStripBase* pStrip, int x, int y) override;
    void ToggleMeters() override { TogglePlaybackMeters(); }
    void UpdateMeterRefresh(bool bOn) override { UpdateMetering(bOn); }
    void ScrollToActiveStrip() override;
    void CreateStrips(CMemFile* pStates) override;

    // ITrackViewServices
    void OnNumberBoxClick(CTVStripBase* pStrip, UINT nKeyFlags) override { ClickStrip(pStrip, nKeyFlags); }
    void ToggleSelectAllTracks() override { ToggleSelectAll(); }
    void MakeCurrentTrack(CTVStripBase* pStrip) override;
    void OnStripRightButton(CTVStripBase* pStrip) override;
    BOOL InsertAudioTrack(int nTrack, int nPort) override;
    BOOL InsertMidiTrack(int nTrack, int nPort) override;
    void AddRecordMeter() override { BeginRecordMetering(); }
    void RemoveRecordMeter() override { EndRecordMetering(); }
    void TurnRecordMetersOn() override;

    // ITrackRows: a row is a visible strip.
    int GetRowCount() const override { return GetStripCount(false); }
    int GetRowHeight(int nRow) const override;
    int GetScrollPos() const override { return GetFirstShown(); }
    void SetScrollPos(int nPos) override;
    int GetPageScrollPos(bool bDown) const override;
    int RowToFrameY(int nRow) const override;
    int RowAtFrameY(int y) const override;
    int StripPosOfRow(int nRow) const override { return nRow; }
    int RowOfStripPos(int nPos) const override { return nPos; }
    int RowToTrackNumber(int nRow) const override;
    int TrackNumberToRow(int nNumber) const override;
    int GetVerticalZoom() const override;

    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    void OnDraw(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    // The track context menu, for a click on the pane itself (strips offer their own menus) or
    // for the keyboard's request, which comes with the point (-1, -1).
    void OnContextMenu(CWnd* pWnd, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnDestroy() override;

private:
    CBaseDocument* GetDoc() const { return GetBaseDocument(); }
    CSeq* GetSeq() const;
    CTrackViewFrame* GetFrame() const;
    int GetCurrentTrack() const;
    // Builds the strips of every track but the reserved one (with the scale's heights) and,
    // when the body holds them for exactly these strips, their saved states.
    void RestoreStrips(CMemFile* pStates);
    // Lays out with the clips pane repainted.
    void Relayout() { RecalcStripLayout(true, 0, false); }
    // Makes the current track one that has a visible strip, searching from nFrom: upwards
    // first, then downwards; 0 when no strip is visible.
    void MakeCurrentTrackValid(int nFrom);
    void SetCurrentTrack(int nTrack);
    void TellStripsCurrent();
    void ForEachAudioTrackStrip(void (CTVTrackStrip::*pfnSet)(int), int nValue);
    void RefreshTrackStrip(int nTrack);
    void MarkSelectedStrips();
    void RenumberStrips(int nFrom, int nShift);
    void ReorderStrips(const WORD* pTable);
    void RemoveStrip(int nTrack);
    // The visible strip index under a pane point; -1 above the strips, the count below them.
    int StripIndexAt(CPoint point) const;
    void SetTopStrip(int nTop);
    // Playback meters read the mix only while the audio engine's graph runs.
    bool IsAudioEngineRunning() const;
    void SelectPassedStrips(int nIndex);
    void EndDrag();
    void ClearSelectionKeepingRange();
    void DeleteSelectedTracks();
    void HideSelectedTracks();

    CView* m_pClips = nullptr;                       // the frame's
    CTrackStripsMeters m_meters;
    int m_nRecordMetering = 0;
    int m_nDragMode = kDragNone;
    CPoint m_ptDragStart;
    int m_nDragSource = -1;                          // the visible index grabbed
    int m_nDragTarget = -1;                          // the strip marked as the drop place
    int m_nLastDragIndex = -1;
    BOOL m_bClickDrag = FALSE;
    BOOL m_bSelectOn = TRUE;                         // what a selecting drag does to strips passed
    BOOL m_bLassoKey = FALSE;
    BOOL m_bSelectAllOn = FALSE;
    int m_nDataMode = 0;                             // the mode LoadStripData kept the body with
    double m_dStripHeightScale = -1.0;               // none
    // While RestoreStrips makes every strip: the visible list is made once at its end, not
    // again for each strip made.
    bool m_bRestoringStrips = false;
    std::unique_ptr<CTrackOperations> m_pOperations;
    CBaseDocument* m_pOperationsDoc = nullptr;       // the document m_pOperations works on
};
