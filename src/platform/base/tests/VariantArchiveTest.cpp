/*
 * Checks how variants are written to and read from an archive. Two helpers run a variant through
 * an in-memory file, one giving the stored bytes and the other rebuilding a variant from bytes,
 * and the tests compare both directions with fixed byte lists. The last test puts the archive on a
 * stream instead, where the position left behind matters as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/CArchive.h"
#include "platform/base/CFileException.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Stream.h"
#include "platform/base/Variant.h"
#include "platform/base/VariantArchive.h"

namespace {

// The bytes are taken once the archive is closed, because data may still sit in its buffer until
// then and the length would come out short.
std::vector<BYTE> StoredBytes(const VARIANT& var)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << var;
        ar.Close();
    }
    const auto nLength = static_cast<size_t>(file.GetLength());
    // Detach hands the buffer over to the caller, so it is copied and then freed here.
    BYTE* pBytes = file.Detach();
    std::vector<BYTE> bytes(pBytes, pBytes + nLength);
    free(pBytes);
    return bytes;
}

// Takes the bytes by value, as the file works directly on that writable buffer while the archive
// reads. A text result owns its string, and the caller must clear it.
VARIANT Loaded(std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    VARIANT var;
    VariantInit(&var);
    ar >> var;
    return var;
}

// Each type's stored bytes, written out by hand from the documented form.
TEST(VariantArchive, EachTypeHasItsDocumentedBytesAndReadsBack)
{
    struct CCase { const char* szName; VARIANT var; std::vector<BYTE> bytes; };
    // Values are chosen to show byte order and sign: -2 as a short is 0xFFFE, stored FE FF, and
    // 1.5f is 0x3FC00000, stored 00 00 C0 3F.
    VARIANT i2{}, i4{}, r4{}, r8{}, boolean{}, error{}, empty{};
    i2.vt = VT_I2; i2.iVal = -2;
    i4.vt = VT_I4; i4.lVal = 0x01020304;
    r4.vt = VT_R4; r4.fltVal = 1.5f;
    r8.vt = VT_R8; r8.dblVal = -2.0;
    boolean.vt = VT_BOOL; boolean.boolVal = VARIANT_TRUE;
    error.vt = VT_ERROR; error.scode = 0x80004005;
    empty.vt = VT_EMPTY;
    const CCase kCases[] = {
        {"empty", empty, {0x00, 0x00}},
        {"short", i2, {0x02, 0x00, 0xFE, 0xFF}},
        {"long", i4, {0x03, 0x00, 0x04, 0x03, 0x02, 0x01}},
        {"float", r4, {0x04, 0x00, 0x00, 0x00, 0xC0, 0x3F}},
        {"double", r8, {0x05, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
        {"bool", boolean, {0x0B, 0x00, 0xFF, 0xFF}},
        {"error", error, {0x0A, 0x00, 0x05, 0x40, 0x00, 0x80}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.bytes, StoredBytes(c.var));
        const VARIANT back = Loaded(c.bytes);
        EXPECT_EQ(c.var.vt, back.vt);
        // Storing the loaded variant again compares its value without picking the right union
        // member for each type.
        EXPECT_EQ(c.bytes, StoredBytes(back));
    }
}

// Text goes in the ANSI code page behind the archive's length prefix.
TEST(VariantArchive, TextIsStoredInTheAnsiCodePage)
{
    VARIANT text;
    ASSERT_EQ(S_OK, InitVariantFromUtf8(&text, "Да"));
    // Type 8, then a length of 2, then one byte for each letter. The same text in UTF-8 would take
    // four bytes.
    EXPECT_EQ((std::vector<BYTE>{0x08, 0x00, 0x02, 0xC4, 0xE0}), StoredBytes(text));
    VARIANT back = Loaded({0x08, 0x00, 0x02, 0xC4, 0xE0});
    EXPECT_EQ(VT_BSTR, back.vt);
    EXPECT_EQ("Да", Utf8FromVariant(back));
    VariantClear(&back);
    VariantClear(&text);
}

TEST(VariantArchive, AnUnknownTypeIsRefusedBothWays)
{
    VARIANT odd;
    VariantInit(&odd);
    odd.vt = 99;
    for (bool bStoring : {true, false}) {
        SCOPED_TRACE(bStoring);
        try {
            if (bStoring)
                StoredBytes(odd);
            else
                Loaded({99, 0, 1, 2});
            // Reached when neither direction threw, which is the failure.
            ADD_FAILURE() << "no exception";
        } catch (CArchiveException* pException) {
            EXPECT_EQ(CArchiveException::badSchema, pException->m_cause);
            // The exception is caught by pointer, so the handler has to dispose of it.
            pException->Delete();
        }
    }
}

// An archive over a stream reads what another wrote into it and hands the stream back just
// after the last value it read.
TEST(VariantArchive, StreamFileLeavesTheStreamAfterTheLastValueRead)
{
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    {
        COleStreamFile file(pStream);
        CArchive ar(&file, CArchive::store);
        VARIANT var;
        var.vt = VT_I4;
        for (LONG n : {7, 8, 9}) {
            var.lVal = n;
            ar << var;
        }
        ar.Close();
        // Three values of 2 type bytes and 4 value bytes make 18.
        EXPECT_EQ(18u, file.GetLength());
    }
    // Writing left the stream at its end, so it is wound back before reading.
    ASSERT_EQ(S_OK, pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr));
    {
        COleStreamFile file(pStream);
        CArchive ar(&file, CArchive::load);
        VARIANT var;
        ar >> var;
        EXPECT_EQ(7, var.lVal);
        // The archive reads ahead into its buffer; closing it moves the file back over what was
        // not used. One value of 6 bytes was read, hence position 6.
        ar.Close();
        EXPECT_EQ(6u, file.GetPosition());
    }
    // A count of 0 shows that neither stream file kept a reference.
    EXPECT_EQ(0u, pStream->Release());
}

} // namespace
