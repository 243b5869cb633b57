#pragma once
// The text colours of the tool bars' readouts (times, tempo, punch points) on their black
// fields: light colours where the display can show them, plain ones on 256 colours or fewer.
// Thread: any thread; they only ask the display's colour count.
#include "platform/base/Types.h"

// Light yellow, else white.
COLORREF ReadoutTextColor();
// Light red, else pure red: the readouts that warn (the record bar's punch points).
COLORREF ReadoutAlertColor();
// Pure green on every display.
COLORREF ReadoutGreenColor();
