#pragma once
// Reading a song file into a sequence and writing a sequence to a path, and the string that
// tells the user about a song-file status. A save never leaves a half-written target: the song
// is written whole in memory, then to a temporary file beside the target, which replaces the
// target only when it was written completely.
// Thread: user-interface thread (the sequence's).
#include <string>

#include "platform/base/Types.h"

class CSeq;

// Loads the file at pszPath into the empty sequence: the reader's status, 3 when the file
// cannot be opened.
int ReadSongFile(CSeq* pSeq, const char* pszPath);
// Writes the sequence in save format nFormat (its own format is restored afterwards): the
// writer's status, or 5 when the file cannot be written (also when the path names anything but
// a regular file or nothing); on any failure the target is as it was and no temporary file is
// left behind. pnSystemError (may be null) gets the system's error number behind a 5, 0 when it
// is not known or the status is another.
int WriteSongFile(CSeq* pSeq, const char* pszPath, int nFormat, int* pnSystemError = nullptr);
// The message for a song that could not be written to pszPath, nSystemError being the system's
// cause (0 when unknown): a name that is no regular file (a folder, pipe, device or socket) is
// named for what it is, as no song is ever written over one.
std::string GetSongWriteFailureText(const char* pszPath, int nSystemError);
// The message for a file at pszPath that could not be opened, nSystemError being the system's
// cause (0 when unknown): "Cannot find or open file", with the cause named after it.
std::string GetOpenFailureText(const char* pszPath, int nSystemError);
// The string id of a status's message: the failure's ("General error" for any code without
// one of its own) or the warning's; 0 for success (21).
UINT GetSongFileStatusStringId(int nStatus);
