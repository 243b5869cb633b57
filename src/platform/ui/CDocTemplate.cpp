#include "platform/ui/CDocTemplate.h"

#include <cassert>

#include "platform/ui/CDocument.h"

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
