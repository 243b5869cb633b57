#pragma once
// Steps that bring a loaded song into its current form once every chunk is read.
// Thread: the thread loading the song.
class CSeq;

// Every stream of every track takes its fade times from its clip (a stream without clip has
// none).
void SyncAllClipFades(CSeq* pSeq);

// Files without the audio velocity form marker keep the velocities of audio events on the
// older scale, which included the track's volume. Each audio event's velocity becomes the
// current value for the same loudness, and every track that holds audio events gets the
// volume 1. Events shared by several streams are converted once.
void ConvertOldAudioVolumes(CSeq* pSeq);
