/*
 * Keeps two tables in step: key to packed binding, and display pitch to a heap-allocated list of
 * the keys drawn there. Bind and Unbind update both together; Clone, Unpack and the default map go
 * through Bind, so the reverse index is rebuilt and never copied or stored. Lookups that find
 * nothing fall back on the default key and binding. The preset functions put a byte count before
 * the packed form and move both through a stream.
 */
#include "model/PercussionMap.h"

#include <new>
#include <vector>

#include "platform/base/Stream.h"

namespace {

// Takes the pointer by reference and leaves it after the bytes written, so calls follow one
// another without offsets.
void PutU16(BYTE*& p, WORD n)
{
    *p++ = static_cast<BYTE>(n);
    *p++ = static_cast<BYTE>(n >> 8);
}

void PutU32(BYTE*& p, DWORD n)
{
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<BYTE>(n >> (8 * i));
}

DWORD GetU32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// Each out pointer may be null. Serves reverse-index entries too, as they differ from bindings
// only in bits 0-7, which are not read here.
void SplitBinding(DWORD dwBinding, int* pnHead, int* pnArtic, BOOL* pbCircle)
{
    if (pnHead)
        *pnHead = (dwBinding >> 8) & 0xFF;
    if (pnArtic)
        *pnArtic = (dwBinding >> 16) & 0xFF;
    if (pbCircle)
        *pbCircle = (dwBinding >> 24) & 1;
}

bool IsMidiValue(int n)
{
    return n >= 0 && n <= CPercussionMap::kMaxKey;
}

}   // namespace

DWORD CPercussionMap::MakeBinding(int nPitch, int nHead, int nArtic, BOOL bCircle)
{
    // The masks keep an oversized field from spilling into its neighbour. Pitch 64, head 1, no
    // articulation and a circle give 0x01000140.
    return DWORD(nPitch & 0xFF) | DWORD(nHead & 0xFF) << 8 | DWORD(nArtic & 0xFF) << 16 |
           DWORD(bCircle ? 1 : 0) << 24;
}

CPercussionMap::CPercussionMap() : m_dwDefaultBinding(MakeBinding(60, kHeadTriangle, kArticNone, FALSE)) {}

CPercussionMap::~CPercussionMap()
{
    Clear();
}

CPercussionMap* CPercussionMap::Clone() const
{
    CPercussionMap* pCopy = CreatePercussionMap();
    if (!pCopy)
        return nullptr;
    pCopy->m_nDefaultKey = m_nDefaultKey;
    pCopy->m_dwDefaultBinding = m_dwDefaultBinding;
    // Bound in key order, as Unpack binds, so a clone lists a position's keys as a reloaded map.
    for (int i = 0; i < m_bindings.GetCount(); ++i) {
        int nKey = 0;
        DWORD dwBinding = 0;
        m_bindings.GetEntryAt(i, nKey, dwBinding);
        int nHead, nArtic;
        BOOL bCircle;
        SplitBinding(dwBinding, &nHead, &nArtic, &bCircle);
        if (!pCopy->Bind(nKey, dwBinding & 0xFF, nHead, nArtic, bCircle)) {
            // The destructor also frees the key lists the partial copy has built so far.
            delete pCopy;
            return nullptr;
        }
    }
    return pCopy;
}

BOOL CPercussionMap::Bind(int nKey, int nPitch, int nHead, int nArtic, BOOL bCircle)
{
    if (!IsMidiValue(nKey) || !IsMidiValue(nPitch))
        return FALSE;
    // Keeps a key in one pitch's list at most. The old binding is gone from here on, so a failure
    // further down leaves the key unbound.
    Unbind(nKey);
    CKeyList* pKeys = nullptr;
    // Must follow Unbind, which deletes a list it empties: rebinding the only key of pitch 64 to
    // pitch 64 needs a new list, and a pointer fetched earlier would dangle.
    const bool bNewList = !m_reverse.Lookup(nPitch, &pKeys);
    if (bNewList) {
        pKeys = new (std::nothrow) CKeyList;
        if (!pKeys || !m_reverse.Insert(nPitch, pKeys)) {
            delete pKeys;
            return FALSE;
        }
    }
    const DWORD dwBinding = MakeBinding(nPitch, nHead, nArtic, bCircle);
    // The reverse entry is the binding with the pitch byte replaced by the key: key 42 at pitch 79
    // with head 1 is 0x014F in m_bindings and 0x012A here.
    if (!pKeys->InsertAt(0, (dwBinding & ~0xFFu) | DWORD(nKey))) {
        // A list made by this call is still empty. Left in the index it would make IsPitchUsed
        // true and GetKeyCountAt 0.
        if (bNewList) {
            m_reverse.RemoveKey(nPitch);
            delete pKeys;
        }
        return FALSE;
    }
    if (!m_bindings.Insert(nKey, dwBinding)) {
        // The entry just added is at the front, so index 0 undoes exactly this call; a list that
        // held other keys stays.
        pKeys->RemoveAt(0);
        if (pKeys->GetCount() == 0) {
            m_reverse.RemoveKey(nPitch);
            delete pKeys;
        }
        return FALSE;
    }
    return TRUE;
}

