/*
 * Carries what the elements of a panel share: a value with an optional source, a target, two
 * actions, two rings and a stored record. A new value enters through SetValue, which stores it
 * clamped, passes it to the source's variable, repaints and leaves the current action pending for
 * ProcessUpdates. BeginUpdate pulls from the source through the same SetValue, without notifying.
 * CompileText turns source and target texts into graph nodes, and DropNode gives them back.
 * Loading takes two passes: ApplyRecord registers ids, then ResolveAfterRead turns stored ring ids
 * into pointers, which needs the ids of the other widgets registered first.
 */
#include "panels/Widget.h"

#include <algorithm>
#include <limits>
#include <string>

#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/ExprCompiler.h"
#include "panels/Expression.h"
#include "panels/FormulaError.h"
#include "panels/Panel.h"
#include "panels/PanelText.h"
#include "panels/PanelThread.h"
#include "panels/PanelWindow.h"
#include "panels/PanelorixHost.h"
#include "panels/Variable.h"
#include "panels/WidgetCtl.h"
#include "panels/WidgetRecord.h"
#include "platform/base/CRect.h"

namespace {

// Program-wide cells of the user-interface thread.
DWORD g_nLastWidgetId = 0;
// Number of SetValue calls now on the stack, over all widgets. Every return path of SetValue has
// to lower it again, or no later call would count as the outermost.
int g_nSetValueDepth = 0;
// Song position read by the outermost SetValue. Nested calls reuse it, so one chain of changes is
// judged by one time.
int g_nCapturedNowTicks = 0;

}   // namespace

// Both next pointers start at the widget itself: a ring of one. They are not null, and "next is
// this" is the test for being alone.
CWidget::CWidget(CPanel* pPanel, CWCluster* pParent)
    : CDependent(pPanel),
      m_pGroupNext(this),
      m_pRadioNext(this),
      m_action1(pPanel, this),
      m_action2(pPanel, this)
{
    // With this kind in action 2, GetCurrentAction answers action 1 over the whole range.
    m_action2.SetAction(kActionSameAsAbove, nullptr, nullptr, nullptr, 0, 0);
    if (pPanel)
        pPanel->Register(this);
    SetParent(pParent);
}

CWidget::~CWidget()
{
    // The rings are left first, while the widget still has its value, parent and control. The call
    // goes through the next member, which stays in the ring.
    if (m_pGroupNext != this)
        m_pGroupNext->LeaveGroup(this, TRUE);
    if (m_pRadioNext != this)
        m_pRadioNext->LeaveRadio(this);
    if (GetPanel())
        GetPanel()->OnWidgetDestroyed(this);
    SetParent(nullptr);
    m_action1.SetAction(kActionNone, nullptr, nullptr, nullptr, 0, 0);
    m_action2.SetAction(kActionSameAsAbove, nullptr, nullptr, nullptr, 0, 0);
    DropNode(m_pTrackNode);
    DropNode(m_pPortNode);
    DropNode(m_pSourceNode);
    m_control.reset();
}

// --- tree -------------------------------------------------------------------------------

void CWidget::SetControl(CWidgetCtl* pControl)
{
    m_control.reset(pControl);
}

void CWidget::SetParent(CWCluster* pParent)
{
    if (m_pParent)
        m_pParent->RemoveChild(this);
    m_pParent = pParent;
    if (!pParent)
        return;
    pParent->AddChild(this);
    // Runs the parent's visibility again so that the new child gets its effective flag now. A
    // parent that is itself a root counts as standing under something visible.
    if (pParent->GetControl()) {
        const CWCluster* pGrandParent = pParent->GetParent();
        pParent->SetVisible(pGrandParent ? pGrandParent->IsEffectivelyVisible() : TRUE);
    }
}

DWORD CWidget::GetId()
{
    AssertPanelThread();
    // Ids are handed out on first request, so a widget nobody refers to keeps 0.
    if (m_nId == 0)
        m_nId = ++g_nLastWidgetId;
    return m_nId;
}

