#pragma once
// What the tests of songs with audio share: the engine's bridge installed for a test's life,
// and the length of a quarter note in samples at a new song's tempo and sample rate.
#include "engine/SeqAudBridge.h"
#include "platform/base/Types.h"

// At the default 100 beats per minute and 44100 samples per second a quarter note (960
// ticks) lasts 0.6 s.
constexpr LONG kQuarterSamples = 26460;

// Installs the engine's bridge factory for the life of a test and removes it again.
struct CBridgeInstalled
{
    CBridgeInstalled() { InstallSeqAudBridge(); }
    ~CBridgeInstalled() { SetSeqAudBridgeFactory(nullptr); }
    CBridgeInstalled(const CBridgeInstalled&) = delete;
    CBridgeInstalled& operator=(const CBridgeInstalled&) = delete;
};
