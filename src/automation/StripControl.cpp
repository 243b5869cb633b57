/*
 * Implements the common part of a strip's controls: value, range, rectangle, state flags and the
 * link to an automation parameter. A user's value is clamped, stored and sent normalized through
 * the link inside a gesture; a value from the parameter is stored and shown by a deferred repaint,
 * without being sent back. Binding may be put off, and GetLink then makes the connection at first
 * need. Colours, metrics and drawing resources are shared by the live controls and follow their
 * count.
 */
#include "automation/StripControl.h"

#include <cmath>

#include "automation/DeferredNotify.h"
#include "automation/StripControlSite.h"
#include "fileio/ByteOrder.h"
#include "model/Seq.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/CFile.h"
#include "platform/base/Guid.h"
#include "uikit/ColorTable.h"

namespace {

// The button-state flag of a press with Ctrl held (the window layer's MK_CONTROL).
constexpr UINT kCtrlHeld = 0x0008;
// + and - of the number pad and the main block, [ and ] (virtual-key codes).
constexpr UINT kValueKeys[] = {107, 109, 187, 189, 219, 221};
// The colour-table entry of the controls' frames.
constexpr int kFrameColorEntry = 45;

// User-interface thread only, like construction and destruction of controls.
int g_nLiveControls = 0;
// Shared by all controls. The colours are read when the first control appears, the metrics return
// to their defaults when the last one goes, and the hooks stay set throughout.
CTVControlResourceHooks g_resourceHooks;
CTVControlMetrics g_metrics;
CTVControlColors g_colors;

bool IsValueKey(UINT nKey)
{
    for (UINT nValueKey : kValueKeys) {
        if (nKey == nValueKey)
            return true;
    }
    return false;
}

void ReadSharedColors()
{
    g_colors.face = ResolveColor(SysColorCode(kSysButtonFace));
    g_colors.highlight = ResolveColor(SysColorCode(kSysButtonHighlight));
    g_colors.shadow = ResolveColor(SysColorCode(kSysButtonShadow));
    g_colors.frame = GetAppColor(kFrameColorEntry);
}

// The casts through ULONG keep the bit pattern, so negative coordinates survive: -1 is stored as
// four FF bytes and Get32 turns them back into -1.
void Put32(BYTE* pBytes, LONG nValue)
{
    StoreLittleEndian(pBytes, static_cast<ULONG>(nValue), 4);
}

LONG Get32(const BYTE* pBytes)
{
    return static_cast<LONG>(static_cast<ULONG>(LoadLittleEndian(pBytes, 4)));
}

}   // namespace

// Set the hooks before the first control exists: pfnCreate runs only when the live count leaves 0.
void SetTVControlResourceHooks(const CTVControlResourceHooks& hooks)
{
    g_resourceHooks = hooks;
}

CTVControl::CTVControl(CTVControlSite* pSite) : m_pSite(pSite)
{
    if (m_pSite)
        m_nId = m_pSite->TakeNextControlId();
    // The old count is tested: only the step from 0 to 1 reads the colours and creates the shared
    // resources.
    if (g_nLiveControls++ == 0) {
        ReadSharedColors();
        if (g_resourceHooks.pfnCreate)
            g_resourceHooks.pfnCreate();
    }
    CDeferredNotify::Get().AddAdvise(this);
}

CTVControl::~CTVControl()
{
    // The link is disconnected and the deferred notifications are called off before the link is
    // destroyed, while the members they use still exist.
    DisconnectFromParameter();
    CDeferredNotify::Get().RemoveAdvise(this);
    m_pLink.reset();
    if (--g_nLiveControls == 0) {
        if (g_resourceHooks.pfnDestroy)
            g_resourceHooks.pfnDestroy();
        // The next first control starts from default metrics, not from those set for the controls
        // now gone.
        g_metrics = CTVControlMetrics();
    }
}

int CTVControl::GetLiveCount()
{
    return g_nLiveControls;
}

const CTVControlMetrics& CTVControl::GetMetrics()
{
    return g_metrics;
}

void CTVControl::SetMetrics(const CTVControlMetrics& metrics)
{
    g_metrics = metrics;
}

const CTVControlColors& CTVControl::GetColors()
{
    return g_colors;
}

// The sink -----------------------------------------------------------------------------------

HRESULT CTVControl::GetRange(float* pLow, float* pHigh)
{
    GetRangeF(pLow, pHigh);
    return 0;
}

