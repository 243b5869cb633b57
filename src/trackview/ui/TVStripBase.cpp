/*
 * Carries what all track view strips share: the window, its size states, the meter, the saved
 * state, double-buffered painting, and the mouse and keyboard input passed to the controls. Input
 * goes first to a zone or control found by hit test, then to the focused control, and what
 * concerns other strips goes to the pane. Size changes run through SetSize, whose MoveWindow leads
 * to OnSize and so to fresh rectangles and a new arrangement. The strip object exists before its
 * window, and the meter's window comes later still, so many methods test for a window first.
 */
#include "trackview/ui/TVStripBase.h"

#include <algorithm>

#include "automation/MidiAutomationHost.h"
#include "automation/MidiInConnection.h"
#include "automation/RemoteControlBinding.h"
#include "automation/ui/ManageGangDlg.h"
#include "automation/ui/RemoteControlDlg.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoAutomationRecord.h"
#include "foundation/ResString.h"
#include "foundation/WComPtr.h"
#include "model/Seq.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "trackview/StripGeometry.h"
#include "trackview/StripState.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVStripHeaderControls.h"
#include "trackview/ui/resources.h"
#include "uikit/ColorTable.h"
#include "uikit/ui/AutoDCRestorer.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ColorMenu.h"
#include "uikit/ui/PropEditCtrl.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/StripControlDrawing.h"
#include "uikit/ui/resources.h"

namespace {

constexpr int kStripToolId = 1;
constexpr int kHeaderPictureWidth = 32;
constexpr int kControlBorderEntry = 45;   // "Track View Control Border"
constexpr int kMeterHeightWithMarks = 12;
constexpr int kMeterHeightPlain = 8;

constexpr int kControlMenuPopup = 1;

// Counts the living strips of all kinds. The first one makes the header picture and loads the
// shared bitmaps, and the last one frees both.
int g_nStrips = 0;


// The parameter a control is bound to; null when it has none.
CWComPtr<IAutomationParamLinks> ControlParam(const CTVControl* pControl)
{
    // Each step hands out a reference, which Adopt takes over at once, so the early returns below
    // release what was gathered so far.
    IParamConnection* pRaw = nullptr;
    if (FAILED(pControl->GetConnection(&pRaw)) || !pRaw)
        return nullptr;
    const CWComPtr<IParamConnection> pConnection = Adopt(pRaw);
    IAutomationParam* pParam = nullptr;
    if (FAILED(pConnection->GetParam(&pParam)) || !pParam)
        return nullptr;
    const CWComPtr<IAutomationParam> param = Adopt(pParam);
    IAutomationParamLinks* pLinks = nullptr;
    if (FAILED(param->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks))))
        return nullptr;
    return Adopt(pLinks);
}
CBitmap* g_pHeaderPicture = nullptr;

// The header texture: a soft vertical gradient, light at the top, with a dark foot line.
CBitmap* MakeHeaderPicture()
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    auto* pPicture = new CBitmap;
    pPicture->CreateCompatibleBitmap(&dc, kHeaderPictureWidth, StripSize::kHeaderHeight);
    CBitmap* pOld = dc.SelectObject(pPicture);
    for (int y = 0; y < StripSize::kHeaderHeight; ++y) {
        // Each row is 3 levels darker than the one above, with blue 6 levels higher: row 0 is 214,
        // 214, 220 and row 10 is 184, 184, 190. The last row is then covered by the foot line.
        const int v = 214 - y * 3;
        dc.FillSolidRect(0, y, kHeaderPictureWidth, 1, RGB(v, v, v + 6));
    }
    dc.FillSolidRect(0, StripSize::kHeaderHeight - 1, kHeaderPictureWidth, 1, RGB(120, 120, 128));
    // The picture must leave this device context, since GDI lets a bitmap be selected into only
    // one at a time and TileHeaderPicture selects it into its own.
    dc.SelectObject(pOld);
    return pPicture;
}

}  // namespace

// A null pane is allowed: document and sequence are then null too. The size buttons receive the
// strip while it is still being built, so their constructors may only store the pointer or use
// parts that are ready.
CTVStripBase::CTVStripBase(CTVBaseView* pPane)
    : m_pPane(pPane),
      m_pDoc(pPane ? pPane->GetBaseDocument() : nullptr),
      m_pMinimize(std::make_unique<CTVMinimizeButton>(this)),
      m_pMaximize(std::make_unique<CTVMaximizeButton>(this)),
      m_pDropTarget(std::make_unique<CTVDropTarget>())
{
    SetSeq(m_pDoc ? m_pDoc->GetSeq() : nullptr);
    // The buttons enter the site's control list although the strip's smart pointers own them. The
    // destructor has to undo this before the list is emptied.
    AddControl(m_pMinimize.get());
    AddControl(m_pMaximize.get());
    m_nNameWidth = GetDefaultNameWidth();
    m_pMeter = std::make_unique<CHorizontalMeterCtrl>(GetStripControlFont(), this);
    if (g_nStrips++ == 0) {
        g_pHeaderPicture = MakeHeaderPicture();
        LoadSharedBitmaps();
    }
}

CTVStripBase::~CTVStripBase()
{
    // The size buttons belong to their smart pointers, so they leave the list before
    // DeleteAllControls works through it; otherwise they would be deleted twice.
    RemoveControl(m_pMinimize.get());
    RemoveControl(m_pMaximize.get());
    DeleteAllControls();
    m_pMinimize->DisconnectFromParameter();
    m_pMaximize->DisconnectFromParameter();
    DisconnectMeter();
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->DestroyWindow();
    if (--g_nStrips == 0) {
        ReleaseSharedBitmaps();
        delete g_pHeaderPicture;
        g_pHeaderPicture = nullptr;
    }
}

int CTVStripBase::GetStripCount()
{
    return g_nStrips;
}

CBitmap* CTVStripBase::GetHeaderPicture()
{
    return g_pHeaderPicture;
}

BOOL CTVStripBase::CreateStrip()
{
    if (!Create(nullptr, "", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 100, StripSize::kHeaderHeight), m_pPane, 0))
        return FALSE;
    // Hidden until its pane places it in the strip area: otherwise the toolkit shows every
    // strip with the pane, those of hidden tracks and those below the area too.
    ShowWindow(SW_HIDE);
    SetSize(100, StripSize::kHeaderHeight, StripSize::kMinimized);
    return TRUE;
}

BOOL CTVStripBase::PreCreateWindow(CREATESTRUCT& cs)
{
    // Without CS_DBLCLKS Windows would send a second plain button press instead of a double click,
    // and OnLButtonDblClk would not run.
    cs.lpszClass = RegisterControlClass("CTVStripBase", CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    return CWnd::PreCreateWindow(cs);
}

int CTVStripBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The drop target needs a window handle, so it is registered once the window exists and
    // revoked in OnDestroy while the handle is still valid.
    m_pDropTarget->Register(this);
    return 0;
}

// Makes the window of the meter object that the constructor created. Range, style and height set
// before this point were kept in members and are applied here. The window starts hidden, and
// PositionMeter shows it if the meter has a place.
void CTVStripBase::CreateMeter(int nWidth)
{
    m_pMeter->Create(nullptr, "meter", WS_CHILD, CRect(0, 0, nWidth, m_nMeterHeight), this, 0);
    m_pMeter->SetRangeDB(m_nMeterRange);
    m_pMeter->SetDisplayOptions(m_nMeterStyle);
    const COLORREF crBorder = GetAppColor(kControlBorderEntry);
    m_pMeter->SetFrameColors(crBorder, crBorder);
    m_pMeter->SetColors(RGB(96, 123, 96), RGB(80, 240, 90), RGB(120, 102, 101), RGB(255, 102, 102));
    PositionMeter();
}

