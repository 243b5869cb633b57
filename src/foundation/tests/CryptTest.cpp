/*
 * Checks stream encryption at two levels: the cipher service, which derives keys and runs RC4, and
 * CCrypt, which enciphers one file into another under a pass phrase. Fixed known answers catch a
 * change that still deciphers its own output but alters the bytes. The file tests run on memory
 * files, one kind of which records the size of each transfer. The failure tests look at both the
 * returned zero and the code kept for GetLastError.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

#include "foundation/Crypt.h"
#include "foundation/CryptService.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"

namespace {

using CBytes = std::vector<BYTE>;

// Bytes 0, 1, 2 and so on. The BYTE counter wraps after 255, so 1000 bytes hold the run almost
// four times.
CBytes Counting(int nBytes)
{
    CBytes bytes(static_cast<std::size_t>(nBytes));
    std::iota(bytes.begin(), bytes.end(), BYTE{0});
    return bytes;
}

// A memory file that records the size of every read it answers and every write it takes.
class CCountingFile : public CMemFile
{
public:
    UINT Read(void* lpBuf, UINT nCount) override
    {
        const UINT nRead = CMemFile::Read(lpBuf, nCount);
        // Records what the read delivered, not what was asked for, so the short read at the end of
        // the file is visible.
        m_reads.push_back(nRead);
        return nRead;
    }
    void Write(const void* lpBuf, UINT nCount) override
    {
        CMemFile::Write(lpBuf, nCount);
        m_writes.push_back(nCount);
    }
    std::vector<UINT> m_reads;
    std::vector<UINT> m_writes;
};

// Leaves the position at the start, ready for the code under test to read.
void Fill(CFile& file, const CBytes& bytes)
{
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
}

// Reads the whole file whatever its position was, and leaves the position at the end.
CBytes Contents(CFile& file)
{
    CBytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

std::unique_ptr<CCryptService> Service()
{
    std::unique_ptr<CCryptService> pService = CCryptService::Bind();
    // An ASSERT cannot be used in a function that returns a value, so a failed bind is only noted
    // here and each caller asserts on the pointer again.
    EXPECT_NE(nullptr, pService);
    return pService;
}

} // namespace

TEST(CryptService, Rc4KnownAnswer)
{
    const auto pService = Service();
    ASSERT_NE(nullptr, pService);
    const CCryptService::CKey key = {0x73, 0x40, 0xe6, 0xe2, 0x74};
    const CBytes expected = {
        0x26, 0x59, 0xde, 0x24, 0x44, 0xfa, 0x36, 0x9c, 0x11, 0x0c, 0xbb, 0x9d, 0xb6, 0xa2, 0xbd, 0x24,
        0x04, 0x2e, 0xe3, 0xba, 0x72, 0x76, 0xf3, 0x27, 0x8d, 0xd5, 0xb4, 0x2f, 0x56, 0xcf, 0xf8, 0xc9};

    CBytes whole = Counting(32);
    auto pCipher = pService->StartCipher(key);
    ASSERT_NE(nullptr, pCipher);
    ASSERT_TRUE(pCipher->Encrypt(whole.data(), 32));
    EXPECT_EQ(expected, whole);

    // Pieces of one stream, an empty one among them, continue the same key stream.
    CBytes pieces = Counting(32);
    // A new cipher restarts the key stream; the used one would go on from byte 32 and give other
    // output.
    pCipher = pService->StartCipher(key);
    ASSERT_NE(nullptr, pCipher);
    ASSERT_TRUE(pCipher->Encrypt(pieces.data(), 7));
    ASSERT_TRUE(pCipher->Encrypt(pieces.data() + 7, 0));
    ASSERT_TRUE(pCipher->Encrypt(pieces.data() + 7, 25));
    EXPECT_EQ(expected, pieces);
}

TEST(CryptService, PassPhraseKeyIsFiveHashBytesAndElevenZeros)
{
    const auto pService = Service();
    ASSERT_NE(nullptr, pService);
    struct CCase { const char* szPhrase; CCryptService::CKey key; };
    const CCase kCases[] = {
        {"abc", {0x90, 0x01, 0x50, 0x98, 0x3c}},         // MD5 900150983cd24fb0...
        {"", {0xd4, 0x1d, 0x8c, 0xd9, 0x8f}},            // MD5 d41d8cd98f00b204...
        {"message digest", {0xf9, 0x6b, 0x69, 0x7d, 0x7c}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szPhrase);
        CCryptService::CKey key;
        // The non-zero filling proves that DeriveKey writes the trailing zeros itself and does not
        // leave old bytes there.
        key.fill(0xAA);
        ASSERT_TRUE(pService->DeriveKey(c.szPhrase, key));
        EXPECT_EQ(c.key, key);
    }
}

TEST(Crypt, EncryptStreamKnownAnswer)
{
    CCrypt crypt(FALSE);
    CMemFile source;
    CMemFile dest;
    Fill(source, Counting(32));
    // A round trip would also pass with a wrong key used in both directions; only fixed bytes pin
    // down the key derivation.
    ASSERT_TRUE(crypt.EncryptStream(&source, &dest, "abc"));
    const CBytes expected = {
        0x7c, 0xd3, 0xea, 0xe8, 0x6f, 0x5d, 0xc3, 0xd1, 0x22, 0xee, 0x79, 0xab, 0xee, 0x86, 0x56, 0x5a,
        0x58, 0x76, 0x95, 0x7f, 0x49, 0xe2, 0x6f, 0xc9, 0x6c, 0x89, 0x9e, 0x5d, 0xf4, 0x54, 0x91, 0xe4};
    EXPECT_EQ(expected, Contents(dest));
}

// The output is as long as the input and, RC4 being symmetric, enciphering it again with the
// same phrase gives the input back. The chunks show in the reads and writes.
TEST(Crypt, EncryptStreamChunksAndRoundTrip)
{
    // The chunks are the sizes of the reads and equally of the writes. A read shorter than 1000 is
    // the last, so 999 bytes take one read while 1000 bytes need a second one that returns 0, and
    // that empty chunk is written too.
    struct CCase { int nBytes; std::vector<UINT> chunks; };
    const CCase kCases[] = {
        {0, {0}},
        {1, {1}},
        {999, {999}},
        {1000, {1000, 0}},
        {1001, {1000, 1}},
        {2000, {1000, 1000, 0}},
        {2500, {1000, 1000, 500}},
    };
    CCrypt crypt(FALSE);
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nBytes);
        const CBytes plain = Counting(c.nBytes);
        CCountingFile source;
        CCountingFile cipher;
        Fill(source, plain);
        source.m_reads.clear();
        ASSERT_TRUE(crypt.EncryptStream(&source, &cipher, "Пароль отчёта"));
        EXPECT_EQ(c.chunks, source.m_reads);
        EXPECT_EQ(c.chunks, cipher.m_writes);
        ASSERT_EQ(plain.size(), cipher.GetLength());
        // With no bytes both vectors are empty and therefore equal.
        if (c.nBytes > 0) {
            EXPECT_NE(plain, Contents(cipher));
        }

        CMemFile back;
        // Writing left the position at the end; without the rewind the second pass would read
        // nothing.
        cipher.SeekToBegin();
        ASSERT_TRUE(crypt.EncryptStream(&cipher, &back, "Пароль отчёта"));
        EXPECT_EQ(plain, Contents(back));
    }
}

TEST(Crypt, UnofferedPathsAnswerNotSupported)
{
    CCrypt rc4(FALSE);
    // Constructing the RC2 object succeeds; the refusal comes only when it is asked to encipher.
    CCrypt rc2(TRUE);
    struct CCase { const char* szName; CCrypt& crypt; const char* szPhrase; };
    const CCase kCases[] = {
        {"RC2 with a pass phrase", rc2, "abc"},
        {"RC2 without a pass phrase", rc2, nullptr},
        {"RC4 without a pass phrase (key blob)", rc4, nullptr},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CMemFile source;
        CMemFile dest;
        Fill(source, Counting(10));
        EXPECT_FALSE(c.crypt.EncryptStream(&source, &dest, c.szPhrase));
        EXPECT_EQ(ERROR_NOT_SUPPORTED, c.crypt.GetLastError());
        // The refusal comes before anything is written.
        EXPECT_EQ(0u, dest.GetLength());
    }
    EXPECT_FALSE(rc4.EnsureKeyContainer());
    EXPECT_EQ(ERROR_NOT_SUPPORTED, rc4.GetLastError());
}

TEST(Crypt, FailedWriteAnswersZeroWithTheError)
{
    CCrypt crypt(FALSE);
    CMemFile source;
    // The first chunk is 1000 bytes, far more than the 16 bytes of room, so the very first write
    // fails.
    Fill(source, Counting(1500));
    BYTE room[16] = {};
    CMemFile dest(room, sizeof room);       // fixed buffer: a longer write finds the disk full
    // The failure reaches the caller as a zero return with an error code, not as an exception.
    EXPECT_FALSE(crypt.EncryptStream(&source, &dest, "abc"));
    EXPECT_EQ(ERROR_DISK_FULL, crypt.GetLastError());

    // A null source has its own error code, which replaces the one left by the call before.
    EXPECT_FALSE(crypt.EncryptStream(nullptr, &dest, "abc"));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, crypt.GetLastError());
}

// Without libcrypto's legacy provider there is no RC4, and the object cannot be made.
TEST(Crypt, MissingCipherThrowsNotSupported)
{
    // OpenSSL loads provider modules from this directory, so a path that does not exist keeps the
    // legacy provider out. The variable is unset again below so that later tests do not inherit
    // it.
    ASSERT_EQ(0, setenv("OPENSSL_MODULES", "/nonexistent", 1));
    bool bThrown = false;
    try {
        CCrypt crypt(FALSE);
    } catch (CNotSupportedException* e) {
        bThrown = true;
        // The exception is thrown as a pointer, and whoever catches it has to release it.
        e->Delete();
    }
    unsetenv("OPENSSL_MODULES");
    EXPECT_TRUE(bThrown);
}
