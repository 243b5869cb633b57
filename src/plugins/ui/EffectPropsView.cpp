/*
 * Hosts an effect's own property pages in a floating view, with tabs and, for effects that can
 * save their state, a row of presets. The factory opens a view or brings back the one registered
 * for the effect, and Initialize then takes over the effect's reference, creates pages and
 * controls, and records the opening state. Edits reach the document as posted dirty messages;
 * closing applies the current page, or reloads the opening state after a reset. ReleaseAll undoes
 * what Initialize acquired. Views are saved as a fixed-size record naming the effect by owner and
 * chain position, from which LoadViewData finds it again.
 */
#include "plugins/ui/EffectPropsView.h"

#include <algorithm>
#include <cstring>

#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/base/CFile.h"
#include "platform/base/PersistState.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WindowPlacement.h"
#include "plugins/EffectOwner.h"
#include "plugins/ui/resources.h"
#include "shell/ui/MDIHost.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/RecordIo.h"
#include "uikit/ui/resources.h"

namespace {

// The saved state's record type, by which the kind is found when windows are restored.
constexpr GUID kEffectPropsRecord = {0x03822560, 0xE0CF, 0x11D4, {0x9B, 0x01, 0x00, 0x60, 0x08, 0xC4, 0xF4, 0xC8}};
// The effects property view's command; the floating frame offers no docking for it.
constexpr UINT kEffectPropsCommand = 32890;
// Widths of the presets row, in pixels, beside its combo box's 30 average characters.
constexpr int kPresetButtonWidth = 20;
constexpr int kPresetComboChars = 30;
constexpr int kPresetLabelX = 5;
constexpr int kPresetDropHeight = 200;

// Where the last closed view stood; (-1, -1) before one closed.
CPoint g_lastClosedPosition(-1, -1);

// Open views by the effect's IUnknown identity. Initialize adds the entry and ReleaseAll removes
// it.
std::map<IUnknown*, CEffectPropsView*>& Views()
{
    static std::map<IUnknown*, CEffectPropsView*> s_views;
    return s_views;
}

// Lowest byte first whatever the machine's byte order: 0x12345678 is stored as 78 56 34 12.
void PutDword(BYTE* pBytes, DWORD dwValue)
{
    for (int i = 0; i < 4; ++i)
        pBytes[i] = static_cast<BYTE>(dwValue >> (8 * i));
}

DWORD GetDword(const BYTE* pBytes)
{
    return static_cast<DWORD>(pBytes[0]) | static_cast<DWORD>(pBytes[1]) << 8 | static_cast<DWORD>(pBytes[2]) << 16 |
           static_cast<DWORD>(pBytes[3]) << 24;
}

// Writes 16 bytes: the first three fields lowest byte first, the last eight as they stand. This
// equals the memory layout of a GUID on a little-endian machine.
void PutGuid(BYTE* pBytes, const GUID& guid)
{
    PutDword(pBytes, guid.Data1);
    pBytes[4] = static_cast<BYTE>(guid.Data2);
    pBytes[5] = static_cast<BYTE>(guid.Data2 >> 8);
    pBytes[6] = static_cast<BYTE>(guid.Data3);
    pBytes[7] = static_cast<BYTE>(guid.Data3 >> 8);
    std::memcpy(pBytes + 8, guid.Data4, 8);
}

GUID GetGuid(const BYTE* pBytes)
{
    GUID guid;
    guid.Data1 = GetDword(pBytes);
    guid.Data2 = static_cast<WORD>(pBytes[4] | pBytes[5] << 8);
    guid.Data3 = static_cast<WORD>(pBytes[6] | pBytes[7] << 8);
    std::memcpy(guid.Data4, pBytes + 8, 8);
    return guid;
}

}   // namespace

// Layout: window placement at 0, class id at 44, then owner kind, owner index and chain index at
// 60, 64 and 68, ending at 72. FromBytes reads the same offsets, so the two must change together,
// and records already saved depend on them.
std::array<BYTE, CEffectPropsState::kBytes> CEffectPropsState::ToBytes() const
{
    std::array<BYTE, kBytes> bytes{};
    std::copy(placement.begin(), placement.end(), bytes.begin());
    PutGuid(bytes.data() + 44, clsid);
    PutDword(bytes.data() + 60, static_cast<DWORD>(nOwnerKind));
    PutDword(bytes.data() + 64, static_cast<DWORD>(nOwnerIndex));
    PutDword(bytes.data() + 68, static_cast<DWORD>(nChainIndex));
    return bytes;
}