BOOL CWidget::TakeStoredId(DWORD nId)
{
    if (nId == 0)
        return FALSE;
    m_nId = nId;
    // Ids handed out later stay above the ids read, as long as the counter keeps far from
    // wrapping to 0, the id of no widget; a damaged file's huge id is kept but not followed.
    constexpr DWORD kMaxFollowedId = 0x3FFFFFFF;
    // With the counter at 20, reading id 500 makes the next new id 501; reading id 7 leaves the
    // counter alone.
    if (nId <= kMaxFollowedId)
        g_nLastWidgetId = std::max(g_nLastWidgetId, nId);
    return TRUE;
}

std::string CWidget::GetCaption() const
{
    return m_control ? m_control->GetCaption() : std::string();
}

CWidget* CWidget::Clone(CWCluster* pParent)
{
    // The control's kind decides what CreateWidget builds, so a widget without a control cannot be
    // cloned. CopyFrom also puts the copy into this widget's rings.
    if (!m_control)
        return nullptr;
    CWidget* pCopy = CreateWidget(m_control->GetKind(), GetPanel(), pParent ? pParent : m_pParent);
    if (pCopy)
        pCopy->CopyFrom(this);
    return pCopy;
}

void CWidget::SetRect(int nLeft, int nTop, int nWidth, int nHeight)
{
    if (m_control)
        m_control->SetRect(nLeft, nTop, nWidth, nHeight);
}

CWidget* CWidget::FindFirstOf(CWidget* pA, CWidget* pB)
{
    return this == pA || this == pB ? this : nullptr;
}

void CWidget::SetVisible(BOOL bParentVisible)
{
    // Without a control the parent's visibility alone decides.
    m_bEffectiveVisible = bParentVisible && (!m_control || m_control->IsShown());
}

int CWidget::GetRect(RECT& rect) const
{
    if (m_control)
        rect = m_control->GetPosition();
    return 1;
}

CWidget* CWidget::HitTest(int x, int y)
{
    // PtInRect leaves out the right and bottom edges: a control from x 10 to 20 is hit at 10
    // through 19.
    return m_control && m_control->IsVisible() && PtInRect(&m_control->GetPosition(), POINT{x, y})
               ? this
               : nullptr;
}

CWidget* CWidget::FindById(DWORD nId)
{
    return nId != 0 && nId == m_nId ? this : nullptr;
}

void CWidget::RegisterForCopy()
{
    // GetId, not the bare field, because a widget without an id has to receive one before it can
    // be listed.
    if (CPanel::IsCopying())
        CPanel::AddCopyId(GetId());
}

RECT CWidget::GetPaintedRect() const
{
    if (!m_control)
        return RECT{};
    RECT rect = m_control->GetPosition();
    if (m_control->HasValueDrivenVisibility()) {
        rect.right += 5;
        rect.bottom += 5;
    }
    return rect;
}

void CWidget::InvalidateClusterControl()
{
    if (!m_control || m_control->GetKind() != kControlCluster)
        return;
    CPanel* pPanel = GetPanel();
    if (IPanelWindow* pWindow = pPanel ? pPanel->GetWindow() : nullptr)
        pWindow->InvalidatePanelRect(GetPaintedRect(), FALSE);
}

int CWidget::Invalidate()
{
    if (CPanel* pPanel = GetPanel(); pPanel && pPanel->GetWindow() && m_control)
        pPanel->GetWindow()->InvalidatePanelRect(m_control->GetPosition(), FALSE);
    // A port target leaves the control enabled. A track target enables it when the track exists in
    // the sequence and the host calls it usable; without a host it is disabled.
    int nEnabled = 1;
    if (m_nTargetMode == kTargetTrack) {
        CPanel* pPanel = GetPanel();
        IPanelorixHostApp* pHost = pPanel ? pPanel->GetHost() : nullptr;
        nEnabled = GetTargetTrack() && pHost && pHost->IsTrackUsable(GetTrackIndex()) ? 1 : 0;
    }
    if (m_control)
        m_control->SetEnabled(nEnabled);
    return nEnabled;
}

