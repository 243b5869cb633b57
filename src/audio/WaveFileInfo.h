#pragma once
// What the media explorer's status bar tells of a wave file: its format, length, and the loop
// tempo and root key of its "acid" chunk. Read without windows so that any file a user points
// at can be fuzzed; a file that is not a readable wave file has no information.
// Thread: any thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

struct CWaveFileInfo
{
    WORD nFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSampleRate = 0;
    WORD nBitsPerSample = 0;
    DWORD nFrameBytes = 1;
    DWORD nFrames = 0;
    unsigned long long nHundredths = 0;
    // From the "acid" chunk; 0, false and -1 without one.
    int nTempo = 0;
    bool bOneShot = false;
    bool bRootNote = false;
    int nRootKey = -1;   // 0..11 = "A".."G#"
    CString strFormatName;   // empty for a tag without a known name
};

// FALSE, with info unchanged, when the file at pszPath is not a readable wave file.
BOOL ReadWaveFileInfo(const char* pszPath, CWaveFileInfo& info);

// The text templates the explorer fills: pszDescription takes the rate (%ld), the bits (%d),
// pszMono or pszStereo (%s), the frames (%ld), whole seconds (%ld) and hundredths (%.02d);
// pszTempo takes the tempo (%d).
struct CWaveInfoTexts
{
    const char* pszDescription;
    const char* pszMono;
    const char* pszStereo;
    const char* pszTempo;
};
CString FormatWaveFileInfo(const CWaveFileInfo& info, const CWaveInfoTexts& texts);

// The information text of the file at pszPath; empty when it cannot be read.
CString DescribeWaveFile(const char* pszPath, const CWaveInfoTexts& texts);
