#pragma once
// What makes documents of one kind and the frames and views that show them. It is the last
// command target of a document's route before the frame itself.
// Thread: user-interface thread. Owns nothing it lists: documents delete themselves.
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/WinDefs.h"

class CDocument;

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