HRESULT CTVControl::SetValue(float fValue)
{
    // The source kFromParameter keeps the value from being sent back to the parameter it came
    // from.
    SetValue(static_cast<double>(fValue), kFromParameter);
    return 0;
}

HRESULT CTVControl::GetValue(float* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<float>(m_dValue.load());
    return 0;
}

HRESULT CTVControl::EnableRecord(BOOL bArmed)
{
    // A connection that cannot be armed leaves the flag as it is, and the call still answers 0.
    if (HasArmableConnection())
        SetArmed(bArmed != FALSE, kFromParameter, true);
    return 0;
}

HRESULT CTVControl::SetGroupColor(COLORREF* pColor)
{
    m_bGrouped = pColor != nullptr;
    if (pColor)
        m_groupColor = *pColor;
    // Set by hand, because SetSize marks the control dirty only when its size changes, and here it
    // is given the size it has.
    m_bDirty.store(true);
    // The group swatch changes the control's inner layout.
    const SIZE size = GetSize();
    SetSize(size.cx, size.cy, true);
    return 0;
}

BOOL CTVControl::IsContinuous()
{
    return m_bSwitch ? 0 : 1;
}

HRESULT CTVControl::EnableGroup(BOOL bEnabled)
{
    // The parameter reports "enabled" and the control keeps the opposite; this is where
    // m_bDisabled changes.
    const bool bDisabled = !bEnabled;
    if (bDisabled != m_bDisabled)
        m_bDirty.store(true);
    m_bDisabled = bDisabled;
    if (m_pSite)
        m_pSite->InvalidateControl(this);
    return 0;
}

HRESULT CTVControl::DeferredUpdate()
{
    // Cleared before the repaint is asked for, so a value that arrives from now on can queue a new
    // request. Clearing it afterwards could swallow that request.
    m_bRepaintAsked.store(false);
    if (m_pSite)
        m_pSite->InvalidateControl(this);
    return 0;
}

HRESULT CTVControl::SetPunch(BOOL bInGesture)
{
    m_bInGesture = bInGesture != FALSE;
    m_bDirty.store(true);
    // The gesture shows in the pen width of the arm frame, which an unarmed control does not have.
    if (m_bArmed && m_pSite)
        m_pSite->InvalidateControl(this);
    return 0;
}

// Virtual operations ---------------------------------------------------------------------------

void CTVControl::OnSysColorChange()
{
    ReadSharedColors();
}

void CTVControl::SetFocus(bool bFocused, bool bRepaint)
{
    if (bFocused != m_bFocused)
        m_bDirty.store(true);
    m_bFocused = bFocused;
    if (bRepaint && m_pSite)
        m_pSite->InvalidateControl(this);
    if (m_bDirty.load() && m_bFocused)
        ShowStatusText();
}

// Only a change from the user goes on to the link, and it marks the song modified; other sources
// just update the flag and, with bRepaint, the picture. The result is 1 when there is no link or a
// gesture is open.
int CTVControl::SetArmed(bool bArmed, int nSource, bool bRepaint)
{
    if (bArmed != m_bArmed)
        m_bDirty.store(true);
    m_bArmed = bArmed;
    if (nSource != kFromUser) {
        if (bRepaint && m_pSite)
            m_pSite->InvalidateControl(this);
        return 0;
    }
    CStripParamLink* pLink = GetLink();
    if (!pLink || m_bInGesture)
        return 1;
    const HRESULT hr = pLink->SetArm(bArmed);
    if (m_pSite)
        m_pSite->SetModified();
    return hr;
}

BOOL CTVControl::HasArmableConnection() const
{
    // A deferred binding answers from its connection class. Asking GetLink instead would make the
    // connection just to answer the question.
    if (m_pDeferred)
        return m_pDeferred->connectionClass != WidgetConnectionIds::kUngroupedKind;
    return m_pLink && m_pLink->IsArmable();
}

// The top left corner stays and the right and bottom edges move. The tool rectangle is not updated
// here; MoveTo does that.
void CTVControl::SetSize(int cx, int cy, bool bRepaint)
{
    const RECT old = m_rect;
    m_rect.right = m_rect.left + cx;
    m_rect.bottom = m_rect.top + cy;
    if (old.right != m_rect.right || old.bottom != m_rect.bottom)
        m_bDirty.store(true);
    if (bRepaint && m_pSite)
        m_pSite->InvalidateControl(this);
}

