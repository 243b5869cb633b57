/*
 * Tests use this to see which calls reach the control and to choose some of its answers.
 * CZ9FakeControllerClass registers a class factory with COM, so creating the component by its
 * class id yields a CZ9FakeController. The controller declares no data of its own: the call log,
 * the switches and the advised sink sit in one static world, which a test can reach without
 * holding an instance. Constructing the registration replaces that world, so a test sets its
 * switches afterwards.
 */
#pragma once
// A stand-in for the Z-9 control component: registered in-process under the component's
// class id, it records every call it gets, in order, and offers the event connection point
// (unless told not to), keeping the sink the program advises.
#include <functional>
#include <string>
#include <vector>

#include "automation/Z9Interfaces.h"
#include "platform/base/Com.h"
#include "platform/base/ConnectionPoint.h"

class CZ9FakeController final
    : public CUnknownImpl<IZ9Controller, IConnectionPointContainer, IConnectionPoint>
{
public:
    // What every instance records, and the switches the next instances are made with.
    struct CWorld
    {
        // One string per logged call: the method's name, then the arguments chosen for the log,
        // parted by spaces, as in "SetEffectsControl 7 64". Tests that compare entries depend on
        // this exact text.
        std::vector<std::string> calls;
        // The switches are read when a call comes in, so a change also reaches instances that
        // already exist.
        bool bOfferEvents = true;
        HRESULT hrInitialize = S_OK;
        // S_FALSE passes SUCCEEDED, so a caller has to compare with S_OK to tell the two answers
        // apart.
        HRESULT hrEffectWindowOpen = S_FALSE;
        IHalbrekZ9CtrlNotify* pSink = nullptr;   // the advised sink, with a reference
        // Told of each host event as it arrives, when set.
        std::function<void(int nCode, LPARAM lArgument)> onHostEvent;
    };
    static CWorld& World()
    {
        static CWorld s_world;
        return s_world;
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        // COM wants the out pointer null when a query fails, hence the clearing before the
        // refusal.
        if (riid == IID_IConnectionPointContainer && !World().bOfferEvents) {
            *ppvObject = nullptr;
            return E_NOINTERFACE;
        }
        return CUnknownImpl::QueryInterface(riid, ppvObject);
    }

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    HRESULT Initialize(HWND, LPCSTR, LPCSTR pszControlFile, DWORD) override
    {
        // pszControlFile must not be null, as a std::string is built from it. The entry is written
        // before the result is returned, so the call shows in the log even when hrInitialize is a
        // failure.
        Log("Initialize " + std::string(pszControlFile));
        return World().hrInitialize;
    }
    HRESULT OpenEffectWindow(const Z9WINDOWRECORD* pWindow) override
    {
        Log("OpenEffectWindow " + Record(pWindow));
        return S_OK;
    }
    HRESULT CloseEffectWindow() override { return Log("CloseEffectWindow"); }
    HRESULT OpenCopyProtectDialog(HWND, int x, int y) override
    {
        return Log("OpenCopyProtectDialog " + std::to_string(x) + " " + std::to_string(y));
    }
    HRESULT CreateMixerView(const Z9WINDOWRECORD* pWindow) override { return Log("CreateMixerView " + Record(pWindow)); }
    HRESULT DestroyMixerView() override { return Log("DestroyMixerView"); }
    HRESULT OnHostReady() override { return Log("OnHostReady"); }
    HRESULT PostHostEvent(int nTarget, int nCode, int, LPARAM lArgument, DWORD) override
    {
        // The callback runs before the event is logged: it does not find this event in the log
        // yet, and calls it makes itself are logged ahead of it.
        if (World().onHostEvent)
            World().onHostEvent(nCode, lArgument);
        return Log("PostHostEvent " + std::to_string(nTarget) + " " + std::to_string(nCode) + " "
                   + std::to_string(lArgument));
    }
    HRESULT SetEffectsControl(int nAddress, int nValue) override
    {
        return Log("SetEffectsControl " + std::to_string(nAddress) + " " + std::to_string(nValue));
    }
    HRESULT StopHost() override { return Log("StopHost"); }
    HRESULT Terminate() override { return Log("Terminate"); }
    HRESULT SetWizardState(int nCategory, int nCode) override
    {
        return Log("SetWizardState " + std::to_string(nCategory) + " " + std::to_string(nCode));
    }
    HRESULT CreatePatchSelector(HWND, UINT nID, DWORD, int, int, int, int, DWORD) override
    {
        return Log("CreatePatchSelector " + std::to_string(nID));
    }
    HRESULT DestroyPatchSelector() override { return Log("DestroyPatchSelector"); }
    // The answer lies in the HRESULT alone; the int is not written and the call leaves no log
    // entry.
    HRESULT IsEffectWindowOpen(int*) override { return World().hrEffectWindowOpen; }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override
    {
        *ppCP = nullptr;
        if (riid != IID_IHalbrekZ9CtrlNotify)
            return CONNECT_E_NOCONNECTION;
        *ppCP = this;
        // The caller receives a reference and has to release it. Container and connection point
        // are one object, so it counts on the same reference count.
        AddRef();
        return S_OK;
    }

    HRESULT GetConnectionInterface(IID* pIID) override
    {
        *pIID = IID_IHalbrekZ9CtrlNotify;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override
    {
        *ppCPC = this;
        AddRef();
        return S_OK;
    }
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override
    {
        // QueryInterface stores the sink straight into the world together with its reference,
        // which Unadvise gives back. There is one slot and one fixed cookie, so one connection at
        // a time.
        if (FAILED(pUnkSink->QueryInterface(IID_IHalbrekZ9CtrlNotify, reinterpret_cast<void**>(&World().pSink))))
            return CONNECT_E_CANNOTCONNECT;
        *pdwCookie = 7;
        return Log("Advise");
    }
    HRESULT Unadvise(DWORD dwCookie) override
    {
        // A wrong cookie or a second Unadvise ends here, so the sink is not released twice and
        // nothing is logged.
        if (dwCookie != 7 || !World().pSink)
            return CONNECT_E_NOCONNECTION;
        World().pSink->Release();
        World().pSink = nullptr;
        return Log("Unadvise");
    }
    HRESULT EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    static HRESULT Log(std::string strCall)
    {
        World().calls.push_back(std::move(strCall));
        return S_OK;
    }
    static std::string Record(const Z9WINDOWRECORD* p)
    {
        // Style, x, y, width and height in decimal: style 5 at 10, 20 sized 300 by 200 gives "5 10
        // 20 300 200".
        return std::to_string(p->dwStyle) + " " + std::to_string(p->x) + " " + std::to_string(p->y) + " "
               + std::to_string(p->nWidth) + " " + std::to_string(p->nHeight);
    }
};

// Registers the stand-in under the component's class id while it lives, with a fresh world.
class CZ9FakeControllerClass
{
public:
    CZ9FakeControllerClass()
    {
        CZ9FakeController::World() = CZ9FakeController::CWorld();
        Register();
    }
    ~CZ9FakeControllerClass() { Revoke(); }
    // The object holds a single cookie, so Revoke has to come between two calls of Register. The
    // world is left as it is.
    void Register()
    {
        auto* pFactory = new CClassFactory<CZ9FakeController>;
        CoRegisterClassObject(CLSID_Z9Controller, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_dwCookie);
        // COM holds its own reference to a registered factory, so the local one is given up here.
        pFactory->Release();
    }
    void Revoke()
    {
        // Zero means nothing is registered, so a test may revoke early and the destructor then
        // does nothing.
        if (m_dwCookie)
            CoRevokeClassObject(m_dwCookie);
        m_dwCookie = 0;
    }
    // A copy would revoke the same cookie a second time.
    CZ9FakeControllerClass(const CZ9FakeControllerClass&) = delete;
    CZ9FakeControllerClass& operator=(const CZ9FakeControllerClass&) = delete;

private:
    DWORD m_dwCookie = 0;
};
