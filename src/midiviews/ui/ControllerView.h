#pragma once
// The piano roll's controller row: the value pane shows one kind of value (note velocities,
// the wheel, channel aftertouch, one controller, RPN or NRPN) of every shown track against the
// note pane's time axis, as bars from a base (markers where a bar has no height), and hands the
// mouse to its value tool; the scale pane beside it labels the values. The pane fills and
// reads the three controller boxes of the frame's tool bar and makes the tools' edits.
// Thread: user-interface thread. The frame, the ruler and the boxes belong to the frame's
// windows; the pane owns its tool.
#include <functional>
#include <memory>
#include <vector>

#include "midiviews/ControllerValues.h"
#include "platform/ui/CView.h"

class CBaseDocument;
class CControllerComboBox;
class CControllerChannelComboBox;
class CControllerTypeComboBox;
class CPianoRollState;
class CPianoRollViewFrame;
class CSeq;
class CStream;
class CTimeRulerView;
class CTrack;
class CTrkEvtSelection;
class CValueTool;

// The value event under a point.
struct CValueHit
{
    CStream* pStream = nullptr;
    int nIndex = -1;
    int nTime = 0;   // the ticks at the point
};

class CControllerView : public CView
{
public:
    CControllerView();
    ~CControllerView() override;
    static CView* CreateObject() { return new CControllerView; }

    ControllerKind GetKind() const { return m_filter.kind; }
    // Resets the number to 0 and the vertical axis to the kind's range.
    void SetKind(ControllerKind kind);
    int GetNumber() const { return m_filter.nNumber; }
    void SetNumber(int nNumber) { m_filter.nNumber = nNumber; }
    int GetChannelFilter() const { return m_filter.nChannel; }
    const CControllerFilter& GetFilter() const { return m_filter; }
    const CValueAxis& GetAxis() const { return m_axis; }
    // The channel new events get: the filter's, else the current track's, else 0.
    int GetDrawChannel() const;
    CTrack* GetCurrentTrack() const;
    CPianoRollViewFrame* GetFrame() const { return m_pFrame; }
    CBaseDocument* GetBaseDocument() const;
    CTrkEvtSelection* GetEventSelection() const;

    int GetWidth() const { return m_cx; }
    int GetHeight() const { return m_cy; }
    // The lowest row a stroke reaches: the pane's height or the row of value 0.
    int GetBottomLimit() const;
    int GetLeftTime() const { return m_nLeft; }
    int XOfTicks(int nTicks) const;
    // The time at x: the left time plus the ticks of x.
    int TicksAtX(int x) const;
    int ValueAtY(int y) const { return m_axis.ValueAtY(y); }
    // The event's bar for repainting, or with bForHit its click target; empty when its value
    // cannot be read.
    CRect GetEventRect(CStream* pStream, int nIndex, bool bForHit) const;
    void InvalidateEvent(CStream* pStream, int nIndex);
    // The first event of a shown, unmasked track whose click target holds the point.
    CValueHit HitTest(int x, int y) const;
    // The time (not below 0) and value into the frame's info pane, unless it is what this
    // pane showed last.
    void ShowPosition(int nTicks, int nValue);

    // The tool bar's boxes, refilled from the pane's kind, number and channel.
    void FillKindList();
    void FillNumberList();
    void FillChannelList();
    // The names of the number box come from the current track's instrument.
    void OnCurrentTrackChanged();
    void SetTool(std::unique_ptr<CValueTool> pTool);
    CValueTool* GetTool() const { return m_pTool.get(); }
    void SaveSettings(CPianoRollState& state) const;
    void ApplySettings(const CPianoRollState& state);

    // The edits of the tools, each one undo step. A freehand stroke: the buffer holds row + 1
    // per column (0 none) from nLeft to nRight.
    void CommitStroke(const std::vector<int>& columns, int nLeft, int nRight);
    // A straight line from the press point to (x, y); the rubber line to *pLast (when set) is
    // erased first.
    void CommitLine(CPoint press, const CPoint* pLast, int x, int y);
    // Deletes the values of the current track from nFrom to nTo.
    void EraseValues(int nFrom, int nTo);
    // Selects the values of the unmasked tracks inside the band (Ctrl deselects those that are
    // selected); without bKeep the selection is cleared first.
    void SelectInBand(const CRect& band, bool bCtrl, bool bKeep);
    // Selects or toggles one value, as a click does.
    void ClickValue(const CValueHit& hit, bool bToggle);
    // The splitter's scroll by one step: true when it scrolled.
    bool ScrollStep(int nHorz, int nVert);
    // The rubber line of the line tools, drawn twice to remove it.
    void InvertLine(CPoint from, CPoint to);

    BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    // The splitter's shared bars: time under the column, the values beside this row.
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CSeq* GetSeq() const;
    CTimeRulerView* GetRuler() const;
    CControllerTypeComboBox* KindBox() const;
    CControllerComboBox* NumberBox() const;
    CControllerChannelComboBox* ChannelBox() const;
    void DrawRules(CDC* pDC, const CRect& rcClip, int nBottom);
    void DrawValues(CDC* pDC);
    void DrawNowLine(CDC* pDC, int nTicks);
    bool IsNowVisible(int nTicks) const;
    void SetNowTime(int nTicks);
    void InvalidateBoth();
    void UpdateVerticalScrollBar();
    void ScrollColumn(UINT nCode, UINT nPos);
    // The number box's text becomes the number when it reads as one.
    void ApplyNumberText();
    // The box shows the pane's number again and the focus comes back here.
    void RestoreNumberText();
    void OnKindSelected();
    void OnChannelSelected();
    // Deletes the values the filter takes from nFrom to nTo in the track's clip windows.
    void RemoveValues(CTrack* pTrack, int nFrom, int nTo) const;
    // Replaces the current track's values from nFrom to nTo with events at the points' times
    // and values: one duplicate-and-swap step.
    void ReplaceValues(int nFrom, int nTo, const std::vector<CStrokePoint>& points);
    // Sets the velocities of the current track's notes from nFrom to nTo: rowAt gives the row
    // of a note's x, or -1 to leave it.
    void SetVelocities(int nFrom, int nTo, const std::function<int(int x)>& rowAt);

    CPianoRollViewFrame* m_pFrame = nullptr;
    CControllerFilter m_filter;
    CValueAxis m_axis;
    int m_nLeft = 0;
    int m_nNow = 0;
    int m_cx = 0;
    int m_cy = 0;
    std::unique_ptr<CValueTool> m_pTool;
    // The position last shown, kept per pane.
    int m_nShownTime = 0x7FFFFFFF;
    int m_nShownValue = 0;
};

// The scale beside the value pane: the values of its rules and its range's ends.
class CControllerLabelView : public CView
{
public:
    static CView* CreateObject() { return new CControllerLabelView; }
    void OnInitialUpdate() override;

protected:
    void OnDraw(CDC* pDC) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    CControllerView* GetValuePane() const;
};