void CTVControl::MoveTo(const POINT* pPoint, bool bRepaint)
{
    const LONG cx = m_rect.right - m_rect.left;
    const LONG cy = m_rect.bottom - m_rect.top;
    if (pPoint->x != m_rect.left || pPoint->y != m_rect.top)
        m_bDirty.store(true);
    m_rect = {pPoint->x, pPoint->y, pPoint->x + cx, pPoint->y + cy};
    if (bRepaint && m_pSite)
        m_pSite->InvalidateControl(this);
    UpdateToolRect();
}

void CTVControl::GetToolTipText(CString* pText) const
{
    *pText = m_strLabel;
}

HRESULT CTVControl::SetDisabled(bool bDisabled)
{
    // The group is left while the parameter is still enabled. m_bDisabled is not set here; it
    // changes in EnableGroup.
    if (bDisabled && m_bGrouped)
        LeaveGroup();
    CStripParamLink* pLink = GetLink();
    return pLink ? pLink->SetEnabled(!bDisabled) : 0;
}

// Keeps the parameter index and changes the owner only; the index comes from the waiting binding
// or, failing that, from the link.
HRESULT CTVControl::Rebind(int nOwner)
{
    if (m_pDeferred)
        return Rebind(nOwner, m_pDeferred->nIndex);
    if (!m_pLink)
        return 0;
    return Rebind(nOwner, m_pLink->GetParamIndex());
}

HRESULT CTVControl::Rebind(int nOwner, int nIndex)
{
    m_nParamIndex = nIndex;
    if (m_pDeferred) {
        // The connection, made later, attaches to the new parameter and shows its value.
        m_pDeferred->nOwner = nOwner;
        m_pDeferred->nIndex = nIndex;
        return 0;
    }
    if (!m_pLink)
        return 0;
    return m_pLink->Retarget(nOwner, nIndex);
}

// Uses m_pLink directly, so a binding still waiting is not connected just to be reset.
HRESULT CTVControl::ResetAutomation()
{
    return m_pLink ? m_pLink->ResetLinks() : 0;
}

HRESULT CTVControl::SyncFromParameter()
{
    // A deferred binding shows the parameter's value when its connection is made.
    if (!m_bVisible || m_pDeferred || !HasArmableConnection() || m_bDisabled)
        return 0;
    // m_pLink needs no check: with no deferred binding, HasArmableConnection is true only when
    // there is a link.
    return m_pLink->SyncWidget();
}

// Returns 1 when no gesture was open. The gesture counts as closed only when the link answers 0;
// after any other answer the flag stays set. The song is marked modified and the status text shown
// in every case.
HRESULT CTVControl::EndGesture()
{
    HRESULT hr = 1;
    if (m_pLink && m_bInGesture) {
        hr = m_pLink->EndGesture();
        if (hr == 0) {
            m_bInGesture = false;
            m_bDirty.store(true);
            if (m_pSite)
                m_pSite->InvalidateControl(this);
        }
    }
    if (m_pSite)
        m_pSite->SetModified();
    ShowStatusText();
    return hr;
}

HRESULT CTVControl::BeginGesture()
{
    // GetLink makes a waiting connection here, so the first touch of a control can be what
    // connects it. An open gesture is not opened twice.
    CStripParamLink* pLink = GetLink();
    if (!pLink || m_bInGesture)
        return 1;
    const HRESULT hr = pLink->BeginGesture();
    if (hr == 0) {
        m_bInGesture = true;
        m_bDirty.store(true);
        if (m_pSite)
            m_pSite->InvalidateControl(this);
    }
    return hr;
}

// Right and bottom lie outside the control: with left 10 and right 50, x hits from 10 to 49, so
// neighbours sharing an edge do not both answer.
BOOL CTVControl::HitTest(int x, int y) const
{
    return m_bVisible && x >= m_rect.left && x < m_rect.right && y >= m_rect.top && y < m_rect.bottom;
}

void CTVControl::OnButtonDown(UINT nFlags, int x, int y)
{
    BeginGesture();
    // Ctrl takes the control out of its group's movement for this drag. GetLink returned m_pLink
    // itself, so it can be used directly.
    if ((nFlags & kCtrlHeld) && GetLink())
        m_pLink->SuspendGroup();
    m_pressPoint = m_lastPoint = {x, y};
    m_bTracking = true;
}

