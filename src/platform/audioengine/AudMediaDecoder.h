#pragma once
// Media files libsndfile does not read (ASF, and MPEG audio where libsndfile lacks it) decoded
// with FFmpeg's libraries into a source at the file's own rate. Inside the engine: the import
// (AudFileImport.h) falls back to it.
// Thread: any; each call works on its own decoder.
#include <string>

struct CAudSource;

// Decodes the first audio stream of the file whole into source (interleaved float, 1 or 2
// channels, the stream's rate). 0 on success, else AUD_ERR_READ (the file does not open or
// decode) or AUD_ERR_INCOMPATIBLE_FORMAT (no audio stream, or more than two channels), with
// strWhy set.
int AudDecodeMediaFile(const char* pszPath, CAudSource& source, std::string& strWhy);
