#pragma once
// Writes the audio of a bundle: a RIFF file of form "WAVE" that holds, in chunks "zksr" of
// its own, the samples of every source the events handed to Write show. The work file goes
// after the form (by its caller); CAudArchive::PreLoadBundle reads the sources back.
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
    // Takes in the sources the event's regions show. FALSE (AUD_ERR_MISSING_AUDIO) when one of
    // them holds no samples in this process: a bundle would lose that audio.
    static BOOL Write(const CAudEvent* pEvent);
    // Writes the "WAVE" form with the sources taken in, replacing the file. FALSE
    // (AUD_ERR_WRITE), with no file left, when it cannot be written whole.
    static BOOL Close();
    // Ends the bundle: the archive index stops marking sources as held by it. FALSE when none
    // was started.
    static BOOL EndBundle();
};
