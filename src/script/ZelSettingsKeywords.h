#pragma once
// The settings keywords ("SettingsMetronome", "SettingsMidiIn", "SettingsMidiOut",
// "SettingsMidiThru", "SettingsRecordFilter"): the script's arguments are read into the
// properties of the keyword's option page, made with the document's current values, and the
// page stores them. The pages come through IZelOptionPages.
// Thread: user-interface thread, while a program runs.
#include "script/ZelKeywords.h"

// Result long 1. Script error 3 for a wrong word count; 14 at the word for a value the page
// refuses, at the keyword when the page cannot store the values; 18 while no pages are
// installed. A failure stores nothing.
CZelValue ZelSettings(int nWords, char** ppWords, CZelScope& scope);
