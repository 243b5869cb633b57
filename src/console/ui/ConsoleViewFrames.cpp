/*
 * Gives the console's frames their tool bar and turns the arrow of a meter button into a popup
 * menu whose choice is written to the console view. CreateFrame comes first and asks the view it
 * finds in the frame which button layout to use. OnBarNotify looks the view up again on each
 * click, copies the group's settings, lets the menu code mark and change that copy, and passes it
 * to StoreMeterValues, which calls the view's setters.
 */
#include "console/ui/ConsoleViewFrames.h"

#include "console/ui/BaseConsoleView.h"
#include "console/ui/ZentConsoleView.h"
#include "console/ui/resources.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CommCtrlDefs.h"
#include "shell/ui/ViewFrameSwitch.h"
#include "shell/ui/resources.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/MeterMenu.h"
#include "uikit/ui/PruneMenuItems.h"

namespace {

constexpr UINT kConsoleToolBarId = 59422;

// The values double as submenu positions, since OnBarNotify hands them to GetSubMenu; reordering
// the enum or the menu alone would open another group's options.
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
    // A view of another class becomes null in the cast, so callers test just this one pointer.
    return dynamic_cast<CBaseConsoleView*>(FindAppView(pFrame));
}

int CConsoleViewFrame::CreateFrame(LPCREATESTRUCT, const std::function<int()>& createBase)
{
    // The base frame has to exist first: it is the tool bar's parent window, and the view is
    // looked up in it.
    if (createBase() == -1)
        return -1;
    const auto* pView = dynamic_cast<const CZentConsoleView*>(FindConsoleView(&m_frame));
    m_toolBar.SetHardwareLayout(pView && pView->IsHardwareConsole());
    if (!m_toolBar.Create(&m_frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS, kConsoleToolBarId))
        return -1;
    m_toolBar.SetWindowText("Console");
    m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM);
    return 0;
}

BOOL CConsoleViewFrame::OnBarNotify(LPARAM lParam, LRESULT* pResult)
{
    const auto* pNotify = reinterpret_cast<const NMTOOLBAR*>(lParam);
    // Each notification structure begins with an NMHDR, so the code can be read through the larger
    // type; iItem is read only once the code matches.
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
    *pResult = TBDDRET_DEFAULT;
    CBaseConsoleView* pView = FindConsoleView(&m_frame);
    CMenu menu;
    // From here on the click counts as handled: a missing view or menu shows nothing but still
    // returns TRUE.
    if (!pView || !menu.LoadMenu(IDR_CONSOLE_METER_MENU))
        return TRUE;
    CMenu* pPopup = menu.GetSubMenu(nGroup);
    if (!pPopup)
        return TRUE;
    PruneMenuItems(pPopup->GetSafeHmenu());
    const CMeterSettings& settings = nGroup == kPlaybackGroup ? pView->GetPlayMeters()
                                     : nGroup == kRecordGroup ? pView->GetRecordMeters()
                                                              : pView->GetMainMeters();
    // A copy, so a dismissed menu or a command that ApplyMeterMenuCommand turns down leaves the
    // view's settings unchanged.
    CMeterMenuValues values = ValuesOf(settings);
    MarkMeterMenu(pPopup, values);
    CRect rc(pNotify->rcButton);
    // rcButton is relative to the tool bar, while TrackPopupMenu expects screen coordinates.
    CWnd::FromHandle(pNotify->hdr.hwndFrom)->ClientToScreen(&rc);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message; 0
    // means nothing was chosen.
    const UINT nCommand = pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, rc.left, rc.bottom,
                                                 &m_frame);
    if (nCommand != 0 && ApplyMeterMenuCommand(nCommand, values))
        StoreMeterValues(*pView, nGroup, nCommand, values);
    return TRUE;
}

void CConsoleViewFloatingFrame::DockInto(REFGUID)
{
    DockViewIntoMDI(this);
}
