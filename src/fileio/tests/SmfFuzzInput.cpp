/*
 * Reads raw bytes as a MIDI file and, when that succeeds, writes the song in formats 0 and 1 and
 * reads each result into a fresh song. Nothing is compared: the input only has to run through
 * reader and writer.
 */
#include "fileio/tests/SmfFuzzInput.h"

#include <cstring>
#include <vector>

#include "fileio/MidiFileReader.h"
#include "fileio/MidiFileStatus.h"
#include "fileio/MidiFileWriter.h"
#include "fileio/tests/DestroySong.h"
#include "model/Seq.h"
#include "platform/base/CMemFile.h"

namespace {

std::vector<BYTE> Written(CSeq* pSeq, int nFormat)
{
    CMemFile file;
    int nStatus = -1;
    if (nFormat == 0)
        WriteSmf0(file, pSeq, &nStatus);
    else
        WriteSmf1(file, pSeq, &nStatus);
    std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
    // Writing leaves the position at the end, so the file is rewound before it is read.
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

} // namespace

void RunSmfFuzzInput(const uint8_t* pData, size_t nSize)
{
    // The size is tested first so that memcmp stays within a short input.
    const BOOL bRmid = nSize >= 4 && std::memcmp(pData, "RIFF", 4) == 0;
    CSeq* pSeq = CSeq::Create();
    int nStatus = -1;
    ReadSmfBytes(pData, nSize, bRmid, pSeq, &nStatus);
    if (nStatus == kSmfSuccess) {
        for (int nFormat : {0, 1}) {
            const std::vector<BYTE> bytes = Written(pSeq, nFormat);
            CSeq* pAgain = CSeq::Create();
            int nAgain = -1;
            ReadSmfBytes(bytes.data(), bytes.size(), FALSE, pAgain, &nAgain);
            DestroySong(pAgain);
        }
    }
    DestroySong(pSeq);
}
