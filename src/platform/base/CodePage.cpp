#include "platform/base/CodePage.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

std::atomic<UINT> g_nAnsiCodePage{1251};
std::atomic<UINT> g_nOemCodePage{866};

constexpr char32_t kReplacement = 0xFFFD;

const char* const kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

UINT Resolve(UINT nCodePage)
{
    if (nCodePage == CP_ACP)
        return g_nAnsiCodePage.load();
    if (nCodePage == CP_OEMCP)
        return g_nOemCodePage.load();
    return nCodePage;
}

// The iconv name of a Windows code page number. The Windows and DOS code pages are known to
// iconv as "CP<number>"; the few others in use for Cyrillic and Western text are listed.
std::string IconvName(UINT nCodePage)
{
    switch (nCodePage) {
    case CP_UTF8: return "UTF-8";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    default: break;
    }
    if (nCodePage >= 28591 && nCodePage <= 28599)
        return "ISO-8859-" + std::to_string(nCodePage - 28590);
    return "CP" + std::to_string(nCodePage);
}

class CIconv
{
public:
    CIconv(const std::string& to, const std::string& from) : m_cd(iconv_open(to.c_str(), from.c_str())) {}
    ~CIconv()
    {
        if (IsOpen())
            iconv_close(m_cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in, appending to out. Where iconv stops at input it cannot take (invalid,
    // incomplete or unmappable), onBad appends a replacement and returns how many input bytes
    // to skip; 0 stops the conversion and makes Run return false.
    template <typename OnBad>
    bool Run(std::string_view in, std::string& out, OnBad onBad)
    {
        // A conversion stopped by a strict caller may have left a shift state behind.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buf[1024];
        char* pIn = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        while (inLeft > 0) {
            char* pOut = buf;
            size_t outLeft = sizeof buf;
            const size_t r = iconv(m_cd, &pIn, &inLeft, &pOut, &outLeft);
            out.append(buf, static_cast<size_t>(pOut - buf));
            if (r != static_cast<size_t>(-1) || errno == E2BIG)
                continue;
            const size_t skip = onBad(std::string_view(pIn, inLeft), out);
            if (skip == 0)
                return false;
            pIn += skip;
            inLeft -= skip;
        }
        char* pOut = buf;
        size_t outLeft = sizeof buf;
        iconv(m_cd, nullptr, nullptr, &pOut, &outLeft);
        out.append(buf, static_cast<size_t>(pOut - buf));
        return true;
    }

private:
    iconv_t m_cd;
};

// The converters, one per code page and direction, opened on first use and kept for the life
// of the process: opening one loads the C library's code-page module, and closing the last one
// unloads it again, which made every short text pay for both. Each converter is used by one
// thread at a time: a CConverterLease holds its lock for one conversion.
class CConverterCache
{
public:
    struct CEntry
    {
        CEntry(const std::string& to, const std::string& from) : converter(to, from) {}
        std::mutex mutex;   // held for one conversion
        CIconv converter;
    };

    // The entry for the direction (to UTF-32 when bDecode), made on first use; its converter
    // is not open when iconv does not know the code page.
    static CEntry& Get(UINT nCodePage, bool bDecode)
    {
        // Never destroyed: other threads may still convert while the process exits.
        static CConverterCache* const pCache = new CConverterCache;
        std::lock_guard lock(pCache->m_mutex);
        std::unique_ptr<CEntry>& pEntry = pCache->m_entries[{nCodePage, bDecode}];
        if (!pEntry) {
            const std::string name = IconvName(nCodePage);
            pEntry = bDecode ? std::make_unique<CEntry>(kUtf32, name) : std::make_unique<CEntry>(name, kUtf32);
        }
        return *pEntry;
    }

private:
    std::mutex m_mutex;   // guards m_entries, held for a lookup (and the first open)
    std::map<std::pair<UINT, bool>, std::unique_ptr<CEntry>> m_entries;
};

// The cached converter of one code page and direction, locked for the lease's lifetime.
class CConverterLease
{
public:
    CConverterLease(UINT nCodePage, bool bDecode)
        : m_entry(CConverterCache::Get(nCodePage, bDecode)), m_lock(m_entry.mutex) {}
    bool IsOpen() const { return m_entry.converter.IsOpen(); }
    CIconv* operator->() { return &m_entry.converter; }

private:
    CConverterCache::CEntry& m_entry;
    std::lock_guard<std::mutex> m_lock;
};

void AppendUtf32(std::string& out, char32_t cp)
{
    char bytes[4];
    std::memcpy(bytes, &cp, 4);
    out.append(bytes, 4);
}

std::u32string FromUtf32Bytes(const std::string& bytes)
{
    std::u32string out(bytes.size() / 4, U'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

// Decodes text in a code page to code points. Invalid bytes become U+FFFD one by one and set
// bInvalid. Returns ERROR_INVALID_PARAMETER for a code page iconv does not know and, when
// bStrict, ERROR_NO_UNICODE_TRANSLATION at the first invalid byte.
DWORD Decode(UINT nCodePage, std::string_view in, bool bStrict, std::u32string& out, bool& bInvalid)
{
    CConverterLease cd(nCodePage, true);
    if (!cd.IsOpen())
        return ERROR_INVALID_PARAMETER;
    std::string bytes;
    bytes.reserve(in.size() * 4);
    bInvalid = false;
    const bool bDone = cd->Run(in, bytes, [&](std::string_view, std::string& sofar) -> size_t {
        bInvalid = true;
        if (bStrict)
            return 0;
        AppendUtf32(sofar, kReplacement);
        return 1;
    });
    if (!bDone)
        return ERROR_NO_UNICODE_TRANSLATION;
    out = FromUtf32Bytes(bytes);
    return ERROR_SUCCESS;
}

// Encodes code points (all valid) in a code page; the ones it lacks become defaultChar and set
// bUsedDefault. Returns ERROR_INVALID_PARAMETER for a code page iconv does not know.
DWORD Encode(UINT nCodePage, std::u32string_view in, std::string_view defaultChar, std::string& out,
             bool& bUsedDefault)
{
    CConverterLease cd(nCodePage, false);
    if (!cd.IsOpen())
        return ERROR_INVALID_PARAMETER;
    out.clear();
    bUsedDefault = false;
    const std::string_view bytes(reinterpret_cast<const char*>(in.data()), in.size() * 4);
    cd->Run(bytes, out, [&](std::string_view rest, std::string& sofar) -> size_t {
        bUsedDefault = true;
        sofar += defaultChar;
        return std::min<size_t>(4, rest.size());
    });
    return ERROR_SUCCESS;
}

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Pairs surrogates into code points; an unpaired one becomes U+FFFD and sets bInvalid.
std::u32string FromUtf16(std::u16string_view in, bool& bInvalid)
{
    std::u32string out;
    out.reserve(in.size());
    bInvalid = false;
    for (size_t i = 0; i < in.size(); ++i) {
        const char32_t u = in[i];
        if (IsHighSurrogate(u) && i + 1 < in.size() && IsLowSurrogate(in[i + 1])) {
            out += 0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        }
        else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            out += kReplacement;
            bInvalid = true;
        }
        else {
            out += u;
        }
    }
    return out;
}

std::u16string ToUtf16(std::u32string_view in)
{
    std::u16string out;
    out.reserve(in.size());
    for (char32_t cp : in) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string FromUtf8To(UINT nCodePage, std::string_view utf8, BOOL* pUsedDefault)
{
    std::u32string cps;
    bool bInvalid = false;
    std::string out;
    bool bUsedDefault = false;
    if (Decode(CP_UTF8, utf8, false, cps, bInvalid) == ERROR_SUCCESS)
        Encode(Resolve(nCodePage), cps, "?", out, bUsedDefault);
    if (pUsedDefault)
        *pUsedDefault = bUsedDefault ? TRUE : FALSE;
    return out;
}

std::string ToUtf8From(UINT nCodePage, std::string_view text)
{
    std::u32string cps;
    bool bInvalid = false;
    std::string out;
    bool bUsedDefault = false;
    if (Decode(Resolve(nCodePage), text, false, cps, bInvalid) == ERROR_SUCCESS)
        Encode(CP_UTF8, cps, "", out, bUsedDefault);
    return out;
}

BOOL SetCodePage(std::atomic<UINT>& setting, UINT nCodePage)
{
    if (nCodePage == CP_ACP || nCodePage == CP_OEMCP)
        return FALSE;
    if (!CConverterLease(nCodePage, true).IsOpen())
        return FALSE;
    setting.store(nCodePage);
    return TRUE;
}

} // namespace

UINT GetACP() { return g_nAnsiCodePage.load(); }
UINT GetOEMCP() { return g_nOemCodePage.load(); }
BOOL SetAnsiCodePage(UINT nCodePage) { return SetCodePage(g_nAnsiCodePage, nCodePage); }
BOOL SetOemCodePage(UINT nCodePage) { return SetCodePage(g_nOemCodePage, nCodePage); }

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar)
{
    if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0
        || (cchWideChar > 0 && !lpWideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t nBytes = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    std::u32string cps;
    bool bInvalid = false;
    const DWORD error = Decode(Resolve(CodePage), std::string_view(lpMultiByteStr, nBytes),
                               (dwFlags & MB_ERR_INVALID_CHARS) != 0, cps, bInvalid);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return 0;
    }
    const std::u16string wide = ToUtf16(cps);
    if (cchWideChar == 0)
        return static_cast<int>(wide.size());
    if (wide.size() > static_cast<size_t>(cchWideChar)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpWideCharStr, wide.data(), wide.size() * sizeof(WCHAR));
    return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        BOOL* lpUsedDefaultChar)
{
    if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0
        || (cbMultiByte > 0 && !lpMultiByteStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view wide = cchWideChar == -1
        ? std::u16string_view(lpWideCharStr, std::char_traits<char16_t>::length(lpWideCharStr) + 1)
        : std::u16string_view(lpWideCharStr, static_cast<size_t>(cchWideChar));
    const UINT nCodePage = Resolve(CodePage);
    const bool bUtf8 = nCodePage == CP_UTF8;
    bool bInvalid = false;
    const std::u32string cps = FromUtf16(wide, bInvalid);
    if (bInvalid && bUtf8 && (dwFlags & WC_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    const std::string_view defaultChar = lpDefaultChar ? std::string_view(lpDefaultChar) : std::string_view("?");
    std::string out;
    bool bEncodeDefault = false;
    const DWORD error = Encode(nCodePage, cps, defaultChar, out, bEncodeDefault);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return 0;
    }
    // An unpaired surrogate counts as a character the narrow code page lacks.
    const bool bUsedDefault = !bUtf8 && (bInvalid || bEncodeDefault);
    if (cbMultiByte > 0) {
        if (out.size() > static_cast<size_t>(cbMultiByte)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(lpMultiByteStr, out.data(), out.size());
    }
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = bUsedDefault ? TRUE : FALSE;
    return static_cast<int>(out.size());
}

std::string AnsiToUtf8(std::string_view ansi) { return ToUtf8From(CP_ACP, ansi); }
std::string Utf8ToAnsi(std::string_view utf8, BOOL* pUsedDefault) { return FromUtf8To(CP_ACP, utf8, pUsedDefault); }
std::string OemToUtf8(std::string_view oem) { return ToUtf8From(CP_OEMCP, oem); }
std::string Utf8ToOem(std::string_view utf8, BOOL* pUsedDefault) { return FromUtf8To(CP_OEMCP, utf8, pUsedDefault); }

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    // Most text the program converts (names, labels) is ASCII, whose units are its bytes.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::u16string(utf8.begin(), utf8.end());
    std::u32string cps;
    bool bInvalid = false;
    Decode(CP_UTF8, utf8, false, cps, bInvalid);
    return ToUtf16(cps);
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    bool bInvalid = false;
    std::string out;
    bool bUsedDefault = false;
    Encode(CP_UTF8, FromUtf16(utf16, bInvalid), "", out, bUsedDefault);
    return out;
}
