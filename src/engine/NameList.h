#pragma once
// The base of name lists: a list maps MIDI numbers (patches, notes, controllers, RPNs, NRPNs)
// to the names the views show, with a title and, optionally, a list it is based on that names
// what it does not. The instrument definitions derive their lists from it; a soft synth's
// lists ask the synth.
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

    // bFollow: ask the lists this one is based on too.
    virtual BOOL HasName(int nValue, BOOL bFollow) = 0;
    virtual BOOL HasNames(BOOL bFollow) = 0;
    // 1 when the names are pitch names, which views spell in the key they show.
    virtual BOOL IsDiatonic() = 0;
    // How many numbers the list covers.
    virtual int GetRange() = 0;
    virtual BOOL IsSame(CNameList* pOther) = 0;
    // The name shown for nValue: "---" for -1, the number itself when nothing names it.
    virtual CString FormatName(int nValue) = 0;
    // 1, with *pnValue the first number named pszName (ignoring case); 0, *pnValue unchanged,
    // when none is.
    virtual BOOL FindValue(const char* pszName, int* pnValue) = 0;
    // The entry after *pnPos; -1 starts from the first. 0, outputs unchanged, after the last.
    virtual BOOL NextEntry(int* pnPos, int* pnValue, CString* pstrName) = 0;
    // The definitions file the list comes from; empty for none.
    virtual CString GetDefinitionFileName() = 0;
    // The list's identifier within its definitions file; 0 for none.
    virtual int GetDefinitionId() = 0;

protected:
    virtual ~CNameList();

    CString m_strTitle;

private:
    std::atomic<ULONG> m_cRef{1};
    CWComPtr<CNameList> m_pBasedOn;   // held for the list's life
};