void CTVStripBase::OnDestroy()
{
    m_pDropTarget->Revoke();
    DisconnectMeter();
    CWnd::OnDestroy();
}

// Sizes ------------------------------------------------------------------------------------

void CTVStripBase::SetSize(int cx, int cy, int nState)
{
    // The wanted height and state are first turned into the final height, state and button marks.
    // These are stored even without a window, so only the move itself is skipped then.
    const CStripSizing sizing = ResolveStripSizing(cy, nState);
    m_nSizeState = sizing.nState;
    m_pMaximize->SetChecked(sizing.bMaximizePressed);
    m_pMinimize->SetChecked(sizing.bMinimizePressed);
    m_bExpanded = sizing.bExpanded;
    if (!GetSafeHwnd())
        return;
    // The window's position comes in screen coordinates but a child is moved in those of its
    // parent, hence the conversion; left and top stay as they were. OnSize runs during MoveWindow,
    // so m_rcClient is up to date when this returns.
    CRect rc;
    GetWindowRect(&rc);
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&rc);
    MoveWindow(rc.left, rc.top, cx, sizing.cy, TRUE);
}

void CTVStripBase::SetSize(int cx, int cy)
{
    SetSize(cx, cy, StripSize::kSized);
}

void CTVStripBase::GetSize(SIZE* pSize) const
{
    *pSize = {m_rcClient.right - m_rcClient.left, m_rcClient.bottom - m_rcClient.top};
}

void CTVStripBase::SaveSize(const SIZE* pSize)
{
    // A null argument saves the present size.
    if (pSize)
        m_savedSize = *pSize;
    else
        GetSize(&m_savedSize);
}

SIZE CTVStripBase::GetNaturalSize() const
{
    // The natural height is the lowest bottom edge among the controls, or 0 without controls. It
    // therefore depends on the controls having been arranged.
    int nBottom = 0;
    for (CTVControl* pControl : GetControls())
        nBottom = std::max(nBottom, static_cast<int>(pControl->GetRect().bottom));
    return {0, nBottom};
}

void CTVStripBase::Minimize(bool bRelayout)
{
    // The height of a maximized strip is not worth returning to, so the earlier saved one stays. A
    // strip of 120 that is maximized to 600, then minimized, is restored to 120.
    if (m_nSizeState != StripSize::kMaximized)
        SaveSize();
    SIZE size;
    GetSize(&size);
    SetSize(size.cx, StripSize::kMinHeight, StripSize::kMinimized);
    if (bRelayout && m_pPane)
        m_pPane->RecalcStripLayout(true, 0, true);
}

void CTVStripBase::Maximize(bool bRelayout)
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    // The counterpart of the test in Minimize: a minimized strip keeps the size saved before it
    // shrank, so RestoreSize does not bring back the minimum height.
    if (m_nSizeState != StripSize::kMinimized)
        SaveSize();
    CRect rcParent;
    pParent->GetClientRect(&rcParent);
    SIZE size;
    GetSize(&size);
    SetSize(size.cx, rcParent.Height(), StripSize::kMaximized);
    if (bRelayout && m_pPane) {
        m_pPane->ScrollStripIntoView(this, true);
        m_pPane->RecalcStripLayout(true, 0, false);
    }
}

void CTVStripBase::RestoreSize()
{
    // A saved height of 0 means that no size was saved yet, so the controls decide.
    if (m_savedSize.cy == 0)
        m_savedSize = GetNaturalSize();
    if (CWnd* pParent = GetParent()) {
        CRect rcParent;
        pParent->GetClientRect(&rcParent);
        // The limit is written back to the saved size: 600 saved in a parent 400 high becomes 400,
        // and stays 400 if the parent grows later.
        m_savedSize.cy = std::min(static_cast<int>(m_savedSize.cy), rcParent.Height());
    }
    // A natural size has no width: the strip keeps its own.
    SIZE size;
    GetSize(&size);
    SetSize(m_savedSize.cx > 0 ? m_savedSize.cx : size.cx, m_savedSize.cy, StripSize::kRestored);
    if (m_pPane)
        m_pPane->RecalcStripLayout(true, 0, true);
}

void CTVStripBase::SetVisible(bool bVisible, bool bRelayout)
{
    m_bVisible = bVisible;
    if (GetSafeHwnd())
        ShowWindow(bVisible ? SW_SHOW : SW_HIDE);
    if (bRelayout && m_pPane)
        m_pPane->RecalcStripLayout(true, 0, false);
}

void CTVStripBase::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    m_rcClient = {0, 0, cx, cy};
    // A strip lower than the header gets a header rectangle cut to its own height, so the
    // rectangle does not reach outside the window.
    m_rcHeader = {0, 0, cx, std::min(cy, StripSize::kHeaderHeight)};
    if (m_pToolTip)
        m_pToolTip->SetToolRect(this, kStripToolId, &m_rcHeader);
    // While the pane is making its strips, a size change updates the rectangles but does not
    // arrange the controls.
    if (!m_pPane || !m_pPane->IsMakingStrips())
        ArrangeControls();
}

void CTVStripBase::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    // This flag opens SetToolRect, so it has to be set before the loop below asks the controls to
    // place their tools. m_bShown, in contrast, is set once and stays set, so the deferred
    // bindings are made at the first show only.
    m_bToolsPlaced = bShow != FALSE;
    if (m_bToolsPlaced) {
        if (!m_bShown) {
            m_bShown = true;
            BindDeferredControls();
        }
        // Made at the first show: most strips of a song of many tracks never show.
        if (!m_pToolTip)
            CreateToolTip();
        for (CTVControl* pControl : GetControls())
            pControl->UpdateToolRect();
    }
}

void CTVStripBase::BindDeferredControls()
{
    for (CTVControl* pControl : GetControls())
        pControl->BindDeferred();
}

void CTVStripBase::CreateToolTip()
{
    // The member is filled only after the window was made. If that fails it stays null, the strip
    // works without tips, and the next show tries again.
    auto pToolTip = std::make_unique<COurToolTipCtrl>();
    if (!pToolTip->Create(this, TTS_ALWAYSTIP))
        return;
    pToolTip->AddTool(this, LPSTR_TEXTCALLBACK, &m_rcHeader, kStripToolId);
    m_pToolTip = std::move(pToolTip);
}

void CTVStripBase::ArrangeControls()
{
    m_rcControls = m_rcHeader;
    // The control area covers at least the header and reaches down to the lowest control.
    // GetMeterRect starts from its bottom edge, so the meter is positioned last.
    m_rcControls.bottom = std::max(m_rcControls.bottom, GetNaturalSize().cy);
    CTVControl* pFocus = GetFocusControl();
    const auto& controls = GetControls();
    // If the controls in the list changed, the focus may point to none of them; an active strip
    // then moves it to its first control. A missing focus counts as not found too.
    if (m_pPane && m_pPane->IsActiveStrip(this) && !controls.empty() &&
        std::find(controls.begin(), controls.end(), pFocus) == controls.end())
        FocusControl(controls.front(), false);
    PositionMeter();
}

