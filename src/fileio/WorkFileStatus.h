#pragma once
// The one result code that every reader and writer of the song files lowers, and the message
// the document shows for it. 21 is success; 11, 12, 13, 15, 16, 17, 18 and 23 are success with a
// warning for the user; 14, 19, 20, 22 and 0 to 10 are failures.
// Thread: any.
#include <string>

enum EWorkFileStatus
{
    kWfOutOfMemory = 0,      // also: an object cannot be made
    kWfGeneralError = 1,
    kWfNotLoadable = 2,      // no known kind, unknown header version
    kWfCannotOpen = 3,
    kWfReadError = 4,        // short read, bad seek, data that contradicts its own sizes
    kWfWriteError = 5,
    kWfMidiSmpteTime = 6,    // a standard MIDI file timed in SMPTE frames
    kWfBusesExceeded1 = 7,   // 7 to 10: bus requirements exceed the audio configuration
    kWfBusesExceeded4 = 10,
    kWfAudioMissing = 11,
    kWfRepeatsCut = 12,
    kWfEffectsDropped = 13,
    kWfAudioEngineError = 14,
    kWfEffectsReplaced = 15,
    kWfVideoMissing = 16,
    kWfMixerDevice = 17,
    kWfPluginStates = 18,
    kWfMidiFormat = 19,      // a standard MIDI file of a format above 2
    kWfMidiPrefix = 20,      // a standard MIDI file behind data the loader does not look past
    kWfOk = 21,
    kWfRepeatsTooLarge = 22, // an older file's track repeats would make more events than memory holds
    kWfTracksDropped = 23    // a standard MIDI file of more tracks than a song holds: the first were read
};

// True for every code above: a reader or writer answers no other.
bool IsWorkFileStatus(int nStatus);
// True for 21 and for the warnings: the load or save counts as successful.
bool IsWorkFileSuccess(int nStatus);
// True for the warnings only.
bool IsWorkFileWarning(int nStatus);
// The message shown for a status: the warning's text, the failure's text ("General error" for
// any code without one of its own), "" for 21. The document prefers the sequence's own error
// text for failures when there is one.
const char* GetWorkFileStatusText(int nStatus);
// The message for a failed write (status 5) whose cause the system gave as nSystemError: the
// status's own text for a full disk or an unknown cause (0), else the cause named.
std::string GetWriteFailureText(int nSystemError);
