/*
 * Lets meter controls be fed with fixed readings instead of live sound. The public arrays are
 * written directly, a control gets the source through the host, and GetLevels and GetPeaks copy
 * out whatever the arrays hold at that moment. The host keeps a bare pointer and no reference of
 * its own, so the source must stay alive for as long as the host may hand it out.
 */
#pragma once
// A meter source the tests and the demonstration strip fill themselves, and a host that hands
// it out with a reference added and counts the range changes it hears of.
#include "platform/audioengine/AudMeter.h"
#include "uikit/ui/MeterCtrl.h"

class CFakeVUMeter : public CUnknownImpl<IVUMeter>
{
public:
    int m_nChannels = 2;
    int m_nFlags = CMeterCtrl::kSourceLevel;
    float m_afLevel[2] = {-90.0f, -90.0f};
    float m_afPeak[2] = {-90.0f, -90.0f};
    float m_afHeldPeak[2] = {-90.0f, -90.0f};
    float m_afMax[2] = {-90.0f, -90.0f};
    // Makes GetLevels fail without touching the caller's array; GetPeaks goes on answering.
    bool m_bFailLevels = false;
    int m_nResets = 0;

    void SetAll(int nChannel, float fDB)
    {
        m_afLevel[nChannel] = m_afPeak[nChannel] = m_afHeldPeak[nChannel] = m_afMax[nChannel] = fDB;
    }
    HRESULT SetFlags(int nFlags) override
    {
        m_nFlags = nFlags;
        return S_OK;
    }
    HRESULT GetFlags(int* pnFlags) override
    {
        *pnFlags = m_nFlags;
        return S_OK;
    }
    HRESULT SetThreshold(float) override { return E_NOTIMPL; }
    HRESULT GetThreshold(float*) override { return E_NOTIMPL; }
    HRESULT SetHoldTime(int) override { return E_NOTIMPL; }
    HRESULT SetFallbackRate(int) override { return E_NOTIMPL; }
    HRESULT GetFormat(CAudWaveFormat* pFormat) override
    {
        pFormat->nChannels = static_cast<WORD>(m_nChannels);
        return S_OK;
    }
    HRESULT GetLevels(int nCount, CVULevel* pLevels) override
    {
        if (m_bFailLevels)
            return E_FAIL;
        // Fills two entries at most, whatever nCount or m_nChannels say; further entries keep
        // their old contents.
        for (int i = 0; i < nCount && i < 2; ++i) {
            pLevels[i].fLevel = m_afLevel[i];
            pLevels[i].fLevel2 = m_afPeak[i];
            pLevels[i].fPeak = m_afHeldPeak[i];
        }
        return S_OK;
    }
    HRESULT GetPeaks(int nCount, CVULevel* pLevels) override
    {
        for (int i = 0; i < nCount && i < 2; ++i)
            pLevels[i].fLevel = m_afMax[i];
        return S_OK;
    }
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT ResetPeaks() override
    {
        ++m_nResets;
        // Only the maxima fall back to the floor; levels and held peaks stay as set.
        m_afMax[0] = m_afMax[1] = -90.0f;
        return S_OK;
    }
};

class CFakeMeterHost : public CMeterCtrlHost
{
public:
    IVUMeter* m_pSource = nullptr;
    int m_nRangeChanges = 0;

    void OnMeterRangeChanged() override { ++m_nRangeChanges; }
    IVUMeter* GetMeterSource() override
    {
        if (m_pSource)
            m_pSource->AddRef();
        return m_pSource;
    }
};
