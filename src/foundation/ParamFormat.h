#pragma once
// Automatable parameters are stored and automated as normalised values 0..1; a parameter-kind
// GUID says what a value means. These functions turn a value into what the user reads: the
// number in the kind's display unit, and the finished text (decibels, pan left or right,
// on or off, MIDI value ranges, or a plug-in parameter in its own range and units).
// Thread: plain functions without state; any thread once the strings are registered
// (RegisterFoundationResources).
#include "platform/base/Types.h"

class CString;
struct MP_PARAMINFO;

// Levels, shown in dB through the fader law.
inline constexpr GUID PARAMKIND_AudioVolume = {0xB7BDD94F, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID PARAMKIND_Gain = {0xF2E61C62, 0x284F, 0x11D4, {0x85, 0x50, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID PARAMKIND_AuxSendLevel = {0x934C883C, 0x1D13, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// Pans, shown as percent left or right.
inline constexpr GUID PARAMKIND_AudioPan = {0xB7BDD950, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID PARAMKIND_Pan = {0xF70B12D4, 0x284F, 0x11D4, {0x85, 0x50, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID PARAMKIND_AuxSendPan = {0xE7C35994, 0x2A89, 0x11D4, {0x85, 0x52, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// A MIDI controller; the low 24 bits of the kind index hold the controller number, and
// controller 10 (pan) shows as a pan.
inline constexpr GUID PARAMKIND_MidiController = {0xB7BDD95B, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID PARAMKIND_Midi7Bit = {0x41920687, 0xE920, 0x4FD5, {0xBD, 0x62, 0x78, 0xCD, 0xAD, 0xF5, 0xAA, 0x25}};
inline constexpr GUID PARAMKIND_ChannelAftertouch = {0xB05FF56C, 0xC049, 0x4665, {0x8A, 0xDC, 0x57, 0x0B, 0xA3, 0x47, 0xD4, 0x9F}};
inline constexpr GUID PARAMKIND_Rpn = {0xB7BDD95C, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID PARAMKIND_Nrpn = {0xB7BDD95D, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID PARAMKIND_PitchWheel = {0x6E8D8B0F, 0x627B, 0x4CA0, {0x81, 0xDE, 0xF6, 0x71, 0x2F, 0x34, 0x5D, 0x54}};
inline constexpr GUID PARAMKIND_VelocityOffset = {0x27C8CB6B, 0x388A, 0x11D4, {0x9C, 0xD2, 0x00, 0x50, 0xDA, 0xC9, 0xCA, 0xC1}};
// Mutes, shown as on or off.
inline constexpr GUID PARAMKIND_AudioMute = {0xB7BDD951, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID PARAMKIND_MidiMute = {0x8F81D335, 0xCBC4, 0x415A, {0x8B, 0x7D, 0x87, 0x53, 0x14, 0x4D, 0x5D, 0x7D}};
// Whether a main bus plays stereo (1) or mono (0).
inline constexpr GUID PARAMKIND_BusInterleave = {0x03EEC842, 0x853D, 0x47FE, {0x9D, 0x50, 0x31, 0x76, 0x27, 0xA9, 0xB9, 0x31}};
// A plug-in's own parameter, described by the plug-in's descriptor.
inline constexpr GUID PARAMKIND_PluginParam = {0x934C883E, 0x1D13, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// The value in the kind's display unit: a linear gain for levels, percent left or right for
// pans (0 at the centre), whole numbers 0..127, 0..16383, -8192..8191 or -127..127 for the MIDI
// kinds, value × 100 for any other kind.
double ParamValueToDisplay(float value, REFGUID kind, LONG nIndex);

// The value as the user reads it, written into text, which is returned. description is the
// plug-in's descriptor for a plug-in parameter (its type, range and units count) and the
// parameter's description otherwise (only its units count, for the kinds shown as numbers).
CString& FormatParamValue(CString& text, float value, const MP_PARAMINFO& description,
                          REFGUID kind, LONG nIndex);