void CWidget::InvalidateRoot()
{
    CPanel* pPanel = GetPanel();
    if (pPanel && !pPanel->IsUpdateSuspended() && pPanel->GetRoot())
        pPanel->GetRoot()->Invalidate();
}

// --- value ------------------------------------------------------------------------------

int CWidget::ClampToControl(int nValue) const
{
    // std::clamp requires that the control's minimum is not above its maximum.
    return m_control ? std::clamp(nValue, m_control->GetMin(), m_control->GetMax()) : nValue;
}

int CWidget::SetValue(int nValue, BOOL bNotify, CDependent* pSource, BOOL bForce)
{
    AssertPanelThread();
    CPanel* pPanel = GetPanel();
    // The test sees the depth before the increment, so 0 means the outermost call. Without a panel
    // or sequence the time is 0, the same as the song's start.
    if (g_nSetValueDepth++ == 0)
        g_nCapturedNowTicks = pPanel && pPanel->GetSeq() ? pPanel->GetSeq()->GetNowTicks() : 0;
    // Besides skipping unchanged values, this ends loops: a value that comes back through the
    // links while this widget is updating is refused. bForce passes both tests.
    if (!bForce && (IsUpdating() || nValue == StoredValue())) {
        --g_nSetValueDepth;
        return 0;
    }
    SetPendingFlag(FALSE);
    SetUpdatingFlag(TRUE);
    const int nOldValue = StoredValue();
    StoreValue(ClampToControl(nValue));

    // At the song's start, and whenever the user moves the control without recording it,
    // the track's own volume or pan takes the value: the console shows it, the song keeps it,
    // and following the track does not throw it away.
    if (g_nCapturedNowTicks == 0 || (pPanel && pPanel->IsUserMoving() && !pPanel->IsTakeOpen()))
        SetTrackLevelFromValue();
    // A source that leads to a variable receives the value, so the variable's other readers
    // follow. It is not told to notify, because this call does that itself further down.
    if (m_pSourceNode) {
        if (CVariable* pTarget = m_pSourceNode->GetTargetVariable())
            pTarget->SetValue(nValue, FALSE, nullptr, bForce);
    }
    if (IsValueDrivenCluster() && m_control) {
        // The cluster is hidden while its value equals range end a: with that end at 0, value 0
        // hides it and 1 shows it. A cluster without a parent stays shown, as the root of the
        // tree.
        const BOOL bShown = StoredValue() != m_control->GetRangeA() || !m_pParent;
        if (bShown != m_control->IsShown())
            m_control->SetShown(bShown);
        m_control->SetValueDrivenVisibility(TRUE);
    }
    IPanelWindow* pWindow = pPanel ? pPanel->GetWindow() : nullptr;
    if (pWindow && m_control && m_control->IsVisible())
        pWindow->RedrawChange(this, nOldValue);
    // The action is picked after the value was stored, since the value decides between the two. It
    // receives the clamped value and is marked pending; a disabled control drives no action.
    if (m_control && m_control->IsEnabled()) {
        CAction& action = GetCurrentAction();
        action.SetValue(StoredValue(), FALSE, nullptr, FALSE);
        action.MarkPending();
    }
    // A nested call leaves the radio ring alone, so the widget set first is the one that returns
    // the others to rest.
    if (g_nSetValueDepth == 1 && m_pRadioNext != this)
        RadioReset();
    // The pass starts with the updating flag still set and the depth still raised, so unforced
    // values coming back here are refused and widgets set during the pass count as nested.
    if (bNotify)
        ProcessUpdates(pPanel, pSource);
    InvalidateClusterControl();
    SetPendingFlag(FALSE);
    SetUpdatingFlag(FALSE);
    --g_nSetValueDepth;
    return 1;
}

CAction& CWidget::GetCurrentAction()
{
    // On a switch with range 0 to 1, value 0 picks action 2 and value 1 picks action 1. Without a
    // control it is action 1.
    return m_control && StoredValue() == m_control->GetMin() &&
                   m_action2.GetActionKind() != kActionSameAsAbove
               ? m_action2
               : m_action1;
}

