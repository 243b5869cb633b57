#pragma once
// The bank and patch values a standard MIDI file's patch events use to name none, and the
// highest number a system-exclusive bank can have, shared by the reader and the writer.
// Thread: constants.

constexpr int kNoBank = 0xFFFF;
constexpr int kNoPatch = 0xFF;
constexpr int kMaxSysxBank = 8191;
