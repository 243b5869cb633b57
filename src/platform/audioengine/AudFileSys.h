#pragma once
// The engine's wave-file folder: where recorded and imported audio of saved songs is kept as
// files. It is the key "WaveFileDir" of section "Aud" in AUD.INI when that is set, else the
// folder "Audio" of the configuration folder; it is created on first use.
// Thread: any; the profile is read on each call.
#include "platform/base/Types.h"

class CAudFileSys
{
public:
    // Fills pszBuffer (nSize bytes, with the final zero) with the folder, without a trailing
    // separator. FALSE, the buffer empty, when the folder cannot be made or does not fit.
    static BOOL GetWaveFileDir(LPSTR pszBuffer, int nSize);
    // The bytes free to the user and the size of the file system that holds the audio
    // folder; FALSE (both 0) when it cannot be asked.
    static BOOL GetDiskFree(ULONGLONG* pnFree, ULONGLONG* pnTotal);
};
