#pragma once
// The names of wave format tags (the first field of a wave file's format block), for showing
// what kind of audio a file holds.
// Thread: any thread.
#include "platform/base/Types.h"

// The name of nTag ("PCM", "IEEE Float", "MPEG Layer-3" ...), or null for a tag not known.
const char* AudGetFormatTagName(WORD nTag);
