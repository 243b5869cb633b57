#pragma once
// One fuzzing input through the song clipboard's import: the bytes as a block another program
// put on the clipboard without a range, and again followed by a range (16 bytes taken from the
// input's start). Shared by the fuzz target and the test that replays the song corpora.
#include <cstddef>
#include <cstdint>

struct CClipboardImportFuzzResult
{
    bool bBare = false;        // the block without a range was pasted
    bool bRanged = false;      // the block with a range was pasted
};

CClipboardImportFuzzResult RunClipboardImportFuzzInput(const uint8_t* pData, size_t nSize);
