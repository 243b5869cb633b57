/*
 * Exercises the building blocks of the work-file format on in-memory files: short strings, the
 * file header, chunk lengths and status texts. The readers share a status passed by pointer, which
 * starts as kWfOk and turns to kWfReadError when data runs out. A chunk is written as BeginChunk,
 * body, EndChunk, because its length is known only afterwards. It is read through a CChunkScope,
 * which takes the length in Open and puts the file at the declared end when it goes out of scope.
 */
#include "fileio/WorkFileIo.h"

#include <gtest/gtest.h>

#include <string>

#include "WorkFileBytes.h"
#include "fileio/WorkFileStatus.h"

TEST(WorkFileIo, ShortStringsAreStoredInTheAnsiCodePage)
{
    struct CCase { const char* pszName; std::string text; std::string stored; };
    // The code page is Windows-1251: the euro sign has a place there, 0x88, while the Chinese
    // character has none and becomes "?".
    const CCase cases[] = {
        {"empty", "", ""},
        {"cyrillic", "Бас", "\xC1\xE0\xF1"},
        {"missing character", "a\xE2\x82\xAC\xE4\xB8\xAD", "a\x88?"},
        {"cut at 255 characters", std::string(300, 'x'), std::string(255, 'x')},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.stored, ToShortStringBytes(c.text.c_str()));
    }
    // 300 two-byte characters in UTF-8, one byte each when stored.
    std::string cyrillic;
    // The limit applies to converted bytes. Cutting the 600 UTF-8 bytes at 255 first would leave
    // 127 letters and half of another.
    for (int i = 0; i < 300; ++i)
        cyrillic += "Ж";
    EXPECT_EQ(std::string(255, '\xC6'), ToShortStringBytes(cyrillic.c_str()));
}

TEST(WorkFileIo, AShortStringRoundTripsThroughAFile)
{
    CMemFile file;
    WriteShortString(&file, "Левая рука");
    // A null text is stored as an empty string that still takes its place in the file, so the
    // second read succeeds and the third one finds the end.
    WriteShortString(&file, nullptr);
    file.SeekToBegin();
    int nStatus = kWfOk;
    EXPECT_STREQ("Левая рука", ReadShortString(&file, &nStatus));
    EXPECT_STREQ("", ReadShortString(&file, &nStatus));
    EXPECT_EQ(kWfOk, nStatus);
    EXPECT_STREQ("", ReadShortString(&file, &nStatus));
    EXPECT_EQ(kWfReadError, nStatus);
}

TEST(WorkFileIo, TheHeaderTestAnswersTheVersion)
{
    struct CCase { const char* pszName; Bytes bytes; WORD nVersion; int nStatus; };
    // Foreign or too short magic is no read error but version 0, which leaves the caller free to
    // try other file kinds. Once the magic has matched, a version that cannot be read is an error.
    const CCase cases[] = {
        {"current", CBytes().Header().Get(), 0x0300, kWfOk},
        {"other magic", CBytes().Raw("ZENTRICk").U8(0x1A).U16(0x0300).Get(), 0, kWfOk},
        {"no 0x1A", CBytes().Raw("ZENTRICK").U8(0x1B).U16(0x0300).Get(), 0, kWfOk},
        {"too short for the magic", CBytes().Raw("ZEN").Get(), 0, kWfOk},
        {"no version", CBytes().Raw("ZENTRICK").U8(0x1A).Get(), 0, kWfReadError},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        Bytes bytes = c.bytes;
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        int nStatus = kWfOk;
        EXPECT_EQ(c.nVersion, ReadWorkFileHeader(&file, &nStatus));
        EXPECT_EQ(c.nStatus, nStatus);
    }
}

TEST(WorkFileIo, AChunkScopeLeavesTheFileAtTheDeclaredEnd)
{
    Bytes bytes = CBytes().U32(6).U32(7).U16(8).U8(9).Get();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    int nStatus = kWfOk;
    {
        CChunkScope scope(&file, &nStatus);
        ASSERT_TRUE(scope.Open());
        EXPECT_TRUE(scope.Holds(3, 2));
        // The length field is followed by 6 bytes of body, so 3 items of 2 bytes just fit. Here
        // 0x80000000 times 4 is 2 to the 33rd, which would be 0 in 32 bits and appear to fit.
        EXPECT_FALSE(scope.Holds(0x80000000ULL, 4));
        EXPECT_EQ(kWfReadError, nStatus);
        BYTE nByte = 0;
        ReadU8(&file, nByte, &nStatus);
    }
    // 4 length bytes and 6 body bytes make 10, wherever the reading inside the scope stopped.
    EXPECT_EQ(10u, file.GetPosition());
}

TEST(WorkFileIo, ChunkLengthsAreFilledInAfterTheBody)
{
    CMemFile file;
    WriteU8(&file, 42);
    const ULONGLONG nPlaceholder = BeginChunk(&file);
    WriteU32(&file, 0xAABBCCDD);
    WriteU16(&file, 1);
    EndChunk(&file, nPlaceholder);
    // Written after EndChunk to show that the file is back at its end and not still at the length
    // field.
    WriteU8(&file, 0xFF);
    const ULONGLONG nLength = file.GetLength();
    // Detach hands the buffer over to the caller, who must free it; the length is therefore taken
    // before.
    BYTE* pData = file.Detach();
    const Bytes saved(pData, pData + nLength);
    free(pData);
    EXPECT_EQ(CBytes().U8(42).U32(6).U32(0xAABBCCDD).U16(1).U8(0xFF).Get(), saved);
}

TEST(WorkFileStatus, EachStatusHasItsMessageAndKind)
{
    struct CCase { int nStatus; bool bSuccess; const char* pszStart; };
    const CCase cases[] = {
        {21, true, ""},
        {0, false, "Out of memory"},
        {1, false, "General error"},
        {2, false, "Not a Zentrick format file"},
        {3, false, "Cannot find or open file"},
        {4, false, "Cannot read file"},
        {5, false, "Cannot write file -- disk may be full"},
        {6, false, "MIDI files timed in SMPTE frames are not supported"},
        {7, false, "General error"},
        {11, true, "Some external audio files could not be found."},
        {12, true, "This project contains some looped tracks"},
        {13, true, "Warning: Zentrick has removed references"},
        {14, false, "General error"},
        {15, true, "Mono NFX plug-ins within effects loops"},
        {16, true, "External video files could not be found."},
        {17, true, "Problems occurred communicating with Qarvex device."},
        {18, true, "Warning: One or more plug-ins could not be restored"},
        {19, false, "This MIDI file is of a format that is not supported"},
        {20, false, "This MIDI file has other data in front of its header"},
        {22, false, "This project's looped tracks would make more events"},
        {23, true, "This MIDI file has more tracks than a song can hold"},
        {24, false, "General error"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nStatus);
        EXPECT_EQ(c.bSuccess, IsWorkFileSuccess(c.nStatus));
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(0u, std::string(GetWorkFileStatusText(c.nStatus)).rfind(c.pszStart, 0));
    }
}
