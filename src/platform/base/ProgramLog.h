#pragma once
// The program's own log: what the libraries beneath it say (the ALSA library, the audio device
// library) and notices that matter to someone looking into a problem, not to the user. Off by
// default, so a start from a terminal prints nothing; the environment variable TONVALE_LOG set
// to anything but "0" or "" writes it to standard error, a line each, after "tonvale: ".
// Thread: any; each line is written with one call.
#include <cstdarg>

bool IsProgramLogOn();
void ProgramLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
void ProgramLogV(const char* pszFormat, va_list args);
// For a thread that must never wait for standard error, the audio device's above all: the line
// is handed to a thread of the log's own, which writes it, in the order handed; it is cut at
// 511 bytes, and lost when 256 lines already wait (the writer then says how many were lost).
void ProgramLogWithoutWaiting(const char* pszLine);
// Returns once every line handed over so far is written.
void FlushProgramLog();
