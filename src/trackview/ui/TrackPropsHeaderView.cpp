/*
 * Runs the button row above the track strips: creates the buttons, lays them out and routes their
 * commands to the pane that carries them out. OnCreate builds everything from one button table,
 * and Arrange places it again at each size change. Clicks and state updates both pass through
 * OnCmdMsg, which tries RouteCommand before the view's own handling. Meter commands act on the
 * strips or bus pane given to SetPanes, and their menus read the settings, change a copy and store
 * it. After mouse, key and command handling the focus normally returns to the frame.
 */
#include "trackview/ui/TrackPropsHeaderView.h"

#include <algorithm>
#include <iterator>

#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "foundation/ui/MappedBitmap.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/EditCommandIds.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/ColorMenu.h"
#include "uikit/ui/PruneMenuItems.h"

namespace {

// The ten pictures, loaded with the pane; the arrow is shared by the five arrow buttons.
constexpr UINT kBitmapIds[] = {IDB_HEADER_ENVELOPE_TOOL, IDB_HEADER_SELECT_ALL,       IDB_HEADER_RECORD_METERS,
                               IDB_HEADER_PLAY_METERS,   IDB_HEADER_BUS_METERS,       IDB_HEADER_TRACK_MANAGER,
                               IDB_HEADER_SCRUB_TOOL,    IDB_HEADER_SELECT_TOOL,      IDB_HEADER_SELECT_WITH_ENVELOPES,
                               IDB_HEADER_ARROW};

// OnCreate tests only for kArrow. What keeps the select-all button out of the layout manager is
// its absence from kLayoutOrder, so Arrange has to place it.
enum ELayoutClass { kMain, kArrow, kUnmanaged };

struct CButtonRow
{
    // Serves as the button's child window id, its command and the key GetButton searches by, so it
    // must be unique in the table.
    UINT nCommand;
    UINT nBitmap;
    UINT nTip;
    UINT nLabel;   // the overflow menu's text
    ELayoutClass layout;
};

// In the order of creation. The record meters' toggle shows the record text and the playback
// meters' toggle the playback text.
constexpr CButtonRow kButtons[CTrackPropsHeaderView::kButtonCount] = {
    {ID_TV_ENVELOPE_TOOL, IDB_HEADER_ENVELOPE_TOOL, IDS_HEADER_ENVELOPE_TOOL, IDS_HEADER_ENVELOPE_TOOL, kMain},
    {ID_TV_ENVELOPE_OPTIONS, IDB_HEADER_ARROW, ID_TV_ENVELOPE_OPTIONS, ID_TV_ENVELOPE_OPTIONS, kArrow},
    {ID_TV_SCRUB_TOOL, IDB_HEADER_SCRUB_TOOL, IDS_HEADER_SCRUB_TOOL, IDS_HEADER_SCRUB_TOOL, kMain},
    {ID_TV_SELECT_TOOL, IDB_HEADER_SELECT_TOOL, IDS_HEADER_SELECT_TOOL, IDS_HEADER_SELECT_TOOL, kMain},
    {ID_TV_SELECT_OPTIONS, IDB_HEADER_ARROW, ID_TV_SELECT_OPTIONS, IDS_HEADER_SELECT_OPTIONS, kArrow},
    {ID_STRIP_RECORD_METER, IDB_HEADER_RECORD_METERS, IDS_HEADER_RECORD_METERS, IDS_HEADER_RECORD_METERS, kMain},
    {ID_TV_RECORD_METER_OPTIONS, IDB_HEADER_ARROW, ID_TV_RECORD_METER_OPTIONS, ID_TV_RECORD_METER_OPTIONS, kArrow},
    {ID_STRIP_PLAY_METER, IDB_HEADER_PLAY_METERS, IDS_HEADER_PLAY_METERS, IDS_HEADER_PLAY_METERS, kMain},
    {ID_TV_PLAY_METER_OPTIONS, IDB_HEADER_ARROW, ID_TV_PLAY_METER_OPTIONS, ID_TV_PLAY_METER_OPTIONS, kArrow},
    {ID_TV_BUS_METERS, IDB_HEADER_BUS_METERS, ID_TV_BUS_METERS, ID_TV_BUS_METERS, kMain},
    {ID_TV_BUS_METER_OPTIONS, IDB_HEADER_ARROW, ID_TV_BUS_METER_OPTIONS, ID_TV_BUS_METER_OPTIONS, kArrow},
    {ID_TV_TRACK_MANAGER, IDB_HEADER_TRACK_MANAGER, IDS_HEADER_TRACK_MANAGER_TIP, IDS_HEADER_TRACK_MANAGER, kMain},
    {ID_SELECT_ALL_OR_NONE, IDB_HEADER_SELECT_ALL, IDS_HEADER_SELECT_ALL, 0, kUnmanaged},
};

// The layout manager's entries, leftmost first.
constexpr UINT kLayoutOrder[] = {ID_TV_TRACK_MANAGER,      ID_STRIP_RECORD_METER,   ID_TV_RECORD_METER_OPTIONS,
                                 ID_STRIP_PLAY_METER,      ID_TV_PLAY_METER_OPTIONS, ID_TV_BUS_METERS,
                                 ID_TV_BUS_METER_OPTIONS,  ID_TV_ENVELOPE_TOOL,     ID_TV_ENVELOPE_OPTIONS,
                                 ID_TV_SCRUB_TOOL,         ID_TV_SELECT_TOOL,       ID_TV_SELECT_OPTIONS};

// Each meter group's toggle and arrow.
constexpr UINT kGroupToggles[] = {ID_STRIP_RECORD_METER, ID_STRIP_PLAY_METER, ID_TV_BUS_METERS};
// A position here is the group number, shared with kGroupToggles and with the submenus of
// IDR_METER_MENU. ID_TV_PLAY_METER_OPTIONS stands at 1, as does ID_STRIP_PLAY_METER, and opens
// submenu 1. Reordering one of the three alone would pair a button with another group's settings.
constexpr UINT kGroupArrows[] = {ID_TV_RECORD_METER_OPTIONS, ID_TV_PLAY_METER_OPTIONS, ID_TV_BUS_METER_OPTIONS};

// The meter group whose toggle or arrow in ids is nID.
int GroupOf(const UINT (&ids)[3], UINT nID)
{
    // An id that is not in the array gives 3, one past the last group, so callers pass only ids
    // taken from the same array.
    return static_cast<int>(std::find(std::begin(ids), std::end(ids), nID) - std::begin(ids));
}
// The record meters have no tap item.
constexpr int kRecordTap = 3;

int BitmapIndex(UINT nBitmap)
{
    for (int i = 0; i < static_cast<int>(std::size(kBitmapIds)); ++i)
        if (kBitmapIds[i] == nBitmap)
            return i;
    // An id missing from kBitmapIds falls back to the first picture, which keeps the index valid
    // for m_bitmaps.
    return 0;
}

}  // namespace

