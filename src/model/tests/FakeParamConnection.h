#pragma once
// A parameter connection that answers every operation with E_NOTIMPL, for tests that need only
// some of them: derive and override those. Reference counted; made with new.
#include <algorithm>
#include <string>

#include "platform/audioengine/ParamConnection.h"
#include "platform/base/TaskMem.h"

// Output arguments are left unwritten along with E_NOTIMPL, so a caller must check the result
// before reading them.
class CNullParamConnection : public CUnknownImpl<IParamConnection>
{
public:
    HRESULT GetId(GUID*) override { return E_NOTIMPL; }
    HRESULT SetId(const GUID*) override { return E_NOTIMPL; }
    HRESULT GetName(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT SetName(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetKind(GUID*) override { return E_NOTIMPL; }
    HRESULT SetKind(const GUID*) override { return E_NOTIMPL; }
    HRESULT GetTarget(GUID*, int*, GUID*) override { return E_NOTIMPL; }
    HRESULT SetTarget(const GUID*, int, const GUID*) override { return E_NOTIMPL; }
    HRESULT GetClass(GUID*, GUID*) override { return E_NOTIMPL; }
    HRESULT SetClass(const GUID*, const GUID*) override { return E_NOTIMPL; }
    HRESULT GetParamId(GUID*, int*) override { return E_NOTIMPL; }
    HRESULT GetLabel(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT SetParamId(const GUID*, int) override { return E_NOTIMPL; }
    HRESULT SetLabel(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT EnableEdit(BOOL) override { return E_NOTIMPL; }
    HRESULT Connect() override { return E_NOTIMPL; }
    HRESULT GetValue(double*) override { return E_NOTIMPL; }
    HRESULT SetValue(double) override { return E_NOTIMPL; }
    HRESULT GetCurrentValue(double*) override { return E_NOTIMPL; }
    HRESULT GetParam(IAutomationParam**) override { return E_NOTIMPL; }
    HRESULT SetParam(IAutomationParam*) override { return E_NOTIMPL; }
    HRESULT GetParamInfo(MP_PARAMINFO*) override { return E_NOTIMPL; }
    HRESULT OnAdvise(IAutomationParam*) override { return E_NOTIMPL; }
    HRESULT OnUnadvise(IAutomationParam*) override { return E_NOTIMPL; }
    HRESULT OnNotify(double) override { return E_NOTIMPL; }
    HRESULT OnReset() override { return E_NOTIMPL; }
    HRESULT OnAddEnvelope(int, MP_ENVELOPE_SEGMENT*, DWORD, DWORD, DWORD, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT OnFlushEnvelope(LONGLONG, LONGLONG) override { return E_NOTIMPL; }
    HRESULT OnEnableGroup(BOOL) override { return E_NOTIMPL; }
    HRESULT OnEnableRecord(BOOL) override { return E_NOTIMPL; }
    HRESULT OnTransportStart() override { return E_NOTIMPL; }
    HRESULT OnTransportStop() override { return E_NOTIMPL; }
    HRESULT OnPunchIn(LONGLONG, DWORD) override { return E_NOTIMPL; }
    HRESULT OnPunchOut(LONGLONG, DWORD) override { return E_NOTIMPL; }
    HRESULT OnGangAdvise(IAutomationParam*, IAutomationGang*) override { return E_NOTIMPL; }
    HRESULT OnGangUnadvise(IAutomationParam*, IAutomationGang*) override { return E_NOTIMPL; }
    HRESULT IsInDocument(IUnknown*) override { return E_NOTIMPL; }
};

// An envelope connection that keeps the binding it is given; edits outside an edit phase fail,
// and with bRefuse set it will not begin one. Counts the connects.
class CBindingConnection : public CNullParamConnection
{
public:
    // The caller owns the returned string and frees it with CoTaskMemFree. The size includes the
    // terminator: a name of 3 characters takes 4 units, and an empty one takes 1.
    HRESULT GetName(LPWSTR* pp) override
    {
        *pp = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(WCHAR) * (name.size() + 1)));
        // Copying up to size() + 1 takes the terminator along, which c_str guarantees to be there.
        std::copy(name.c_str(), name.c_str() + name.size() + 1, *pp);
        return S_OK;
    }
    // Assigning to the string copies the text, so the caller's buffer may go afterwards. The
    // pointer must not be null during an edit phase.
    HRESULT SetName(LPCWSTR psz) override { return Edit([&] { name = psz; }); }
    HRESULT GetKind(GUID* p) override { *p = kind; return S_OK; }
    HRESULT SetKind(const GUID* p) override { return Edit([&] { kind = *p; }); }
    HRESULT GetTarget(GUID* pType, int* pIndex, GUID* pInstance) override
    {
        *pType = type;
        *pIndex = nIndex;
        // Only the instance is optional; the type and index are written without a check.
        if (pInstance)
            *pInstance = instance;
        return S_OK;
    }
    HRESULT SetTarget(const GUID* pType, int n, const GUID* pInstance) override
    {
        // Unlike in GetTarget, the instance is required here, as all the pointers are read.
        // Outside an edit phase the lambda does not run and none of them is touched.
        return Edit([&] { type = *pType; nIndex = n; instance = *pInstance; });
    }
    HRESULT GetClass(GUID* pCategory, GUID* pClass) override
    {
        *pCategory = category;
        *pClass = classId;
        return S_OK;
    }
    HRESULT SetClass(const GUID* pCategory, const GUID* pClass) override
    {
        return Edit([&] { category = *pCategory; classId = *pClass; });
    }
    HRESULT GetParamId(GUID* p, int* pn) override { *p = param; *pn = nNumber; return S_OK; }
    HRESULT SetParamId(const GUID* p, int n) override { return Edit([&] { param = *p; nNumber = n; }); }
    HRESULT EnableEdit(BOOL bOn) override
    {
        // Only beginning can be refused, and the phase then stays as it was. Ending works even if
        // bRefuse was set while editing.
        if (bOn && bRefuse)
            return E_FAIL;
        // A flag and not a count: a single EnableEdit(FALSE) ends the phase however often it was
        // begun.
        bEditing = bOn;
        return S_OK;
    }
    HRESULT Connect() override
    {
        // Counts each call, inside an edit phase or not.
        ++nConnects;
        return S_OK;
    }

    // The braces zero the GUIDs, so the getters succeed with zero values before anything is set.
    GUID kind{}, type{}, instance{}, category{}, classId{}, param{};
    int nIndex = 0, nNumber = 0, nConnects = 0;
    std::u16string name;
    BOOL bEditing = FALSE, bRefuse = FALSE;

private:
    // Runs the change only while editing. A refused change never starts, so setters that write
    // several fields, such as SetTarget, leave either all of them or none changed.
    template <class Change>
    HRESULT Edit(Change change)
    {
        if (!bEditing)
            return E_FAIL;
        change();
        return S_OK;
    }
};
