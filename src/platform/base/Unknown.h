#pragma once
// The root of every COM-style interface, the way an interface type is tied to its IID, and
// CUnknownImpl, the reference-counted base that objects handing out interfaces derive from.
//
// Declaring an interface: the IID as a named constant, then a specialisation of IidOf, so that
// helpers can find an interface's IID from its type (using an interface without one does not
// compile):
//     struct IFoo;
//     inline constexpr IID IID_IFoo = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
//     template <> inline constexpr IID IidOf<IFoo> = IID_IFoo;
//     struct IFoo : IUnknown { virtual HRESULT Bar() = 0; };
#include <atomic>

#include "platform/base/Types.h"

template <class Interface>
inline constexpr bool kIidDeclared = false;

template <class Interface>
inline constexpr IID IidOf = [] {
    static_assert(kIidDeclared<Interface>, "declare the interface's IID: template <> IidOf<I>");
    return IID{};
}();

struct IUnknown;
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
template <> inline constexpr IID IidOf<IUnknown> = IID_IUnknown;

// Interface pointers are never deleted directly: the last Release ends the object.
struct IUnknown
{
    // On success *ppvObject holds an added reference; otherwise it is null (E_NOINTERFACE),
    // and a null ppvObject gives E_POINTER.
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    // Both return the new count, for diagnostics only.
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Whether pObject (null: no) hands out the interface iid; the reference it gives is let go.
inline bool AnswersInterface(IUnknown* pObject, REFIID iid)
{
    void* pv = nullptr;
    if (!pObject || FAILED(pObject->QueryInterface(iid, &pv)) || !pv)
        return false;
    static_cast<IUnknown*>(pv)->Release();
    return true;
}

// Implements IUnknown for an object that hands out the listed interfaces. The object is born
// with one reference, owned by whoever called new, and deletes itself when the last reference
// is released. QueryInterface answers IID_IUnknown (always through the first interface, so the
// identity pointer is stable) and the IID of each listed interface; a class that also answers
// for an interface's base interfaces overrides QueryInterface and defers to this one.
// Thread: the count is atomic; AddRef and Release may be called from any thread.
template <class... Interfaces>
class CUnknownImpl : public Interfaces...
{
    static_assert(sizeof...(Interfaces) > 0, "list the interfaces the object hands out");

public:
    CUnknownImpl(const CUnknownImpl&) = delete;
    CUnknownImpl& operator=(const CUnknownImpl&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (riid == IID_IUnknown)
            *ppvObject = static_cast<IUnknown*>(static_cast<First*>(this));
        else
            (MatchInterface<Interfaces>(riid, ppvObject) || ...);
        if (!*ppvObject)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return m_cRef.fetch_add(1, std::memory_order_relaxed) + 1; }

    ULONG Release() override
    {
        // acq_rel: every write made through other references happens before the delete.
        const ULONG cRef = m_cRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (cRef == 0)
            delete this;
        return cRef;
    }

protected:
    CUnknownImpl() = default;
    virtual ~CUnknownImpl() = default;

private:
    template <class First, class...>
    struct FirstOf { using Type = First; };
    using First = typename FirstOf<Interfaces...>::Type;

    template <class Interface>
    bool MatchInterface(REFIID riid, void** ppvObject)
    {
        if (riid != IidOf<Interface>)
            return false;
        *ppvObject = static_cast<Interface*>(this);
        return true;
    }

    std::atomic<ULONG> m_cRef{1};
};
