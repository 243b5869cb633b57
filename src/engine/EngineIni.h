#pragma once
// The engine's integer settings: section "Options" of the engine INI (VMRSEQ.INI in the
// configuration folder). Each setting is read with its default where it is first needed and
// written back by its setter.
// Thread: any thread (the profile layer locks its files).
#include "platform/base/Types.h"

// The leading decimal number of nKey, or nDefault when the key is missing or empty.
UINT ReadEngineIniInt(const char* pszKey, int nDefault);
// Writes nValue in decimal; FALSE when the file cannot be written.
BOOL WriteEngineIniInt(const char* pszKey, int nValue);

// The engine INI's file name, for the sections other than "Options".
inline constexpr const char* kEngineIniFile = "VMRSEQ.INI";
