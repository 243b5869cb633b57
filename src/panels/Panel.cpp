/*
 * Holds what one panel is made of: the widget tree under its root cluster, the registries of graph
 * nodes, the selection, the bitmaps and the tracks. Nodes enter through Register and leave through
 * the Unregister calls or OnWidgetDestroyed; the destructor frees the tree first and then detaches
 * the nodes still listed. The state of a copy or undo snapshot is shared by the whole program
 * rather than kept per panel, so its functions are meant to be called between BeginCopy and
 * EndCopy.
 */
#include "panels/Panel.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "foundation/NewOrNull.h"
#include "model/Seq.h"
#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Expression.h"
#include "panels/PanelThread.h"
#include "panels/PanelorixHost.h"
#include "panels/TrkStreams.h"
#include "panels/WidgetRecording.h"
#include "panels/Variable.h"
#include "panels/PanelWindow.h"
#include "platform/base/TextCase.h"

namespace {

// The ids a copy under way writes; null outside a copy. A snapshot's lists are its own.
CWArray<DWORD>* g_pCopyIds = nullptr;
// True when BeginCopy() allocated the id list itself, which tells EndCopy to delete it; a
// snapshot's list belongs to the caller.
bool g_bOwnsCopyIds = false;
// The parent ids of an undo snapshot's widgets, and the next one a read takes; null otherwise.
CWArray<DWORD>* g_pCopyParents = nullptr;
int g_nCopyParentCursor = 0;
// The next id a read of an undo snapshot gives back to a re-created widget.
int g_nCopyIdCursor = 0;

// The program-wide settings, as the last panel made with a host read them.
int g_nMaxUndoSteps = 128;
int g_nBaseOctave = 0;
BOOL g_bShowWidgetBitmaps = TRUE;

// Every panel alive, in order of construction: playback's end finishes their recordings.
std::vector<CPanel*>& LivePanels()
{
    static std::vector<CPanel*> panels;
    return panels;
}

void RegisterLivePanel(CPanel* pPanel)
{
    LivePanels().push_back(pPanel);
}

void UnregisterLivePanel(CPanel* pPanel)
{
    std::erase(LivePanels(), pPanel);
}

}   // namespace

void CPanel::FinishAllRecordings()
{
    // A copy: a host's command may open or close views.
    const std::vector<CPanel*> panels = LivePanels();
    for (CPanel* pPanel : panels) {
        // The copy may still name a panel destroyed by an earlier turn. The search compares only
        // addresses, so such a pointer is skipped without being followed. Panels opened meanwhile
        // are not in the copy and are not visited.
        if (std::ranges::find(LivePanels(), pPanel) != LivePanels().end())
            pPanel->FinishRecording();
    }
}

CPanel::CPanel(CSeq* pSeq, IPanelorixHostApp* pHost)
    : m_pSeq(pSeq), m_pHost(pHost), m_nLastFollowTime(INT_MAX),
      m_pTakes(std::make_unique<CWidgetTakes>())
{
    RegisterLivePanel(this);
    if (m_pHost) {
        g_nMaxUndoSteps = m_pHost->GetMaxPanelUndoSteps();
        g_nBaseOctave = m_pHost->GetBaseOctave();
        g_bShowWidgetBitmaps = m_pHost->GetShowWidgetBitmaps() != 0;
    }
    InitControlFactories();
    m_root.reset(static_cast<CWCluster*>(CreateWidget(kControlCluster, this, nullptr)));
    // The root can be null if it could not be created, which is why Clear, EndUpdate and
    // ToggleSelect test it as well.
    if (m_root) {
        // Laid out at its empty size, as a stored root is on reading: a new panel's body reads
        // back into the same bytes.
        m_root->SetRect(0, 0, 0, 0);
        m_root->SetTrackNumber(1);
    }
    BuildTrkStreams();
}