void CTVStripBase::PlaceSizeButtons()
{
    // The buttons are placed from the right edge inwards. With a header 200 wide and buttons 10
    // wide, maximize stands at 188 and minimize at 178.
    const int nRight = m_rcHeader.right - 2;
    const POINT ptMax = {nRight - CTVSizeButton::kWidth, 2};
    const POINT ptMin = {ptMax.x - CTVSizeButton::kWidth, 2};
    m_pMaximize->MoveTo(&ptMax, false);
    m_pMinimize->MoveTo(&ptMin, false);
}

// Meter ------------------------------------------------------------------------------------

void CTVStripBase::GetMeterRect(RECT* pRect) const
{
    // An empty rectangle stands for no meter: PositionMeter hides the window for it, and OnPaint
    // then excludes nothing from its copy.
    if (!m_bMeterShown || m_nKind == kMidiTrack) {
        *pRect = {};
        return;
    }
    *pRect = StripMeterRect(m_rcClient, m_rcControls.bottom, m_nMeterHeight);
}

void CTVStripBase::PositionMeter()
{
    if (!m_pMeter || !m_pMeter->GetSafeHwnd())
        return;
    RECT rc;
    GetMeterRect(&rc);
    if (rc.bottom <= rc.top || rc.right <= rc.left) {
        m_pMeter->ShowWindow(SW_HIDE);
        return;
    }
    m_pMeter->MoveWindow(&rc, TRUE);
    m_pMeter->ShowWindow(SW_SHOW);
}

void CTVStripBase::SetMeterShown(bool bShow, bool bRelayout)
{
    // Layout and repaint follow only a real change of the flag, but the source is connected or
    // disconnected below on every call.
    if (static_cast<bool>(m_bMeterShown) != bShow) {
        m_bMeterShown = bShow;
        if (bRelayout) {
            ArrangeControls();
            CWnd::Invalidate(TRUE);
        }
    }
    if (bShow)
        ConnectMeter();
    else
        DisconnectMeter();
}

void CTVStripBase::SetMeterSource(IVUMeter* pSource)
{
    // The new source gains its reference before the old one loses its own, so setting the same
    // source again cannot destroy it in between. The strip holds this reference until
    // DisconnectMeter.
    if (pSource)
        pSource->AddRef();
    if (m_pMeterSource)
        m_pMeterSource->Release();
    m_pMeterSource = pSource;
    if (m_pMeterSource)
        m_pMeterSource->SetFlags(m_nMeterMode);
}

IVUMeter* CTVStripBase::GetMeterSource()
{
    // The caller receives a reference of its own and must release it; null means that no source is
    // connected.
    if (m_pMeterSource)
        m_pMeterSource->AddRef();
    return m_pMeterSource;
}

void CTVStripBase::DisconnectMeter()
{
    if (!m_pMeterSource)
        return;
    // The source is told to stop metering for this strip before the reference goes. Clearing the
    // pointer makes a second call harmless, which matters as both OnDestroy and the destructor
    // come here.
    m_pMeterSource->SetFlags(0);
    m_pMeterSource->Release();
    m_pMeterSource = nullptr;
}

