#pragma once
// The machine's audio output (and its default input) as an audio device, over the RtAudio
// library with whichever of JACK, PulseAudio or ALSA the machine runs. Nothing else in the
// engine sees RtAudio.
#include <memory>
#include <vector>

class CAudDevice;
struct CAudBackend;

// The audio systems that offer an output device here, in the library's order of preference,
// by the library's name for each ("jack", "pulse", "alsa") and its display name.
std::vector<CAudBackend> AudGetRtBackends();
// The default output device of the audio system named pszBackend or, when that names none
// that offers a device (null, unknown), of the first audio system that offers one; null when
// the machine has none (or the library cannot be used). bMono opens its first output alone.
std::unique_ptr<CAudDevice> AudCreateRtDevice(const char* pszBackend = nullptr, bool bMono = false);