CPanel::~CPanel()
{
    UnregisterLivePanel(this);
    // The tree first, with updates suspended: nothing validates a root being destroyed.
    BeginUpdate();
    m_root.reset();
    // Nodes still listed here are not the panel's to delete. They are detached because destructors
    // such as ~CExpression call back into the panel that GetOwner() returns.
    for (int i = 0; i < m_expressions.GetCount(); ++i)
        m_expressions.GetAt(i)->DetachFromOwner();
    for (int i = 0; i < m_formulas.GetCount(); ++i)
        m_formulas.GetAt(i)->DetachFromOwner();
    for (CSet<CDependent*>* pSet : {&m_actions, &m_widgets}) {
        for (int i = 0; i < pSet->GetCount(); ++i)
            pSet->GetAt(i)->DetachFromOwner();
    }
    // GetAt(0) gives null once the list is empty, which ends the loop. Each variable leaves the
    // list before it may be deleted; one that still has references is only detached and left to
    // their holders.
    while (CVariable* pVariable = m_variables.GetAt(0)) {
        m_variables.RemoveAt(0);
        pVariable->DetachFromOwner();
        if (pVariable->GetRefCount() == 0)
            delete pVariable;
    }
}

int CPanel::GetMaxUndoSteps()
{
    return g_nMaxUndoSteps;
}

int CPanel::GetBaseOctave()
{
    return g_nBaseOctave;
}

BOOL CPanel::GetShowWidgetBitmaps()
{
    return g_bShowWidgetBitmaps;
}

void CPanel::SetName(const char* pszName)
{
    m_strName = pszName ? pszName : "";
    TitleChanged();
}

// Only leading spaces are cut: "  ab " is stored as "ab ". A null text or one of nothing but
// spaces stores an empty password.
void CPanel::SetPassword(const char* pszPassword)
{
    const std::string_view strPassword = pszPassword ? pszPassword : "";
    const std::size_t nFirst = strPassword.find_first_not_of(' ');
    m_strPassword = nFirst == std::string_view::npos ? "" : strPassword.substr(nFirst);
}

// A change sets both flags, but ClearModified resets only the first, so a panel stays customized
// until ClearCustomized is called.
void CPanel::SetModified()
{
    m_bModified = TRUE;
    m_bCustomized = TRUE;
    if (m_pHost)
        m_pHost->SetDocumentModified();
    TitleChanged();
}

void CPanel::ClearModified()
{
    m_bModified = FALSE;
    TitleChanged();
}

void CPanel::SetCustomized()
{
    m_bCustomized = TRUE;
    TitleChanged();
}

void CPanel::ClearCustomized()
{
    m_bCustomized = FALSE;
    TitleChanged();
}

void CPanel::TitleChanged()
{
    if (m_pHost)
        m_pHost->TitleChanged();
}

void CPanel::GetModes(int& nRecord, int& nFollow) const
{
    nRecord = m_nRecordMode;
    nFollow = m_nFollowMode;
}

void CPanel::SetModes(int nRecord, int nFollow)
{
    m_nRecordMode = nRecord != 0;
    m_nFollowMode = nFollow != 0;
}

// The array parameter is really a pointer, so the caller must provide room for kPlacementSize
// bytes; the compiler does not check it.
void CPanel::GetStoredPlacement(BYTE placement[kPlacementSize]) const
{
    std::copy(m_placement, m_placement + kPlacementSize, placement);
}

void CPanel::SetStoredPlacement(const BYTE placement[kPlacementSize])
{
    std::copy(placement, placement + kPlacementSize, m_placement);
}

void CPanel::AddTrack(int nIndex)
{
    m_tracks[nIndex] = m_pSeq ? m_pSeq->GetTrack(nIndex) : nullptr;
}

// i counts the entries of m_tracks and is not a track index; the result is the key of that entry,
// or -1 when i is out of range.
int CPanel::GetTrackIndexAt(int i) const
{
    if (i < 0 || i >= GetTrackCount())
        return -1;
    return std::next(m_tracks.begin(), i)->first;
}

void CPanel::Clear()
{
    BeginUpdate();
    // The selection is emptied before the widgets are deleted, so it never points at a dead one.
    // The surrounding update lock leaves a single redraw of the root for the end.
    m_selection.RemoveAll();
    if (m_root)
        m_root->DeleteChildren();
    EndUpdate();
}