void CWidget::SetTrackLevelFromValue()
{
    CTrack* pTrack = GetTargetTrack();
    // GetPanel() needs no null test here: GetTargetTrack finds a track only through the panel's
    // sequence. While the panel is being read, stored values must not overwrite the track's
    // levels.
    if (!pTrack || GetPanel()->IsReading() || m_action1.GetActionKind() != kActionController ||
        !m_action1.GetData1Node())
        return;
    const int nController = m_action1.GetData1Node()->GetValue();
    if (nController != 7 && nController != 10)
        return;
    // Limits the value to -1..127: 300 becomes 127, a volume of 1.0, and 64 becomes about 0.504.
    const int v = std::max(std::min(StoredValue(), 127), -1);
    CTrackProps& props = pTrack->GetProps();
    const double dBefore = nController == 7 ? props.GetVolume() : props.GetPan();
    if (nController == 7)
        props.SetVolume(v / 127.0);
    else
        pTrack->SetPanMidi(v);
    IPanelorixHostApp* pHost = GetPanel()->GetHost();
    // Compares the property read back with its earlier state, so setting a level the track already
    // has does not mark the project modified.
    if (!pHost || dBefore == (nController == 7 ? props.GetVolume() : props.GetPan()))
        return;
    pHost->SetDocumentModified();
    pHost->TrackChanged(GetTrackIndex());
}

int CWidget::BeginUpdate()
{
    // A widget that is not pending, or is already updating, is left untouched, and the result is 1
    // either way.
    if (IsPending() && !IsUpdating()) {
        if (m_pSourceNode)
            SetValue(m_pSourceNode->GetValue(), FALSE, nullptr, FALSE);
        // SetValue clears the updating flag on its way out, so the flag is set here, after the
        // pull, and stays until EndUpdate.
        SetPendingFlag(FALSE);
        SetUpdatingFlag(TRUE);
    }
    return 1;
}

int CWidget::EndUpdate(int)
{
    InvalidateClusterControl();
    SetPendingFlag(FALSE);
    SetUpdatingFlag(FALSE);
    return 1;
}

// --- texts ------------------------------------------------------------------------------

CDependent* CWidget::CompileText(const char* pszText, BOOL bRequired)
{
    // The text is tried as a formula first, then as an expression. A blank text gives no node
    // unless bRequired is set, in which case it is compiled like any other.
    CPanel* pPanel = GetPanel();
    if (!pPanel || (!bRequired && IsBlankPanelText(pszText)))
        return nullptr;
    const char* pszSource = pszText ? pszText : "";
    ClearFormulaError();
    CFormula* pFormula = nullptr;
    if (CompileFormula(pPanel, pszSource, &pFormula) && pFormula) {
        // The widget links the variable the formula assigns, not the formula itself; DropNode
        // undoes exactly this link.
        Link(pFormula->GetTargetVariable(), kBoth);
        return pFormula;
    }
    // Clears what the failed formula attempt left, so that an error remaining afterwards belongs
    // to the expression.
    ClearFormulaError();
    CExpression* pExpression = nullptr;
    if (!CompileExpression(pPanel, pszSource, &pExpression) || !pExpression)
        return nullptr;
    // A text that is just a variable's name needs no expression around it. The link has to be made
    // before the delete: it holds a reference that keeps the variable alive once the expression
    // lets go.
    if (CVariable* pVariable = pExpression->GetVariable()) {
        Link(pVariable, kBoth);
        delete pExpression;
        return pVariable;
    }
    Link(pExpression, kInput);
    return pExpression;
}

void CWidget::DropNode(CDependent*& pNode)
{
    if (!pNode)
        return;
    // The member is nulled before unlinking, so code reached from there no longer finds the
    // departing node. Afterwards a variable is released, since others may share it, while a
    // formula or expression belongs to this widget and is deleted.
    CDependent* pOld = pNode;
    pNode = nullptr;
    if (pOld->GetKind() == kFormula)
        Unlink(pOld->GetTargetVariable());
    Unlink(pOld);
    // The node's own reference, taken when it was compiled.
    if (pOld->IsVariable())
        pOld->Release();
    else
        delete pOld;
}