// Tests the length before writing any field, so a refused record leaves the state as it was. The
// numbers are taken as they come; LoadViewData checks the chain index against the chain.
BOOL CEffectPropsState::FromBytes(const BYTE* pBytes, size_t cb)
{
    if (!pBytes || cb != kBytes)
        return FALSE;
    std::copy(pBytes, pBytes + 44, placement.begin());
    clsid = GetGuid(pBytes + 44);
    nOwnerKind = static_cast<int>(GetDword(pBytes + 60));
    nOwnerIndex = static_cast<int>(GetDword(pBytes + 64));
    nChainIndex = static_cast<int>(GetDword(pBytes + 68));
    return TRUE;
}

CEffectPropsView::CEffectPropsView() : CAppView(kEffectPropsCommand) {}

// After OnDestroy this finds nothing left to release; it matters for a view that goes without that
// call.
CEffectPropsView::~CEffectPropsView()
{
    ReleaseAll();
}

CEffectPropsView* CEffectPropsView::Find(IUnknown* pEffect)
{
    const auto it = Views().find(pEffect);
    return it == Views().end() ? nullptr : it->second;
}

CBaseAppViewFactory* CEffectPropsView::GetFactory()
{
    return CEffectPropsViewFactory::GetInstance();
}

UINT CEffectPropsView::GetOpenCommandId()
{
    return kEffectPropsCommand;
}

// Null when the view has no document or one of another kind, so callers test the result.
CBaseDocument* CEffectPropsView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CEffectPropsView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

// Takes over the caller's reference on pEffect whatever the outcome: a refused call releases it at
// once, a later failure releases it through ReleaseAll, and success keeps it until the view
// closes. A view takes one effect in its life with a window; a second call while it has one is
// refused.
BOOL CEffectPropsView::Initialize(IUnknown* pEffect, const CFxInfo& info, int nOwnerKind)
{
    if (!pEffect || m_pEffect) {
        if (pEffect)
            pEffect->Release();
        return FALSE;
    }
    m_pEffect = pEffect;
    Views()[m_pEffect] = this;
    m_info = info;
    m_nOwnerKind = nOwnerKind;
    // The result is not checked because a null m_pPersist is the answer: the view then has no
    // presets row and no state to go back to.
    m_pEffect->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&m_pPersist));
    if (!m_pages.Create(m_pEffect, this)) {
        ReleaseAll();
        return FALSE;
    }
    // Must come after the pages, whose largest size sets the layout, and before the first page is
    // activated, which needs m_rcPage.
    CreateControls();
    if (m_pPersist) {
        // Needs the combo box that CreateControls has just made.
        m_pPresets = std::make_unique<CPresetCombo>(&m_presetCombo, m_info.clsid, this, m_pPersist, m_pEffect);
        m_pPresets->Fill(TRUE);
        m_pPresets->RememberTab(0);
    }
    IPropertyPage* pFirst = GetPage(0);
    if (FAILED(pFirst->Activate(m_hWnd, &m_rcPage, FALSE))) {
        ReleaseAll();
        return FALSE;
    }
    m_nCurrent = 0;
    pFirst->Show(SW_SHOW);
    RefreshTitle();
    // Remembers the effect's state as it is on opening; OnDestroy loads it back when the user
    // resets.
    if (m_pPersist)
        SavePersistState(m_pPersist, TRUE, m_openingState);
    return TRUE;
}

