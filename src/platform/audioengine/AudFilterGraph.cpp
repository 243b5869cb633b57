#include "platform/audioengine/AudFilterGraph.h"

#include <new>

namespace {

class CAudFilterGraph final : public CUnknownImpl<IAudFilterGraph>
{
public:
    HRESULT SetDocument(CAudDocument* pDoc) override
    {
        m_pDoc = pDoc;
        return S_OK;
    }
    CAudDocument* GetDocument() override { return m_pDoc; }
    HRESULT GetStatus() override { return S_FALSE; }
    HRESULT Refresh() override { return S_OK; }

private:
    ~CAudFilterGraph() override = default;

    CAudDocument* m_pDoc = nullptr;
};

} // namespace

HRESULT CAudFilterGraphFactory::Create(IAudFilterGraph** ppGraph)
{
    if (!ppGraph)
        return E_POINTER;
    *ppGraph = new (std::nothrow) CAudFilterGraph;
    return *ppGraph ? S_OK : E_OUTOFMEMORY;
}
