#include "panels/SharedBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/base/AtomicFile.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"

namespace {

constexpr WORD kBitmapFileType = 0x4D42;   // "BM"
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// Offsets inside the info header.
constexpr std::size_t kWidthAt = 4;
constexpr std::size_t kHeightAt = 8;
// The largest picture a panel takes: a side, and the pixels (64 MB as drawn, 32 bits each).
constexpr std::uint64_t kMaxSide = 16384;
constexpr std::uint64_t kMaxPixels = std::uint64_t{4096} * 4096;
constexpr std::size_t kPlanesAt = 12;
constexpr std::size_t kBitCountAt = 14;
constexpr std::size_t kCompressionAt = 16;
constexpr std::size_t kSizeImageAt = 20;
constexpr std::size_t kClrUsedAt = 32;
constexpr DWORD kRle8 = 1;
constexpr DWORD kRle4 = 2;

DWORD GetDword(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
           static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}

WORD GetWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}

void PutDword(BYTE* p, DWORD n)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(n >> (8 * i));
}

// The packed DIB a bitmap file holds, with the colour count and image size filled in; empty
// when the bytes are not a bitmap this reads. Every size is checked against the bytes given
// before anything is copied, in 64-bit arithmetic so that no product wraps.
std::vector<BYTE> ParseBitmapFile(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const BYTE*>(bytes.data());
    const std::uint64_t nSize = bytes.size();
    if (nSize < kFileHeaderSize + kInfoHeaderSize || GetWord(p) != kBitmapFileType)
        return {};
    const BYTE* pInfo = p + kFileHeaderSize;
    // Only the 40-byte info header; the older 12-byte core header and the longer ones are not.
    if (GetDword(pInfo) != kInfoHeaderSize)
        return {};
    const auto nWidth = static_cast<std::int32_t>(GetDword(pInfo + kWidthAt));
    const auto nHeight = static_cast<std::int32_t>(GetDword(pInfo + kHeightAt));
    const WORD nBits = GetWord(pInfo + kBitCountAt);
    const DWORD nCompression = GetDword(pInfo + kCompressionAt);
    if (nWidth <= 0 || nHeight == 0 || nHeight == INT32_MIN || GetWord(pInfo + kPlanesAt) != 1)
        return {};
    const bool bKnownBits = nBits == 1 || nBits == 4 || nBits == 8 || nBits == 16 ||
                            nBits == 24 || nBits == 32;
    const bool bRle = (nCompression == kRle8 && nBits == 8) || (nCompression == kRle4 && nBits == 4);
    if (!bKnownBits || (nCompression != 0 && !bRle) || (bRle && nHeight < 0))
        return {};

    std::uint64_t nColors = GetDword(pInfo + kClrUsedAt);
    if (nColors == 0 && nBits <= 8)
        nColors = std::uint64_t{1} << nBits;
    if (nColors > 256)
        return {};
    const std::uint64_t nTableBytes = nColors * 4;
    const std::uint64_t nRowBytes = (std::uint64_t{nBits} * static_cast<std::uint64_t>(nWidth) + 31) / 32 * 4;
    const std::uint64_t nRows = static_cast<std::uint64_t>(std::llabs(nHeight));
    // No panel shows a picture this large, and run-length data of a few bytes can claim any
    // size: a larger one is damage, refused before its pixels cost memory or drawing time.
    if (static_cast<std::uint64_t>(nWidth) > kMaxSide || nRows > kMaxSide ||
        static_cast<std::uint64_t>(nWidth) * nRows > kMaxPixels)
        return {};
    std::uint64_t nImageBytes = bRle ? GetDword(pInfo + kSizeImageAt) : nRowBytes * nRows;
    if (nImageBytes == 0)
        return {};

    const std::uint64_t nTableAt = kFileHeaderSize + kInfoHeaderSize;
    if (nTableAt + nTableBytes > nSize)
        return {};
    // The pixels lie behind the colour table, inside these bytes; an offset of 0 means right
    // behind it.
    std::uint64_t nPixelsAt = GetDword(p + 10);
    if (nPixelsAt == 0)
        nPixelsAt = nTableAt + nTableBytes;
    if (nPixelsAt < nTableAt + nTableBytes || nPixelsAt > nSize || nImageBytes > nSize - nPixelsAt)
        return {};

    std::vector<BYTE> dib(pInfo, pInfo + kInfoHeaderSize);
    PutDword(dib.data() + kSizeImageAt, static_cast<DWORD>(nImageBytes));
    PutDword(dib.data() + kClrUsedAt, static_cast<DWORD>(nColors));
    dib.insert(dib.end(), p + nTableAt, p + nTableAt + nTableBytes);
    dib.insert(dib.end(), p + nPixelsAt, p + nPixelsAt + nImageBytes);
    return dib;
}

}   // namespace

