/*
 * Wraps OpenSSL's EVP interface to turn a pass phrase into a key and run RC4 under it. Bind comes
 * first, since it fetches the two algorithms the later steps use. The key from DeriveKey goes to
 * StartCipher, and the cipher it returns then takes the data piece by piece.
 */
#include "foundation/CryptService.h"

#include <cstring>

#include <openssl/evp.h>
#include <openssl/provider.h>

namespace {

// The share of the MD5 hash that keys the cipher; the rest of the key stays zero.
constexpr int kKeyHashBytes = 5;

} // namespace

CCryptService::CCipher::~CCipher()
{
    EVP_CIPHER_CTX_free(m_pCtx);
}

BOOL CCryptService::CCipher::Encrypt(BYTE* pData, int nBytes)
{
    // An empty final chunk succeeds here and leaves the key stream where it was.
    if (nBytes == 0)
        return TRUE;
    int nOut = 0;
    return EVP_EncryptUpdate(m_pCtx, pData, &nOut, pData, nBytes) == 1 && nOut == nBytes;
}

std::unique_ptr<CCryptService> CCryptService::Bind()
{
    // Owned from the start, so each early return below releases through the destructor whatever
    // was already made.
    std::unique_ptr<CCryptService> pService(new CCryptService);
    pService->m_pLibCtx = OSSL_LIB_CTX_new();
    if (!pService->m_pLibCtx)
        return nullptr;
    pService->m_pDefault = OSSL_PROVIDER_load(pService->m_pLibCtx, "default");
    pService->m_pLegacy = OSSL_PROVIDER_load(pService->m_pLibCtx, "legacy");
    if (!pService->m_pDefault || !pService->m_pLegacy)
        return nullptr;
    pService->m_pMd5 = EVP_MD_fetch(pService->m_pLibCtx, "MD5", nullptr);
    pService->m_pRc4 = EVP_CIPHER_fetch(pService->m_pLibCtx, "RC4", nullptr);
    if (!pService->m_pMd5 || !pService->m_pRc4)
        return nullptr;
    return pService;
}

CCryptService::~CCryptService()
{
    // Runs in reverse of Bind, with the library context last because the providers and algorithms
    // belong to it. After a partial Bind some members are still null.
    EVP_CIPHER_free(m_pRc4);
    EVP_MD_free(m_pMd5);
    if (m_pLegacy)
        OSSL_PROVIDER_unload(m_pLegacy);
    if (m_pDefault)
        OSSL_PROVIDER_unload(m_pDefault);
    OSSL_LIB_CTX_free(m_pLibCtx);
}

BOOL CCryptService::DeriveKey(const char* pszPassPhrase, CKey& key) const
{
    BYTE hash[EVP_MAX_MD_SIZE];
    unsigned int nHash = 0;
    if (EVP_Digest(pszPassPhrase, std::strlen(pszPassPhrase), hash, &nHash, m_pMd5, nullptr) != 1)
        return FALSE;
    key.fill(0);
    std::memcpy(key.data(), hash, kKeyHashBytes);
    return TRUE;
}

std::unique_ptr<CCryptService::CCipher> CCryptService::StartCipher(const CKey& key) const
{
    EVP_CIPHER_CTX* pCtx = EVP_CIPHER_CTX_new();
    if (!pCtx)
        return nullptr;
    // The cipher owns pCtx from here, so a failure below frees it too.
    std::unique_ptr<CCipher> pCipher(new CCipher(pCtx));
    // RC4's key length is 16 bytes by default, the length of CKey.
    if (EVP_CIPHER_get_key_length(m_pRc4) != kKeyBytes
        || EVP_EncryptInit_ex2(pCtx, m_pRc4, key.data(), nullptr, nullptr) != 1)
        return nullptr;
    return pCipher;
}