void CTVStripBase::RefreshMeter()
{
    if (m_bMeterShown && m_pMeterSource && m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->Update();
}

void CTVStripBase::ResetMeter()
{
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->ResetPeaks();
}

void CTVStripBase::ApplyMeterWindowStyle(int nStyle)
{
    // Showing the scale makes the meter 12 pixels high instead of 8. SetMeterStyle therefore
    // arranges the controls again after calling this.
    m_nMeterHeight = (nStyle & CMeterCtrl::kShowScale) ? kMeterHeightWithMarks : kMeterHeightPlain;
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->SetDisplayOptions(nStyle);
}

void CTVStripBase::SetMeterStyle(int nStyle)
{
    m_nMeterStyle = nStyle;
    ApplyMeterWindowStyle(nStyle);
    ArrangeControls();
    if (GetSafeHwnd())
        CWnd::Invalidate(TRUE);
}

void CTVStripBase::SetMeterRange(int nDB)
{
    m_nMeterRange = nDB;
    if (m_pMeter && m_pMeter->GetSafeHwnd())
        m_pMeter->SetRangeDB(nDB);
}

void CTVStripBase::SetMeterMode(int nMode)
{
    m_nMeterMode = nMode;
    if (m_pMeterSource)
        m_pMeterSource->SetFlags(nMode);
}

void CTVStripBase::SetMeterLocation(int nLocation)
{
    m_nMeterLocation = nLocation;
    // The new location is stored first and the source then dropped and connected anew, so that
    // ConnectMeter works with the new value.
    DisconnectMeter();
    ConnectMeter();
}

void CTVStripBase::OnMeterRangeChanged()
{
    // The opposite direction of SetMeterRange: a range changed in the meter itself is copied back,
    // so SaveState writes the one in use.
    if (m_pMeter)
        m_nMeterRange = m_pMeter->GetRangeDB();
}

// State record -----------------------------------------------------------------------------

BOOL CTVStripBase::LoadState(CFile* pFile)
{
    CStripStateRecord record;
    const auto result = record.Read(pFile);
    // Only a record of another kind gives 0. A damaged record gives 1 like a good one, but leaves
    // the strip as it was.
    if (result == CStripStateRecord::kNotOurs)
        return 0;
    if (result == CStripStateRecord::kDamaged)
        return 1;
    m_bVisible = record.bVisible;
    if (GetSafeHwnd())
        ShowWindow(m_bVisible ? SW_SHOW : SW_HIDE);
    m_dStoredReal = record.dReal;
    SIZE size;
    GetSize(&size);
    // This SetSize stores the plain sized state, so the recorded state has to be written after it,
    // not before.
    SetSize(size.cx, record.nHeight);
    m_nSizeState = record.nSizeState;
    // Settings that the record does not hold keep their present values.
    if (record.HasMeterSettings()) {
        SetMeterRange(record.nMeterRange);
        SetMeterStyle(record.nMeterStyle);
        SetMeterMode(record.nMeterMode);
        SetMeterLocation(record.nMeterLocation);
    }
    if (record.HasMeterShown())
        m_bMeterShown = record.bMeterShown;
    return 1;
}

void CTVStripBase::SaveState(CFile* pFile)
{
    CStripStateRecord record;
    record.bVisible = m_bVisible;
    record.dReal = m_dStoredReal;
    SIZE size;
    GetSize(&size);
    record.nHeight = size.cy;
    record.nSizeState = m_nSizeState;
    record.nMeterStyle = m_nMeterStyle;
    record.nMeterLocation = m_nMeterLocation;
    record.nMeterRange = m_nMeterRange;
    record.nMeterMode = m_nMeterMode;
    record.bMeterShown = m_bMeterShown;
    record.Write(pFile);
}

// Flags and hints --------------------------------------------------------------------------

void CTVStripBase::OnUpdateHint(int nHint)
{
    if (nHint != CTVBaseView::kHintAudioCompacted)
        return;
    for (CTVControl* pControl : GetControls())
        pControl->OnSysColorChange();
    if (GetSafeHwnd())
        CWnd::Invalidate(TRUE);
}

void CTVStripBase::SetCurrent(bool bCurrent)
{
    if (static_cast<bool>(m_bCurrent) == bCurrent)
        return;
    m_bCurrent = bCurrent;
    if (GetSafeHwnd())
        CWnd::Invalidate(TRUE);
}

void CTVStripBase::SetSelected(bool bSelected)
{
    if (static_cast<bool>(m_bSelected) == bSelected)
        return;
    m_bSelected = bSelected;
    if (GetSafeHwnd())
        CWnd::Invalidate(TRUE);
}

void CTVStripBase::SetMarked(bool bMarked)
{
    if (static_cast<bool>(m_bMarked) == bMarked)
        return;
    m_bMarked = bMarked;
    if (GetSafeHwnd()) {
        CWnd::Invalidate(TRUE);
        // The mark is painted at once instead of waiting for the next paint message, unlike the
        // current and selected flags.
        UpdateWindow();
    }
}

void CTVStripBase::ResetControlsAutomation()
{
    for (CTVControl* pControl : GetControls())
        pControl->ResetAutomation();
}

void CTVStripBase::SetNowTime(long nNow)
{
    // The controls are synchronized only when the time has moved, so repeated calls with one time
    // cost nothing.
    if (nNow == m_nNow)
        return;
    for (CTVControl* pControl : GetControls())
        pControl->SyncFromParameter();
    m_nNow = nNow;
}

int CTVStripBase::SetControlsArmed(int nArmed)
{
    for (CTVControl* pControl : GetControls()) {
        const int nResult = pControl->SetArmed(nArmed != 0, kFromUser, true);
        // The first control that fails ends the loop and its code is returned; controls earlier in
        // the list keep the state they were just given.
        if (nResult < 0)
            return nResult;
    }
    return 0;
}

// Name column ------------------------------------------------------------------------------

int CTVStripBase::GetMinNameWidth() const
{
    return 3 * CTVControl::GetMetrics().nAveCharWidth;
}

int CTVStripBase::GetDefaultNameWidth() const
{
    // With an average character width of 6 the default name column is 84 pixels and the smallest
    // 18.
    return 14 * CTVControl::GetMetrics().nAveCharWidth;
}

void CTVStripBase::SetNameWidth(int nWidth)
{
    m_nNameWidth = nWidth;
    if (CTVNameControl* pName = GetNameControl())
        pName->SetSize(nWidth, pName->GetSize().cy, false);
    ArrangeControls();
    if (GetSafeHwnd())
        CWnd::Invalidate(TRUE);
}

int CTVStripBase::GetNameAvailableWidth() const
{
    CTVNameControl* pName = GetNameControl();
    // The name may reach from its own left edge to the minimize button; without a name control
    // there is no room to speak of, so 0.
    return pName ? m_pMinimize->GetRect().left - pName->GetRect().left : 0;
}

void CTVStripBase::GetObjectName(CString* pName) const
{
    CTVNameControl* pControl = GetNameControl();
    if (pControl)
        pControl->GetNameText(pName);
    else
        pName->Empty();
}

// Painting ---------------------------------------------------------------------------------

void CTVStripBase::TileHeaderPicture(CDC* pDC) const
{
    if (!g_pHeaderPicture)
        return;
    CDC source;
    source.CreateCompatibleDC(pDC);
    CBitmap* pOld = source.SelectObject(g_pHeaderPicture);
    // The tiles start at the left and the last may run past the header, where the edge of the
    // target cuts it: a header 100 wide takes tiles at 0, 32, 64 and 96.
    for (int x = m_rcHeader.left; x < m_rcHeader.right; x += kHeaderPictureWidth)
        pDC->BitBlt(x, m_rcHeader.top, kHeaderPictureWidth, StripSize::kHeaderHeight, &source, 0, 0, SRCCOPY);
    source.SelectObject(pOld);
}

void CTVStripBase::PaintBody(CDC* pDC, const RECT& rcPaint)
{
    CRect rcBody = m_rcClient;
    rcBody.top = m_rcHeader.bottom;
    CRect rcOverlap;
    // The whole body is filled even when only a part needs paint. OnPaint draws into a bitmap in
    // memory, so the extra area does not flicker.
    if (rcOverlap.IntersectRect(&rcBody, &rcPaint))
        pDC->FillSolidRect(&rcBody, kBodyColor);
}

void CTVStripBase::DrawFrame(CDC* pDC, const RECT* pRect)
{
    CAutoDCRestorer restore(pDC, CAutoDCRestorer::kPen | CAutoDCRestorer::kBrush);
    pDC->SelectStockObject(BLACK_PEN);
    pDC->SelectStockObject(NULL_BRUSH);
    // Two outlines of one pixel, one inside the other, make a frame two pixels thick. The null
    // brush leaves what is inside them untouched.
    CRect rc = *pRect;
    pDC->Rectangle(&rc);
    rc.DeflateRect(1, 1);
    pDC->Rectangle(&rc);
}

void CTVStripBase::OnPaint()
{
    CPaintDC dc(this);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap image;
    // Width and height are kept at 1 or more, so a strip without any size still gets a usable
    // bitmap.
    image.CreateCompatibleBitmap(&dc, std::max<LONG>(m_rcClient.right, 1), std::max<LONG>(m_rcClient.bottom, 1));
    {
        // The inner block ends before the image and the memory context are destroyed, so the
        // restorer takes the image out of the context first. GDI does not delete a bitmap that is
        // still selected.
        CAutoDCRestorer restore(&memory, CAutoDCRestorer::kBitmap | CAutoDCRestorer::kFont);
        memory.SelectObject(&image);
        memory.SelectStockObject(DEFAULT_GUI_FONT);
        CRect rcPaint;
        dc.GetClipBox(&rcPaint);
        PaintHeader(&memory);
        PaintBody(&memory, rcPaint);
        for (CTVControl* pControl : GetControls()) {
            CRect rcOverlap;
            if (pControl->IsVisible() && rcOverlap.IntersectRect(&rcPaint, &pControl->GetRect()))
                pControl->Draw(&memory);
        }
        // The frame is drawn after the controls, so that they cannot cover it.
        if (m_bMarked)
            DrawFrame(&memory, &m_rcClient);
        RECT rcMeter;
        GetMeterRect(&rcMeter);
        // The meter window paints itself.
        dc.ExcludeClipRect(&rcMeter);
        dc.BitBlt(0, 0, m_rcClient.right, m_rcClient.bottom, &memory, 0, 0, SRCCOPY);
    }
}

// Site services ----------------------------------------------------------------------------

void CTVStripBase::Invalidate()
{
    if (GetSafeHwnd())
        CWnd::Invalidate(TRUE);
}

void CTVStripBase::InvalidateControl(CTVControl* pControl)
{
    // A control that has not marked itself dirty causes no paint, so it must set its mark before
    // it asks.
    if (!pControl->IsDirty() || !GetSafeHwnd())
        return;
    CRect rc = pControl->GetRect();
    // The margin of 2 pixels takes in what a control draws just outside its rectangle: one from 10
    // to 50 repaints 8 to 52.
    rc.InflateRect(2, 2);
    InvalidateRect(&rc, TRUE);
}

void CTVStripBase::UpdateAllViews(int nHint, int nObject)
{
    // Through the document, which tells its selection and the other views; the pane is the
    // sender.
    if (m_pDoc)
        m_pDoc->NotifyViews(m_pPane, nHint, reinterpret_cast<void*>(static_cast<intptr_t>(nObject)));
}

void CTVStripBase::SetModified()
{
    if (m_pDoc)
        m_pDoc->SetModifiedFlag(TRUE);
}

void CTVStripBase::RemoveControl(CTVControl* pControl)
{
    // The focus and hot pointers are cleared before the control leaves the list, so neither is
    // left pointing to a control that may be deleted next.
    if (pControl == GetFocusControl())
        FocusControl(nullptr, false);
    if (pControl == m_pHot)
        m_pHot = nullptr;
    CTVControlSite::RemoveControl(pControl);
}

void CTVStripBase::SetToolRect(int nToolId, const RECT& rc)
{
    // A hidden strip shows no tips: its controls' tools are placed when it shows.
    if (!m_pToolTip || !m_bToolsPlaced)
        return;
    TOOLINFO info;
    // The control's id serves as the tool's id. The first call for a control adds its tool, and
    // later calls only move it.
    if (m_pToolTip->GetToolInfo(info, this, static_cast<UINT_PTR>(nToolId)))
        m_pToolTip->SetToolRect(this, static_cast<UINT_PTR>(nToolId), &rc);
    else
        m_pToolTip->AddTool(this, LPSTR_TEXTCALLBACK, &rc, static_cast<UINT_PTR>(nToolId));
}

void CTVStripBase::SetStatusText(const CString& strText)
{
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetMessageText(strText);
}

BOOL CTVStripBase::IsControlKeyDown() const
{
    return GetKeyState(VK_CONTROL) < 0;
}

BOOL CTVStripBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pInfo = reinterpret_cast<NMTTDISPINFO*>(lParam);
    if (pInfo->hdr.code != TTN_GETDISPINFO)
        return CWnd::OnNotify(wParam, lParam, pResult);
    CString strText;
    for (CTVControl* pControl : GetControls())
        if (static_cast<UINT_PTR>(pControl->GetId()) == pInfo->hdr.idFrom)
            pControl->GetToolTipText(&strText);
    // At most 79 bytes and the terminator, never ending inside a character of the UTF-8 text.
    int nLength = std::min(strText.GetLength(), static_cast<int>(sizeof(pInfo->szText)) - 1);
    // If the first byte cut off is a continuation byte, the cut falls inside a character and moves
    // back to its start. With a two-byte character at positions 78 and 79, the length goes from 79
    // to 78 and the whole character is dropped.
    while (nLength > 0 && nLength < strText.GetLength() && (static_cast<BYTE>(strText[nLength]) & 0xC0) == 0x80)
        --nLength;
    // The text goes into the buffer of the message itself, because strText is gone when the tool
    // tip reads it.
    std::copy_n(static_cast<LPCTSTR>(strText), nLength, pInfo->szText);
    pInfo->szText[nLength] = '\0';
    pInfo->lpszText = pInfo->szText;
    return TRUE;
}