class CSharedBitmap::CImp
{
public:
    CImp() { Registry().push_back(this); }
    ~CImp() { std::erase(Registry(), this); }
    CImp(const CImp&) = delete;
    CImp& operator=(const CImp&) = delete;

    void AddRef() { ++m_nRefs; }
    void Release()
    {
        if (--m_nRefs == 0)
            delete this;
    }
    int GetRefs() const { return m_nRefs; }

    void SetDib(std::vector<BYTE> dib)
    {
        m_dib = std::move(dib);
        m_pDrawable.reset();
        m_nWidth = m_dib.empty() ? 0 : static_cast<int>(GetDword(m_dib.data() + kWidthAt));
        m_nHeight = m_dib.empty()
                        ? 0
                        : std::abs(static_cast<std::int32_t>(GetDword(m_dib.data() + kHeightAt)));
    }

    // Every live image, in the order they were made; never destroyed, so that images held by
    // program-wide handles can leave it at any time during exit.
    static std::vector<CImp*>& Registry()
    {
        static auto* s_pImages = new std::vector<CImp*>;
        return *s_pImages;
    }

    std::vector<BYTE> m_dib;
    std::unique_ptr<CSharedBitmap::CDrawable> m_pDrawable;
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

CSharedBitmap::CDrawable* CSharedBitmap::GetDrawable() const
{
    return m_pImp->m_pDrawable.get();
}

void CSharedBitmap::SetDrawable(std::unique_ptr<CDrawable> pDrawable) const
{
    m_pImp->m_pDrawable = std::move(pDrawable);
}

int CSharedBitmap::GetShareCount() const
{
    return m_pImp->GetRefs();
}

const std::vector<BYTE>& CSharedBitmap::GetDib() const
{
    return m_pImp->m_dib;
}

BOOL CSharedBitmap::ReadStored(std::string_view bytes)
{
    // Loading always starts from a new image, so handles sharing the old one keep it.
    Reset();
    if (bytes.size() < 2)
        return FALSE;
    if (GetWord(reinterpret_cast<const BYTE*>(bytes.data())) == 0)
        return TRUE;
    std::vector<BYTE> dib = ParseBitmapFile(bytes);
    if (dib.empty())
        return FALSE;
    m_pImp->SetDib(std::move(dib));
    ShareIdentical();
    return TRUE;
}

BOOL CSharedBitmap::LoadFromFile(const std::string& strPath)
{
    std::string bytes;
    if (!ReadWholeFile(strPath, bytes)) {
        Reset();
        return FALSE;
    }
    return ReadStored(bytes);
}

BOOL CSharedBitmap::Write(CFile& file) const
{
    const std::vector<BYTE>& dib = m_pImp->m_dib;
    try {
        if (dib.empty()) {
            const BYTE empty[2] = {0, 0};
            file.Write(empty, sizeof empty);
            return TRUE;
        }
        const DWORD nTableBytes = GetDword(dib.data() + kClrUsedAt) * 4;
        BYTE header[kFileHeaderSize] = {};
        header[0] = 'B';
        header[1] = 'M';
        PutDword(header + 2, static_cast<DWORD>(kFileHeaderSize + dib.size()));
        PutDword(header + 10, static_cast<DWORD>(kFileHeaderSize + kInfoHeaderSize + nTableBytes));
        file.Write(header, sizeof header);
        file.Write(dib.data(), static_cast<UINT>(dib.size()));
        return TRUE;
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
}

void CSharedBitmap::ShareIdentical()
{
    for (CImp* pOther : CImp::Registry()) {
        if (pOther != m_pImp && pOther->m_dib == m_pImp->m_dib) {
            pOther->AddRef();
            m_pImp->Release();
            m_pImp = pOther;
            return;
        }
    }
}

CSharedBitmap& GetPanelSkin(EPanelSkin skin)
{
    static CSharedBitmap s_skins[6];
    return s_skins[static_cast<int>(skin)];
}