void CWidget::SetValueSource(const char* pszText)
{
    DropNode(m_pSourceNode);
    m_strSource = pszText ? pszText : "";
    m_pSourceNode = CompileText(pszText, FALSE);
    // For a variable this is the reference that DropNode returns.
    if (m_pSourceNode)
        m_pSourceNode->AddRef();
    if (m_control && m_control->GetKind() == kControlCluster) {
        // A cluster with a source is shown while its value is off range end a.
        if (m_pSourceNode) {
            m_control->SetShown(StoredValue() != m_control->GetRangeA() || !m_pParent);
        } else {
            // Without a source nothing drives the cluster's visibility, so one hidden by its old
            // source has to be shown again.
            m_control->SetShown(TRUE);
            m_control->SetValueDrivenVisibility(FALSE);
        }
    }
}

CVariable* CWidget::GetSourceVariable() const
{
    if (!m_pSourceNode)
        return nullptr;
    if (m_pSourceNode->IsVariable())
        return m_pSourceNode->GetVariable();
    return m_pSourceNode->GetKind() == kFormula ? m_pSourceNode->GetTargetVariable() : nullptr;
}

void CWidget::SetTargetText(const char* pszText, ETargetMode mode)
{
    std::string& strText = mode == kTargetTrack ? m_strTrack : m_strPort;
    CDependent*& pNode = mode == kTargetTrack ? m_pTrackNode : m_pPortNode;
    DropNode(pNode);
    strText.clear();
    // A null text empties this target but keeps the current mode. The node and text of the other
    // mode are not dropped; the getters ignore them until that mode is set again.
    if (pszText) {
        strText = pszText;
        m_nTargetMode = mode;
        const BOOL bRequired = ActionKindNeedsTarget(m_action1.GetActionKind()) ||
                               ActionKindNeedsTarget(m_action2.GetActionKind());
        pNode = CompileText(pszText, bRequired);
        if (pNode)
            pNode->AddRef();
    }
    // The target decides whether controls are enabled, so the tree recomputes its flags unless
    // updates are suspended.
    InvalidateRoot();
}

void CWidget::SetTrackText(const char* pszText)
{
    SetTargetText(pszText, kTargetTrack);
}

void CWidget::SetPortText(const char* pszText)
{
    SetTargetText(pszText, kTargetPort);
}

void CWidget::SetTrackNumber(int nNumber)
{
    SetTrackText(std::to_string(nNumber).c_str());
}

void CWidget::SetTrackIndex(int nIndex)
{
    // Index 0 becomes the text "1". Widening before the addition keeps the largest int from
    // overflowing.
    SetTrackText(std::to_string(static_cast<long long>(nIndex) + 1).c_str());
}

void CWidget::SetPortNumber(int nNumber)
{
    SetPortText(std::to_string(nNumber).c_str());
}

int CWidget::GetTrackIndex() const
{
    const int nNumber = GetTrackNumber();
    return nNumber < 0 ? -1 : nNumber - 1;
}

int CWidget::GetTrackNumber() const
{
    if (m_nTargetMode != kTargetTrack || !m_pTrackNode)
        return -1;
    // An out-of-range result is pulled in, not refused: 0 gives track 1 and 5000 gives 2048. So -1
    // is left to mean that there is no track target.
    return std::clamp(m_pTrackNode->GetValue(), 1, kMaxTrackNumber);
}

CTrack* CWidget::GetTargetTrack() const
{
    const int nIndex = GetTrackIndex();
    CPanel* pPanel = GetOwner();
    if (nIndex < 0 || !pPanel || !pPanel->GetSeq())
        return nullptr;
    return pPanel->GetSeq()->GetTrack(nIndex);
}