void CTVControl::OnButtonUp(UINT, int, int)
{
    EndGesture();
    // Done whether or not the press suspended the group, since Ctrl may have been let go during
    // the drag.
    if (CStripParamLink* pLink = GetLink())
        pLink->ResumeGroup();
    m_bTracking = false;
}

POINT CTVControl::OnRightButtonDown(UINT, int x, int y)
{
    m_pressPoint = m_lastPoint = {x, y};
    return m_pressPoint;
}

void CTVControl::OnDoubleClick(UINT, int x, int y)
{
    m_pressPoint = m_lastPoint = {x, y};
    m_bTracking = true;
}

void CTVControl::OnMouseMove(UINT, int x, int y)
{
    m_lastPoint = {x, y};
}

BOOL CTVControl::OnKeyDown(UINT nKey, UINT, UINT)
{
    // The result tells whether the key is one of the value keys; the value itself is not changed
    // here.
    if (!IsValueKey(nKey))
        return 0;
    if (m_pSite && m_pSite->IsControlKeyDown() && GetLink())
        m_pLink->SuspendGroup();
    return 1;
}

BOOL CTVControl::OnKeyUp(UINT nKey, UINT, UINT)
{
    if (!IsValueKey(nKey))
        return 0;
    if (m_pSite && m_pSite->IsControlKeyDown() && GetLink())
        m_pLink->ResumeGroup();
    return 1;
}

void CTVControl::GetLabel(CString* pLabel) const
{
    *pLabel = m_strLabel;
}

void CTVControl::SetLabel(const CString& strLabel)
{
    m_strLabel = strLabel;
}

double CTVControl::Clamp(double dValue) const
{
    const double dMin = m_dMin.load();
    const double dMax = m_dMax.load();
    // NaN fails both comparisons and would pass through unchanged, so it is tested by name. In a
    // range of 0 to 1, 1.5 gives 1, and both -0.2 and NaN give 0.
    if (std::isnan(dValue) || dValue < dMin)
        return dMin;
    return dValue > dMax ? dMax : dValue;
}

double CTVControl::SetValue(double dValue, int nSource)
{
    dValue = Clamp(dValue);
    // The exchange stores the value and yields the old one in a single step, so the control turns
    // dirty only on a real change.
    if (m_dValue.exchange(dValue) != dValue)
        m_bDirty.store(true);
    if (nSource == kFromParameter) {
        // The parameter's side goes through the deferred queue; the user's path below invalidates
        // the control directly.
        RequestRepaint();
        return dValue;
    }
    if (GetLink())
        SendUserValue(dValue);
    if (m_pSite)
        m_pSite->InvalidateControl(this);
    return dValue;
}

// Needs a link: the caller has checked GetLink. During a drag the open gesture is reused; a single
// value, such as one from a key, gets a gesture of its own around it.
void CTVControl::SendUserValue(double dValue)
{
    if (m_bDisabled)
        m_pLink->SetEnabled(TRUE);
    const bool bOpen = m_bInGesture;
    if (!bOpen)
        BeginGesture();
    SetNormalized(dValue);
    if (!bOpen)
        EndGesture();
}

double CTVControl::GetValue() const
{
    return m_dValue.load();
}

void CTVControl::SetRange(double dMin, double dMax)
{
    // The held value is not clamped to the new range here; that happens at the next SetValue.
    m_dMin.store(dMin);
    m_dMax.store(dMax);
}

void CTVControl::GetRangeF(float* pMin, float* pMax) const
{
    *pMin = static_cast<float>(m_dMin.load());
    *pMax = static_cast<float>(m_dMax.load());
}

void CTVControl::GetDisplayRange(double* pMin, double* pMax) const
{
    *pMin = m_dDisplayMin;
    *pMax = m_dDisplayMax;
}

void CTVControl::SetDisplayRange(double dMin, double dMax)
{
    m_dDisplayMin = dMin;
    m_dDisplayMax = dMax;
}

