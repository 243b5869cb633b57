#include "console/ui/ConsoleViewFrames.h"

#include "console/ui/BaseConsoleView.h"
#include "console/ui/resources.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CommCtrlDefs.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ViewFrameSwitch.h"
#include "shell/ui/resources.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/MeterMenu.h"
#include "uikit/ui/PruneMenuItems.h"

namespace {

constexpr UINT kConsoleToolBarId = 59422;

enum EMeterGroup { kRecordGroup = 0, kPlaybackGroup = 1, kMainBusGroup = 2 };

CMeterMenuValues ValuesOf(const CMeterSettings& settings)
{
    return {settings.nFlags, settings.nStyle, settings.nRange, settings.nTap};
}

// Stores the group's new values, the range first when a range was chosen, each group in its
// own order.
void StoreMeterValues(CBaseConsoleView& view, int nGroup, UINT nCommand, const CMeterMenuValues& v)
{
    switch (nGroup) {
    case kPlaybackGroup:
        if (IsMeterRangeCommand(nCommand))
            view.SetPlayMeterRange(v.nRange);
        view.SetPlayMeterTap(v.nTap);
        view.SetPlayMeterFlags(v.nFlags);
        view.SetPlayMeterStyle(v.nStyle);
        break;
    case kRecordGroup:
        if (IsMeterRangeCommand(nCommand))
            view.SetRecordMeterRange(v.nRange);
        view.SetRecordMeterFlags(v.nFlags);
        view.SetRecordMeterStyle(v.nStyle);
        view.SetRecordMeterTap(v.nTap);
        break;
    default:
        if (IsMeterRangeCommand(nCommand))
            view.SetMainMeterRange(v.nRange);
        view.SetMainMeterTap(v.nTap);
        view.SetMainMeterFlags(v.nFlags);
        view.SetMainMeterStyle(v.nStyle);
        break;
    }
}

}   // namespace

CBaseConsoleView* FindConsoleView(CFrameWnd* pFrame)
{
    return dynamic_cast<CBaseConsoleView*>(FindAppView(pFrame));
}

BOOL CConsoleViewFrame::CreateConsoleToolBar(CFrameWnd* pFrame)
{
    if (!m_toolBar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS, kConsoleToolBarId))
        return FALSE;
    m_toolBar.SetWindowText("Console");
    m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM);
    return TRUE;
}

BOOL CConsoleViewFrame::ShowMeterMenu(CFrameWnd* pFrame, LPARAM lParam)
{
    const auto* pNotify = reinterpret_cast<const NMTOOLBAR*>(lParam);
    if (!pNotify || pNotify->hdr.code != TBN_DROPDOWN)
        return FALSE;
    int nGroup = 0;
    switch (static_cast<UINT>(pNotify->iItem)) {
    case ID_CONSOLE_PLAYBACK_METERS:
        nGroup = kPlaybackGroup;
        break;
    case ID_CONSOLE_RECORD_METERS:
        nGroup = kRecordGroup;
        break;
    case ID_CONSOLE_MAIN_BUS_METERS:
        nGroup = kMainBusGroup;
        break;
    default:
        return FALSE;
    }
    CBaseConsoleView* pView = FindConsoleView(pFrame);
    CMenu menu;
    if (!pView || !menu.LoadMenu(IDR_CONSOLE_METER_MENU))
        return TRUE;
    CMenu* pPopup = menu.GetSubMenu(nGroup);
    if (!pPopup)
        return TRUE;
    PruneMenuItems(pPopup->GetSafeHmenu());
    const CMeterSettings& settings = nGroup == kPlaybackGroup ? pView->GetPlayMeters()
                                     : nGroup == kRecordGroup ? pView->GetRecordMeters()
                                                              : pView->GetMainMeters();
    CMeterMenuValues values = ValuesOf(settings);
    MarkMeterMenu(pPopup, values);
    CRect rc(pNotify->rcButton);
    CWnd::FromHandle(pNotify->hdr.hwndFrom)->ClientToScreen(&rc);
    const UINT nCommand = pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, rc.left, rc.bottom,
                                                 pFrame);
    if (nCommand != 0 && ApplyMeterMenuCommand(nCommand, values))
        StoreMeterValues(*pView, nGroup, nCommand, values);
    return TRUE;
}

int CConsoleViewMDIFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CLockingChildFrame::OnCreate(lpCreateStruct) == -1 || !CreateConsoleToolBar(this))
        return -1;
    return 0;
}

BOOL CConsoleViewMDIFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (ShowMeterMenu(this, lParam)) {
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    return CLockingChildFrame::OnNotify(wParam, lParam, pResult);
}

void CConsoleViewMDIFrame::MakeFloating(const RECT& rcScreen)
{
    ReplaceViewFrame(FindAppView(this), kFloatingFrameKind, rcScreen);
}

int CConsoleViewFloatingFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFloatingFrame::OnCreate(lpCreateStruct) == -1 || !CreateConsoleToolBar(this))
        return -1;
    return 0;
}

BOOL CConsoleViewFloatingFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (ShowMeterMenu(this, lParam)) {
        *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    return CFloatingFrame::OnNotify(wParam, lParam, pResult);
}

void CConsoleViewFloatingFrame::DockInto(REFGUID hostId)
{
    // The console docks only as an MDI child, whichever host it was dropped on.
    (void)hostId;
    DockViewIntoMDI(this);
}

FrameClassFn ConsoleViewFrameClass(const GUID* pFrameKind)
{
    if (pFrameKind && *pFrameKind == kFloatingFrameKind)
        return []() -> CFrameWnd* { return new CConsoleViewFloatingFrame; };
    return []() -> CFrameWnd* { return new CConsoleViewMDIFrame; };
}
