#pragma once
// The sample data behind regions, and the import of audio files into it. A source is a block
// of interleaved 32-bit float samples (1 or 2 channels) at one rate, kept by number so that the
// regions of any event can show it; imported files become sources through libsndfile (WAV,
// AIFF, FLAC, Ogg and whatever else it reads), converted to the engine's rate through
// libsamplerate when their rate differs.
// A source lives while a region of a live event shows it: the store keeps a new source until
// the first region takes it up (CAudEvent holds the sources of its regions), and from then on
// only finds it, so the samples are freed with the last region that showed them.
// Thread: the store may be used from any thread; one lock guards the table, held for a lookup
// or an insertion only. A source never changes once stored, so readers hold it without the lock.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/Types.h"

class CAudEvent;

struct CAudSource
{
    int nChannels = 1;                  // 1 mono, 2 stereo
    int nSampleRate = 0;
    std::vector<float> samples;         // interleaved frames
    // The bit depth its file is written at when a save writes one: 16, 24, or 32 (float,
    // which loses nothing); a recorded take's is the audio options' file bit depth.
    int nFileBits = 32;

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
    // process never held, or no longer holds, plays as silence).
    static std::shared_ptr<const CAudSource> Find(int nSourceId);
    // As Find, for a holder that keeps the source from now on: the store lets go of its own
    // hold, so that the source ends with its last holder.
    static std::shared_ptr<const CAudSource> Hold(int nSourceId);
};

// What a mixer has looked up in the store, so that its blocks find their sources without the
// store's lock. It holds no source beyond a block: a source whose last holder lets go ends as
// it would without the cache (numbers are never given twice, so a remembered one stays right).
// Thread: its owner's.
class CAudSourceCache
{
public:
    // As CAudSourceStore::Find; the source stays held until EndBlock.
    const CAudSource* Find(int nSourceId);
    void EndBlock() { m_held.clear(); }

private:
    std::unordered_map<int, std::weak_ptr<const CAudSource>> m_known;
    std::vector<std::shared_ptr<const CAudSource>> m_held;
};

// Reads the audio file at pszPath (mono or stereo), converts it to nSampleRate when that is
// above 0 and differs from the file's rate, stores it as a new source and appends it to pEvent
// as one region. FALSE, with the event unchanged and AudGetLastError telling why
// (AUD_ERR_MISSING_AUDIO, AUD_ERR_READ or AUD_ERR_INCOMPATIBLE_FORMAT), when it cannot.
// With pRight given, a stereo file is split: its left channel goes to pEvent and its right one
// to pRight, each as a mono source; a mono file leaves pRight unchanged.
BOOL AudImportAudioFile(const char* pszPath, int nSampleRate, CAudEvent* pEvent, CAudEvent* pRight = nullptr);
// As AudImportAudioFile, for the first audio stream of any media file FFmpeg reads (a video
// file's sound, ASF, MPEG audio), without trying libsndfile first.
BOOL AudImportMediaFile(const char* pszPath, int nSampleRate, CAudEvent* pEvent, CAudEvent* pRight = nullptr);