void CTVControl::Load(CFile* pFile)
{
    const ULONGLONG nStart = pFile->GetPosition();
    BYTE record[StripControlIds::kControlRecordBytes] = {};
    if (pFile->Read(record, GUID_BYTES) != GUID_BYTES ||
        GuidFromBytes(record) != StripControlIds::kControlRecord) {
        // The position goes back to where it was, so a record of another kind can still be read by
        // whoever comes next. A short read below does the same.
        pFile->Seek(static_cast<LONGLONG>(nStart), CFile::begin);
        return;
    }
    const UINT nRest = StripControlIds::kControlRecordBytes - GUID_BYTES;
    if (pFile->Read(record + GUID_BYTES, nRest) != nRest) {
        pFile->Seek(static_cast<LONGLONG>(nStart), CFile::begin);
        return;
    }
    const RECT rc = {Get32(record + 20), Get32(record + 24), Get32(record + 28), Get32(record + 32)};
    // Size first, then position: MoveTo keeps the size and hands the finished rectangle to the
    // tool tips. Edges 10, 20, 50, 80 give a size of 40 by 60 placed at 10, 20.
    SetSize(rc.right - rc.left, rc.bottom - rc.top, false);
    const POINT topLeft = {rc.left, rc.top};
    MoveTo(&topLeft, false);
    SetPinned(Get32(record + 36) != 0);
}

void CTVControl::Save(CFile* pFile) const
{
    // Zero-filled, so any byte no field covers is written as 0. After the id come a number that
    // Load does not look at, the four edges and the pinned flag; Load relies on these offsets.
    BYTE record[StripControlIds::kControlRecordBytes] = {};
    GuidToBytes(StripControlIds::kControlRecord, record);
    Put32(record + 16, 1);
    Put32(record + 20, m_rect.left);
    Put32(record + 24, m_rect.top);
    Put32(record + 28, m_rect.right);
    Put32(record + 32, m_rect.bottom);
    Put32(record + 36, IsPinned() ? 1 : 0);
    pFile->Write(record, sizeof(record));
}

double CTVControl::GetFineStep() const
{
    // A range of 0 to 127 gives a step of 1; the coarse step for the same range is about 3.97.
    return (m_dMax.load() - m_dMin.load()) / 127.0;
}

double CTVControl::GetCoarseStep() const
{
    return (m_dMax.load() - m_dMin.load()) / 32.0;
}

// Gives the position within the display range: with -60 to 12, -24 becomes 36 / 72 = 0.5. The two
// ends must differ.
double CTVControl::FromDisplay(double d) const
{
    return (d - m_dDisplayMin) / (m_dDisplayMax - m_dDisplayMin);
}

// The reverse of FromDisplay. v is a position from 0 to 1, not a value in the control's own range:
// 0.5 in -60 to 12 gives -24.
double CTVControl::ToDisplay(double v) const
{
    return m_dDisplayMin + (m_dDisplayMax - m_dDisplayMin) * v;
}

void CTVControl::GetStatusText(CString* pText) const
{
    CString strName;
    if (m_pSite)
        m_pSite->GetObjectName(&strName);
    CString strTip;
    GetToolTipText(&strTip);
    *pText = strName + " " + strTip;
}

// Binding and groups ---------------------------------------------------------------------------

HRESULT CTVControl::Bind(const CStripBinding& binding)
{
    // A second binding is ignored with success; to move a bound control, use Rebind.
    if (m_pLink || m_pDeferred)
        return 0;
    // Connect follows the site, the song and its document without checks, so a binding is accepted
    // only when all three are there.
    if (!m_pSite || !m_pSite->GetSeq() || !m_pSite->GetSeq()->GetAudDocument())
        return E_ACCESSDENIED;
    if (!m_pSite->DefersBinding())
        return Connect(binding);
    // The identity is taken at once, so IsBoundTo answers correctly before the connection is made.
    TakeIdentity(binding);
    m_pDeferred = std::make_unique<CStripBinding>(binding);
    return 0;
}

HRESULT CTVControl::BindDeferred()
{
    if (!m_pDeferred)
        return 0;
    // Moved out first, so a GetLink call made while connecting finds nothing waiting and does not
    // start over. It also means a failed connection is not tried again.
    const std::unique_ptr<CStripBinding> pBinding = std::move(m_pDeferred);
    return Connect(*pBinding);
}

HRESULT CTVControl::Connect(const CStripBinding& binding)
{
    IAutomationDoc* pAutomationDoc = nullptr;
    HRESULT hr = m_pSite->GetSeq()->GetAudDocument()->GetAutomationDocument(&pAutomationDoc);
    if (FAILED(hr))
        return hr;
    CStripParamLink* pLink = nullptr;
    hr = CreateWidgetStripLink(binding, this, pAutomationDoc, &pLink);
    pAutomationDoc->Release();
    if (FAILED(hr))
        return hr;
    return Bind(binding, std::unique_ptr<CStripParamLink>(pLink));
}

