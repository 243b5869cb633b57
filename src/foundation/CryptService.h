#pragma once
// The cryptography service that CCrypt binds when it is made: MD5 for pass phrases and the RC4
// stream cipher, from OpenSSL's libcrypto. RC4 is only in libcrypto's legacy provider; the
// service loads it into a library context of its own, so the rest of the process keeps the
// default algorithm set.
// Thread: one thread at a time. Owns its library context, its providers and the algorithms it
// fetched; a cipher must not outlive the service that started it.
#include <array>
#include <memory>

#include "platform/base/Types.h"

struct ossl_lib_ctx_st;
struct ossl_provider_st;
struct evp_cipher_st;
struct evp_cipher_ctx_st;
struct evp_md_st;

class CCryptService
{
public:
    static constexpr int kKeyBytes = 16;
    using CKey = std::array<BYTE, kKeyBytes>;

    // A running RC4 key stream: each Encrypt continues where the one before stopped, so the
    // chunks of one stream are enciphered as a whole. Enciphering the ciphertext again with a
    // fresh cipher of the same key gives back the plain text.
    class CCipher
    {
    public:
        ~CCipher();
        CCipher(const CCipher&) = delete;
        CCipher& operator=(const CCipher&) = delete;

        // Enciphers nBytes in place (0 is allowed); FALSE when the library fails.
        BOOL Encrypt(BYTE* pData, int nBytes);

    private:
        friend class CCryptService;
        explicit CCipher(evp_cipher_ctx_st* pCtx) : m_pCtx(pCtx) {}
        evp_cipher_ctx_st* m_pCtx;
    };

    // nullptr when libcrypto cannot offer both MD5 and RC4 (no legacy provider installed).
    static std::unique_ptr<CCryptService> Bind();
    ~CCryptService();
    CCryptService(const CCryptService&) = delete;
    CCryptService& operator=(const CCryptService&) = delete;

    // The key a pass phrase gives: the MD5 hash of its bytes (without the terminator), whose
    // first 5 bytes are followed by 11 zero bytes, the 40-bit key in a 128-bit key that the
    // receiving side of our reports derives the same way. FALSE, key unchanged, when hashing fails.
    BOOL DeriveKey(const char* pszPassPhrase, CKey& key) const;

    // nullptr when the library fails.
    std::unique_ptr<CCipher> StartCipher(const CKey& key) const;

private:
    CCryptService() = default;

    ossl_lib_ctx_st* m_pLibCtx = nullptr;
    ossl_provider_st* m_pDefault = nullptr;
    ossl_provider_st* m_pLegacy = nullptr;
    evp_md_st* m_pMd5 = nullptr;
    evp_cipher_st* m_pRc4 = nullptr;
};
