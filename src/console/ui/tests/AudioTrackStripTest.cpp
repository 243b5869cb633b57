// The audio track strips of the console over a song with audio tracks.
#include <gtest/gtest.h>

#include "console/ui/AudioTrackStrip.h"
#include "console/ui/tests/ConsoleProjectFixture.h"
