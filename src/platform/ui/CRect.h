#pragma once
// The rectangle, point and size values live below the window layer, so that code which only
// computes with them builds without windows; window code keeps including them from here.
#include "platform/base/CRect.h"
