#pragma once
// The machine's audio devices, over the RtAudio library with whichever of JACK, PulseAudio or
// ALSA the machine runs (on JACK the program's own client lists the devices and plays them,
// AudJackDevice.h). Nothing else in the engine sees RtAudio.
// A back-end name chooses an audio system and one of its devices: "jack", "pulse" or "alsa"
// alone is that system's default devices; "<system>:<device name>" (kAudDeviceSeparator) is
// the device of that name, found by its name wherever the system lists it now.
#include <memory>
#include <vector>

#include "platform/audioengine/AudSettings.h"

class CAudDevice;
struct CAudBackend;

inline constexpr char kAudDeviceSeparator = ':';

// The audio systems that offer a device here, in the library's order of preference: each
// system's default devices (its name), then each of its devices ("<system>:<device name>").
std::vector<CAudBackend> AudGetRtBackends();
// The output device pszBackend names, with the recording driver's input device when it is on
// the same audio system (else the system's default input). A device named but gone gives way
// to its system's default, told once a name (AudPostDeviceNotice). A system that offers no device
// (or no name) gives way to the first that offers one; null when the machine has none (or the
// library cannot be used). The stream opens with the request's buffers and sample format. On
// JACK the devices chosen are opened as the program's own client (AudJackDevice.h).
std::unique_ptr<CAudDevice> AudCreateRtDevice(const char* pszBackend, const CAudStreamRequest& request);
