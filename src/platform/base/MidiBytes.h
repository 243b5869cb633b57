#pragma once
// The bytes of MIDI channel messages as the sequencer driver and the program both build and read
// them: the status kinds (high nibble; the channel, of 16, is the low one), the controllers that
// carry banks and parameter numbers, the one rule by which a key offset moves a note, and the
// four controller messages that set a registered or non-registered parameter.
// Thread: constants and pure functions.
#include <array>

#include "platform/base/Types.h"

inline constexpr BYTE kMidiNoteOff = 0x80;
inline constexpr BYTE kMidiNoteOn = 0x90;
inline constexpr BYTE kMidiKeyAftertouch = 0xA0;
inline constexpr BYTE kMidiController = 0xB0;
inline constexpr BYTE kMidiProgram = 0xC0;
inline constexpr BYTE kMidiChannelAftertouch = 0xD0;
inline constexpr BYTE kMidiWheel = 0xE0;
inline constexpr BYTE kMidiSystem = 0xF0;   // system messages: no channel

inline constexpr int kMidiChannelCount = 16;

// The kind of a status byte and its channel.
constexpr int MidiKindOf(int nStatus) { return nStatus & 0xF0; }
constexpr int MidiChannelOf(int nStatus) { return nStatus & 0x0F; }

inline constexpr BYTE kCtrlBankMsb = 0;
inline constexpr BYTE kCtrlBankLsb = 32;
inline constexpr BYTE kCtrlDataEntryMsb = 6;
inline constexpr BYTE kCtrlDataEntryLsb = 38;
inline constexpr BYTE kCtrlNrpnLsb = 98;
inline constexpr BYTE kCtrlNrpnMsb = 99;
inline constexpr BYTE kCtrlRpnLsb = 100;
inline constexpr BYTE kCtrlRpnMsb = 101;

// A note's key (0..127) moved by nKeyOffset (-127..127). A key pushed out of 0..127 is folded
// back by whole octaves into the lowest (0..11) or highest (116..127) octave, keeping its pitch
// class, so a transposed part loses no notes and a note's on and off stay on one key.
constexpr int TransposeKey(int nKey, int nKeyOffset)
{
    const int nMoved = nKey + nKeyOffset;
    if (nMoved < 0)
        return (nMoved + 132) % 12;
    if (nMoved > 127)
        return (nMoved - 8) % 12 + 116;
    return nMoved;
}

// One controller message's number and value.
struct CMidiControl
{
    BYTE nNumber;
    BYTE nValue;
};

// The controller messages that set parameter nNumber to nValue (each 14 bits), in the order they
// are sent: the parameter number's high and low 7 bits, then the data entry's.
constexpr std::array<CMidiControl, 4> ParameterNumberControls(bool bRegistered, int nNumber, int nValue)
{
    return {{{bRegistered ? kCtrlRpnMsb : kCtrlNrpnMsb, static_cast<BYTE>((nNumber >> 7) & 0x7F)},
             {bRegistered ? kCtrlRpnLsb : kCtrlNrpnLsb, static_cast<BYTE>(nNumber & 0x7F)},
             {kCtrlDataEntryMsb, static_cast<BYTE>((nValue >> 7) & 0x7F)},
             {kCtrlDataEntryLsb, static_cast<BYTE>(nValue & 0x7F)}}};
}
