/*
 * Hands out new effect loops and masters through one factory object shared by the whole process.
 * The factory keeps a single option value and takes the aux bus count from the audio
 * configuration. It lists no effects of its own, so GetFxCount and GetFxInfo must go on agreeing.
 */
#include "platform/audioengine/AudFxFactory.h"

#include <atomic>
#include <new>

#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudFx.h"

namespace {

class CAudFxFactory final : public CUnknownImpl<IFxFactory>
{
public:
    HRESULT CreateFxLoop(IFxLoop** ppLoop) override
    {
        *ppLoop = new (std::nothrow) CAudFxLoop(IFxLoop::kHasSend | IFxLoop::kHasOutputBus | IFxLoop::kHasChain);
        return *ppLoop ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT CreateFxMaster(IFxMaster** ppMaster) override
    {
        *ppMaster = new (std::nothrow) CAudFxMaster;
        return *ppMaster ? S_OK : E_OUTOFMEMORY;
    }

    void SetOptionValue(int nValue) override { m_nOptionValue = nValue; }
    int GetOptionValue() override { return m_nOptionValue; }
    int GetAuxBusCount() override { return AudGetBusCounts().nAuxBuses; }
    int GetFxCount() override { return 0; }
    BOOL GetFxInfo(int, CFxInfo* pInfo) override
    {
        if (pInfo)
            *pInfo = CFxInfo();
        // With a count of 0 every index is out of range; the record is still reset for callers
        // that read it regardless.
        return FALSE;
    }

private:
    std::atomic<int> m_nOptionValue{0};
};

}   // namespace

BOOL AudGetFxFactory(IFxFactory** ppFactory)
{
    // The one factory keeps the reference it was born with for the life of the process.
    static CAudFxFactory* const s_pFactory = new CAudFxFactory;
    // This reference is the caller's, on top of the factory's own.
    s_pFactory->AddRef();
    *ppFactory = s_pFactory;
    return TRUE;
}
