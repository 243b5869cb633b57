#pragma once
#include "platform/base/Types.h"

// The texts of script errors 0 to 26 are strings IDS_ZEL_ERROR_FIRST + code.
constexpr UINT IDS_ZEL_ERROR_FIRST = 16802;
constexpr UINT IDS_ZEL_FILE_FILTER = 16701;
constexpr UINT IDS_ZEL_DEFAULT_EXTENSION = 16721;
constexpr UINT IDS_ZEL_UNEXPECTED_END = 16983;
constexpr UINT IDS_ZEL_MISSING_PARENTHESES = 16984;
constexpr UINT IDS_ZEL_OUT_OF_MEMORY = 17146;
// Ours: the question before a script file from outside the configuration folder runs.
constexpr UINT IDS_ZEL_ASK_RUN_FILE = 34850;

void RegisterScriptResources();
