#pragma once
// What the program installs behind the song model before its first song (plugins/SongSubsystems.h),
// for the fuzz inputs that read songs: a fuzz target starts with nothing installed, so each such
// input installs it itself, and the tests that replay a corpus take it away before each input to
// show that the input reaches the readers on its own.
// Thread: user-interface thread, while no song is being loaded or saved.

// Installs the song subsystems as main() does; the first call also takes them away again at exit,
// so that the leak check sees nothing the factories hold.
void InstallProgramSongSubsystems();
// Leaves nothing installed behind the song model, not even the file library's link: what a fuzz
// process has before its first input.
void RemoveSongSubsystems();
