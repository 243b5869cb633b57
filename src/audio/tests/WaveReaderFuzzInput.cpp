/*
 * Writes the input bytes to a file and runs both wave parsers over it: first the information line,
 * then the reader, with its data taken block by block. The answer is 0 as soon as the reader
 * refuses the file or a read fails. The file name is fixed, so each call overwrites the previous
 * input and two runs must not share a folder.
 */
#include "audio/tests/WaveReaderFuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/WaveFileInfo.h"
#include "audio/WaveFileReader.h"
#include "audio/WmaEncoder.h"

int RunWaveReaderFuzzInput(const uint8_t* pData, size_t nSize)
{
    const char* pszFolder = std::getenv("TONVALE_CONFIG_DIR");
    const std::string path = std::string(pszFolder ? pszFolder : "/tmp") + "/fuzz-input.wav";
    if (std::FILE* pFile = std::fopen(path.c_str(), "wb")) {
        std::fwrite(pData, 1, nSize, pFile);
        std::fclose(pFile);
    }
    // The explorer's information line reads the same file, "acid" chunk and all.
    const CWaveInfoTexts texts{"%ld Hz, %d Bits, %s, %ld Samples (%ld.%.02d Seconds)", "Mono", "Stereo", "%d BPM"};
    // The volatile target keeps the result in use, so the call cannot be optimised away.
    volatile int nTextLength = DescribeWaveFile(path.c_str(), texts).GetLength();
    (void)nTextLength;
    CWaveFileReader reader;
    if (reader.Open(path.c_str()) != 1)
        return 0;
    // The format block is always whole.
    volatile BYTE nLast = reader.GetFormat()[reader.GetFormatSize() - 1];
    (void)nLast;
    BYTE buffer[CWmaEncoder::kBlockSize];
    const DWORD nTotal = reader.GetDataSize();
    for (DWORD nDone = 0; nDone < nTotal;) {
        const DWORD nBlock = nTotal - nDone < CWmaEncoder::kBlockSize ? nTotal - nDone : CWmaEncoder::kBlockSize;
        if (reader.Read(nDone, nBlock, buffer) != 1)
            return 0;
        nDone += nBlock;
    }
    return 1;
}
