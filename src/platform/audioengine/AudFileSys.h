#pragma once
// The engine's wave-file folder: where recorded and imported audio of saved songs is kept as
// files. It is the key "WaveFileDir" of section "Aud" in AUD.INI when that is set, else the
// folder "Audio" of the configuration folder; it is created on first use.
// Thread: any; the profile is read on each call.
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

// One entry of a folder: its name, whether it is a folder, and its size in bytes (0 for a
// folder). A symbolic link is an entry of its own, never a folder.
struct AudFileEntry
{
    CString strName;
    bool bFolder = false;
    ULONGLONG nSize = 0;
};

class CAudFileSys
{
public:
    // Fills pszBuffer (nSize bytes, with the final zero) with the folder, without a trailing
    // separator. FALSE, the buffer empty, when the folder cannot be made or does not fit.
    static BOOL GetWaveFileDir(LPSTR pszBuffer, int nSize);
    // The bytes free to the user and the size of the file system that holds the audio
    // folder; FALSE (both 0) when it cannot be asked.
    static BOOL GetDiskFree(ULONGLONG* pnFree, ULONGLONG* pnTotal);
    // The entries of pszFolder in the order the file system gives them. FALSE, nothing listed,
    // when the folder cannot be read.
    static BOOL ListFolder(LPCSTR pszFolder, std::vector<AudFileEntry>& entries);
    // Deletes the file at pszPath; FALSE when it could not (a folder is never deleted).
    static BOOL Delete(LPCSTR pszPath);
};