void CTVStripBase::EditControlValue(CProperty* pValue, const RECT* pCell, int* pConfirmed)
{
    CCellPropEditCtrl edit(m_pDoc, pValue);
    *pConfirmed = edit.TrackEdit(this, *pCell, WS_BORDER | ES_AUTOHSCROLL, 0, CCellPropEditCtrl::kNoSpin,
                                 GetStripControlFont(), 0);
    // The edit box had the keyboard focus; it goes back to the pane, and the strip's own focused
    // control is marked active again.
    if (m_pPane && m_pPane->GetSafeHwnd())
        m_pPane->SetFocus();
    SetControlsActive(true);
}

// Focus and input --------------------------------------------------------------------------

CTVControl* CTVStripBase::ControlAt(int x, int y) const
{
    // If controls overlap, the one earlier in the list wins.
    for (CTVControl* pControl : GetControls())
        if (pControl->HitTest(x, y))
            return pControl;
    return nullptr;
}

BOOL CTVStripBase::FocusControlAt(int x, int y)
{
    CTVControl* pControl = ControlAt(x, y);
    FocusControl(pControl, false);
    return pControl != nullptr;
}

void CTVStripBase::SetControlsActive(bool bActive)
{
    CTVControl* pFocus = GetFocusControl();
    for (CTVControl* pControl : GetControls()) {
        // At most one control ends up focused, and none when the strip is inactive. Only controls
        // whose state differs are told, so an unchanged one does not repaint.
        const bool bFocused = bActive && pControl == pFocus;
        if (static_cast<bool>(pControl->IsFocused()) != bFocused)
            pControl->SetFocus(bFocused, true);
    }
}

void CTVStripBase::FocusControl(CTVControl* pControl, bool bEnsureVisible)
{
    // The pointer is set first because SetControlsActive reads it to decide which control gets the
    // focus.
    SetFocusControlRaw(pControl);
    if (!pControl)
        return;
    SetControlsActive(true);
    if (!bEnsureVisible || pControl->IsPinned())
        return;
    // A control counts as visible when its middle lies between the header and the room kept for
    // the meter. With a meter of 8 and a strip 100 high that limit is 90: a control from 70 to 84
    // has its middle at 77 and is left alone, while one from 90 to 110 makes the strip grow to
    // 120.
    const int e = m_nMeterHeight + 2;
    const RECT& rc = pControl->GetRect();
    const int m = (rc.top + rc.bottom) / 2;
    if (m <= m_rcClient.bottom - e && m >= m_rcHeader.bottom)
        return;
    // The size is saved only when the strip first grows. Moving on to a still lower control must
    // not replace it with the grown size, as SetActive returns to it when the strip loses
    // activity.
    if (!m_bExpanded) {
        SaveSize();
        m_bExpanded = 1;
    }
    SIZE size;
    GetSize(&size);
    SetSize(size.cx, rc.bottom + e, StripSize::kExpanded);
    // SetSize has already updated m_rcClient, so this tests the height really reached; if the
    // control still sticks out, one header height is added.
    if (rc.bottom > m_rcClient.bottom)
        SetSize(size.cx, m_rcClient.bottom + StripSize::kHeaderHeight);
    if (m_pPane)
        m_pPane->RecalcStripLayout(true, 0, false);
}

void CTVStripBase::SetActive(bool bActive)
{
    if (bActive) {
        if (!GetFocusControl() && GetNameControl())
            FocusControl(GetNameControl(), false);
        else
            SetControlsActive(true);
        return;
    }
    SetControlsActive(false);
    if (!m_bExpanded)
        return;
    m_bExpanded = 0;
    // With a mouse button down the strip keeps its present size, because a new layout would move
    // the strips under the pointer in the middle of a click.
    if (GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0)
        return;
    SetSize(m_savedSize.cx, m_savedSize.cy);
    if (m_pPane)
        m_pPane->RecalcStripLayout(true, 0, false);
}

void CTVStripBase::FocusFirstControl()
{
    if (!GetControls().empty())
        FocusControl(GetControls().front(), true);
}

void CTVStripBase::FocusLastControl()
{
    if (!GetControls().empty())
        FocusControl(GetControls().back(), true);
}

void CTVStripBase::FocusNextControl()
{
    CTVControl* pFocus = GetFocusControl();
    if (!pFocus) {
        FocusFirstControl();
        return;
    }
    // After the last control the focus passes to the next strip, which the pane chooses. Without a
    // pane it stays where it is.
    if (pFocus == GetControls().back()) {
        if (m_pPane)
            m_pPane->ActivateNextStrip(this);
        return;
    }
    FocusControl(GetNextControl(pFocus), true);
}

void CTVStripBase::FocusPreviousControl()
{
    CTVControl* pFocus = GetFocusControl();
    if (!pFocus) {
        FocusFirstControl();
        return;
    }
    if (pFocus == GetControls().front()) {
        if (m_pPane)
            m_pPane->ActivatePreviousStrip(this);
        return;
    }
    FocusControl(GetPreviousControl(pFocus), true);
}

BOOL CTVStripBase::FocusMatchingControl(const GUID& param, const GUID& typeId, int nIndex)
{
    // A given identity alone decides, and parameter and index are ignored. Only with GUID_NULL do
    // parameter and index have to match, both of them.
    const bool bByType = !(typeId == GUID_NULL);
    for (CTVControl* pControl : GetControls()) {
        const bool bMatch = bByType ? pControl->GetIdentity() == typeId
                                    : pControl->IsBoundTo(&param) && pControl->GetParamIndex() == nIndex;
        if (bMatch) {
            FocusControl(pControl, true);
            return 1;
        }
    }
    return 0;
}