// Lays out a strip two text lines high for the presets, with the tab control below it sized around
// the largest page. Leaves the page area in m_rcPage and the total size in m_content.
void CEffectPropsView::CreateControls()
{
    // The lower bounds keep the layout from collapsing if the font measures are still zero.
    const int cxChar = std::max(1, g_nFontAveCharWidth);
    const int cyLine = std::max(8, g_nFontLineHeight);
    const CSize largest = m_pages.GetLargestSize();
    int cx = largest.cx;
    const int cy = largest.cy;
    const CString strPresets = CString(LoadResString(nullptr, IDS_EFFECT_PROPS_PRESETS));
    // Room for the label, combo box and buttons. With an 8-character label and 6-pixel characters
    // this is 39 * 6 + 106 = 340: the combo box spans 59 to 239, save and delete end at 279, and
    // the reset button takes 320 to 340 at the right edge.
    if (m_pPersist)
        cx = std::max(cx, (strPresets.GetLength() + 31) * cxChar + 106);
    else
        cx = std::max(cx, 32 * cxChar + 100);
    // The presets row's strip above the tabs, two lines tall.
    const int yTabs = 2 * cyLine;
    m_tabs.Create(WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, CRect(0, yTabs, cx, yTabs + cy), this,
                  IDC_EFFECT_PROPS_TABS);
    m_tabs.SetFont(&g_fontDialog, FALSE);
    // A single page gets no tab, as there is nothing to switch to.
    if (m_pages.GetCount() > 1) {
        for (int i = 0; i < m_pages.GetCount(); ++i)
            m_tabs.InsertItem(i, m_pages.GetTitle(i));
    }
    // The tab control grows so that its display area holds the largest page.
    CRect rcTabs(0, yTabs, cx, yTabs + cy);
    // Growing the rectangle outwards moves its corner, so it is shifted back to the left edge and
    // below the strip. If (0, 26, 300, 226) grows to (-4, 4, 304, 230), the shift by 4 and 22
    // gives (0, 26, 308, 252).
    m_tabs.AdjustRect(TRUE, &rcTabs);
    rcTabs.OffsetRect(-rcTabs.left, yTabs - rcTabs.top);
    m_tabs.MoveWindow(&rcTabs);
    m_rcPage = rcTabs;
    // The opposite adjustment: from the control's outer rectangle back to the area where the pages
    // are shown.
    m_tabs.AdjustRect(FALSE, &m_rcPage);
    // The tab control starts at x = 0 below the strip, so its right and bottom edges are the size
    // of the whole content, strip included.
    m_content = CSize(rcTabs.right, rcTabs.bottom);

    if (!m_pPersist)
        return;
    const int nComboLeft = kPresetLabelX + (strPresets.GetLength() + 1) * cxChar;
    const int nComboRight = nComboLeft + kPresetComboChars * cxChar;
    m_presetCombo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_GROUP | WS_TABSTOP | CBS_SORT | CBS_DROPDOWN,
                         CRect(nComboLeft, 2, nComboRight, 2 + kPresetDropHeight), this, IDC_EFFECT_PROPS_PRESETS);
    m_presetCombo.SetFont(&g_fontDialog, FALSE);
    CRect rcCombo;
    // The height given on creation includes the dropped list. The window rectangle has the closed
    // height, which the label and buttons are aligned to: a 22-pixel box and a 13-pixel label put
    // the label 4 pixels down.
    m_presetCombo.GetWindowRect(&rcCombo);
    ScreenToClient(&rcCombo);
    const int cyRow = rcCombo.Height();
    const int cyLabel = cyLine;
    m_presetLabel.Create(strPresets, WS_CHILD | WS_VISIBLE,
                         CRect(kPresetLabelX, rcCombo.top + (cyRow - cyLabel) / 2, nComboLeft,
                               rcCombo.top + (cyRow + cyLabel) / 2),
                         this, IDC_EFFECT_PROPS_PRESET_LABEL);
    m_presetLabel.SetFont(&g_fontDialog, FALSE);
    // The buttons are owner-drawn and have empty captions, so their wording is in the tool tips
    // below.
    const DWORD dwButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
    m_saveButton.Create("", dwButton, CRect(nComboRight, rcCombo.top, nComboRight + kPresetButtonWidth, rcCombo.bottom),
                        this, IDC_EFFECT_PROPS_SAVE);
    m_deleteButton.Create("", dwButton,
                          CRect(nComboRight + kPresetButtonWidth, rcCombo.top, nComboRight + 2 * kPresetButtonWidth,
                                rcCombo.bottom),
                          this, IDC_EFFECT_PROPS_DELETE);
    m_resetButton.Create("", dwButton, CRect(cx - kPresetButtonWidth, rcCombo.top, cx, rcCombo.bottom), this,
                         IDC_EFFECT_PROPS_RESET);
    m_toolTips.Create(this);
    m_toolTips.AddTool(&m_saveButton, CString(LoadResString(nullptr, IDS_PRESET_SAVE_TIP)));
    m_toolTips.AddTool(&m_deleteButton, CString(LoadResString(nullptr, IDS_PRESET_DELETE_TIP)));
    m_toolTips.AddTool(&m_resetButton, CString(LoadResString(nullptr, IDS_EFFECT_PROPS_RESET)));
}

