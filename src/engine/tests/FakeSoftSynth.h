/*
 * A test fills the public fields of CFakeSoftSynth with answers, hands its interfaces to the code
 * under test, then reads back live, states and namesCalls. Requests for names meet in Names, which
 * logs the request, looks up a CFakeNameList by kind and gives the caller a reference of its own.
 * Both classes have private destructors, so objects are made with new and end through Release. The
 * synth owns one reference to each entry in lists and drops it when it is destroyed.
 */
#pragma once
// A soft synth for the tests: it records the live messages and track-state records it gets,
// answers with the names it is given, and can be made to lack either of its interfaces.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/MidiDataQueue.h"
#include "engine/PlxSoftSynth.h"
#include "platform/base/TaskMem.h"

// Reference counts are read by adding and releasing one.
inline ULONG RefCount(IUnknown* p)
{
    // Release returns the count left after its own decrement, so an object held once answers 1 and
    // its count ends unchanged. The caller must hold a reference, or this Release would be the
    // last one.
    p->AddRef();
    return p->Release();
}

// cchBuffer includes the terminator and must be at least 1. "Violin" with a cchBuffer of 4 is cut
// to "Vio".
inline void CopyText(const std::string& str, char* pszBuffer, int cchBuffer)
{
    const std::size_t n = std::min(str.size(), static_cast<std::size_t>(cchBuffer - 1));
    str.copy(pszBuffer, n);
    // std::string::copy writes no terminator, so it is added here.
    pszBuffer[n] = '\0';
}

// One name list of the synth, its entries in the order given.
class CFakeNameList final : public IPlxSynthNameList
{
public:
    CFakeNameList(std::string strTitle, std::vector<std::pair<int, std::string>> entries)
        : m_strTitle(std::move(strTitle)), m_entries(std::move(entries))
    {
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        // Only IUnknown is answered, and a refused caller finds the null stored above.
        if (riid != IID_IUnknown)
            return E_NOINTERFACE;
        *ppv = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override
    {
        // The count is kept in a local because m_cRef no longer exists after the delete.
        const ULONG cRef = --m_cRef;
        if (cRef == 0)
            delete this;
        return cRef;
    }

    HRESULT GetTitle(char* pszBuffer, int cchBuffer) override
    {
        CopyText(m_strTitle, pszBuffer, cchBuffer);
        return S_OK;
    }
    HRESULT GetCount(int* pnCount) override
    {
        *pnCount = static_cast<int>(m_entries.size());
        return S_OK;
    }
    HRESULT Reset() override
    {
        // The list holds no position, since Next keeps it in the caller's variable, so there is
        // nothing to rewind and only the call is counted.
        ++m_nResets;
        return S_OK;
    }
    HRESULT Next(int* pnPos, int* pnNumber, char* pszBuffer, int cchBuffer) override
    {
        // The caller starts with -1. With two entries the position goes from -1 to 0 to 1, and the
        // third call returns S_FALSE and leaves the position and the buffers as they were.
        const int nNext = *pnPos + 1;
        if (nNext < 0 || nNext >= static_cast<int>(m_entries.size()))
            return S_FALSE;
        *pnPos = nNext;
        *pnNumber = m_entries[nNext].first;
        CopyText(m_entries[nNext].second, pszBuffer, cchBuffer);
        return S_OK;
    }
    HRESULT GetName(int nNumber, char* pszBuffer, int cchBuffer) override
    {
        // With duplicate numbers the first entry wins. An unknown number leaves the buffer
        // untouched.
        for (const auto& entry : m_entries) {
            if (entry.first == nNumber) {
                CopyText(entry.second, pszBuffer, cchBuffer);
                return S_OK;
            }
        }
        return E_INVALIDARG;
    }

    int m_nResets = 0;

private:
    ~CFakeNameList() = default;

    // This first reference belongs to whoever created the list, and passes to the synth when the
    // list is put into its map.
    ULONG m_cRef = 1;
    std::string m_strTitle;
    std::vector<std::pair<int, std::string>> m_entries;
};

class CFakeSoftSynth final : public CUnknownImpl<IPlxSoftSynth, IPlxTrackState>
{
public:
    struct CLiveCall
    {
        LONG lTime;
        // Stored without adding a reference, so it serves to compare identity; the contents to
        // check afterwards are the copies in items.
        IPlxDataQueue* pQueue;
        std::vector<std::pair<LONG, DWORD>> items;
    };
    struct CNamesCall
    {
        std::string strKind;
        // Bank and patch are -1 where the request has none: "patch" has no patch, and
        // "controller", "rpn" and "nrpn" have neither.
        int nBank;
        int nPatch;
        bool operator==(const CNamesCall&) const = default;
    };

