#pragma once
// Enciphers a whole file into another. The problem report is written into a memory file and
// then enciphered into the report file this way, so that only the receiving side, which holds
// the pass phrase, can read it. The cipher is RC4 under the key the pass phrase derives (see
// CCryptService::DeriveKey); the destination then holds the ciphertext only, as long as the
// plain text. The RC2 block cipher, key exchange through the user's key pair and the key
// container are not offered on this system: they answer 0 with ERROR_NOT_SUPPORTED.
// The pass phrase is the caller's; it is used during the call and kept nowhere.
// Thread: one thread at a time. Owns its binding to the cryptography service, never the files.
#include <memory>

#include "platform/base/Types.h"

class CFile;
class CCryptService;

class CCrypt
{
public:
    // Algorithm ids of the two ciphers, as the receiving side numbers them.
    static constexpr DWORD CALG_RC2 = 0x6602;
    static constexpr DWORD CALG_RC4 = 0x6801;

    // bBlockCipher chooses RC2 with 8-byte blocks, else RC4 with 1-byte blocks. Throws a
    // CNotSupportedException* (see CException.h) when the cryptography service is missing.
    explicit CCrypt(BOOL bBlockCipher);
    virtual ~CCrypt();
    CCrypt(const CCrypt&) = delete;
    CCrypt& operator=(const CCrypt&) = delete;

    // Would make sure the user's key pairs exist; there is no key container here, so it
    // answers 0 with ERROR_NOT_SUPPORTED.
    BOOL EnsureKeyContainer();

    // Reads pSource from its current position to its end and writes the ciphertext to pDest at
    // its position, in chunks of 1000 bytes ending with a short (possibly empty) final chunk.
    // Returns 1 on success. Returns 0 with GetLastError() set when a file operation fails (its
    // exception is handled here; what was written stays in pDest), for RC2 or a null pass phrase
    // (ERROR_NOT_SUPPORTED) and for a null file (ERROR_INVALID_PARAMETER).
    BOOL EncryptStream(CFile* pSource, CFile* pDest, const char* pszPassPhrase);

    // The error of the last failed operation; left unchanged by one that succeeds.
    DWORD GetLastError() const { return m_dwLastError; }

private:
    BOOL Fail(DWORD dwError);

    std::unique_ptr<CCryptService> m_pService;
    DWORD m_nAlgId;
    int m_nBlockLen;
    DWORD m_dwLastError = ERROR_SUCCESS;
};
