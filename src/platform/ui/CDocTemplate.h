#pragma once
// What makes documents of one kind and the frames and views that show them. It is the last
// command target of a document's route before the frame itself. CMultiDocTemplate keeps any
// number of open documents, each in frames of its own; classes are given as factories.
// Thread: user-interface thread. Owns nothing it lists: documents delete themselves, frames
// and views belong to their windows.
#include <functional>
#include <vector>

#include "platform/ui/CCmdTarget.h"
#include "platform/ui/WinDefs.h"

class CDocument;
class CFrameWnd;
class CView;

class CDocTemplate : public CCmdTarget
{
public:
    ~CDocTemplate() override;

    // Lists the document and makes this its template.
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
};

class CMultiDocTemplate : public CDocTemplate
{
public:
    // nIDResource names the frames' title string, menu and accelerator table.
    CMultiDocTemplate(UINT nIDResource, std::function<CDocument*()> newDocument,
                      std::function<CFrameWnd*()> newFrame, std::function<CView*()> newView);
    // Documents still open forget their template.
    ~CMultiDocTemplate() override;

    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;

    // A new, listed document without contents.
    virtual CDocument* CreateNewDocument();
    // A new frame with its view for pDoc (the frame is made with LoadFrame); null on failure.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // A new document (lpszPathName null: OnNewDocument) or the file opened by the document's
    // OnOpenDocument, in a new frame; null, with nothing left open, when that fails.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE);

    UINT m_nIDResource;

protected:
    // What new documents, frames and views are made with; a derived template may swap the
    // frame's and view's for its next frame.
    std::function<CDocument*()> m_newDocument;
    std::function<CFrameWnd*()> m_newFrame;
    std::function<CView*()> m_newView;

private:
    std::vector<CDocument*> m_docs;      // in the order opened
};
