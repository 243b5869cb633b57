#pragma once
// The RealAudio encoder library: a RealMedia file with the RealAudio 1.0 (14.4) codec, the one
// RealAudio encoder FFmpeg has, so every file is 8 kHz mono whatever the targets ask. The
// library reads the wave file and writes the output file that the parameter block names; the
// block's targets, format version and content type are kept in the file's comment. The file
// takes its name only when it is whole: a cancel or a failure leaves what was there before.
// Thread: user-interface thread; DoAbort is called from the messages DoEncode lets through.
#include <cstddef>

#include "platform/base/Types.h"

// The parameter block DoEncode reads: little-endian, each text zero-terminated in its field.
constexpr size_t kRaEncodeParamsSize = 1332;
constexpr size_t kRaWavePathOffset = 0;       // 260 bytes
constexpr size_t kRaOutputPathOffset = 260;   // 260 bytes
constexpr size_t kRaPathSize = 260;
constexpr size_t kRaTitleOffset = 520;        // 256 bytes each: title, author, copyright
constexpr size_t kRaAuthorOffset = 776;
constexpr size_t kRaCopyrightOffset = 1032;
constexpr size_t kRaTextSize = 256;
constexpr size_t kRaTargetsOffset = 1288;     // six u32: 28K modem, 56K modem, single ISDN, dual ISDN, xDSL, LAN
constexpr int kRaTargetCount = 6;
constexpr size_t kRaFormatVersionOffset = 1312;
constexpr size_t kRaContentTypeOffset = 1316;
constexpr size_t kRaBestPlaybackOffset = 1320;
constexpr size_t kRaFlexiblePlaybackOffset = 1324;
constexpr size_t kRaSelectiveRecordOffset = 1328;

// Where DoEncode reports how far it is: it moves the progress bar and dispatches the pending
// window messages, so that a Cancel button can call DoAbort.
using AudRaProgressProc = void (*)(void* pContext, long long nDone, long long nTotal);

struct AudRaEncoderLibrary
{
    void (*DoInit)() = nullptr;
    // 0 when the file was written, 1 when it stopped at DoAbort, 2 on failure (the engine's
    // last error says why).
    int (*DoEncode)(AudRaProgressProc pfnProgress, void* pContext, const BYTE* pParams) = nullptr;
    void (*DoAbort)() = nullptr;
    void (*DoEnd)() = nullptr;
};

// The library's entry points; all null when this system's FFmpeg lacks the RealMedia container
// or the RealAudio 1.0 encoder.
AudRaEncoderLibrary AudLoadRealAudioEncoder();
