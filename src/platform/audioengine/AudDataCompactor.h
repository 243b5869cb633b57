#pragma once
// Rewrites a song's audio. A bundle: a RIFF file of form "WAVE" (a wave file of no frames to
// other tools: "fmt " first, an empty "data" last) that holds, in chunks "zksr" of its own,
// the samples of every source the events handed to Write show. The work file goes after the
// form (by its caller); CAudArchive::PreLoadBundle reads the sources back.
// A compaction (CreateForBitDepth): each event handed to Write gets one new source holding
// just the audio its regions show, at the bit depth asked for, written as a PCM wave file of
// the wave-file folder that backs the source from then on. Nothing changes until Close has
// written every file, so a failure leaves every event on its old audio. The old files stay
// where they are: saved songs may still name them.
// Source chunk: u32 saved source number, u32 channels, u32 sample rate, u32 0, i64 frames,
// then the interleaved frames as 32-bit floats, little-endian.
// Thread: the thread saving the song; one bundle at a time. Failures set the engine's last
// error (AUD_ERR_WRITE, AUD_ERR_MISSING_AUDIO).
#include "platform/base/Types.h"

class CAudEvent;

class CAudDataCompactor
{
public:
    // Starts a bundle at pszPath (nothing is written yet). FALSE when one is being written.
    static BOOL CreateBundle(LPCSTR pszPath);
    // Starts a compaction at nBits (16 or 24), with triangular dither of one step when
    // bDither is set. FALSE for another depth or while a bundle or compaction is open.
    static BOOL CreateForBitDepth(int nBits, BOOL bDither);
    // Bundle: takes in the sources the event's regions show. FALSE (AUD_ERR_MISSING_AUDIO) when one of
    // them holds no samples in this process: a bundle would lose that audio. Compaction: takes
    // in the event (once however often it comes), refused the same way.
    static BOOL Write(CAudEvent* pEvent);
    // Bundle: writes the "WAVE" form with the sources taken in, replacing the file.
    // Compaction: writes the new files and moves every event onto its new source; ends the
    // compaction either way. FALSE (AUD_ERR_WRITE), with no new file left and nothing
    // changed, when they cannot be written whole.
    static BOOL Close();
    // Ends the bundle: the archive index stops marking sources as held by it. FALSE when none
    // was started.
    static BOOL EndBundle();
};
