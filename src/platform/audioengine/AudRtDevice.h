#pragma once
// The machine's audio output (and its default input) as an audio device, over the RtAudio
// library with whichever of JACK, PulseAudio or ALSA the machine runs. Nothing else in the
// engine sees RtAudio.
#include <memory>

class CAudDevice;

// The default output device of the first audio system that offers one; null when the machine
// has none (or the library cannot be used).
std::unique_ptr<CAudDevice> AudCreateRtDevice();