// Sizes the frame around m_content, so it must run after Initialize, and places it where the last
// view closed.
void CEffectPropsView::FitFrame()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame)
        return;
    CRect rcFrame, rcClient;
    pFrame->GetWindowRect(&rcFrame);
    pFrame->GetClientRect(&rcClient);
    CPoint position = g_lastClosedPosition;
    // Both coordinates have to be negative to count as unset, so a position off just one edge of
    // the main screen is kept. The fallback is the main window's corner, or (0, 0) without one.
    if (position.x < 0 && position.y < 0) {
        CRect rcMain(0, 0, 0, 0);
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->GetWindowRect(&rcMain);
        position = rcMain.TopLeft();
    }
    // The frame holds the content and its own borders (none known before it was first framed).
    pFrame->MoveWindow(position.x, position.y, m_content.cx + rcFrame.Width() - rcClient.Width(),
                       m_content.cy + rcFrame.Height() - rcClient.Height());
    // The view fills the frame's client area from its corner.
    MoveWindow(0, 0, m_content.cx, m_content.cy);
}

// Builds the title from the effect, its present owner, its armed state and the document's name.
// The owner is looked up afresh, so a title refreshed after a move names the new one.
void CEffectPropsView::RefreshTitle()
{
    CSeq* pSeq = GetSeq();
    CEffectOwner owner;
    // Kinds outside 0 to 2 have no owner to look up; the title is then made with the default
    // owner.
    if (m_nOwnerKind >= 0 && m_nOwnerKind <= 2)
        FindEffectOwner(pSeq, m_pEffect, m_nOwnerKind, owner);
    const CString strUnnamed = CString(LoadResString(nullptr, IDS_EFFECT_PROPS_TRACK));
    const CString strArmed = CString(LoadResString(nullptr, IDS_EFFECT_PROPS_ARMED));
    const auto* pDocument = GetDocument();
    m_strTitle = EffectPropsTitle(EffectText(pSeq, m_pEffect, m_info), EffectOwnerText(pSeq, owner, strUnnamed.c_str()),
                                  IsEffectArmed(pSeq, m_pEffect, owner, m_info), strArmed.c_str(),
                                  pDocument ? pDocument->GetTitle() : CString());
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetWindowText(m_strTitle);
}

void CEffectPropsView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    constexpr LPARAM kHintTitles = 6;
    // An update can arrive while the view has no effect, before Initialize or after ReleaseAll.
    if (lHint == kHintTitles && m_pEffect)
        RefreshTitle();
}

BOOL CEffectPropsView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    switch (nId) {
    case IDC_EFFECT_PROPS_SAVE:
        OnSavePreset();
        return TRUE;
    case IDC_EFFECT_PROPS_DELETE:
        OnDeletePreset();
        return TRUE;
    case IDC_EFFECT_PROPS_RESET:
        OnResetAndCancel();
        return TRUE;
    case IDC_EFFECT_PROPS_PRESETS:
        if (nCode == CBN_SELCHANGE && m_pPresets) {
            // A preset changes the effect's state, which belongs to the project, so the document
            // counts as modified.
            m_pPresets->LoadSelected();
            if (CBaseDocument* pDoc = GetBaseDocument())
                pDoc->SetModifiedFlag(TRUE);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CView::OnCommand(wParam, lParam);
}

BOOL CEffectPropsView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->idFrom == static_cast<UINT_PTR>(IDC_EFFECT_PROPS_TABS) && pHeader->code == TCN_SELCHANGE) {
        OnTabChange();
        *pResult = 0;
        return TRUE;
    }
    return CView::OnNotify(wParam, lParam, pResult);
}

// Moves from one page to another in step: the old page has to agree to be deactivated before the
// new one is activated.
void CEffectPropsView::OnTabChange()
{
    const int nNew = m_tabs.GetCurSel();
    if (nNew == m_nCurrent || nNew < 0 || nNew >= GetPageCount())
        return;
    IPropertyPage* pCurrent = GetPage(m_nCurrent);
    if (pCurrent && FAILED(pCurrent->Deactivate())) {
        // The tab control has already switched when the notice arrives, so a page that refuses to
        // go gets its tab selected again.
        m_tabs.SetCurSel(m_nCurrent);
        return;
    }
    IPropertyPage* pNew = GetPage(nNew);
    if (FAILED(pNew->Activate(m_hWnd, &m_rcPage, FALSE)))
        return;
    pNew->Show(SW_SHOW);
    m_nCurrent = nNew;
    if (m_pPresets)
        m_pPresets->RememberTab(nNew);
}