    CFakeSoftSynth() = default;

    // The object's identity, as the audio engine hands it over.
    IUnknown* Unknown() { return static_cast<IPlxSoftSynth*>(this); }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // The flags are read at each request, so a test can withdraw an interface midway; pointers
        // already handed out are not affected.
        if ((riid == IID_IPlxSoftSynth && !bSoftSynth) || (riid == IID_IPlxTrackState && !bTrackState)) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return CUnknownImpl::QueryInterface(riid, ppv);
    }

    HRESULT AttachContext(IUnknown*) override { return S_OK; }
    HRESULT DetachContext() override { return S_OK; }
    HRESULT TakeLive(LONG lTime, IPlxDataQueue* pQueue) override
    {
        CLiveCall call{lTime, pQueue, {}};
        int nCount = 0;
        pQueue->GetCount(&nCount);
        // Items are copied during the call, so the log does not depend on what later happens to
        // the queue.
        for (int i = 0; i < nCount; ++i) {
            MidiDataItem item{};
            pQueue->GetAt(i, &item);
            call.items.emplace_back(item.lTime, item.dwMsg);
        }
        live.push_back(std::move(call));
        return S_OK;
    }
    HRESULT GetBanks(int** ppBanks, int* pnCount) override
    {
        // Without banks the call fails and leaves both outputs untouched. Otherwise the array is
        // the caller's to free with CoTaskMemFree.
        if (banks.empty())
            return E_FAIL;
        *ppBanks = static_cast<int*>(CoTaskMemAlloc(banks.size() * sizeof(int)));
        std::copy(banks.begin(), banks.end(), *ppBanks);
        *pnCount = static_cast<int>(banks.size());
        return S_OK;
    }
    HRESULT IsDrumPatch(int nBank, int nPatch) override
    {
        // S_FALSE is also a success code, so a caller must compare with S_OK rather than use
        // SUCCEEDED.
        return nBank == nDrumBank && nPatch == nDrumPatch ? S_OK : S_FALSE;
    }
    HRESULT TestNoteNames(int nBank, int nPatch) override
    {
        return nBank == nPitchBank && nPatch == nPitchPatch ? S_OK : S_FALSE;
    }
    HRESULT GetPatchNames(int nBank, IPlxSynthNameList** pp) override
    {
        return Names("patch", nBank, -1, pp);
    }
    HRESULT GetNoteNames(int nBank, int nPatch, IPlxSynthNameList** pp) override
    {
        return Names("note", nBank, nPatch, pp);
    }
    HRESULT GetControllerNames(IPlxSynthNameList** pp) override { return Names("controller", -1, -1, pp); }
    HRESULT GetRpnNames(IPlxSynthNameList** pp) override { return Names("rpn", -1, -1, pp); }
    HRESULT GetNrpnNames(IPlxSynthNameList** pp) override { return Names("nrpn", -1, -1, pp); }

    HRESULT SetTrackState(const SoftSynthTrackState* pState) override
    {
        // The state is copied before the answer, so it is logged even when hrTrackState is a
        // failure.
        states.push_back(*pState);
        return hrTrackState;
    }

    bool bSoftSynth = true;
    bool bTrackState = true;
    HRESULT hrTrackState = S_OK;
    std::vector<CLiveCall> live;
    std::vector<SoftSynthTrackState> states;
    std::vector<int> banks;
    int nDrumBank = 128, nDrumPatch = 0;
    int nPitchBank = 0, nPitchPatch = 0;
    // The list handed out for every request of a kind; none when missing.
    std::map<std::string, CFakeNameList*> lists;
    std::vector<CNamesCall> namesCalls;

private:
    ~CFakeSoftSynth() override
    {
        // A list entered under two kinds is released twice and so needs two references.
        for (auto& entry : lists)
            entry.second->Release();
    }

    HRESULT Names(const char* pszKind, int nBank, int nPatch, IPlxSynthNameList** pp)
    {
        // Logged before the lookup, so requests for missing lists show up too.
        namesCalls.push_back({pszKind, nBank, nPatch});
        const auto it = lists.find(pszKind);
        if (it == lists.end())
            return E_FAIL;
        // This reference is the caller's to release; the map keeps its own.
        it->second->AddRef();
        *pp = it->second;
        return S_OK;
    }
};
