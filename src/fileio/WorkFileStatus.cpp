/*
 * Sorts the status codes of song file reading and writing into known codes, successes and
 * warnings, and turns a code into the sentence shown to the user. The success test builds on the
 * warning test, so a code counted as a warning also counts as a success. The tests compare number
 * ranges, so the enum's numeric values matter and cannot be reordered freely.
 */
#include "fileio/WorkFileStatus.h"

#include <cerrno>
#include <cstring>

bool IsWorkFileStatus(int nStatus)
{
    // 8 and 9 pass too, although the enum has no names for them. A code added after 23 needs this
    // upper bound moved.
    return nStatus >= kWfOutOfMemory && nStatus <= kWfTracksDropped;
}

bool IsWorkFileWarning(int nStatus)
{
    // 14 is a failure in the middle of the warning range and has to be cut out; 23 lies outside
    // the range and is tested by itself.
    return (nStatus >= kWfAudioMissing && nStatus <= kWfPluginStates && nStatus != kWfAudioEngineError) ||
           nStatus == kWfTracksDropped;
}

bool IsWorkFileSuccess(int nStatus)
{
    return nStatus == kWfOk || IsWorkFileWarning(nStatus);
}

const char* GetWorkFileStatusText(int nStatus)
{
    switch (nStatus) {
    case kWfOk:
        return "";
    case kWfOutOfMemory:
        return "Out of memory";
    case kWfNotLoadable:
        return "Not a Zentrick format file";
    case kWfCannotOpen:
        return "Cannot find or open file";
    case kWfReadError:
        return "Cannot read file";
    case kWfWriteError:
        return "Cannot write file -- disk may be full";
    case kWfMidiSmpteTime:
        return "MIDI files timed in SMPTE frames are not supported: only files timed in beats "
               "can be opened.";
    case kWfMidiFormat:
        return "This MIDI file is of a format that is not supported: only formats 0, 1 and 2 "
               "can be opened.";
    case kWfMidiPrefix:
        return "This MIDI file has other data in front of its header, which is not supported: "
               "only a header of 128 bytes can precede it.";
    case kWfRepeatsTooLarge:
        return "This project's looped tracks would make more events than memory can hold; it was "
               "not opened.";
    case kWfTracksDropped:
        return "This MIDI file has more tracks than a song can hold: only its first 2047 tracks were "
               "opened.";
    case kWfAudioMissing:
        return "Some external audio files could not be found.  Missing audio data has been "
               "replaced with silence.";
    case kWfRepeatsCut:
        return "This project contains some looped tracks which could not be completely expanded.";
    case kWfEffectsDropped:
        return "Warning: Zentrick has removed references in this file to real-time effect(s) not "
               "present on your system. Overwriting this file will result in the permanent loss "
               "of these effects.";
    case kWfEffectsReplaced:
        return "Mono NFX plug-ins within effects loops have been replaced by their updated stereo "
               "versions.  Preset information has been lost.";
    case kWfVideoMissing:
        return "External video files could not be found.  Missing video has been replaced by "
               "null video.";
    case kWfMixerDevice:
        return "Problems occurred communicating with Qarvex device.";
    case kWfPluginStates:
        return "Warning: One or more plug-ins could not be restored to the state they were in "
               "when this project was saved.";
    // Codes 1, 7 to 10 and 14 end here, as does a number outside the enum.
    default:
        return "General error";
    }
}

std::string GetWriteFailureText(int nSystemError)
{
    // EDQUOT, a used-up disk quota, gets the full-disk text too: either way no room is left.
    if (nSystemError == 0 || nSystemError == ENOSPC || nSystemError == EDQUOT)
        return GetWorkFileStatusText(kWfWriteError);
    return std::string("Cannot write file -- ") + std::strerror(nSystemError);
}