void CPanel::Register(CDependent* pNode)
{
    switch (pNode->GetKind()) {
    case CDependent::kVariable: {
        auto* pVariable = static_cast<CVariable*>(pNode);
        int i = 0;
        // Variables are kept in order of folded name, which FindVariable relies on to stop early.
        // A new one goes before the first name that is not smaller, so unnamed ones gather at the
        // front. The name must be set before the variable registers.
        while (CVariable* pListed = m_variables.GetAt(i)) {
            if (pListed->GetFoldedName() >= pVariable->GetFoldedName())
                break;
            ++i;
        }
        m_variables.InsertAt(i, pVariable);
        break;
    }
    case CDependent::kExpression:
        m_expressions.Add(static_cast<CExpression*>(pNode));
        break;
    case CDependent::kFormula:
        m_formulas.Add(static_cast<CFormula*>(pNode));
        break;
    case CDependent::kAction:
        m_actions.Add(pNode);
        break;
    case CDependent::kWidget:
        m_widgets.Add(pNode);
        break;
    default:
        break;
    }
}

void CPanel::UnregisterVariable(CVariable* pVariable)
{
    m_variables.Remove(pVariable);
}

void CPanel::UnregisterFormula(CFormula* pFormula)
{
    m_formulas.Remove(pFormula);
}

void CPanel::UnregisterExpression(CExpression* pExpression)
{
    m_expressions.Remove(pExpression);
}

void CPanel::UnregisterAction(CDependent* pAction)
{
    m_actions.Remove(pAction);
}

CVariable* CPanel::FindVariable(std::string_view strName)
{
    const std::string strFolded = UpperCaseUtf8(strName);
    // The list is in order of folded name, so the search ends at the first name past it.
    for (int i = 0; CVariable* pVariable = m_variables.GetAt(i); ++i) {
        // Unnamed variables are passed over, so a search for an empty name finds nothing.
        if (pVariable->GetName().empty())
            continue;
        const int nOrder = pVariable->GetFoldedName().compare(strFolded);
        if (nOrder == 0)
            return pVariable;
        // With PAN and VOL listed, a search for "Tempo" passes PAN and gives up at VOL.
        if (nOrder > 0)
            break;
    }
    return nullptr;
}

// Finds the variable or creates it; the result can be null when creation fails. As an empty name
// is never found, each request with one makes a new variable.
CVariable* CPanel::GetVariable(std::string_view strName)
{
    if (CVariable* pVariable = FindVariable(strName))
        return pVariable;
    CVariable* pVariable = NewOrNull([&] { return new CVariable(this, strName); });
    // A variable whose name could not be copied is of no use to the caller.
    if (pVariable && pVariable->GetName().empty() && !strName.empty()) {
        delete pVariable;
        return nullptr;
    }
    return pVariable;
}

void CPanel::EndUpdate()
{
    // Locks nest: at a count of 2 the first call leaves 1 and draws nothing, and the second
    // invalidates the root. A call without a lock does nothing, so the count cannot go negative.
    if (m_nUpdateLock > 0 && --m_nUpdateLock == 0 && m_root)
        m_root->Invalidate();
}

void CPanel::OnWidgetDestroyed(CWidget* pWidget)
{
    if (m_pWindow)
        m_pWindow->ForgetWidget(pWidget);
    if (m_pCapturedWidget == pWidget)
        m_pCapturedWidget = nullptr;
    m_selection.Remove(pWidget);
    m_widgets.Remove(pWidget);
}

void CPanel::RegisterReadId(int nStoredId, CWidget* pWidget)
{
    m_readIds.Insert(nStoredId, pWidget);
}

CWidget* CPanel::FindReadId(int nStoredId) const
{
    CWidget* pWidget = nullptr;
    return m_readIds.Lookup(nStoredId, &pWidget) ? pWidget : nullptr;
}

// An image already entered keeps its key, so equal bitmaps share one entry. A new key is one above
// the highest: 1, 2 and 5 are followed by 6, and an empty table starts at 1.
int CPanel::EnterBitmap(const CSharedBitmap& bitmap)
{
    for (const auto& [nKey, entry] : m_bitmaps) {
        if (entry.IsSameImage(bitmap))
            return nKey;
    }
    const int nKey = m_bitmaps.empty() ? 1 : m_bitmaps.rbegin()->first + 1;
    m_bitmaps.emplace(nKey, bitmap);
    return nKey;
}