CTrackPropsHeaderView::CTrackPropsHeaderView() = default;

CTrackPropsHeaderView::~CTrackPropsHeaderView() = default;

void CTrackPropsHeaderView::SetPanes(CTrackView* pStrips, CView* pClips, CTVBaseView* pBusStrips)
{
    // Each pane may be null. RouteCommand and the command rows test for that before using one,
    // whereas GetMeterValues and StoreMeterValues rely on the test having been made.
    m_pStrips = pStrips;
    m_pClips = pClips;
    m_pBusStrips = pBusStrips;
}

CChkBit* CTrackPropsHeaderView::GetButton(UINT nID)
{
    // m_buttons runs parallel to kButtons, so a row's index is also its button's index. An id
    // outside the table gives null.
    for (int i = 0; i < kButtonCount; ++i)
        if (kButtons[i].nCommand == nID)
            return &m_buttons[static_cast<size_t>(i)];
    return nullptr;
}

// The order matters: the pictures must be loaded before the buttons that take their handles, the
// tooltip window must exist before tools are added to it, and the layout manager receives buttons
// that are already created. Returning -1 makes the creation of the window fail.
int CTrackPropsHeaderView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // m_bitmaps follows the order of kBitmapIds, which is what lets BitmapIndex find a picture
    // later. The loop runs to the size of m_bitmaps, so that array must not be longer than
    // kBitmapIds.
    for (size_t i = 0; i < m_bitmaps.size(); ++i)
        m_bitmaps[i].Attach(LoadMappedBitmap(nullptr, kBitmapIds[i], FALSE, COLOR_BTNTEXT, COLOR_BTNSHADOW,
                                             COLOR_BTNFACE, COLOR_BTNHIGHLIGHT));
    if (!m_toolTips.Create(this))
        return -1;
    for (int i = 0; i < kButtonCount; ++i) {
        const CButtonRow& row = kButtons[i];
        CChkBit& button = m_buttons[static_cast<size_t>(i)];
        const HBITMAP hBitmap = m_bitmaps[static_cast<size_t>(BitmapIndex(row.nBitmap))];
        // The rectangle is empty because Arrange gives the button its place once the pane's size
        // is known.
        if (!button.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, row.nCommand, 0, hBitmap))
            return -1;
        // The pane brings its buttons up to date itself, through its own command route.
        button.SetCmdUIUpdate(FALSE);
        m_toolTips.AddWindowTool(&button, LoadResString(nullptr, row.nTip));
    }
    if (!m_layout.Create(this))
        return -1;
    // The outer loop sets the order in the layout and the inner one finds the matching row, so the
    // order of creation and the order on screen can differ. Twelve of the thirteen buttons are
    // added here.
    for (UINT nCommand : kLayoutOrder) {
        for (const CButtonRow& row : kButtons) {
            if (row.nCommand != nCommand)
                continue;
            const bool bArrow = row.layout == kArrow;
            m_layout.AddItem(GetButton(nCommand), row.nLabel, bArrow ? 1 : 2, bArrow ? 0 : 2, bArrow);
        }
    }
    return 0;
}

