#include "platform/base/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace {

// Positions of the hex digits of each byte in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", in the
// order of the bytes as the text shows them (Data1 high byte first).
constexpr int kBytePos[GUID_BYTES] = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};
constexpr int kDashPos[] = {9, 14, 19, 24};
constexpr int kTextLength = GUID_STRING_CHARS - 1;

// The sixteen bytes in text order: Data1, Data2, Data3 big-endian, then Data4.
void ToTextOrder(REFGUID guid, BYTE* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(guid.Data1 >> (24 - 8 * i));
    bytes[4] = HIBYTE(guid.Data2);
    bytes[5] = LOBYTE(guid.Data2);
    bytes[6] = HIBYTE(guid.Data3);
    bytes[7] = LOBYTE(guid.Data3);
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = guid.Data4[i];
}

GUID FromTextOrder(const BYTE* bytes)
{
    GUID guid;
    guid.Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16
        | static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    guid.Data2 = MAKEWORD(bytes[5], bytes[4]);
    guid.Data3 = MAKEWORD(bytes[7], bytes[6]);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = bytes[8 + i];
    return guid;
}

int HexValue(unsigned int ch)
{
    if (ch >= '0' && ch <= '9')
        return static_cast<int>(ch - '0');
    if (ch >= 'A' && ch <= 'F')
        return static_cast<int>(ch - 'A' + 10);
    if (ch >= 'a' && ch <= 'f')
        return static_cast<int>(ch - 'a' + 10);
    return -1;
}

// Shared by the narrow and wide readers; text holds exactly kTextLength characters.
template <class Char>
bool ParseRegistryForm(const Char* text, GUID& guid)
{
    if (text[0] != '{' || text[kTextLength - 1] != '}')
        return false;
    for (int pos : kDashPos) {
        if (text[pos] != '-')
            return false;
    }
    BYTE bytes[GUID_BYTES];
    for (int i = 0; i < GUID_BYTES; ++i) {
        const int high = HexValue(static_cast<unsigned int>(text[kBytePos[i]]));
        const int low = HexValue(static_cast<unsigned int>(text[kBytePos[i] + 1]));
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<BYTE>(high << 4 | low);
    }
    guid = FromTextOrder(bytes);
    return true;
}

template <class Char>
void WriteRegistryForm(REFGUID guid, Char* text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    BYTE bytes[GUID_BYTES];
    ToTextOrder(guid, bytes);
    text[0] = '{';
    for (int pos : kDashPos)
        text[pos] = '-';
    for (int i = 0; i < GUID_BYTES; ++i) {
        text[kBytePos[i]] = kDigits[bytes[i] >> 4];
        text[kBytePos[i] + 1] = kDigits[bytes[i] & 0x0F];
    }
    text[kTextLength - 1] = '}';
}

// The wide text must end right after the closing brace.
bool ParseWide(LPCOLESTR lpsz, GUID& guid)
{
    for (int i = 0; i < kTextLength; ++i) {
        if (lpsz[i] == 0)
            return false;
    }
    return lpsz[kTextLength] == 0 && ParseRegistryForm(lpsz, guid);
}

} // namespace

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax)
{
    if (!lpsz || cchMax < GUID_STRING_CHARS)
        return 0;
    WriteRegistryForm(rguid, lpsz);
    lpsz[kTextLength] = 0;
    return GUID_STRING_CHARS;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid)
{
    if (!lpsz || !pclsid)
        return E_INVALIDARG;
    return ParseWide(lpsz, *pclsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR lpsz, IID* piid)
{
    if (!lpsz || !piid)
        return E_INVALIDARG;
    return ParseWide(lpsz, *piid) ? S_OK : E_INVALIDARG;
}

std::string GuidToString(REFGUID guid)
{
    std::string text(kTextLength, ' ');
    WriteRegistryForm(guid, text.data());
    return text;
}

bool GuidFromString(std::string_view text, GUID& guid)
{
    return text.size() == static_cast<size_t>(kTextLength) && ParseRegistryForm(text.data(), guid);
}

namespace {

// The system's random bytes, fetched for many identifiers at once: a song's load makes a few for
// every track, and one system call each made the load of many tracks pay for them. Per thread,
// so that no lock is taken.
class CRandomBytes
{
public:
    // False when the system gives none.
    bool Take(BYTE* pDest, size_t nBytes)
    {
        if (m_nUsed + nBytes > sizeof m_pool && !Refill())
            return false;
        std::memcpy(pDest, m_pool + m_nUsed, nBytes);
        m_nUsed += nBytes;
        return true;
    }

private:
    bool Refill()
    {
        size_t filled = 0;
        while (filled < sizeof m_pool) {
            const ssize_t got = getrandom(m_pool + filled, sizeof m_pool - filled, 0);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            filled += static_cast<size_t>(got);
        }
        m_nUsed = 0;
        return true;
    }

    // A song's load makes about ten identifiers per track: one call serves some two dozen tracks.
    BYTE m_pool[256 * GUID_BYTES] = {};
    size_t m_nUsed = sizeof m_pool;
};

}   // namespace

HRESULT CoCreateGuid(GUID* pguid)
{
    if (!pguid)
        return E_INVALIDARG;
    thread_local CRandomBytes t_random;
    BYTE bytes[GUID_BYTES];
    if (!t_random.Take(bytes, sizeof bytes))
        return E_FAIL;
    GUID guid = FromTextOrder(bytes);
    guid.Data3 = static_cast<WORD>((guid.Data3 & 0x0FFF) | 0x4000);         // version 4
    guid.Data4[0] = static_cast<BYTE>((guid.Data4[0] & 0x3F) | 0x80);       // RFC 4122 variant
    *pguid = guid;
    return S_OK;
}

void GuidToBytes(REFGUID guid, BYTE* pDest)
{
    for (int i = 0; i < 4; ++i)
        pDest[i] = static_cast<BYTE>(guid.Data1 >> (8 * i));
    pDest[4] = LOBYTE(guid.Data2);
    pDest[5] = HIBYTE(guid.Data2);
    pDest[6] = LOBYTE(guid.Data3);
    pDest[7] = HIBYTE(guid.Data3);
    for (int i = 0; i < 8; ++i)
        pDest[8 + i] = guid.Data4[i];
}

GUID GuidFromBytes(const BYTE* pSrc)
{
    GUID guid;
    guid.Data1 = static_cast<DWORD>(pSrc[3]) << 24 | static_cast<DWORD>(pSrc[2]) << 16
        | static_cast<DWORD>(pSrc[1]) << 8 | pSrc[0];
    guid.Data2 = MAKEWORD(pSrc[4], pSrc[5]);
    guid.Data3 = MAKEWORD(pSrc[6], pSrc[7]);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = pSrc[8 + i];
    return guid;
}
