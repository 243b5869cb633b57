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

    void RequestRebuild() override { m_bRebuildNeeded = true; }
    HRESULT IsRebuildNeeded() override { return m_bRebuildNeeded ? S_OK : S_FALSE; }
    HRESULT Rebuild(CAudDocument* pDoc) override
    {
        if (!pDoc)
            return E_POINTER;
        m_pDoc = pDoc;
        m_bRebuildNeeded = false;
        m_bRunning = false;
        return S_OK;
    }
    HRESULT Restart() override
    {
        m_bRunning = true;
        return S_OK;
    }
    HRESULT GetState() override { return m_bRunning ? S_OK : S_FALSE; }

private:
    ~CAudFilterGraph() override = default;

    CAudDocument* m_pDoc = nullptr;
    bool m_bRebuildNeeded = false;
    bool m_bRunning = true;
};

} // namespace

HRESULT CAudFilterGraphFactory::Create(IAudFilterGraph** ppGraph)
{
    if (!ppGraph)
        return E_POINTER;
    *ppGraph = new (std::nothrow) CAudFilterGraph;
    return *ppGraph ? S_OK : E_OUTOFMEMORY;
}