void CTrackPropsHeaderView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    Arrange();
}

void CTrackPropsHeaderView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    Arrange();
}

void CTrackPropsHeaderView::Arrange()
{
    CRect rc;
    GetClientRect(&rc);
    // The layout has to run first, since the button size and the fixed offset read below are its
    // results.
    m_layout.Layout(rc.Width(), rc.Height());
    const CSize size = m_layout.GetButtonSize();
    const int x = m_layout.GetFixedOffset();
    // Centres the select-all button vertically: a pane 24 high and a button 18 high give 3. A
    // button taller than the pane gets a negative y and is cut at both edges.
    const int y = (rc.Height() - size.cy) / 2;
    if (CChkBit* pSelectAll = GetButton(ID_SELECT_ALL_OR_NONE))
        pSelectAll->MoveWindow(CRect(x, y, x + size.cx, y + size.cy));
    Invalidate();
    // The buttons are windows of their own, so each is invalidated as well as the pane behind
    // them.
    for (CChkBit& button : m_buttons)
        button.Invalidate();
}

void CTrackPropsHeaderView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    // Only the background is painted here; the buttons are child windows and draw themselves.
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
}

// --- Focus ---------------------------------------------------------------------------------------

void CTrackPropsHeaderView::GiveFocusToFrame()
{
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetFocus();
}

void CTrackPropsHeaderView::OnLButtonUp(UINT, CPoint)
{
    // Capture is released only when this pane holds it, so that another window's drag is not
    // broken off.
    if (GetCapture() == this)
        ReleaseCapture();
    GiveFocusToFrame();
}

void CTrackPropsHeaderView::OnRButtonUp(UINT, CPoint)
{
    GiveFocusToFrame();
}

void CTrackPropsHeaderView::OnKeyDown(UINT nChar, UINT, UINT)
{
    // Escape goes through the WM_CANCELMODE case of WindowProc, so the key and a cancel sent by
    // the system end a capture in the same way.
    if (nChar == VK_ESCAPE)
        SendMessage(WM_CANCELMODE, 0, 0);
    GiveFocusToFrame();
}

BOOL CTrackPropsHeaderView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The command runs to its end first, including any menu it opens, and only then does the focus
    // move. The result is kept because the focus change must not alter what the caller is told.
    const BOOL bHandled = CView::OnCommand(wParam, lParam);
    // The overflow menu's own button leaves the focus where its menu put it.
    if (LOWORD(wParam) != CTVHeaderLayoutMgr::kOverflowCommand)
        GiveFocusToFrame();
    return bHandled;
}

LRESULT CTrackPropsHeaderView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both messages handled here return 0 without reaching the base class. The idle message
    // replaces the buttons' own updating, which OnCreate switched off; without it their enabled
    // and checked states would go stale.
    switch (message) {
    case WM_IDLEUPDATECMDUI:
        UpdateButtons();
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == this)
            ReleaseCapture();
        Invalidate();
        GiveFocusToFrame();
        return 0;
    default:
        return CView::WindowProc(message, wParam, lParam);
    }
}