BOOL CTVStripBase::OnStripKeyDown(UINT nKey, UINT nRepeat, UINT nFlags)
{
    CTVControl* pFocus = GetFocusControl();
    // The focused control sees the key first, so a control that uses the arrows itself keeps them
    // from moving the focus. A result of 0 makes OnKeyDown pass the key on to the window's default
    // handling.
    if (pFocus && pFocus->OnKeyDown(nKey, nRepeat, nFlags))
        return 1;
    switch (nKey) {
    case VK_LEFT:
        FocusPreviousControl();
        return 1;
    case VK_RIGHT:
        FocusNextControl();
        return 1;
    case VK_UP:
    case VK_DOWN:
        if (!pFocus) {
            FocusFirstControl();
        } else if (m_pPane) {
            const GUID param = pFocus->GetParamKind();
            if (nKey == VK_UP)
                m_pPane->FocusControlInPreviousStrip(this, param, pFocus->GetIdentity(), pFocus->GetParamIndex());
            else
                m_pPane->FocusControlInNextStrip(this, param, pFocus->GetIdentity(), pFocus->GetParamIndex());
        }
        return 1;
    default:
        return 0;
    }
}

BOOL CTVStripBase::OnStripKeyUp(UINT nKey, UINT nRepeat, UINT nFlags)
{
    CTVControl* pFocus = GetFocusControl();
    return pFocus ? pFocus->OnKeyUp(nKey, nRepeat, nFlags) : 0;
}

void CTVStripBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!OnStripKeyDown(nChar, nRepCnt, nFlags))
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTVStripBase::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!OnStripKeyUp(nChar, nRepCnt, nFlags))
        CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
}

int CTVStripBase::HitTest(int x, int y) const
{
    // The order of these tests matters where zones overlap: the borders win over everything, then
    // the grip at the name, then the name, and only then the number box and header.
    if (y < m_rcClient.top + kBorderThickness)
        return kZoneUpperBorder;
    if (y > m_rcClient.bottom - kBorderThickness && y <= m_rcClient.bottom)
        return kZoneLowerBorder;
    if (CTVNameControl* pName = GetNameControl()) {
        if (pName->HitGrip({x, y}))
            return kZoneNameGrip;
        if (pName->HitTest(x, y) && !IsNameResizing())
            return kZoneName;
    }
    // Below the header there is only body, and in a strip hardly higher than its header the rows
    // next to the lower border count as body as well.
    if (y > m_rcClient.top + StripSize::kHeaderHeight || y > m_rcClient.bottom - kBorderThickness)
        return kZoneBody;
    if (x <= kNumberBoxWidth)
        return m_bNumberBox ? kZoneNumberBox : kZoneBody;
    return m_bHeaderDrag ? kZoneHeader : kZoneBody;
}

bool CTVStripBase::IsNameResizing() const
{
    CTVNameControl* pName = GetNameControl();
    return pName && pName->IsGripPressed();
}

void CTVStripBase::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The capture keeps moves and the release coming to this strip when the pointer leaves it
    // during a drag; OnLButtonUp gives it back.
    SetCapture();
    if (m_pPane)
        m_pPane->SetActiveStrip(this);
    const int nZone = HitTest(point.x, point.y);
    if (nZone == kZoneUpperBorder || nZone == kZoneLowerBorder) {
        POINT ptScreen = point;
        CWnd::ClientToScreen(&ptScreen);
        if (m_pPane)
            m_pPane->BeginStripResize(this, ptScreen, nZone == kZoneUpperBorder);
        return;
    }
    // A click beside all controls clears the focus, so a null focus below means empty ground. That
    // is what allows a strip drag from the header and, further down, gives the focus to the name.
    FocusControlAt(point.x, point.y);
    if (nZone == kZoneHeader && !GetFocusControl() && m_pPane)
        m_pPane->BeginStripDrag(this, point.x, point.y);
    if (nZone == kZoneNumberBox) {
        if (m_pPane)
            m_pPane->BeginNumberBoxDrag(this, point.x, point.y);
        return;
    }
    if (CTVControl* pFocus = GetFocusControl())
        pFocus->OnButtonDown(nFlags, point.x, point.y);
    else if (GetNameControl())
        FocusControl(GetNameControl(), false);
    // The starting point for dragging the name's width in OnMouseMove.
    m_nameAnchor = point;
}

void CTVStripBase::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    SetCapture();
    if (m_pPane)
        m_pPane->SetActiveStrip(this);
    const int nZone = HitTest(point.x, point.y);
    if (nZone == kZoneUpperBorder || nZone == kZoneLowerBorder) {
        if (m_pPane)
            m_pPane->ToggleStripSize(this, nZone == kZoneUpperBorder);
    } else if (FocusControlAt(point.x, point.y)) {
        GetFocusControl()->OnDoubleClick(nFlags, point.x, point.y);
    }
    if (GetCapture() == this)
        ReleaseCapture();
}

void CTVStripBase::OnRButtonDown(UINT nFlags, CPoint point)
{
    // A right click during a drag with the left button is ignored, since the drag holds the
    // capture.
    if (GetCapture() == this)
        return;
    if (m_pPane)
        m_pPane->SetActiveStrip(this);
    if (FocusControlAt(point.x, point.y)) {
        CTVControl* pFocus = GetFocusControl();
        pFocus->OnRightButtonDown(nFlags, point.x, point.y);
        // Only a bound control gets the common menu. An unbound one still receives the release
        // through OnRButtonUp, where it can open something of its own.
        if (pFocus->IsBound())
            ShowControlMenu(point);
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_STRIP_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(m_nKind == kAudioTrack || m_nKind == kMidiTrack ? 0 : 1);
    if (!pPopup)
        return;
    UpdateContextMenu(pPopup, point);
    POINT ptScreen = point;
    CWnd::ClientToScreen(&ptScreen);
    // With TPM_RETURNCMD the chosen command comes back as the result and is not sent as a message;
    // 0 means that the menu was closed without a choice.
    const UINT nId = static_cast<UINT>(
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, this));
    if (nId != 0)
        OnContextCommand(nId, point);
}

void CTVStripBase::ShowControlMenu(CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_STRIP_CONTROL_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(kControlMenuPopup);
    if (!pPopup)
        return;
    CColorMenu groups(FALSE);
    groups.CreatePopupMenu();
    BuildControlMenu(pPopup, &groups);
    // A group menu the template took goes with the template; one it did not take is ours.
    const CMenu* pFirst = pPopup->GetSubMenu(0);
    if (!pFirst || pFirst->GetSafeHmenu() != groups.GetSafeHmenu())
        groups.DestroyMenu();
    POINT ptScreen = point;
    CWnd::ClientToScreen(&ptScreen);
    const UINT nId = static_cast<UINT>(
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, this));
    if (nId != 0)
        OnControlCommand(nId);
}

void CTVStripBase::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (CTVControl* pFocus = GetFocusControl())
        pFocus->OnRightButtonUp(nFlags, point.x, point.y);
    else
        CWnd::OnRButtonUp(nFlags, point);
}

