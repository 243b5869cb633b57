#pragma once
// The sample data behind regions, and the import of audio files into it. A source is a block
// of interleaved 32-bit float samples (1 or 2 channels) at one rate, kept by number so that the
// regions of any event can show it; imported files become sources through libsndfile (WAV,
// AIFF, FLAC, Ogg and whatever else it reads), converted to the engine's rate through
// libsamplerate when their rate differs.
// Thread: the store may be used from any thread; one lock guards the table, held for a lookup
// or an insertion only. A source never changes once stored, so readers hold it without the lock.
#include <memory>
#include <vector>

#include "platform/base/Types.h"

class CAudEvent;

struct CAudSource
{
    int nChannels = 1;                  // 1 mono, 2 stereo
    int nSampleRate = 0;
    std::vector<float> samples;         // interleaved frames

    LONGLONG GetFrameCount() const
    {
        return static_cast<LONGLONG>(samples.size()) / nChannels;
    }
};

class CAudSourceStore
{
public:
    // Stores the source under a new number from CAudRegion::kFirstFileSource on and returns
    // the number; -1 for a null source or one with other than 1 or 2 channels.
    static int Add(std::shared_ptr<const CAudSource> pSource);
    // The source of number nSourceId; null when there is none (a region whose samples this
    // process never held plays as silence).
    static std::shared_ptr<const CAudSource> Find(int nSourceId);
};

// Reads the audio file at pszPath (mono or stereo), converts it to nSampleRate when that is
// above 0 and differs from the file's rate, stores it as a new source and appends it to pEvent
// as one region. FALSE, with the event unchanged and AudGetLastError telling why
// (AUD_ERR_MISSING_AUDIO, AUD_ERR_READ or AUD_ERR_INCOMPATIBLE_FORMAT), when it cannot.
BOOL AudImportAudioFile(const char* pszPath, int nSampleRate, CAudEvent* pEvent);