BOOL CPanel::LookupBitmap(int nKey, CSharedBitmap& bitmap) const
{
    const auto found = m_bitmaps.find(nKey);
    if (found == m_bitmaps.end())
        return FALSE;
    bitmap = found->second;
    return TRUE;
}

BOOL CPanel::IsSelected(const CWidget* pWidget) const
{
    int nIndex = 0;
    return m_selection.Find(const_cast<CWidget*>(pWidget), nIndex);
}

BOOL CPanel::IsSelectedOrInside(const CWidget* pWidget) const
{
    for (const CWidget* p = pWidget; p; p = p->GetParent()) {
        if (IsSelected(p))
            return TRUE;
    }
    return FALSE;
}

// Returns 1 when the widget is now selected, 0 when it was removed or is null.
int CPanel::ToggleSelect(CWidget* pWidget)
{
    if (!pWidget)
        return 0;
    if (IsSelected(pWidget)) {
        m_selection.Remove(pWidget);
        return 0;
    }
    // Before the first selected widget that comes after it in tree order.
    int nAt = m_selection.GetCount();
    for (int i = 0; m_root && i < m_selection.GetCount(); ++i) {
        // FindFirstOf returning pWidget means it precedes the selected one. With tree order A, B,
        // C, D and A and D selected, adding C passes A and stops at D, giving A, C, D.
        if (m_root->FindFirstOf(pWidget, m_selection.GetAt(i)) == pWidget) {
            nAt = i;
            break;
        }
    }
    m_selection.InsertAt(nAt, pWidget);
    return 1;
}

void CPanel::BeginCopy()
{
    AssertPanelThread();
    // A copy already under way keeps its list, and the ids go on being added to it.
    if (!g_pCopyIds) {
        g_pCopyIds = new CWArray<DWORD>(16);
        g_bOwnsCopyIds = true;
    }
}

void CPanel::BeginCopy(CWArray<DWORD>& ids, CWArray<DWORD>& parentIds)
{
    AssertPanelThread();
    // While another copy runs, the caller's lists are not taken up and stay unused.
    if (g_pCopyIds)
        return;
    g_pCopyIds = &ids;
    g_bOwnsCopyIds = false;
    g_pCopyParents = &parentIds;
    g_nCopyParentCursor = 0;
    g_nCopyIdCursor = 0;
}

void CPanel::EndCopy()
{
    // No nesting is counted: the first EndCopy ends the copy, whoever began it.
    if (g_bOwnsCopyIds)
        delete g_pCopyIds;
    g_pCopyIds = nullptr;
    g_bOwnsCopyIds = false;
    g_pCopyParents = nullptr;
    g_nCopyParentCursor = 0;
    g_nCopyIdCursor = 0;
}

BOOL CPanel::HasCopyParents()
{
    return g_pCopyParents != nullptr;
}

void CPanel::AddCopyParent(DWORD nParentId)
{
    // Inserting at the count appends, so a later read takes the parents back in the order they
    // were written.
    if (g_pCopyParents)
        g_pCopyParents->InsertAt(g_pCopyParents->GetCount(), nParentId);
}

BOOL CPanel::NextCopyParent(DWORD& nParentId)
{
    if (!g_pCopyParents || g_nCopyParentCursor >= g_pCopyParents->GetCount())
        return FALSE;
    nParentId = g_pCopyParents->GetAt(g_nCopyParentCursor++);
    return TRUE;
}

BOOL CPanel::NextCopyId(DWORD& nId)
{
    // Ids are given back only while a parent list is set, that is, during a snapshot; a plain copy
    // gets FALSE. At the end of the list nId is left as it was.
    if (!g_pCopyParents || !g_pCopyIds || g_nCopyIdCursor >= g_pCopyIds->GetCount())
        return FALSE;
    nId = g_pCopyIds->GetAt(g_nCopyIdCursor++);
    return TRUE;
}

BOOL CPanel::IsCopying()
{
    return g_pCopyIds != nullptr;
}

void CPanel::AddCopyId(DWORD nId)
{
    if (g_pCopyIds)
        g_pCopyIds->InsertAt(g_pCopyIds->GetCount(), nId);
}

BOOL CPanel::IsCopyListed(DWORD nId)
{
    int nIndex = 0;
    return g_pCopyIds && g_pCopyIds->Find(nId, nIndex);
}
