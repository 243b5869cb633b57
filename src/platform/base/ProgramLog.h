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
