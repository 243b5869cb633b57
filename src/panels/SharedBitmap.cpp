#include "panels/SharedBitmap.h"

#include <cstdint>

class CSharedBitmap::CImp
{
public:
    void AddRef() { ++m_nRefs; }
    void Release()
    {
        if (--m_nRefs == 0)
            delete this;
    }

    int m_nWidth = 0;
    int m_nHeight = 0;

private:
    int m_nRefs = 1;
};

CSharedBitmap::CSharedBitmap() : m_pImp(new CImp)
{}

CSharedBitmap::CSharedBitmap(const CSharedBitmap& other) : m_pImp(other.m_pImp)
{
    m_pImp->AddRef();
}

CSharedBitmap& CSharedBitmap::operator=(const CSharedBitmap& other)
{
    // AddRef first, so that assigning a handle to itself keeps its image.
    other.m_pImp->AddRef();
    m_pImp->Release();
    m_pImp = other.m_pImp;
    return *this;
}

CSharedBitmap::~CSharedBitmap()
{
    m_pImp->Release();
}

void CSharedBitmap::Reset()
{
    m_pImp->Release();
    m_pImp = new CImp;
}

int CSharedBitmap::GetWidth() const
{
    return m_pImp->m_nWidth;
}

int CSharedBitmap::GetHeight() const
{
    return m_pImp->m_nHeight;
}

int CSharedBitmap::GetIdentity() const
{
    // Stored in a 32-bit record word: the low bits of the address, which tell the images of
    // one run apart well enough for a key that is only looked up, never dereferenced.
    // The low bit is set so that an identity is never 0, the key of "no bitmap".
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(m_pImp) | 1);
}

CSharedBitmap& GetPanelSkin(EPanelSkin skin)
{
    static CSharedBitmap s_skins[6];
    return s_skins[static_cast<int>(skin)];
}
