#pragma once
// The commands that select the loop region and the punch region: offered by the time rulers'
// menus, handled by the project document.
#include "platform/base/Types.h"

constexpr UINT ID_SELECT_LOOP_REGION = 33178;
constexpr UINT ID_SELECT_PUNCH_REGIONS = 33179;
