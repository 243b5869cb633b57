#pragma once
// What the LV2 tests and benchmarks share: the LV2 path of our own test bundles
// (Lv2TestPaths.h) and the saved state of an effect (a u32 count, then per control port its
// index and value).
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/MidiOutSoftware.h"
#include "model/Track.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/tests/Lv2TestPaths.h"

// The record of the test interface (tests/lv2ui), read through its own library: the copy the
// host loaded.
class CTestUiRecord
{
public:
    CTestUiRecord()
    {
        const std::string strLibrary = TestLv2UiPath() + "/tonvale-test-ui.lv2/test_ui.so";
        m_hLibrary = dlopen(strLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    ~CTestUiRecord()
    {
        if (m_hLibrary)
            dlclose(m_hLibrary);
    }
    bool IsLoaded() const { return m_hLibrary != nullptr; }
    int Instances() const { return Call<int (*)()>("tonvale_test_ui_instances")(); }
    int EventCount(int nPort) const { return Call<int (*)(int)>("tonvale_test_ui_event_count")(nPort); }
    float LastValue(int nPort) const { return Call<float (*)(int)>("tonvale_test_ui_last_value")(nPort); }
    unsigned long Window() const { return Call<unsigned long (*)()>("tonvale_test_ui_window")(); }
    // The own window's top-level window while shown; 0 otherwise.
    unsigned long OwnWindow() const { return Call<unsigned long (*)()>("tonvale_test_ui_own_window")(); }
    void RequestWrite(int nPort, float fValue) const
    {
        Call<void (*)(int, float)>("tonvale_test_ui_request_write")(nPort, fValue);
    }
    void RequestTouch(int nPort, bool bGrabbed) const
    {
        Call<void (*)(int, int)>("tonvale_test_ui_request_touch")(nPort, bGrabbed ? 1 : 0);
    }
    // Asks the interface to send the whole number nNumber to port nPort as an atom message.
    void RequestSend(int nPort, int nNumber) const
    {
        Call<void (*)(int, int)>("tonvale_test_ui_request_send")(nPort, nNumber);
    }
    bool RequestsDone() const { return Call<int (*)()>("tonvale_test_ui_requests_done")() != 0; }
    // The whole numbers the interface was sent as atom messages: how many, and the last.
    int AtomCount() const { return Call<int (*)()>("tonvale_test_ui_atom_count")(); }
    int LastAtom() const { return Call<int (*)()>("tonvale_test_ui_last_atom")(); }
    void Reset() const { Call<void (*)()>("tonvale_test_ui_reset")(); }

private:
    template <class Fn>
    Fn Call(const char* pszName) const
    {
        return reinterpret_cast<Fn>(dlsym(m_hLibrary, pszName));
    }
    void* m_hLibrary = nullptr;
};

// The saved state that sets one control port.
inline std::vector<BYTE> Lv2ControlState(DWORD nPort, float fValue)
{
    std::vector<BYTE> bytes(12, 0);
    bytes[0] = 1;
    std::memcpy(bytes.data() + 4, &nPort, 4);
    std::memcpy(bytes.data() + 8, &fValue, 4);
    return bytes;
}

// The effect's state as its IPersistStream saves it; empty without one.
inline std::vector<BYTE> SaveLv2State(IUnknown* pEffect)
{
    IPersistStream* pPersist = nullptr;
    if (FAILED(pEffect->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist))))
        return {};
    IStream* pStream = nullptr;
    CreateStreamOnMemory(nullptr, 0, &pStream);
    pPersist->Save(pStream, FALSE);
    pPersist->Release();
    ULARGE_INTEGER end;
    pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &end);
    pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    std::vector<BYTE> bytes(end.QuadPart);
    pStream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    pStream->Release();
    return bytes;
}

inline HRESULT LoadLv2State(IUnknown* pEffect, const std::vector<BYTE>& bytes)
{
    IPersistStream* pPersist = nullptr;
    HRESULT hr = pEffect->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist));
    if (FAILED(hr))
        return hr;
    IStream* pStream = nullptr;
    CreateStreamOnMemory(bytes.data(), bytes.size(), &pStream);
    hr = pPersist->Load(pStream);
    pStream->Release();
    pPersist->Release();
    return hr;
}

// Puts the LV2 plug-in pszUri first into the effects chain of pTrack (made when missing), with
// control port nPort set to fValue when one is given; the chain, or null when it refuses.
inline IFxChain* InsertTrackLv2Effect(CTrack* pTrack, const char* pszUri, int nPort = -1, float fValue = 0.0f)
{
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    if (!pTrack->GetProps().GetMidiFxInsert(&pInsert, &pChain, TRUE, nullptr))
        return nullptr;
    if (pInsert)
        pInsert->Release();
    CFxInfo info;
    info.dwVersion = 2;
    info.clsid = Lv2ClassId(pszUri);
    if (!pChain || pChain->Insert(0, &info) != S_OK)
        return nullptr;
    IUnknown* pEffect = nullptr;
    if (nPort >= 0 && pChain->GetUnknown(0, &pEffect)) {
        const HRESULT hr = LoadLv2State(pEffect, Lv2ControlState(static_cast<DWORD>(nPort), fValue));
        pEffect->Release();
        if (FAILED(hr))
            return nullptr;
    }
    return pChain;
}

// The soft-synth outputs the engine gives a song (the engine's start-up installs the same).
inline IMidiOutSoftware* MakeSynthOutput(const char* pszName, IUnknown* pSynth, const GUID& id)
{
    return CreateMidiOutSoftware(pszName, pSynth, id);
}

// The frequency of the rising zero crossings of the left channel of interleaved stereo in
// frames [nFrom, nTo), first to last; 0 with fewer than two.
inline double Lv2ToneFrequency(const std::vector<float>& stereo, int nFrom, int nTo, int nRate)
{
    std::vector<double> crossings;
    for (int i = nFrom + 1; i < nTo; ++i) {
        const float a = stereo[2 * static_cast<size_t>(i - 1)];
        const float b = stereo[2 * static_cast<size_t>(i)];
        if (a < 0 && b >= 0)
            crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
    }
    return crossings.size() < 2 ? 0.0
                                : (crossings.size() - 1) * nRate / (crossings.back() - crossings.front());
}
