#pragma once
// Test support: effects made through registered class factories, as the effect chunks store
// them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/MidiFx.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"

inline GUID Id(const char* pszText)
{
    GUID id;
    EXPECT_TRUE(GuidFromString(pszText, id));
    return id;
}

// The class the tests' state effect registers as, and the class current MIDI effects have.
inline const GUID kEcho = Id("{5E1F0A01-7A11-4C3B-9D10-0C5A1E7E0001}");
inline const GUID kMidiNew = Id("{C7594340-029B-11D5-9B01-006008C4F4C8}");

// An effect whose state is its bytes, answering the interfaces given too; the state "bad"
// refuses to load.
template <class... Interfaces>
class CStateEffectOf : public CUnknownImpl<Interfaces..., IPersistStream>
{
public:
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream* pStm) override
    {
        std::string state;
        char ch = 0;
        ULONG cbRead = 0;
        while (SUCCEEDED(pStm->Read(&ch, 1, &cbRead)) && cbRead == 1)
            state += ch;
        if (state == "bad")
            return E_FAIL;
        m_state = state;
        return S_OK;
    }
    HRESULT Save(IStream* pStm, BOOL) override
    {
        return pStm->Write(m_state.data(), static_cast<ULONG>(m_state.size()), nullptr);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override
    {
        pcbSize->QuadPart = m_state.size();
        return S_OK;
    }
    std::string m_state = "default";
};

class CStateEffect final : public CStateEffectOf<>
{
};

class CPlainEffect final : public CUnknownImpl<IUnknown>
{
};

inline HRESULT MakeMidiInsert(CSeq*, IFxInsert** ppInsert)
{
    *ppInsert = new CAudFxInsert;
    return S_OK;
}

inline CFxInfo Info(const GUID& clsid, const char* pszName, DWORD a = 0, DWORD b = 0,
                    DWORD c = 0)
{
    CFxInfo info;
    info.dwVersion = 2;
    info.clsid = clsid;
    std::strncpy(info.szName, pszName, sizeof(info.szName) - 1);
    info.dwFlag1 = a;
    info.dwFlag2 = b;
    info.bBypassed = c;
    return info;
}

// Appends an effect to the chain, a state effect with the state given.
inline void Add(IFxChain* pChain, const CFxInfo& info, const char* pszState = nullptr)
{
    const int nIndex = pChain->GetCount();
    ASSERT_EQ(S_OK, pChain->Insert(nIndex, &info));
    IUnknown* pEffect = nullptr;
    pChain->GetUnknown(nIndex, &pEffect);
    if (pszState)
        static_cast<CStateEffect*>(static_cast<IPersistStream*>(pEffect))->m_state = pszState;
    pEffect->Release();
}