// --- Commands --------------------------------------------------------------------------------------

void CTrackPropsHeaderView::UpdateButtons()
{
    for (int i = 0; i < kButtonCount; ++i) {
        CChkBit& button = m_buttons[static_cast<size_t>(i)];
        CChkBitCmdUI state(&button);
        state.m_nID = kButtons[i].nCommand;
        state.m_pOther = &button;
        // Sends the update query through this pane's OnCmdMsg, the same route a click takes, so a
        // button's state comes from whoever would run its command. FALSE leaves a button as it is
        // when nobody answers, instead of disabling it.
        state.DoUpdate(this, FALSE);
    }
    // The select tool's picture tells whether selecting clips also selects their envelopes.
    auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    // Without a document of this type the plain select picture is shown.
    const bool bWithEnvelopes = pDoc && pDoc->GetSelectEnvelopesWithClips();
    const HBITMAP hSelect = m_bitmaps[static_cast<size_t>(
        BitmapIndex(bWithEnvelopes ? IDB_HEADER_SELECT_WITH_ENVELOPES : IDB_HEADER_SELECT_TOOL))];
    if (CChkBit* pSelect = GetButton(ID_TV_SELECT_TOOL))
        pSelect->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hSelect));
}

BOOL CTrackPropsHeaderView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A command that RouteCommand does not handle, such as select all, falls through to the view's
    // normal route.
    return RouteCommand(nID, nCode, pExtra, pHandlerInfo) || CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CTrackPropsHeaderView::RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The tools are the clips pane's; the track manager is the frame's.
    if (nID == ID_TV_ENVELOPE_TOOL || nID == ID_TV_SCRUB_TOOL || nID == ID_TV_SELECT_TOOL)
        return m_pClips && m_pClips->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (nID == ID_TV_TRACK_MANAGER) {
        // The frame's route goes on to its active view: never back to the header.
        CFrameWnd* pFrame = GetParentFrame();
        // The frame asks its active view first, so with the header active this call would come
        // back here and recurse without end. In that case the command is left to the base route.
        return pFrame && pFrame->GetActiveView() != this && pFrame->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    return RouteToCommandRows(CommandRows(), *this, this, nID, nCode, pExtra, pHandlerInfo);
}