// Null when the control is unbound or its late connection could not be created. Code that must not
// trigger the connection reads m_pLink instead.
CStripParamLink* CTVControl::GetLink() const
{
    // The control is never a constant object: only its connection is made late.
    const_cast<CTVControl*>(this)->BindDeferred();
    return m_pLink.get();
}

void CTVControl::TakeIdentity(const CStripBinding& binding)
{
    m_connectionClass = binding.connectionClass;
    m_ownerClass = binding.ownerClass;
    m_paramKind = binding.paramKind;
    m_nParamIndex = binding.nIndex;
}

HRESULT CTVControl::Bind(const CStripBinding& binding, std::unique_ptr<CStripParamLink> pLink)
{
    // A control that already has a link keeps it; the one passed in is destroyed with the
    // argument.
    if (m_pLink)
        return 0;
    TakeIdentity(binding);
    m_pLink = std::move(pLink);
    // A link of this class is kept but not activated.
    if (binding.connectionClass == kUnboundEnvelopeOwner)
        return 0;
    const HRESULT hr = m_pLink->Activate();
    // A control shows its parameter's value from the start: a loaded song's levels are there
    // before the now time first moves.
    if (SUCCEEDED(hr) && HasArmableConnection())
        m_pLink->SyncWidget();
    return hr;
}

void CTVControl::DisconnectFromParameter()
{
    // The link object stays until the destructor and is told to disconnect only once, so a second
    // call does no harm.
    if (m_pLink && !m_bDisconnected)
        m_pLink->Disconnect();
    // A connection never made has nothing to hear.
    m_pDeferred.reset();
    m_bDisconnected = true;
}

HRESULT CTVControl::GetConnection(IParamConnection** ppConnection) const
{
    if (!ppConnection)
        return E_POINTER;
    *ppConnection = nullptr;
    CStripParamLink* pLink = GetLink();
    if (!pLink)
        return E_NOINTERFACE;
    *ppConnection = pLink->GetConnection();
    return *ppConnection ? S_OK : E_NOINTERFACE;
}

HRESULT CTVControl::SetNormalized(double dValue)
{
    CStripParamLink* pLink = GetLink();
    if (!pLink)
        return E_NOINTERFACE;
    const double dMin = m_dMin.load();
    const double dSpan = std::fabs(m_dMax.load() - dMin);
    // In a range of -1 to 1, the value 0.5 is sent as 1.5 / 2 = 0.75. A range of no width sends 0
    // instead of dividing by zero.
    return pLink->SetNormalizedValue(dSpan > 0.0 ? (dValue - dMin) / dSpan : 0.0);
}

HRESULT CTVControl::JoinGroup(int nIndex)
{
    if (!GetLink())
        return E_NOINTERFACE;
    // A disabled control is enabled before it joins, so that it takes part in the group.
    if (m_bCanDisable && m_bDisabled)
        m_pLink->SetEnabled(TRUE);
    IAutomationGangList* pGroups = nullptr;
    HRESULT hr = GetGroupList(&pGroups);
    if (FAILED(hr))
        return hr;
    hr = m_pLink->JoinGroupAt(pGroups, nIndex);
    pGroups->Release();
    return hr;
}

HRESULT CTVControl::ListGroups(const CGroupItemSink& append, UINT nFirstCommand)
{
    if (!GetLink())
        return E_NOINTERFACE;
    IAutomationGangList* pGroups = nullptr;
    HRESULT hr = GetGroupList(&pGroups);
    if (FAILED(hr))
        return hr;
    hr = m_pLink->ListGroups(append, nFirstCommand, pGroups);
    pGroups->Release();
    return hr;
}

// The automation document itself provides the group list. On success the caller owns one reference
// and must release it, as JoinGroup and ListGroups do.
HRESULT CTVControl::GetGroupList(IAutomationGangList** ppGroups) const
{
    *ppGroups = nullptr;
    CAudDocument* pAudDoc = m_pSite && m_pSite->GetSeq() ? m_pSite->GetSeq()->GetAudDocument() : nullptr;
    if (!pAudDoc)
        return E_ACCESSDENIED;
    IAutomationDoc* pAutomationDoc = nullptr;
    if (FAILED(pAudDoc->GetAutomationDocument(&pAutomationDoc)) || !pAutomationDoc)
        return E_FAIL;
    const HRESULT hr = pAutomationDoc->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(ppGroups));
    pAutomationDoc->Release();
    return FAILED(hr) || !*ppGroups ? E_FAIL : S_OK;
}

