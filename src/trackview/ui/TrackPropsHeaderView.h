#pragma once
// The header pane in the track view's top left cell, above the track strips and beside the
// time ruler: a row of bitmap buttons for the clips pane's tools, the envelope and selection
// option menus, the track manager, select all tracks, and for each meter group (the track
// strips' record and playback meters, the bus strips' meters) a toggle with an arrow that opens
// the group's meter options. A layout manager places the buttons and offers those that do not
// fit under "More Options". The pane never keeps the keyboard focus: after a click or a command
// the frame has it again.
// Thread: user-interface thread. The frame lends the panes and outlives the header.
#include <array>
#include <span>

#include "platform/ui/CGdiObject.h"
#include "platform/ui/CView.h"
#include "trackview/ui/TVHeaderLayoutMgr.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/CommandRows.h"
#include "uikit/ui/MeterMenu.h"
#include "uikit/ui/OurToolTipCtrl.h"

class CTrackView;
class CTVBaseView;

class CTrackPropsHeaderView : public CView
{
public:
    static constexpr int kButtonCount = 13;
    // The layout manager's margins: no button left of 30 pixels, 2 pixels right of the row.
    static constexpr int kMinLeft = 30;
    static constexpr int kRightMargin = 2;
    enum EMeterGroup { kRecordGroup = 0, kPlaybackGroup = 1, kBusGroup = 2 };

    CTrackPropsHeaderView();
    ~CTrackPropsHeaderView() override;
    static CView* CreateObject() { return new CTrackPropsHeaderView; }

    // The panes the buttons act on; the bus strips pane is null until the frame has one.
    void SetPanes(CTrackView* pStrips, CView* pClips, CTVBaseView* pBusStrips);

    // The button of command nID, or null.
    CChkBit* GetButton(UINT nID);
    CTVHeaderLayoutMgr& GetLayout() { return m_layout; }
    COurToolTipCtrl& GetToolTips() { return m_toolTips; }

    // A group's values as its meter menu shows them (the record group has no tap: 3).
    CMeterMenuValues GetMeterValues(int nGroup) const;
    // Stores the values of a choice nCommand in the group's strips pane.
    void StoreMeterValues(int nGroup, UINT nCommand, const CMeterMenuValues& values);
    // Where the group's meter menu opens: the lower right corner of its toggle button, or of
    // "More Options" while the toggle is hidden (screen coordinates).
    CPoint GetMeterMenuPoint(int nGroup) const;

    void OnInitialUpdate() override;
    // Document hints leave the header as it is.
    void OnUpdate(CView*, LPARAM, CObject*) override {}
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    void OnDraw(CDC* pDC) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT, CPoint) override {}
    void OnMouseMove(UINT, CPoint) override {}
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // The header's own commands: the option menus, the meter toggles and "More Options".
    static std::span<const CWindowCommand<CTrackPropsHeaderView>> CommandRows();
    void Arrange();
    void UpdateButtons();
    void GiveFocusToFrame();
    void ShowMeterMenu(int nGroup);
    // Opens the first popup of menu nMenu under nAnchor's lower left corner for the frame, the
    // arrow button nArrow pushed while it is open.
    void ShowButtonMenu(UINT nMenu, UINT nArrow, UINT nAnchor);
    void ShowOverflowMenu();

    // A bitmap button that pops up again after a click.
    class CHeaderButton : public CChkBit
    {
    public:
        CHeaderButton() : CChkBit(0, FALSE) {}
    };

    std::array<CHeaderButton, kButtonCount> m_buttons;
    CTVHeaderLayoutMgr m_layout{kMinLeft, kRightMargin};
    CTrackView* m_pStrips = nullptr;
    CView* m_pClips = nullptr;
    CTVBaseView* m_pBusStrips = nullptr;
    COurToolTipCtrl m_toolTips;
    std::array<CBitmap, 10> m_bitmaps;
};
