/*
 * Checks which wave files the reader accepts and what it then reports, using files assembled chunk
 * by chunk in memory and written to the test folder. One table covers the chunk layouts, good and
 * damaged, with the expected answer of Open and the two sizes. A second test follows one reader
 * through Open, Read and Close, then tries a file that does not exist. Success is 1 and refusal is
 * -1 throughout.
 */
#include "audio/WaveFileReader.h"

#include <gtest/gtest.h>

#include "audio/tests/EncodedExportFixtures.h"

namespace {

// The values count up from nFirst, so a byte read back tells its own offset; they wrap past 255.
WaveBytes Bytes(size_t nCount, uint8_t nFirst = 1)
{
    WaveBytes bytes(nCount);
    for (size_t i = 0; i < nCount; ++i)
        bytes[i] = static_cast<uint8_t>(nFirst + i);
    return bytes;
}

// An 18-byte PCM format whose extra size claims 22 bytes.
WaveBytes PcmFormatWithExtraSize()
{
    WaveBytes body = PcmFormat(2, 44100);
    AppendU16(body, 22);
    return body;
}

} // namespace

// A refused file must leave the reader as if nothing were open: both sizes 0 and a null format. An
// accepted one reports an 18-byte format even when the file stores 16 bytes.
TEST(WaveFileReader, FindsTheFormatAndTheFirstNonEmptyDataWithinTheRiffChunk)
{
    struct Case
    {
        const char* pszName;
        WaveBytes bytes;
        int nOpen;
        DWORD nFormatSize;
        DWORD nDataSize;
    };
    const WaveBytes fmt = Chunk("fmt ", PcmFormat(2, 44100));
    WaveBytes riffThenChunkPastItsEnd = RiffWave({fmt, Chunk("data", Bytes(8))});
    // The RIFF chunk ends where it says; a chunk claiming 100 bytes runs past it.
    {
        // The third argument is the size the chunk header claims, here 100 for a body of 4 bytes.
        WaveBytes tail = Chunk("LIST", Bytes(4), 100);
        riffThenChunkPastItsEnd.insert(riffThenChunkPastItsEnd.end(), tail.begin(), tail.end());
        // The RIFF size leaves out its own 8-byte header and is stored little-endian in bytes 4 to
        // 7. Counting the added chunk in makes the claim of 100 bytes the one thing wrong with the
        // file.
        const uint32_t nRiffSize = static_cast<uint32_t>(riffThenChunkPastItsEnd.size() - 8);
        for (int i = 0; i < 4; ++i)
            riffThenChunkPastItsEnd[4 + i] = static_cast<uint8_t>((nRiffSize >> (8 * i)) & 0xFF);
    }
    WaveBytes afterJunk = Chunk("JUNK", Bytes(5));
    const WaveBytes wave = RiffWave({fmt, Chunk("data", Bytes(6))});
    afterJunk.insert(afterJunk.end(), wave.begin(), wave.end());
    // Where several data chunks follow each other, the first one with bytes in it wins: sizes 0
    // and 6 give 6, sizes 2 and 6 give 2. The empty ones are passed over, and a file with nothing
    // else is refused.
    const Case kCases[] = {
        {"16-byte fmt", RiffWave({fmt, Chunk("data", Bytes(4))}), 1, 18, 4},
        {"18-byte fmt with extra size", RiffWave({Chunk("fmt ", PcmFormatWithExtraSize()), Chunk("data", Bytes(4))}), 1, 18, 4},
        {"no data", RiffWave({fmt}), -1, 0, 0},
        {"only an empty data", RiffWave({fmt, Chunk("data", {})}), -1, 0, 0},
        {"empty data, then data", RiffWave({fmt, Chunk("data", {}), Chunk("data", Bytes(6))}), 1, 18, 6},
        {"two data chunks", RiffWave({fmt, Chunk("data", Bytes(2)), Chunk("data", Bytes(6))}), 1, 18, 2},
        {"no fmt", RiffWave({Chunk("data", Bytes(4))}), -1, 0, 0},
        {"chunk past the RIFF end", riffThenChunkPastItsEnd, -1, 0, 0},
        {"RIFF after another chunk", afterJunk, 1, 18, 6},
        {"fmt longer than the file", RiffWave({Chunk("data", Bytes(4)), Chunk("fmt ", Bytes(16), 0x7FFFFF00)}), -1, 0, 0},
        {"not a RIFF file", Bytes(40), -1, 0, 0},
        {"empty file", {}, -1, 0, 0},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.pszName);
        CWaveFileReader reader;
        ASSERT_EQ(test.nOpen, reader.Open(WriteTestFile("case.wav", test.bytes).c_str()));
        EXPECT_EQ(test.nFormatSize, reader.GetFormatSize());
        EXPECT_EQ(test.nDataSize, reader.GetDataSize());
        if (test.nOpen == 1) {
            const BYTE* pFormat = reader.GetFormat();
            EXPECT_EQ(2, pFormat[2]);   // channels
            // Bytes 16 and 17 are the little-endian extra size that ends the 18-byte block. It
            // must be 0 both when the file's format stops at 16 bytes and when it claims 22.
            EXPECT_EQ(0, pFormat[16] | (pFormat[17] << 8)) << "PCM's extra size reads 0";
        } else {
            EXPECT_EQ(nullptr, reader.GetFormat());
        }
    }
}

// The data holds 100 to 109, so 4 bytes from offset 3 are 103 to 106. Offsets count from the start
// of the data, not of the file.
TEST(WaveFileReader, ReadsTheDataByOffsetAndNothingWhenClosed)
{
    CWaveFileReader reader;
    ASSERT_EQ(1, reader.Open(WriteTestFile("read.wav", RiffWave({Chunk("fmt ", PcmFormat(1, 8000)),
                                                                  Chunk("data", Bytes(10, 100))}))
                                 .c_str()));
    BYTE buffer[4] = {};
    ASSERT_EQ(1, reader.Read(3, 4, buffer));
    EXPECT_EQ((std::vector<BYTE>{103, 104, 105, 106}), std::vector<BYTE>(buffer, buffer + 4));
    // 8 + 4 = 12 exceeds the 10 bytes of data, and the read fails as a whole instead of returning
    // the 2 bytes that are left.
    EXPECT_EQ(-1, reader.Read(8, 4, buffer)) << "past the end of the file";
    reader.Close();
    EXPECT_EQ(nullptr, reader.GetFormat());
    EXPECT_EQ(0u, reader.GetDataSize());
    EXPECT_EQ(-1, reader.Read(0, 1, buffer));
    EXPECT_EQ(-1, reader.Open((TestFolder() + "/missing.wav").c_str()));
}
