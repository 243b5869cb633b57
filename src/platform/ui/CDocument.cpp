/*
 * Keeps a document, its views and its template linked while the document is filled, changed and
 * closed. AddView and RemoveView update the list together with the view's back pointer, then call
 * OnChangedViewList, which starts OnCloseDocument once an auto-deleting document has no views.
 * OnCloseDocument removes views too, so m_bClosing and a suspended m_bAutoDelete keep that path
 * from closing the document twice. Since closing can end in deletion, callers must not assume the
 * object survives losing its last view.
 */
#include "platform/ui/CDocument.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/ModalLoop.h"

namespace {

// Positions are 1-based indexes, so the first is never null.
POSITION PositionOf(size_t nIndex)
{
    return reinterpret_cast<POSITION>(nIndex + 1);
}

size_t IndexOf(POSITION pos)
{
    return reinterpret_cast<size_t>(pos) - 1;
}

} // namespace

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // The pointers are cleared directly because RemoveView would change m_views during this loop
    // and call OnChangedViewList on a dying document.
    for (CView* pView : m_views)
        pView->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle ? lpszTitle : "";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL)
{
    const std::string path = lpszPathName ? lpszPathName : "";
    m_strPathName = path.c_str();
    // "C:\data\plan.txt" has its last separator at 7, so the title starts at 8: "plan.txt". A path
    // without a separator is used whole.
    const size_t nSlash = path.find_last_of("\\/");
    SetTitle(path.substr(nSlash == std::string::npos ? 0 : nSlash + 1).c_str());
}

void CDocument::AddView(CView* pView)
{
    assert(pView && !pView->m_pDocument);
    m_views.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    assert(pView && pView->m_pDocument == this);
    std::erase(m_views, pView);
    pView->m_pDocument = nullptr;
    if (!m_bClosing)
        UpdateFrameCounts();
    // This stays last: it may delete the document, after which no member may be touched.
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const
{
    return m_views.empty() ? nullptr : PositionOf(0);
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    const size_t nIndex = IndexOf(rPosition);
    assert(rPosition && nIndex < m_views.size());
    // With three views the position runs 1, 2, 3, null. Being an index, it skips a view if the one
    // just returned is removed during the walk.
    rPosition = nIndex + 1 < m_views.size() ? PositionOf(nIndex + 1) : nullptr;
    return m_views[nIndex];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A view's update may close other views; walk a copy and skip the ones gone.
    const std::vector<CView*> views = m_views;
    for (CView* pView : views) {
        if (pView != pSender && std::find(m_views.begin(), m_views.end(), pView) != m_views.end())
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::DeleteContents()
{
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    // The old contents go only after the file has opened, so a failed Open leaves them in place.
    DeleteContents();
    // The flag stays set when reading fails, since only a complete read reaches the line that
    // clears it.
    SetModifiedFlag(TRUE);
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::Serialize(CArchive&)
{
}

void CDocument::OnCloseDocument()
{
    if (m_bClosing || IsBusyOwner(this))
        return;
    // Every frame is checked before the first is destroyed, so a refusal leaves all of them
    // standing.
    for (CView* pView : m_views) {
        if (IsBusyOwner(pView->GetParentFrame()))
            return;
    }
    m_bClosing = true;
    const BOOL bAutoDelete = m_bAutoDelete;
    // Destroying the last frame would close the document again from OnChangedViewList.
    m_bAutoDelete = FALSE;
    // Destroying one frame may detach several views, so each round starts again from the front of
    // the list.
    while (!m_views.empty()) {
        CView* pView = m_views.front();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && pFrame->m_hWnd)
            pFrame->DestroyWindow();
        else if (pView->m_hWnd)
            pView->DestroyWindow();
        // Only the pointer is compared, as the view may be gone by now. One still listed is
        // removed by hand, or the loop would not end.
        if (!m_views.empty() && m_views.front() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    m_bClosing = false;
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    if (IsBusyOwner(this) || IsBusyOwner(pFrame))
        return FALSE;
    // One view in another frame is enough to agree without asking; otherwise this is the
    // document's last frame and SaveModified decides.
    for (CView* pView : m_views) {
        if (pView->GetParentFrame() != pFrame)
            return TRUE;
    }
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    return IsModified() ? FALSE : TRUE;
}

void CDocument::OnChangedViewList()
{
    if (m_views.empty() && m_bAutoDelete && !m_bClosing)
        OnCloseDocument();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