// Applies the page first so that pending edits are part of the preset. Anything but S_OK from
// Apply, even another success code, stops the save.
void CEffectPropsView::OnSavePreset()
{
    IPropertyPage* pCurrent = GetPage(m_nCurrent);
    if (m_pPresets && (!pCurrent || pCurrent->Apply() == S_OK))
        m_pPresets->SaveCurrent();
}

void CEffectPropsView::OnDeletePreset()
{
    // A user preset goes with its stored state; a plug-in's own preset only beeps.
    if (m_pPresets)
        m_pPresets->DeleteSelected();
}

// Sets the flag and asks the frame to close; OnDestroy does the restoring. The message is posted,
// so the button's handler has returned before the window and its controls are destroyed.
void CEffectPropsView::OnResetAndCancel()
{
    m_bReset = TRUE;
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->PostMessage(WM_CLOSE);
}

LRESULT CEffectPropsView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_EFFECT_PROPS_DIRTY) {
        OnPageDirty();
        return 0;
    }
    // The page is a window of its own making, so it is shown and hidden along with the view. The
    // message still goes on to the base class.
    if (message == WM_SHOWWINDOW) {
        if (IPropertyPage* pCurrent = GetPage(m_nCurrent))
            pCurrent->Show(wParam ? SW_SHOW : SW_HIDE);
    }
    return CView::WindowProc(message, wParam, lParam);
}

// Handles the message posted by OnStatusChange when a page reports a change.
void CEffectPropsView::OnPageDirty()
{
    if (CBaseDocument* pDoc = GetBaseDocument())
        pDoc->SetModifiedFlag(TRUE);
    // -1 marks the effect as no longer matching a chosen preset. While a preset is being loaded
    // the record is left alone, as the change then comes from the preset itself.
    if (m_pPresets && !m_pPresets->IsLoading())
        m_pPresets->AttachRecord()->nPreset = -1;
}

void CEffectPropsView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (IPropertyPage* pCurrent = GetPage(m_nCurrent))
        pCurrent->Show(SW_SHOW);
}

// The order matters: the page is applied and deactivated while the window exists, the opening
// state is loaded while m_pPersist is held, and ReleaseAll comes after both.
void CEffectPropsView::OnDestroy()
{
    if (IPropertyPage* pCurrent = GetPage(m_nCurrent)) {
        // On a reset, pending edits are dropped, as the opening state is about to replace them.
        if (!m_bReset)
            pCurrent->Apply();
        pCurrent->Deactivate();
    }
    m_nCurrent = -1;
    WINDOWPLACEMENT placement;
    // A minimized or maximized frame has no useful position, so the one remembered before stays.
    if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->GetWindowPlacement(&placement) &&
                                              placement.showCmd != SW_SHOWMINIMIZED &&
                                              placement.showCmd != SW_SHOWMAXIMIZED) {
        CRect rc;
        // Taken in screen coordinates, as FitFrame passes it to MoveWindow; a placement's
        // rectangle is in workspace coordinates and can differ by the taskbar.
        pFrame->GetWindowRect(&rc);
        g_lastClosedPosition = rc.TopLeft();
    }
    // Comes after the page is deactivated, so the page cannot write its values over the restored
    // state. An empty state means nothing was saved on opening, and the effect stays as it is.
    if (m_bReset && m_pPersist && !m_openingState.empty())
        LoadPersistState(m_pPersist, m_openingState.data(), m_openingState.size());
    ReleaseAll();
    CView::OnDestroy();
}

// Undoes Initialize at any stage it reached. Pointers are set to null as they are released, so it
// can run from a failed Initialize, from OnDestroy and again from the destructor.
void CEffectPropsView::ReleaseAll()
{
    if (m_pEffect) {
        const auto it = Views().find(m_pEffect);
        // Removes the entry only if it is this view's, so another view registered for the same
        // effect would stay.
        if (it != Views().end() && it->second == this)
            Views().erase(it);
    }
    // The presets and pages work with the effect and its stream interface, so they go before those
    // references are released.
    m_pPresets.reset();
    m_pages.Free();
    m_openingState.clear();
    if (m_pPersist)
        m_pPersist->Release();
    m_pPersist = nullptr;
    if (m_pEffect)
        m_pEffect->Release();
    m_pEffect = nullptr;
}

