#pragma once
// The title cleaner of name lists, instruments and markers: the definitions file reserves "=",
// ";" and the double quote, so a title never holds them.
// Thread: a free function without state.
#include "platform/base/CString.h"

// Trims white space at both ends of strName, then makes every "=" a "-", every ";" a "," and
// every double quote a single quote; every other byte is kept.
void CleanInstrumentName(CString& strName);
