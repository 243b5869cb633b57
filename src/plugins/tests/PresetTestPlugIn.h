#pragma once
// An audio plug-in for the preset tests: its state is a block of bytes, and it offers nFactory
// factory presets named "Factory n" (loading preset n makes the state n bytes of n).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/audioengine/AudFx.h"
#include "platform/base/Registry.h"
#include "platform/base/Stream.h"
#include "platform/base/Unknown.h"
#include "plugins/PresetStore.h"

inline constexpr GUID kPresetTestClass = {0x5E7A0C11, 0x4B1D, 0x4C2E, {0x9A, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76}};

class CPresetTestPlugIn final : public CUnknownImpl<IPersistStream, IFactoryPresets, IBaseFilter>
{
public:
    explicit CPresetTestPlugIn(int nFactory) : m_nFactory(nFactory) {}

    IUnknown* AsUnknown() { return static_cast<IPersistStream*>(this); }

    HRESULT GetClassID(CLSID* pClassId) override
    {
        *pClassId = kPresetTestClass;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream* pStream) override
    {
        state.clear();
        BYTE byte = 0;
        ULONG cbRead = 0;
        while (SUCCEEDED(pStream->Read(&byte, 1, &cbRead)) && cbRead == 1)
            state.push_back(byte);
        return S_OK;
    }
    HRESULT Save(IStream* pStream, BOOL) override
    {
        return state.empty() ? S_OK : pStream->Write(state.data(), static_cast<ULONG>(state.size()), nullptr);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

    HRESULT GetPresetName(int nIndex, WCHAR* pszName) override
    {
        if (nIndex >= m_nFactory)
            return E_FAIL;
        if (nIndex == nUnendedNameAt) {
            std::fill(pszName, pszName + 256, u'x');
            return S_OK;
        }
        const std::string name = "Factory " + std::to_string(nIndex);
        std::copy(name.begin(), name.end(), pszName);
        pszName[name.size()] = 0;
        return S_OK;
    }
    HRESULT LoadPreset(int nIndex) override
    {
        state.assign(static_cast<size_t>(nIndex), static_cast<BYTE>(nIndex));
        return S_OK;
    }

    std::vector<BYTE> state;
    int nUnendedNameAt = -1;   // the index whose name fills its whole buffer

private:
    int m_nFactory;
};

// How the preset strName of store is kept in the registry: REG_BINARY, REG_SZ (a file's path),
// or REG_NONE when there is no such preset.
inline DWORD StoredPresetType(const CPresetStore& store, const char* pszName)
{
    HKEY hKey = nullptr;
    DWORD nType = REG_NONE;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, store.GetRegistryKeyPath(), 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        if (RegQueryValueEx(hKey, pszName, nullptr, &nType, nullptr, nullptr) != ERROR_SUCCESS)
            nType = REG_NONE;
        RegCloseKey(hKey);
    }
    return nType;
}