BOOL CPercussionMap::Unbind(int nKey)
{
    DWORD dwBinding = 0;
    if (!IsMidiValue(nKey) || !m_bindings.Lookup(nKey, &dwBinding))
        return FALSE;
    m_bindings.RemoveKey(nKey);
    const int nPitch = dwBinding & 0xFF;
    CKeyList* pKeys = nullptr;
    if (m_reverse.Lookup(nPitch, &pKeys)) {
        // Bind lets a key occur only once in a list, so the scan can stop at the first match.
        for (int i = 0; i < pKeys->GetCount(); ++i) {
            if (static_cast<int>(pKeys->GetAt(i) & 0xFF) == nKey) {
                pKeys->RemoveAt(i);
                break;
            }
        }
        if (pKeys->GetCount() == 0) {
            m_reverse.RemoveKey(nPitch);
            delete pKeys;
        }
    }
    return TRUE;
}

void CPercussionMap::Clear()
{
    // The index holds plain pointers, so the lists have to be freed before RemoveAll forgets them.
    for (int i = 0; i < m_reverse.GetCount(); ++i)
        delete m_reverse.GetAt(i);
    m_reverse.RemoveAll();
    m_bindings.RemoveAll();
}

BOOL CPercussionMap::IsKeyBound(int nKey) const
{
    return IsMidiValue(nKey) && m_bindings.Lookup(nKey);
}

BOOL CPercussionMap::IsPitchUsed(int nPitch) const
{
    return IsMidiValue(nPitch) && m_reverse.Lookup(nPitch);
}

int CPercussionMap::GetKeyCountAt(int nPitch) const
{
    CKeyList* pKeys = nullptr;
    if (!IsMidiValue(nPitch) || !m_reverse.Lookup(nPitch, &pKeys))
        return 1;
    return pKeys->GetCount();
}

void CPercussionMap::SetDefault(int nKey, int nPitch, int nHead, int nArtic, BOOL bCircle)
{
    m_nDefaultKey = nKey;
    m_dwDefaultBinding = MakeBinding(nPitch, nHead, nArtic, bCircle);
}

int CPercussionMap::GetDefaultBinding(int* pnHead, int* pnArtic, BOOL* pbCircle) const
{
    SplitBinding(m_dwDefaultBinding, pnHead, pnArtic, pbCircle);
    return m_dwDefaultBinding & 0xFF;
}

int CPercussionMap::LookupKey(int nKey, int* pnHead, int* pnArtic, BOOL* pbCircle) const
{
    // Preset to the default and relies on a failed Lookup leaving it alone; a key outside 0..127
    // skips the lookup and gets the default too.
    DWORD dwBinding = m_dwDefaultBinding;
    if (IsMidiValue(nKey))
        m_bindings.Lookup(nKey, &dwBinding);
    SplitBinding(dwBinding, pnHead, pnArtic, pbCircle);
    return dwBinding & 0xFF;
}

int CPercussionMap::LookupPitch(int nPitch, int nIndex, int* pnHead, int* pnArtic, BOOL* pbCircle) const
{
    CKeyList* pKeys = nullptr;
    if (IsMidiValue(nPitch) && m_reverse.Lookup(nPitch, &pKeys) && nIndex >= 0 && nIndex < pKeys->GetCount()) {
        const DWORD dwEntry = pKeys->GetAt(nIndex);
        SplitBinding(dwEntry, pnHead, pnArtic, pbCircle);
        return dwEntry & 0xFF;
    }
    SplitBinding(m_dwDefaultBinding, pnHead, pnArtic, pbCircle);
    return GetDefaultKey();
}

void CPercussionMap::Pack(BYTE* pBuffer) const
{
    BYTE* p = pBuffer;
    *p++ = static_cast<BYTE>(m_nDefaultKey);
    PutU32(p, m_dwDefaultBinding);
    // Bind admits keys 0..127 only, so the count is at most 128 and the packed form at most 647
    // bytes.
    PutU16(p, static_cast<WORD>(m_bindings.GetCount()));
    for (int i = 0; i < m_bindings.GetCount(); ++i) {
        int nKey = 0;
        DWORD dwBinding = 0;
        m_bindings.GetEntryAt(i, nKey, dwBinding);
        *p++ = static_cast<BYTE>(nKey);
        PutU32(p, dwBinding);
    }
}

