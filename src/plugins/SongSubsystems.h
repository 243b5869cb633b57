#pragma once
// Everything the program puts behind the song model before its first song, in one place, so
// that the tests which read, write and play songs run them as the program does: the song file
// readers and writers, the automation subsystem (tracks' automation sets and levels, envelope
// connections, automation in exported MIDI files), the engine's song links (system-exclusive
// banks, the audio bridge, virtual buses) and the plug-in factories (MIDI-effect inserts,
// effect parameters). main() installs them at start; installing them again changes nothing.
// Thread: user-interface thread, while no song exists or none is being loaded or saved.

// With bInstall FALSE everything but the file readers and writers is taken away again: for the
// tests of the file library alone, which stand fakes in for the rest.
void InstallSongSubsystems(bool bInstall = true);