std::span<const CWindowCommand<CTrackPropsHeaderView>> CTrackPropsHeaderView::CommandRows()
{
    using CHeader = CTrackPropsHeaderView;
    // A meter group's toggle and menu show disabled, and do nothing, without the group's pane.
    static constexpr auto hasPane = [](const CHeader& header, int nGroup) {
        // Only the bus group depends on the bus pane; the record and playback groups share the
        // strips pane.
        return nGroup == kBusGroup ? header.m_pBusStrips != nullptr : header.m_pStrips != nullptr;
    };
    // Tests for the pane first, because the cases below dereference it. Being static, this lambda
    // and hasPane can be called by the others without a capture.
    static constexpr auto isOn = [](const CHeader& header, int nGroup) {
        if (!hasPane(header, nGroup))
            return false;
        switch (nGroup) {
        case kRecordGroup: return header.m_pStrips->GetMeterSettings().bRecordOn != 0;
        case kPlaybackGroup: return header.m_pStrips->GetMetersOn() != 0;
        default: return header.m_pBusStrips->GetMetersOn() != 0;
        }
    };
    // One body serves all three toggles, as the command id yields the group. The pane is tested
    // again here because a command can arrive without its button having been updated.
    const auto runToggle = [](CHeader& header, UINT nID) {
        const int nGroup = GroupOf(kGroupToggles, nID);
        if (!hasPane(header, nGroup))
            return;
        if (nGroup == kRecordGroup)
            header.m_pStrips->ToggleRecordMeters();
        else if (nGroup == kPlaybackGroup)
            header.m_pStrips->TogglePlaybackMeters();
        else
            header.m_pBusStrips->ToggleMeters();
    };
    const auto updateToggle = [](CHeader& header, CCmdUI& cmdUI) {
        const int nGroup = GroupOf(kGroupToggles, cmdUI.m_nID);
        cmdUI.Enable(hasPane(header, nGroup));
        cmdUI.SetCheck(isOn(header, nGroup));
    };
    const auto runMenu = [](CHeader& header, UINT nID) {
        // This test also protects ShowMeterMenu, whose helpers dereference the group's pane
        // unchecked.
        if (const int nGroup = GroupOf(kGroupArrows, nID); hasPane(header, nGroup))
            header.ShowMeterMenu(nGroup);
    };
    const auto updateMenu = [](CHeader& header, CCmdUI& cmdUI) {
        cmdUI.Enable(hasPane(header, GroupOf(kGroupArrows, cmdUI.m_nID)));
    };
    const auto enable = [](CHeader&, CCmdUI& cmdUI) { cmdUI.Enable(TRUE); };
    // The table is static because the returned span only points to it and must stay valid after
    // the call.
    static const CWindowCommand<CHeader> s_rows[] = {
        {ID_TV_ENVELOPE_OPTIONS, ID_TV_ENVELOPE_OPTIONS,
         [](CHeader& header, UINT) {
             header.ShowButtonMenu(IDR_TV_ENVELOPE_MENU, ID_TV_ENVELOPE_OPTIONS, ID_TV_ENVELOPE_TOOL);
         },
         enable},
        {ID_TV_SELECT_OPTIONS, ID_TV_SELECT_OPTIONS,
         [](CHeader& header, UINT) { header.ShowButtonMenu(IDR_TV_SELECT_MENU, ID_TV_SELECT_OPTIONS, ID_TV_SELECT_TOOL); },
         enable},
        {ID_STRIP_RECORD_METER, ID_STRIP_RECORD_METER, runToggle, updateToggle},
        {ID_STRIP_PLAY_METER, ID_STRIP_PLAY_METER, runToggle, updateToggle},
        {ID_TV_BUS_METERS, ID_TV_BUS_METERS, runToggle, updateToggle},
        {ID_TV_RECORD_METER_OPTIONS, ID_TV_RECORD_METER_OPTIONS, runMenu, updateMenu},
        {ID_TV_PLAY_METER_OPTIONS, ID_TV_PLAY_METER_OPTIONS, runMenu, updateMenu},
        {ID_TV_BUS_METER_OPTIONS, ID_TV_BUS_METER_OPTIONS, runMenu, updateMenu},
        {CTVHeaderLayoutMgr::kOverflowCommand, CTVHeaderLayoutMgr::kOverflowCommand,
         [](CHeader& header, UINT) { header.ShowOverflowMenu(); }, enable},
    };
    return s_rows;
}

// --- Menus -----------------------------------------------------------------------------------------

void CTrackPropsHeaderView::ShowButtonMenu(UINT nMenu, UINT nArrow, UINT nAnchor)
{
    CMenu menu;
    CChkBit* pAnchor = GetButton(nAnchor);
    CChkBit* pArrow = GetButton(nArrow);
    // The popup belongs to the loaded menu, which therefore has to live until tracking ends. A
    // menu that fails to load, or a missing button, shows nothing.
    CMenu* pPopup = menu.LoadMenu(nMenu) ? menu.GetSubMenu(0) : nullptr;
    if (!pPopup || !pAnchor || !pArrow)
        return;
    CRect rc;
    pAnchor->GetWindowRect(&rc);
    // The arrow looks pressed for as long as the menu is open, since TrackPopupMenu returns only
    // when it closes. The menu itself hangs from the lower left corner of the tool button, not of
    // the arrow.
    pArrow->SetCheck(TRUE);
    // Its commands go to the frame.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rc.left, rc.bottom, GetParentFrame());
    pArrow->SetCheck(FALSE);
}

void CTrackPropsHeaderView::ShowOverflowMenu()
{
    CColorMenu menu(FALSE);
    if (!menu.CreatePopupMenu())
        return;
    m_layout.FillOverflowMenu(menu);
    UINT nCommand = 0;
    // An empty menu is not shown, and nCommand stays 0 as it does when the user dismisses the
    // menu.
    if (menu.GetMenuItemCount() > 0) {
        const CPoint pt = m_layout.GetOverflowAnchor();
        // A chosen entry is the hidden button's click, which the header itself enables.
        nCommand = static_cast<UINT>(
            menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x, pt.y, GetParentFrame()));
    }
    // The colour menu leaves its handle alone when it goes.
    menu.DestroyMenu();
    // Sent only after the menu is destroyed, because the command may open a menu itself: choosing
    // ID_TV_PLAY_METER_OPTIONS leads through OnCommand to ShowMeterMenu(1). OnCommand then also
    // hands the focus to the frame.
    if (nCommand)
        SendMessage(WM_COMMAND, nCommand, 0);
}