HRESULT CTVControl::LeaveGroup()
{
    CStripParamLink* pLink = GetLink();
    return pLink ? pLink->LeaveGroup() : E_NOINTERFACE;
}

HRESULT CTVControl::SetGroupStartToCurrent()
{
    return SetGroupBoundToCurrent(true);
}

HRESULT CTVControl::SetGroupEndToCurrent()
{
    return SetGroupBoundToCurrent(false);
}

HRESULT CTVControl::SetGroupBoundToCurrent(bool bStart)
{
    if (!GetLink())
        return E_NOINTERFACE;
    double dLow = 0.0;
    double dHigh = 0.0;
    // Both ends are read first, so the one not being set is written back unchanged: a range of 0.2
    // to 0.8 with the control at 0.5 becomes 0.5 to 0.8 for the start.
    const HRESULT hr = m_pLink->GetGroupRange(&dLow, &dHigh);
    if (FAILED(hr))
        return hr;
    (bStart ? dLow : dHigh) = GetValue();
    return m_pLink->SetGroupRange(dLow, dHigh);
}

void CTVControl::SetVisible(bool bVisible, bool bSync)
{
    if (bVisible && bSync)
        SyncFromParameter();
    m_bVisible = bVisible;
}

BOOL CTVControl::IsInLayout(int nLayout) const
{
    if (nLayout == kLayoutAll)
        return 1;
    if (nLayout < kLayoutMix || nLayout > kLayoutIo)
        return 0;
    // Layout number n is bit n - 1 of the mask: a mask of 5, binary 101, holds numbers 1 and 3.
    return (m_nLayoutMask >> (nLayout - 1)) & 1;
}

BOOL CTVControl::IsBoundTo(const GUID* pKind) const
{
    // A null id does not match even if m_paramKind is null too.
    return pKind && *pKind != GUID_NULL && *pKind == m_paramKind;
}

void CTVControl::UpdateToolRect()
{
    // A hidden control hands over an empty rectangle, so no tool tip area remains for it.
    if (m_pSite)
        m_pSite->SetToolRect(m_nId, m_bVisible ? m_rect : RECT{});
}

SIZE CTVControl::GetSize() const
{
    return {m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
}

bool CTVControl::GetFocusOutline(POINT points[5]) const
{
    if (!m_bFocused)
        return false;
    // Right and bottom are exclusive, so the outline runs one pixel inside them: a rectangle from
    // 0 to 10 has corners at 0 and 9. The fifth point repeats the first to close the line.
    const LONG right = m_rect.right - 1;
    const LONG bottom = m_rect.bottom - 1;
    points[0] = {m_rect.left, m_rect.top};
    points[1] = {right, m_rect.top};
    points[2] = {right, bottom};
    points[3] = {m_rect.left, bottom};
    points[4] = {m_rect.left, m_rect.top};
    return true;
}

bool CTVControl::GetArmFrame(RECT* pFrame, int* pnPenWidth) const
{
    // Both outputs stay untouched when the control is not armed. A rectangle of 0, 0, 20, 10 gives
    // the frame 1, 1, 18, 8.
    if (!m_bArmed)
        return false;
    *pFrame = {m_rect.left + 1, m_rect.top + 1, m_rect.right - 2, m_rect.bottom - 2};
    *pnPenWidth = m_bInGesture ? 2 : 1;
    return true;
}

// A run of values from the parameter leaves at most one request waiting: the flag stays set until
// DeferredUpdate clears it, and later values just change what that repaint will show.
void CTVControl::RequestRepaint()
{
    // S_OK: served at once or queued; anything else leaves no request behind.
    if (!m_bRepaintAsked.exchange(true) && CDeferredNotify::Get().Notify(this) != S_OK)
        m_bRepaintAsked.store(false);
}

void CTVControl::ShowStatusText() const
{
    if (!m_pSite)
        return;
    CString strText;
    GetStatusText(&strText);
    m_pSite->SetStatusText(strText);
}
