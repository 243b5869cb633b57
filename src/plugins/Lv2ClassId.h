#pragma once
// The class id of an LV2 plug-in: the name-based (version 5) UUID of its URI in the URL name
// space, so that chains and presets stored on one machine find the same plug-in on another.
// Thread: any.
#include <string>

#include "platform/base/Unknown.h"

CLSID Lv2ClassId(const std::string& strUri);
