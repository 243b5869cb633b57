// Frame captions that name the active document (FWS_ADDTOTITLE), and the numbering of a
// document's frames.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"

namespace {

// Sets the caption only when it differs, so that idle updates send no WM_SETTEXT.
void SetCaption(CWnd* pWnd, const std::string& caption)
{
    CString current;
    pWnd->GetWindowText(current);
    if (caption != current.c_str())
        pWnd->SetWindowText(caption.c_str());
}

// "Report" in the frame numbered 2 gives "Report:2"; m_nWindow 0 means no number is shown.
// lpszDocName must not be null.
std::string DocumentName(const CFrameWnd& frame, LPCTSTR lpszDocName)
{
    std::string name = lpszDocName;
    if (frame.m_nWindow > 0)
        name += ":" + std::to_string(frame.m_nWindow);
    return name;
}

} // namespace

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_hWnd || !(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* pDoc = GetActiveDocument();
    // The temporary title lives until the call returns, so its pointer must not be kept.
    UpdateFrameTitleForDocument(bAddToTitle && pDoc ? pDoc->GetTitle().c_str() : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    if (!m_hWnd)
        return;
    // Frame title "Editor" and document "Report" give "Report - Editor"; a null or empty name
    // leaves the frame title alone.
    std::string caption = m_strFrameTitle.c_str();
    if (lpszDocName && *lpszDocName) {
        const std::string name = DocumentName(*this, lpszDocName);
        caption = caption.empty() ? name : name + " - " + caption;
    }
    SetCaption(this, caption);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_hWnd || !(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc && !pDoc->GetTitle().IsEmpty())
        SetCaption(this, DocumentName(*this, pDoc->GetTitle()));
    else
        SetCaption(this, m_strFrameTitle.c_str());
    // Comes after the child's caption is set, because the outer frame reads that caption to build
    // its own.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_hWnd || !(GetStyle() & FWS_ADDTOTITLE))
        return;
    CMDIChildWnd* pActive = bAddToTitle ? MDIGetActive() : nullptr;
    CString childCaption;
    if (pActive)
        pActive->GetWindowText(childCaption);
    UpdateFrameTitleForDocument(childCaption);
}

void CDocument::UpdateFrameCounts()
{
    // Each visible frame once, in the order of the views. A hidden frame is left out and keeps its
    // former number.
    std::vector<CFrameWnd*> frames;
    for (CView* pView : m_views) {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && pFrame->IsWindowVisible() && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    int nNext = 1;
    // A single frame gets 0, two get 1 and 2. All numbers are set before any caption is rebuilt,
    // since an MDI child's update also refreshes the outer frame from the active child.
    for (CFrameWnd* pFrame : frames)
        pFrame->m_nWindow = frames.size() > 1 ? nNext++ : 0;
    for (CFrameWnd* pFrame : frames)
        pFrame->OnUpdateFrameTitle(TRUE);
}