int CWidget::GetPort() const
{
    if (m_nTargetMode == kTargetPort)
        return m_pPortNode ? m_pPortNode->GetValue() : -1;
    CTrack* pTrack = GetTargetTrack();
    return pTrack ? pTrack->GetProps().GetPort() : -1;
}

// --- copy and record --------------------------------------------------------------------

void CWidget::CopyFrom(CWidget* pOther)
{
    if (pOther->m_control)
        SetControl(pOther->m_control->Clone(this));
    // Copies the target of the mode in use; a text kept for the other mode stays behind.
    if (pOther->m_nTargetMode == kTargetPort)
        SetPortText(pOther->m_strPort.c_str());
    else
        SetTrackText(pOther->m_strTrack.c_str());
    m_action1.CopyFrom(&pOther->m_action1, this);
    m_action2.CopyFrom(&pOther->m_action2, this);
    // Stored directly, not through SetValue, so that copying triggers no action and moves no track
    // level. It comes before SetValueSource, which reads the value to decide whether a cluster is
    // shown.
    StoreValue(pOther->StoredValue());
    m_nGroupLow = pOther->m_nGroupLow;
    m_nGroupHigh = pOther->m_nGroupHigh;
    m_nRadioRest = pOther->m_nRadioRest;
    SetValueSource(pOther->GetValueSourceText());
    // Joins right behind the original, provided this widget is still alone. Copying A of the ring
    // A, B as C gives A, C, B and back to A.
    if (pOther->m_pGroupNext != pOther && m_pGroupNext == this) {
        m_pGroupNext = pOther->m_pGroupNext;
        pOther->m_pGroupNext = this;
    }
    if (pOther->m_pRadioNext != pOther && m_pRadioNext == this) {
        m_pRadioNext = pOther->m_pRadioNext;
        pOther->m_pRadioNext = this;
    }
}

DWORD CWidget::CopiedRingId(CWidget* pNext, bool bGroup)
{
    // While a copy runs, members left out of it are skipped; the ring closes on this widget.
    if (CPanel::IsCopying()) {
        // In a ring A, B, C with A and C copied, A stores C's id and C stores A's. If A is copied
        // alone, it stores its own id.
        while (pNext != this && !CPanel::IsCopyListed(pNext->GetId()))
            pNext = bGroup ? pNext->m_pGroupNext : pNext->m_pRadioNext;
    }
    return pNext->GetId();
}

void CWidget::FillRecord(CWidgetRecord& record)
{
    record.Set(CWidgetRecord::kId, static_cast<LONG>(GetId()));
    record.Set(CWidgetRecord::kParentId, m_pParent ? static_cast<LONG>(m_pParent->GetId()) : 0);
    record.Set(CWidgetRecord::kGroupNextId, static_cast<LONG>(CopiedRingId(m_pGroupNext, true)));
    record.Set(CWidgetRecord::kRadioNextId, static_cast<LONG>(CopiedRingId(m_pRadioNext, false)));
    record.Set(CWidgetRecord::kTargetMode, m_nTargetMode);
    record.Set(CWidgetRecord::kGroupLow, m_nGroupLow);
    record.Set(CWidgetRecord::kGroupHigh, m_nGroupHigh);
    record.Set(CWidgetRecord::kValue, StoredValue());
    record.Set(CWidgetRecord::kRadioRest, m_nRadioRest);
    if (m_control)
        m_control->FillRecord(record);
    record.Set(CWidgetRecord::kReserved, 0);
    const CAction* actions[] = {&m_action1, &m_action2};
    // Each action fills three 4-byte fields from its offset: the kind, then the two parameters at
    // 4 and 8.
    for (int i = 0; i < 2; ++i) {
        const int nOffset = i == 0 ? CWidgetRecord::kAction1 : CWidgetRecord::kAction2;
        record.Set(nOffset, actions[i]->GetActionKind());
        record.Set(nOffset + 4, actions[i]->GetParam1());
        record.Set(nOffset + 8, actions[i]->GetParam2());
    }
}

