/*
 * Installs and removes the subsystems behind the song model for tests and fuzz inputs.
 */
#include "fileio/tests/ProgramSongSubsystems.h"

#include <cstdlib>

#include "model/SongFileLink.h"
#include "plugins/SongSubsystems.h"

void InstallProgramSongSubsystems()
{
    // A static initializer runs once, so repeated calls register one exit handler.
    static const bool bRemovedAtExit = (std::atexit([] { InstallSongSubsystems(false); }) == 0);
    (void)bRemovedAtExit;
    InstallSongSubsystems();
}

void RemoveSongSubsystems()
{
    InstallSongSubsystems(false);
    SetSongFileLink(nullptr);
}
