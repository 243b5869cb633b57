#include "plugins/Lv2ClassId.h"

#include <openssl/evp.h>


namespace {

// The URL name space of RFC 4122, in its byte order.
constexpr BYTE kUrlNamespace[16] = {0x6B, 0xA7, 0xB8, 0x11, 0x9D, 0xAD, 0x11, 0xD1,
                                    0x80, 0xB4, 0x00, 0xC0, 0x4F, 0xD4, 0x30, 0xC8};

} // namespace

CLSID Lv2ClassId(const std::string& strUri)
{
    unsigned char digest[EVP_MAX_MD_SIZE] = {};
    unsigned int nDigest = 0;
    EVP_MD_CTX* pContext = EVP_MD_CTX_new();
    EVP_DigestInit_ex(pContext, EVP_sha1(), nullptr);
    EVP_DigestUpdate(pContext, kUrlNamespace, sizeof(kUrlNamespace));
    EVP_DigestUpdate(pContext, strUri.data(), strUri.size());
    EVP_DigestFinal_ex(pContext, digest, &nDigest);
    EVP_MD_CTX_free(pContext);
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x50);   // version 5
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);   // RFC 4122 variant
    // The UUID's bytes are big-endian; a GUID's first three fields are numbers.
    CLSID clsid;
    clsid.Data1 = static_cast<DWORD>(digest[0]) << 24 | static_cast<DWORD>(digest[1]) << 16 |
                  static_cast<DWORD>(digest[2]) << 8 | digest[3];
    clsid.Data2 = static_cast<WORD>(digest[4] << 8 | digest[5]);
    clsid.Data3 = static_cast<WORD>(digest[6] << 8 | digest[7]);
    for (int i = 0; i < 8; ++i)
        clsid.Data4[i] = digest[8 + i];
    return clsid;
}
