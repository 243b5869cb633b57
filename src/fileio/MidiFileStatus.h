#pragma once
// The song-format status codes that the standard MIDI file reader and writer report: one integer
// that every reader and writer of the song formats lowers from success. 21 is success; the
// document shows the message of a failure code.
enum SmfStatus : int
{
    kSmfOutOfMemory = 0,      // "Out of memory"
    kSmfGeneralError = 1,     // "General error"
    kSmfNotOurFormat = 2,     // "Not a Zentrick format file"
    kSmfReadError = 4,        // "Cannot read file"
    kSmfWriteError = 5,       // "Cannot write file -- disk may be full"
    kSmfSuccess = 21,
};