BOOL CPercussionMap::Unpack(const BYTE* pBuffer, int nSize)
{
    Clear();
    // Default key 1, default binding 4 and count 2 make 7 bytes. A shorter buffer empties the map
    // but keeps its old defaults; past this test they are replaced even when the bindings are
    // refused.
    if (nSize < 7)
        return FALSE;
    m_nDefaultKey = pBuffer[0];
    m_dwDefaultBinding = GetU32(pBuffer + 1);
    const int nCount = pBuffer[5] | pBuffer[6] << 8;
    // The largest count, 65535, needs 327682 bytes, which an int holds. Bytes after the last
    // binding are ignored.
    if (7 + 5 * nCount > nSize)
        return FALSE;
    const BYTE* p = pBuffer + 7;
    for (int i = 0; i < nCount; ++i, p += 5) {
        const DWORD dwBinding = GetU32(p + 1);
        int nHead, nArtic;
        BOOL bCircle;
        // Splitting and binding again drops bits 25-31 of the stored value and lets Bind check key
        // and pitch.
        SplitBinding(dwBinding, &nHead, &nArtic, &bCircle);
        if (!Bind(p[0], dwBinding & 0xFF, nHead, nArtic, bCircle))
            return FALSE;
    }
    return TRUE;
}

CPercussionMap* CreatePercussionMap()
{
    return new (std::nothrow) CPercussionMap;
}

void DeletePercussionMap(CPercussionMap* pMap)
{
    delete pMap;
}

CPercussionMap* CreateDefaultPercussionMap(int nLines)
{
    CPercussionMap* pMap = CreatePercussionMap();
    if (!pMap)
        return nullptr;
    // Binds nothing, so each key is drawn at pitch 64 with a standard head, and each position
    // enters key 58.
    if (nLines == 1) {
        pMap->SetDefault(58, 64, CPercussionMap::kHeadStandard, CPercussionMap::kArticNone, FALSE);
        return pMap;
    }
    // The General MIDI drum keys on a five-line staff: key, display pitch, head, circle.
    static const struct { BYTE nKey, nPitch, nHead, bCircle; } kStaff[] = {
        {35, 64, 0, 0}, {36, 65, 0, 0}, {38, 72, 0, 0}, {40, 72, 0, 0}, {41, 67, 0, 0},
        {42, 79, 1, 0}, {43, 69, 0, 0}, {44, 62, 1, 0}, {45, 71, 0, 0}, {46, 79, 1, 1},
        {47, 74, 0, 0}, {48, 76, 0, 0}, {49, 81, 1, 0}, {50, 77, 0, 0}, {51, 77, 1, 0},
        {52, 86, 1, 0}, {53, 74, 1, 0}, {55, 84, 1, 0}, {56, 76, 2, 0}, {57, 83, 1, 0},
        {59, 74, 1, 0},
    };
    // Table order matters where keys share a pitch, as the last bound comes first: pitch 74 gets
    // 47, 53 and 59, and LookupPitch gives 59 for index 0.
    for (const auto& b : kStaff) {
        if (!pMap->Bind(b.nKey, b.nPitch, b.nHead, CPercussionMap::kArticNone, b.bCircle)) {
            delete pMap;
            return nullptr;
        }
    }
    return pMap;
}

HRESULT SavePercussionMapPreset(IStream* pStm, const CPercussionMap& map)
{
    std::vector<BYTE> bytes(4 + map.GetPackedSize());
    BYTE* p = bytes.data();
    // Moves p past the count, so Pack starts at byte 4.
    PutU32(p, static_cast<DWORD>(map.GetPackedSize()));
    map.Pack(p);
    ULONG nWritten = 0;
    const HRESULT hr = pStm->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &nWritten);
    if (FAILED(hr))
        return hr;
    // A stream may report success for a partial write, which counts as a failure here.
    return nWritten == bytes.size() ? S_OK : E_FAIL;
}

HRESULT LoadPercussionMapPreset(IStream* pStm, CPercussionMap* pMap)
{
    BYTE count[4];
    ULONG nRead = 0;
    if (FAILED(pStm->Read(count, sizeof(count), &nRead)) || nRead != sizeof(count))
        return E_FAIL;
    const DWORD nSize = GetU32(count);
    ULARGE_INTEGER position{};
    STATSTG stat{};
    LARGE_INTEGER none{};
    // Seeking by zero from the current position only reports where the stream stands.
    if (FAILED(pStm->Seek(none, STREAM_SEEK_CUR, &position)) || FAILED(pStm->Stat(&stat, STATFLAG_NONAME)))
        return E_FAIL;
    // The first test protects the unsigned subtraction, which would wrap to a huge remainder if
    // the position lay past the end.
    if (position.QuadPart > stat.cbSize.QuadPart || nSize > stat.cbSize.QuadPart - position.QuadPart)
        return E_FAIL;
    std::vector<BYTE> packed;
    try {
        packed.resize(nSize);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (FAILED(pStm->Read(packed.data(), nSize, &nRead)) || nRead != nSize)
        return E_FAIL;
    return pMap->Unpack(packed.data(), static_cast<int>(nSize)) ? S_OK : E_FAIL;
}
