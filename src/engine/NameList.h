#pragma once
// The base of name lists: a list maps MIDI numbers (patches, notes, controllers, RPNs, NRPNs)
// to the names the views show, with a title and, optionally, a list it is based on that names
// what it does not. The instrument definitions derive their lists from it; a soft synth's
// lists ask the synth. The virtual operations keep the order the definitions' lists and the
// plug-in wrappers rely on.
// Thread: user-interface thread; the reference count is atomic.
// Ownership: born with one reference, held by its maker; the last Release deletes the list.
#include <atomic>

#include "foundation/WComPtr.h"
#include "platform/base/CString.h"

class CNameList
{
public:
    // Takes a reference to pBasedOn, which may be null.
    CNameList(const char* pszTitle, CNameList* pBasedOn);
    CNameList(const CNameList&) = delete;
    CNameList& operator=(const CNameList&) = delete;

    // Both return the new count, for diagnostics only.
    ULONG AddRef();
    ULONG Release();

    const CString& GetTitle() const { return m_strTitle; }
    // 1 for a list made at run time, never written to a definitions file.
    BOOL IsTransient() const { return m_bTransient; }
    void SetTransient(BOOL bTransient) { m_bTransient = bTransient; }
    // The list this one is based on, with a reference for the caller; null for none.
    CNameList* GetBasedOn();
    // Null, this list itself and a generated list all leave the list based on none.
    void SetBasedOn(CNameList* pBasedOn);

    // A copy titled pszTitle with the same range, base and own names, in no collection; null
    // for a list whose names cannot be copied.
    virtual CNameList* Clone(const char* pszTitle);
    // 1 for the built-in lists whose names are computed.
    virtual BOOL IsGenerated() = 0;
    // bFollow: ask the lists this one is based on too.
    virtual BOOL HasName(int nValue, BOOL bFollow) = 0;
    virtual BOOL HasNames(BOOL bFollow) = 0;
    // 1 when the names are pitch names, which views spell in the key they show.
    virtual BOOL IsDiatonic() = 0;
    // How many numbers the list covers.
    virtual int GetRange() = 0;
    virtual BOOL IsSame(CNameList* pOther) = 0;
    // Names nValue pszName (an empty text removes the name); returns the stored text, null when
    // the list keeps no names of its own or there is no room for the text.
    virtual const char* SetName(int nValue, const char* pszName);
    // The name shown for nValue: "---" for -1, else the list's own name, else the first name
    // along the based-on chain (at most 8 lists, stopping where the chain comes back to this
    // list), else the number itself.
    virtual CString FormatName(int nValue);
    // 1, with *pnValue the first number named pszName (ignoring case); 0, *pnValue unchanged,
    // when none is.
    virtual BOOL FindValue(const char* pszName, int* pnValue) = 0;
    // The entry after *pnPos; -1 starts from the first. 0, outputs unchanged, after the last.
    virtual BOOL NextEntry(int* pnPos, int* pnValue, CString* pstrName) = 0;
    // Forgets every own name.
    virtual void RemoveAll();
    // The list's own name of nValue; empty when it has none.
    virtual CString GetName(int nValue) = 0;
    // The definitions file the list comes from; empty for none.
    virtual CString GetDefinitionFileName();
    // The list's identifier within its definitions file; 0 for none.
    virtual int GetDefinitionId();

    // How many lists FormatName, HasName and HasNames ask, this one included.
    static constexpr int kMaxChainLists = 8;

protected:
    virtual ~CNameList();

    // Calls fnAsk with each list of the based-on chain (not this one) until it returns true
    // or the chain ends; returns whether one did.
    template <class F> bool AnyInChain(F fnAsk);

    CString m_strTitle;

private:
    BOOL m_bTransient = 0;
    std::atomic<ULONG> m_cRef{1};
    CWComPtr<CNameList> m_pBasedOn;   // held for the list's life
};

template <class F> bool CNameList::AnyInChain(F fnAsk)
{
    int nAsked = 1;   // this list is the first of the lists asked
    for (CNameList* pList = m_pBasedOn; pList && pList != this && nAsked < kMaxChainLists;
         pList = pList->m_pBasedOn, ++nAsked) {
        if (fnAsk(pList))
            return true;
    }
    return false;
}
