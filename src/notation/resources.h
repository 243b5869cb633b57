#pragma once
// The strings the notation names, by id, and the call that registers them with the program's
// resources. The program calls it at start-up; tests that read the texts call it first.
#include "platform/base/Types.h"

// The face name of the staff view's text fonts by default.
constexpr UINT IDS_STAFF_DEFAULT_FONT_FACE = 16674;
// Raised by the rhythm model when its heap runs out; the layout pass shows it.
constexpr UINT IDS_STAFF_OUT_OF_MEMORY = 17146;

// What a staff view shows instead of notes when the music font is missing.
constexpr UINT IDS_STAFF_NO_NOTATION_FONT = 19950;   // 16547 names the drag move

// Registers the notation's strings. Harmless when repeated.
void RegisterNotationResources();