// Adds the parameter site to the interfaces the page site answers for; a null ppvObject is left to
// the base as well. The site is a member of the view, so the reference is counted on the view.
HRESULT CEffectPropsView::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject || riid != IID_IPlugInParamSite)
        return CPlugInPageSite::QueryInterface(riid, ppvObject);
    *ppvObject = static_cast<IPlugInParamSite*>(&m_paramSite);
    AddRef();
    return S_OK;
}

// Looks the owner up on each call, so the parameter matches the effect's present place in the
// project. Null when the effect is no longer found there.
IAutomationParam* CEffectPropsView::CParamSite::GetAutomationParam(int nParam)
{
    CEffectOwner owner;
    CSeq* pSeq = m_view.GetSeq();
    if (!FindEffectOwner(pSeq, m_view.m_pEffect, m_view.m_nOwnerKind, owner))
        return nullptr;
    return FindEffectParam(pSeq, m_view.m_pEffect, owner, m_view.m_info, nParam);
}

// Posts the change instead of handling it here, so the page's call returns before the document and
// the preset record are touched.
HRESULT CEffectPropsView::OnStatusChange(DWORD dwFlags)
{
    if (dwFlags & PROPPAGESTATUS_DIRTY)
        PostMessage(WM_EFFECT_PROPS_DIRTY);
    return S_OK;
}

// Gives the current page the effect again, which lets it read the values anew after they changed
// underneath it.
void CEffectPropsView::OnNewPreset()
{
    if (IPropertyPage* pCurrent = GetPage(m_nCurrent))
        pCurrent->SetObjects(1, &m_pEffect);
}

// Writes nothing and still reports success when the effect has no place in the project, since
// there would be nothing to find it by later.
BOOL CEffectPropsView::SaveViewData(CFile* pFile)
{
    CEffectOwner owner;
    if (m_nOwnerKind < 0 || m_nOwnerKind > 2 || !FindEffectOwner(GetSeq(), m_pEffect, m_nOwnerKind, owner))
        return TRUE;
    CEffectPropsState state;
    WINDOWPLACEMENT placement;
    GetFramePlacement(&placement);
    // Minimized and maximized windows are saved as normal ones, so a restored view comes back at
    // its ordinary size.
    if (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_SHOWMAXIMIZED)
        placement.showCmd = SW_SHOWNORMAL;
    state.placement = WindowPlacementToBytes(placement);
    state.clsid = m_info.clsid;
    // Stores the place found now, which may differ from the one the view was opened for if effects
    // were moved since.
    state.nOwnerKind = owner.nKind;
    state.nOwnerIndex = owner.nIndex;
    state.nChainIndex = owner.nChainIndex;
    const auto bytes = state.ToBytes();
    return TryWriteRecordBytes(pFile, bytes.data(), static_cast<UINT>(bytes.size())) ? TRUE : FALSE;
}

// Rebuilds the view from a record by finding the effect at the stored owner and chain position.
// The result is TRUE even when the effect cannot be found; the frame is then asked to close.
BOOL CEffectPropsView::LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL)
{
    BYTE bytes[CEffectPropsState::kBytes];
    CEffectPropsState state;
    WINDOWPLACEMENT placement;
    IFxChain* pChain = nullptr;
    CFxInfo info;
    IUnknown* pUnknown = nullptr;
    IUnknown* pEffect = nullptr;
    // Each test relies on the ones before it: the bytes are decoded only after type, length and
    // read succeed, and the chain is asked only for an index inside it. The class id is compared
    // last but one, so a different effect now at that position is not opened by mistake. pUnknown
    // is set by the final test.
    const BOOL bFound = chunkGuid == kEffectPropsRecord && cbData == sizeof bytes &&
                        ReadRecordBytes(pFile, bytes, sizeof bytes) && state.FromBytes(bytes, sizeof bytes) &&
                        WindowPlacementFromBytes(state.placement.data(), state.placement.size(), placement) &&
                        (pChain = GetEffectOwnerChain(GetSeq(), state.nOwnerKind, state.nOwnerIndex)) != nullptr &&
                        state.nChainIndex >= 0 && state.nChainIndex < pChain->GetCount() &&
                        pChain->GetInfo(state.nChainIndex, &info) && info.clsid == state.clsid &&
                        pChain->GetUnknown(state.nChainIndex, &pUnknown);
    if (pUnknown) {
        // Find and the view registry need the identity pointer, which may differ from the one the
        // chain hands out.
        pUnknown->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pEffect));
        pUnknown->Release();
    }
    if (!bFound || !pEffect || Find(pEffect) || !Initialize(pEffect, info, state.nOwnerKind)) {
        if (pEffect && !m_pEffect)
            pEffect->Release();
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->PostMessage(WM_CLOSE);
        return TRUE;
    }
    // FitFrame sizes the view to its content first; the saved placement then overrides the
    // position it chose.
    FitFrame();
    RestoreFramePlacement(placement);
    return TRUE;
}

