#include "foundation/Crypt.h"

#include <vector>

#include "foundation/CryptService.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"

namespace {

// The cryptography service's code for an internal failure.
constexpr DWORD NTE_FAIL = 0x80090020;

constexpr UINT kChunkBytes = 1000;

// The error code for a file exception caught during a read or a write, which answer
// dwDefault for causes without a closer code. Deletes the exception.
DWORD TakeFileError(CException* e, DWORD dwDefault)
{
    DWORD dwError = dwDefault;
    if (const auto* pFileError = dynamic_cast<const CFileException*>(e)) {
        if (pFileError->m_cause == CFileException::diskFull)
            dwError = ERROR_DISK_FULL;
        else if (pFileError->m_cause == CFileException::accessDenied)
            dwError = ERROR_ACCESS_DENIED;
    }
    e->Delete();
    return dwError;
}

} // namespace

CCrypt::CCrypt(BOOL bBlockCipher)
    : m_pService(CCryptService::Bind()),
      m_nAlgId(bBlockCipher ? CALG_RC2 : CALG_RC4),
      m_nBlockLen(bBlockCipher ? 8 : 1)
{
    if (!m_pService)
        AfxThrowNotSupportedException();
}

CCrypt::~CCrypt() = default;

BOOL CCrypt::Fail(DWORD dwError)
{
    m_dwLastError = dwError;
    return FALSE;
}

BOOL CCrypt::EnsureKeyContainer()
{
    return Fail(ERROR_NOT_SUPPORTED);
}

BOOL CCrypt::EncryptStream(CFile* pSource, CFile* pDest, const char* pszPassPhrase)
{
    if (!pSource || !pDest)
        return Fail(ERROR_INVALID_PARAMETER);
    if (m_nAlgId != CALG_RC4 || !pszPassPhrase)
        return Fail(ERROR_NOT_SUPPORTED);

    CCryptService::CKey key;
    if (!m_pService->DeriveKey(pszPassPhrase, key))
        return Fail(NTE_FAIL);
    const std::unique_ptr<CCryptService::CCipher> pCipher = m_pService->StartCipher(key);
    if (!pCipher)
        return Fail(NTE_FAIL);

    const UINT nChunk = kChunkBytes - kChunkBytes % static_cast<UINT>(m_nBlockLen);
    std::vector<BYTE> buffer(nChunk);
    for (;;) {
        UINT nRead = 0;
        try {
            nRead = pSource->Read(buffer.data(), nChunk);
        } catch (CException* e) {
            return Fail(TakeFileError(e, ERROR_READ_FAULT));
        }
        // A source that is a whole number of chunks ends with an empty final chunk.
        const bool bFinal = nRead < nChunk;
        if (!pCipher->Encrypt(buffer.data(), static_cast<int>(nRead)))
            return Fail(NTE_FAIL);
        try {
            pDest->Write(buffer.data(), nRead);
        } catch (CException* e) {
            return Fail(TakeFileError(e, ERROR_WRITE_FAULT));
        }
        if (bFinal)
            return TRUE;
    }
}