void CTVStripBase::UpdateContextMenu(CMenu* pPopup, CPoint)
{
    pPopup->CheckMenuItem(ID_STRIP_PLAY_METER, MF_BYCOMMAND | (m_bMeterShown ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CTVStripBase::OnContextCommand(UINT nId, CPoint)
{
    if (nId == ID_STRIP_PLAY_METER) {
        SetMeterShown(!m_bMeterShown, true);
        // The flag is read again after SetMeterShown has flipped it, so the pane's meters are
        // switched on only when this strip's meter was turned on, not off.
        if (m_bMeterShown && m_pPane)
            m_pPane->SetMetersOn(1);
    } else if (nId == ID_STRIP_HIDE) {
        SetVisible(false, true);
    }
    return 1;
}

void CTVStripBase::BuildControlMenu(CMenu* pTemplate, CColorMenu* pGroups)
{
    const CString strGroup = LoadResString(nullptr, IDS_CONTROL_GROUP);
    if (strGroup.IsEmpty())
        return;
    // The group menu is inserted only if it received an entry. It goes to position 0, where
    // ShowControlMenu looks to learn whether the template took it over.
    if (AppendGroupMenu(pGroups, ID_CONTROL_FIRST_GROUP))
        pTemplate->InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(pGroups->GetSafeHmenu()),
                              strGroup);
    CTVControl* pFocus = GetFocusControl();
    if (!pFocus)
        return;
    // The disable command exists only for controls that allow it. A disabled control shows it
    // checked, so it can be enabled again, and an unbound one that is not disabled shows it
    // greyed.
    if (pFocus->CanDisable()) {
        pTemplate->AppendMenu(MF_STRING, ID_CONTROL_DISABLE, LoadResString(nullptr, ID_CONTROL_DISABLE));
        if (pFocus->IsDisabled())
            pTemplate->CheckMenuItem(ID_CONTROL_DISABLE, MF_BYCOMMAND | MF_CHECKED);
        else if (!pFocus->IsBound())
            pTemplate->EnableMenuItem(ID_CONTROL_DISABLE, MF_BYCOMMAND | MF_GRAYED);
    }
    const UINT nGroupState = pFocus->IsGrouped() ? MF_ENABLED : MF_GRAYED;
    pTemplate->EnableMenuItem(ID_CONTROL_LEAVE_GROUP, MF_BYCOMMAND | nGroupState);
    pTemplate->EnableMenuItem(ID_CONTROL_GROUP_PROPERTIES, MF_BYCOMMAND | nGroupState);
    // Arming and snapshots are offered only while the transport stands still.
    const bool bRunning = IsTransportPlaying() || IsTransportRecording();
    const UINT nAutomationState = !bRunning && pFocus->HasArmableConnection() ? MF_ENABLED : MF_GRAYED;
    pTemplate->EnableMenuItem(ID_CONTROL_ARM, MF_BYCOMMAND | nAutomationState);
    pTemplate->EnableMenuItem(ID_CONTROL_SNAPSHOT, MF_BYCOMMAND | nAutomationState);
    if (pFocus->IsArmed())
        pTemplate->CheckMenuItem(ID_CONTROL_ARM, MF_BYCOMMAND | MF_CHECKED);
}

BOOL CTVStripBase::AppendGroupMenu(CColorMenu* pMenu, UINT nFirstId)
{
    CTVControl* pFocus = GetFocusControl();
    if (!pFocus || !pFocus->IsBound())
        return FALSE;
    BOOL bAny = FALSE;
    const HRESULT hr = pFocus->ListGroups(
        [&](UINT nCommand, COLORREF color, const CString& strName, BOOL bChecked) {
            // The menu has commands for the first groups only.
            if (nCommand <= ID_CONTROL_LAST_GROUP)
                bAny |= pMenu->AppendColorItem(nCommand, color, strName, bChecked, 0);
        },
        nFirstId);
    return SUCCEEDED(hr) && bAny;
}

void CTVStripBase::OnControlCommand(UINT nId)
{
    CTVControl* pFocus = GetFocusControl();
    if (!pFocus)
        return;
    // Groups, their ranges and the controls' defaults are saved with the project.
    HRESULT hrSaved = S_FALSE;
    // The group commands are numbered in a row, so the distance from the first is the group's
    // index: first group + 3 joins group 3. Such a command matches no case in the switch below.
    if (nId >= ID_CONTROL_FIRST_GROUP && nId <= ID_CONTROL_LAST_GROUP)
        hrSaved = pFocus->JoinGroup(static_cast<int>(nId - ID_CONTROL_FIRST_GROUP));
    switch (nId) {
    case ID_CONTROL_DISABLE:
        hrSaved = pFocus->SetDisabled(!pFocus->IsDisabled());
        break;
    case ID_CONTROL_GROUP_PROPERTIES: {
        const CWComPtr<IAutomationParamLinks> pParam = ControlParam(pFocus);
        IAutomationGang* pGang = nullptr;
        if (pParam && pParam->GetGang(&pGang) == S_OK && pGang) {
            CManageGangDlg dlg(pGang, this);
            dlg.DoModal();
            pGang->Release();
        }
        break;
    }
    case ID_CONTROL_LEAVE_GROUP:
        hrSaved = pFocus->LeaveGroup();
        break;
    case ID_CONTROL_GROUP_START:
        hrSaved = pFocus->SetGroupStartToCurrent();
        break;
    case ID_CONTROL_GROUP_END:
        hrSaved = pFocus->SetGroupEndToCurrent();
        break;
    case ID_CONTROL_DEFAULT:
        pFocus->SetDefaultValue(pFocus->GetValue());
        hrSaved = S_OK;
        break;
    case ID_CONTROL_REMOTE:
        EditRemoteControl(pFocus);
        break;
    case ID_CONTROL_CANCEL_REMOTE:
        CancelRemoteControl(pFocus);
        break;
    case ID_CONTROL_ARM:
        // Arming leaves hrSaved at S_FALSE, so it does not mark the project as changed.
        pFocus->SetArmed(!pFocus->IsArmed(), kFromUser, true);
        break;
    case ID_CONTROL_SNAPSHOT:
        SnapshotOneParam(m_pDoc, ControlParam(pFocus));
        break;
    default:
        break;
    }
    // Only S_OK marks the project as changed. S_FALSE is a success code too, so a test with
    // SUCCEEDED would also accept commands that changed nothing.
    if (hrSaved == S_OK)
        SetModified();
}

HRESULT CTVStripBase::GetRemoteConnection(CTVControl* pControl, CMidiInConnection** ppConnection)
{
    *ppConnection = nullptr;
    IParamConnection* pOwn = nullptr;
    // A control without a connection of its own gives E_FAIL. A found remote connection comes with
    // a reference, which the callers release.
    if (FAILED(pControl->GetConnection(&pOwn)) || !pOwn)
        return E_FAIL;
    const CWComPtr<IParamConnection> own = Adopt(pOwn);
    return FindRemoteConnection(own, ppConnection);
}

void CTVStripBase::EditRemoteControl(CTVControl* pControl)
{
    CMidiInConnection* pConnection = nullptr;
    if (FAILED(GetRemoteConnection(pControl, &pConnection)))
        return;
    RemoteControlData data;
    // An existing connection fills the dialog with its settings; otherwise the dialog opens with
    // the defaults of the data. The record holds one note key, so both note fields start with it.
    if (pConnection) {
        const CMidiConnectionRecord record = pConnection->GetMessageRecord();
        data.msgType.Set(record.nMsgType);
        data.noteOnPitch.Set(record.nNoteKey);
        data.noteOnOffPitch.Set(record.nNoteKey);
        data.controllerNum.Set(record.nControllerNum);
        data.rpnNum.Set(record.nRpnNum);
        data.nrpnNum.Set(record.nNrpnNum);
        data.channel.Set(record.nChannel);
        data.sysxStart.SetBytes(record.sysxPrefix.data(), static_cast<int>(record.sysxPrefix.size()));
        data.sysxEnd.SetBytes(record.sysxSuffix.data(), static_cast<int>(record.sysxSuffix.size()));
    }
    CMidiAutomationHost* pHost = GetAutomationHost();
    CConsoleRemoteControlDlg dlg(&data, pHost ? pHost->GetMidiInConnectionMgr() : nullptr, this);
    // A new connection is made only after OK, so cancelling leaves none behind. The tests run from
    // left to right: an existing connection is used as it is, and a failed creation ends here with
    // a null pointer.
    if (dlg.DoModal() != IDOK || (!pConnection && !(pConnection = MakeRemoteConnection(pControl)))) {
        if (pConnection)
            pConnection->Release();
        return;
    }
    using EMsg = CBaseMidiConnection::eMsgType;
    const int nType = data.msgType.Get();
    pConnection->SetMsgType(static_cast<WORD>(nType));
    // Only the number that belongs to the chosen message type is written, so the connection keeps
    // its other numbers. The two note types read different fields of the dialog.
    if (nType == EMsg::kNoteToggle || nType == EMsg::kNoteMomentary)
        pConnection->SetNoteKey(static_cast<WORD>((nType == EMsg::kNoteToggle ? data.noteOnPitch : data.noteOnOffPitch).GetNote()));
    if (nType == EMsg::kController)
        pConnection->SetControllerNum(static_cast<WORD>(data.controllerNum.Get()));
    if (nType == EMsg::kNrpn)
        pConnection->SetNrpnNum(static_cast<WORD>(data.nrpnNum.Get()));
    if (nType == EMsg::kRpn)
        pConnection->SetRpnNum(static_cast<WORD>(data.rpnNum.Get()));
    // A negative port means that none was chosen, and the connection keeps its port.
    if (data.feedbackPort.Get() >= 0)
        pConnection->SetPort(static_cast<WORD>(data.feedbackPort.Get()));
    pConnection->SetChannel(static_cast<WORD>(data.channel.Get()));
    pConnection->SetSysxPrefix(data.sysxStart.GetBytes(), data.sysxStart.GetCount());
    pConnection->SetSysxSuffix(data.sysxEnd.GetBytes(), data.sysxEnd.GetCount());
    pConnection->Release();
    SetModified();
}

CMidiInConnection* CTVStripBase::MakeRemoteConnection(CTVControl* pControl)
{
    IParamConnection* pOwn = nullptr;
    if (FAILED(pControl->GetConnection(&pOwn)) || !pOwn)
        return nullptr;
    const CWComPtr<IParamConnection> own = Adopt(pOwn);
    // The leading colons pick the free function; without them the name would mean this member,
    // which hides it.
    return ::MakeRemoteConnection(GetAutomationHost(), own);
}

CMidiAutomationHost* CTVStripBase::GetAutomationHost() const
{
    return GetSeq() ? dynamic_cast<CMidiAutomationHost*>(GetSeq()->GetMidiAutomationHost()) : nullptr;
}

void CTVStripBase::CancelRemoteControl(CTVControl* pControl)
{
    CMidiInConnection* pConnection = nullptr;
    // Stricter than in EditRemoteControl: only S_OK goes on, because here a connection must exist,
    // while the dialog can also start without one.
    if (GetRemoteConnection(pControl, &pConnection) != 0)
        return;
    RemoveRemoteConnection(GetAutomationHost(), pConnection);
    // Gives back the reference from GetRemoteConnection, which kept the object alive during its
    // removal.
    pConnection->Release();
    SetModified();
}

BOOL CTVStripBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_STRIP_HIDE) {
        SetVisible(false, true);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CTVStripBase::OnLButtonUp(UINT nFlags, CPoint point)
{
    CTVNameControl* pName = GetNameControl();
    // The width is passed to all strips while the grip still counts as pressed, so this comes
    // before the control receives the release below.
    if (pName && pName->IsGripPressed() && m_pPane)
        m_pPane->SetStripsNameWidth(pName->GetSize().cx);
    if (CTVControl* pFocus = GetFocusControl())
        pFocus->OnButtonUp(nFlags, point.x, point.y);
    // Releasing the capture runs OnCaptureChanged, so the focused control must have handled the
    // button release by then.
    if (GetCapture() == this)
        ReleaseCapture();
    m_nameAnchor = {-1, -1};
}

void CTVStripBase::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    CTVControl* pFocus = GetFocusControl();
    CTVNameControl* pName = GetNameControl();
    // A control being dragged takes the moves for itself. Only the name goes on to the code below,
    // which changes its width.
    if (pFocus && pFocus->IsTracking()) {
        pFocus->OnMouseMove(nFlags, point.x, point.y);
        if (pFocus != pName)
            return;
    }
    const int nZone = HitTest(point.x, point.y);
    if (nZone == kZoneNameGrip || IsNameResizing()) {
        m_hCursor = LoadCursor(nullptr, IDC_SIZEWE);
        if (IsNameResizing() && pName) {
            const int nWanted = pName->GetSize().cx + (point.x - m_nameAnchor.x);
            // The upper limit is raised to the minimum when the header is too narrow, since
            // std::clamp requires its limits in order. With a width of 100, the anchor at 150 and
            // the pointer at 160, the name becomes 110 wide if that fits and the anchor moves to
            // 160; a limited width leaves the anchor in place.
            const int nWidth = std::clamp(nWanted, GetMinNameWidth(), std::max(GetMinNameWidth(), GetNameAvailableWidth()));
            if (nWidth == nWanted)
                m_nameAnchor = point;
            SetNameWidth(nWidth);
        }
    } else if (nZone == kZoneName) {
        m_hCursor = LoadCursor(nullptr, IDC_IBEAM);
    } else if (nZone == kZoneUpperBorder || nZone == kZoneLowerBorder) {
        if (!m_pPane || !m_pPane->ShowResizeCursor(this, point.x, point.y, nZone == kZoneUpperBorder))
            m_hCursor = LoadCursor(nullptr, IDC_ARROW);
        else
            m_hCursor = LoadCursor(nullptr, IDC_SIZENS);
    } else {
        m_hCursor = LoadCursor(nullptr, IDC_ARROW);
        SetHotControl(ControlAt(point.x, point.y));
    }
    ::SetCursor(m_hCursor);
}

void CTVStripBase::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse (or the capture went without a release): a drag of the
    // focused control ends here.
    if (pWnd != this)
        if (CTVControl* pFocus = GetFocusControl())
            pFocus->OnCaptureLost();
    CWnd::OnCaptureChanged(pWnd);
}

BOOL CTVStripBase::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Until the first mouse move has chosen a cursor, the window's default handling decides.
    // Afterwards TRUE stops that handling from putting the class's arrow back.
    if (!m_hCursor)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_hCursor);
    return TRUE;
}

void CTVStripBase::SetHotControl(CTVControl* pControl)
{
    // Moves within one control end here, so enter and leave come once per crossing. The old
    // control is told before the new one, and either may be null when the pointer comes from or
    // goes to empty ground.
    if (pControl == m_pHot)
        return;
    if (m_pHot)
        m_pHot->OnMouseLeave();
    m_pHot = pControl;
    if (m_pHot)
        m_pHot->OnMouseEnter();
}
