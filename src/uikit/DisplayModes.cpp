/*
 * Defines the display settings with the defaults that hold until start-up.
 */
#include "uikit/DisplayModes.h"

BOOL g_bDisplayTimeSmpte = FALSE;
BOOL g_bRpnMsbLsb = FALSE;
int g_nSamplesDisplayMode = 0;
