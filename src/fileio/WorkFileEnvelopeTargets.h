#pragma once
// The envelope targets that the work-file chunks bind streams to or unbind them from: the audio
// engine's owners of FX-loop and main-bus parameters, and the index of a target that has none.
// Thread: constants.
#include "platform/base/Types.h"

constexpr GUID kFxLoopOwner = {0xB7BDD964, 0x001C, 0x11D4,
                               {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kMainBusOwner = {0xB7BDD965, 0x001C, 0x11D4,
                                {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr int kNoTargetIndex = static_cast<int>(0x80000000u);
