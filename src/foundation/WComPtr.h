#pragma once
// A counted reference to a COM-style object: holds one interface pointer, null or owning one
// reference. T needs AddRef and Release only, so the interface may stay incomplete wherever the
// pointer is merely declared as a member.
// Thread: a value type; the object it points to counts its references itself.

template <class T>
class CWComPtr
{
public:
    CWComPtr() = default;
    // Adds a reference to p when it is not null.
    CWComPtr(T* p) { Assign(p); }
    CWComPtr(const CWComPtr& other) { Assign(other.m_p); }
    ~CWComPtr()
    {
        if (m_p)
            m_p->Release();
    }

    CWComPtr& operator=(const CWComPtr& other)
    {
        Assign(other.m_p);
        return *this;
    }
    CWComPtr& operator=(T* p)
    {
        Assign(p);
        return *this;
    }

    // Holds p from now on. The new reference is taken before the old one is dropped, so an
    // object kept alive only by the old one cannot take p with it.
    void Assign(T* p)
    {
        if (p == m_p)
            return;
        if (p)
            p->AddRef();
        T* pOld = m_p;
        m_p = p;
        if (pOld)
            pOld->Release();
    }

    // Makes out hold the same object with a reference of its own; returns out.
    CWComPtr& CopyOut(CWComPtr& out) const
    {
        out.Assign(m_p);
        return out;
    }

    operator T*() const { return m_p; }
    T* operator->() const { return m_p; }

private:
    T* m_p = nullptr;
};

// Holds p, whose reference the caller hands over.
template <class T>
CWComPtr<T> Adopt(T* p)
{
    CWComPtr<T> held(p);
    if (p)
        p->Release();
    return held;
}