CMeterMenuValues CTrackPropsHeaderView::GetMeterValues(int nGroup) const
{
    switch (nGroup) {
    case kRecordGroup: {
        const CTrackStripsMeters& m = m_pStrips->GetMeterSettings();
        return {m.nRecordOptions, m.nRecordMode, m.nRecordRange, kRecordTap};
    }
    case kPlaybackGroup: {
        const CTrackStripsMeters& m = m_pStrips->GetMeterSettings();
        return {m.nPlayOptions, m.nPlayMode, m.nPlayRange, m.nPlayTap};
    }
    default:
        // The bus pane's style goes first and its mode second, matching StoreMeterValues, which
        // hands nFlags to SetMeterStyle and nStyle to SetMeterMode. Changing the order on one side
        // alone would swap the two settings.
        return {m_pBusStrips->GetMeterStyle(), m_pBusStrips->GetMeterMode(), m_pBusStrips->GetMeterRange(),
                m_pBusStrips->GetMeterLocation()};
    }
}

void CTrackPropsHeaderView::StoreMeterValues(int nGroup, UINT nCommand, const CMeterMenuValues& v)
{
    // The range is written only when a range item was chosen. The other settings are written back
    // each time, changed or not, with the values read before the menu opened.
    const bool bRange = IsMeterRangeCommand(nCommand);
    switch (nGroup) {
    case kRecordGroup:
        if (bRange)
            m_pStrips->SetRecordMeterRange(v.nRange);
        m_pStrips->SetRecordMeterOptions(v.nFlags);
        m_pStrips->SetRecordMeterMode(v.nStyle);
        break;
    case kPlaybackGroup:
        if (bRange)
            m_pStrips->SetPlaybackMeterRange(v.nRange);
        m_pStrips->SetPlaybackMeterTap(v.nTap);
        m_pStrips->SetPlaybackMeterOptions(v.nFlags);
        m_pStrips->SetPlaybackMeterMode(v.nStyle);
        break;
    default:
        if (bRange)
            m_pBusStrips->SetMeterRange(v.nRange);
        m_pBusStrips->SetMeterLocation(v.nTap);
        m_pBusStrips->SetMeterStyle(v.nFlags);
        m_pBusStrips->SetMeterMode(v.nStyle);
        break;
    }
}

CPoint CTrackPropsHeaderView::GetMeterMenuPoint(int nGroup) const
{
    auto* pSelf = const_cast<CTrackPropsHeaderView*>(this);
    CChkBit* pToggle = pSelf->GetButton(kGroupToggles[nGroup]);
    // A toggle that the layout has hidden has no useful position, so the menu opens at the
    // overflow button, from which it was reached.
    if (!pToggle || !pToggle->IsWindowVisible())
        return m_layout.GetOverflowAnchor();
    CRect rc;
    pToggle->GetWindowRect(&rc);
    return CPoint(rc.right, rc.bottom);
}

void CTrackPropsHeaderView::ShowMeterMenu(int nGroup)
{
    CMenu menu;
    CMenu* pPopup = menu.LoadMenu(IDR_METER_MENU) ? menu.GetSubMenu(nGroup) : nullptr;
    CChkBit* pArrow = GetButton(kGroupArrows[nGroup]);
    if (!pPopup || !pArrow)
        return;
    PruneMenuItems(pPopup->GetSafeHmenu());
    // A working copy: it sets the menu's marks, takes the chosen change and is then stored as a
    // whole.
    CMeterMenuValues values = GetMeterValues(nGroup);
    MarkMeterMenu(pPopup, values);
    const CPoint pt = GetMeterMenuPoint(nGroup);
    pArrow->SetCheck(TRUE);
    // TPM_RETURNCMD returns the chosen id here instead of sending it as a command, so the choice
    // is applied to this group's values. Dismissing the menu gives 0 and stores nothing.
    const UINT nCommand = static_cast<UINT>(
        pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x, pt.y, GetParentFrame()));
    pArrow->SetCheck(FALSE);
    if (nCommand != 0 && ApplyMeterMenuCommand(nCommand, values))
        StoreMeterValues(nGroup, nCommand, values);
}
