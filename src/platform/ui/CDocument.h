#pragma once
// A document: the data that one or more views show. It knows its views (in the order they
// were added) and tells them of changes through UpdateAllViews; commands that reach it along
// the route and that it does not take go on to its template.
// Thread: user-interface thread. Owns neither its views (their frames do) nor its template;
// with m_bAutoDelete (the default) it deletes itself when its last view goes or when it is
// closed.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/WinDefs.h"

class CArchive;
class CDocTemplate;
class CFrameWnd;
class CObject;
class CView;

class CDocument : public CCmdTarget
{
public:
    CDocument();
    // Detaches the views still attached and leaves the template's list.
    ~CDocument() override;

    BOOL m_bAutoDelete = TRUE;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // Also makes the file's name, without its folder, the title.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Attaches a view (which must have no document yet) at the end of the list.
    void AddView(CView* pView);
    // Detaches a view of this document; OnChangedViewList follows.
    void RemoveView(CView* pView);
    // Walks the views in order; the position is null after the last one.
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;

    // Calls OnUpdate(pSender, lHint, pHint) on every view except pSender, in list order.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // Empties the document's data; called before a new or opened document fills it.
    virtual void DeleteContents();
    // The start of a new, empty document: DeleteContents and a clear modified flag.
    virtual BOOL OnNewDocument();
    // Reads the file through Serialize (after DeleteContents) and clears the modified flag;
    // FALSE, with the contents deleted, when the file cannot be opened or read.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // The document's contents read from a file; the base has none.
    virtual void Serialize(CArchive& ar);
    // Destroys the frames that show the document's views (the views themselves when they
    // have no frame), then the document itself when m_bAutoDelete. Refused (nothing
    // happens) while a nested loop names the document or one of those frames busy.
    virtual void OnCloseDocument();
    // Whether pFrame may close: no while a nested loop names the document or the frame busy;
    // yes when another frame shows the document too; else what SaveModified answers.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Whether the document's changes allow it to close. The base agrees only for an
    // unmodified document: asking to save and saving are the program's.
    virtual BOOL SaveModified();
    // Numbers the visible frames that show the document's views (m_nWindow: 1, 2 ... in view
    // order, 0 when there is one) and brings their captions up to date.
    virtual void UpdateFrameCounts();
    // The views changed: a document with no view left and m_bAutoDelete closes.
    virtual void OnChangedViewList();

    // Own handlers first, then the template's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

private:
    friend class CDocTemplate;

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;   // set by the template that lists the document
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;
    bool m_bClosing = false;                   // inside OnCloseDocument
};