void CWidget::ApplyRecord(const CWidgetRecord& record)
{
    // ResolveRingId finds widgets by the ids registered here, so each widget has to pass this
    // before any ring is resolved.
    if (CPanel* pPanel = GetPanel())
        pPanel->RegisterReadId(record.Get(CWidgetRecord::kId), this);
    m_nGroupNextId = record.Get(CWidgetRecord::kGroupNextId);
    m_nRadioNextId = record.Get(CWidgetRecord::kRadioNextId);
    // A mode other than the port value is read as track mode, so a damaged record cannot bring in
    // a third one.
    m_nTargetMode =
        record.Get(CWidgetRecord::kTargetMode) == kTargetPort ? kTargetPort : kTargetTrack;
    m_nRadioRest = record.Get(CWidgetRecord::kRadioRest);
    if (m_control)
        m_control->ApplyRecord(record);
    const int nMin = m_control ? m_control->GetMin() : std::numeric_limits<int>::min();
    const int nMax = m_control ? m_control->GetMax() : std::numeric_limits<int>::max();
    // Group ends are held to the control's range as it stands after the control took its record.
    // With a range of 0 to 127, a stored high of 200 becomes 127.
    m_nGroupLow = std::clamp(record.Get(CWidgetRecord::kGroupLow), nMin, nMax);
    m_nGroupHigh = std::clamp(record.Get(CWidgetRecord::kGroupHigh), nMin, nMax);
    CAction* actions[] = {&m_action1, &m_action2};
    for (int i = 0; i < 2; ++i) {
        const int nOffset = i == 0 ? CWidgetRecord::kAction1 : CWidgetRecord::kAction2;
        // A command action can be set from its first number alone. For other kinds the action is
        // left as it is here.
        if (record.Get(nOffset) == kActionCommand)
            actions[i]->SetAction(kActionCommand, nullptr, nullptr, nullptr,
                                  record.Get(nOffset + 4), 0);
    }
    if (m_control) {
        m_control->ApplyRecord(record);
        // The record holds edges while SetRect takes a size: left 10 and right 110 give a width of
        // 100.
        const RECT position = record.GetRect(CWidgetRecord::kPositionRect);
        SetRect(position.left, position.top, position.right - position.left,
                position.bottom - position.top);
    }
    // Comes after the control's record so that the value is clamped to the range just read. It
    // does not notify.
    SetValue(record.Get(CWidgetRecord::kValue), FALSE, nullptr, FALSE);
}

CWidget* CWidget::ResolveRingId(int nStoredId, bool bGroup)
{
    CPanel* pPanel = GetPanel();
    CWidget* pFirst = pPanel ? pPanel->FindReadId(nStoredId) : nullptr;
    // An id that names no widget read, or this one, means no ring.
    if (!pFirst || pFirst == this)
        return nullptr;
    // Damaged or partial data may name rings that never close; such a widget stays alone
    // rather than joining a chain that the ring walks would never leave.
    CWidget* pAt = pFirst;
    // Follows stored ids, not the live pointers, so the order in which widgets are resolved does
    // not matter. With A to B to C to A, resolving A starts at B, reaches C, then A, and answers
    // B. If B and C only name each other, A is never reached and the limit ends the walk; the
    // number of ids read is enough for any true ring.
    for (int nSteps = pPanel->GetReadIdCount(); nSteps > 0; --nSteps) {
        const int nNextId = bGroup ? pAt->m_nGroupNextId : pAt->m_nRadioNextId;
        pAt = pPanel->FindReadId(nNextId);
        if (!pAt)
            return nullptr;
        if (pAt == this)
            return pFirst;
    }
    return nullptr;
}

void CWidget::ResolveAfterRead()
{
    CWidget* pGroupNext = ResolveRingId(m_nGroupNextId, true);
    // Falling back to the widget itself keeps the rule that next pointers are not null.
    m_pGroupNext = pGroupNext ? pGroupNext : this;
    CWidget* pRadioNext = ResolveRingId(m_nRadioNextId, false);
    m_pRadioNext = pRadioNext ? pRadioNext : this;
    if (m_control)
        m_control->ResolveBitmaps();
}
