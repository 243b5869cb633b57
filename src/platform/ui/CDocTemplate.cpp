#include "platform/ui/CDocTemplate.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>

#include "platform/resources/Resources.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/UiResources.h"

namespace {

// The layer's string in the interface's language; English where the layer's strings are not
// registered.
std::string UntitledTitle()
{
    const std::string* pTitle = GetResources().FindString(AFX_IDS_UNTITLED);
    return pTitle ? *pTitle : std::string("Untitled");
}

} // namespace

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    assert(pDoc && !pDoc->m_pDocTemplate);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    assert(pDoc && pDoc->m_pDocTemplate == this);
    pDoc->m_pDocTemplate = nullptr;
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, std::function<CDocument*()> newDocument,
                                     std::function<CFrameWnd*()> newFrame, std::function<CView*()> newView)
    : m_nIDResource(nIDResource)
    , m_newDocument(std::move(newDocument))
    , m_newFrame(std::move(newFrame))
    , m_newView(std::move(newView))
{
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    for (CDocument* pDoc : std::vector<CDocument*>(m_docs))
        RemoveDocument(pDoc);
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docs.push_back(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    std::erase(m_docs, pDoc);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docs.empty() ? nullptr : reinterpret_cast<POSITION>(size_t{1});
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    const size_t nIndex = reinterpret_cast<size_t>(rPos) - 1;
    assert(rPos && nIndex < m_docs.size());
    rPos = nIndex + 1 < m_docs.size() ? reinterpret_cast<POSITION>(nIndex + 2) : nullptr;
    return m_docs[nIndex];
}

CDocument* CMultiDocTemplate::CreateNewDocument()
{
    CDocument* pDoc = m_newDocument ? m_newDocument() : nullptr;
    if (pDoc)
        AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CMultiDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CFrameWnd* pFrame = m_newFrame ? m_newFrame() : nullptr;
    if (!pFrame)
        return nullptr;
    CCreateContext context;
    context.m_newView = m_newView;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pLastView = pOther ? pOther->GetActiveView() : nullptr;
    // A frame that fails to load has deleted itself.
    return pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context) ? pFrame : nullptr;
}

void CMultiDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDoc = CreateNewDocument();
    if (!pDoc)
        return nullptr;
    // Until the document has succeeded, failures must not delete it behind our back.
    const BOOL bAutoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        delete pDoc;
        return nullptr;
    }
    // The frame shows once its document is read (the initial update shows it): a file that
    // cannot be read leaves no empty window on the screen behind its message.
    if (lpszPathName)
        pFrame->ShowWindow(SW_HIDE);
    const BOOL bOpened = lpszPathName ? pDoc->OnOpenDocument(lpszPathName) : pDoc->OnNewDocument();
    if (!bOpened) {
        // Destroying the frame takes the document with it.
        pFrame->DestroyWindow();
        return nullptr;
    }
    if (lpszPathName)
        pDoc->SetPathName(lpszPathName);
    else if (pDoc->GetTitle().IsEmpty())
        // Frames caption themselves from the title; without one a new project read " - <view>".
        pDoc->SetTitle(UntitledTitle().c_str());
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}