BOOL CEffectPropsViewFrame::IsFrame(CWnd* pWnd)
{
    return dynamic_cast<CEffectPropsViewFrame*>(pWnd) != nullptr;
}

// Describes the view kind to the window host. A document may have several of these views, one for
// each effect. A record is claimed by type and exact length, the same two tests LoadViewData
// starts with.
CEffectPropsViewFactory::CEffectPropsViewFactory()
    : CViewKind({.guid = kEffectPropsRecord,
                 .hostId = kMDIHostId,
                 .pfnNewView = &NewView<CEffectPropsView>,
                 .pfnFrame = &NewFrame<CEffectPropsViewFrame>,
                 .nIconId = 411,
                 .nNameId = IDS_EFFECT_PROPS_NAME,
                 .bOnePerDocument = FALSE,
                 .pfnMatchesGUID = [](REFGUID guid, DWORD cbData) -> BOOL {
                     return guid == kEffectPropsRecord && cbData == CEffectPropsState::kBytes;
                 }})
{
}

// Created on the first call and shared from then on.
CEffectPropsViewFactory* CEffectPropsViewFactory::GetInstance()
{
    static CEffectPropsViewFactory s_factory;
    return &s_factory;
}

// Opens the view of an effect or brings back the open one, and returns null on failure. The
// caller's reference on pEffect is used up on every path, so the caller must not release it.
// pEffect has to be the IUnknown identity, or an open view is not found.
CAppView* CEffectPropsViewFactory::ShowPlugInProps(CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo* pInfo,
                                                   int nOwnerKind)
{
    if (!pDoc || !pEffect || !pInfo) {
        if (pEffect)
            pEffect->Release();
        return nullptr;
    }
    if (CEffectPropsView* pOpen = CEffectPropsView::Find(pEffect)) {
        pEffect->Release();
        // Restoring also brings back a frame that was minimized.
        if (CFrameWnd* pFrame = pOpen->GetParentFrame())
            pFrame->ShowWindow(SW_RESTORE);
        return pOpen;
    }
    auto* pView = dynamic_cast<CEffectPropsView*>(GetInstance()->OpenView(pDoc, &kFloatingFrameKind));
    if (!pView) {
        pEffect->Release();
        return nullptr;
    }
    // Initialize has already released the effect when it fails, so just the empty frame is left to
    // remove.
    if (!pView->Initialize(pEffect, *pInfo, nOwnerKind)) {
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->DestroyWindow();
        return nullptr;
    }
    pView->FitFrame();
    return pView;
}

// Posts the close, so the view may still be open when this returns. It holds its own reference on
// the effect until OnDestroy, so the effect outlives its removal from the chain until then.
void CEffectPropsViewFactory::ClosePlugInProps(IUnknown* pEffect)
{
    CEffectPropsView* pView = CEffectPropsView::Find(pEffect);
    if (CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr)
        pFrame->PostMessage(WM_CLOSE);
}

// Turns the view pointer into a plain success flag; the reference on pEffect passes on as in
// ShowPlugInProps.
BOOL CEffectPropsViewFactory::ShowHook(CBaseDocument* pDoc, IUnknown* pEffect, const CFxInfo& info, int nOwnerKind)
{
    return ShowPlugInProps(pDoc, pEffect, &info, nOwnerKind) != nullptr;
}
