#pragma once
// Where the definitions and the assignments are kept, and reading both at start-up. The user's
// MASTER.INS and INSTRMAP.INI live in the configuration folder; until the user has saved
// definitions of their own, the MASTER.INS shipped in the data folder is read, so that a first
// start shows General MIDI names.
// Thread: user-interface thread.
#include <string>

#include "platform/base/Types.h"

constexpr UINT IDS_CANNOT_OPEN_MASTER_INS = 17181;

// The files the editor and the assign dialog write.
std::string GetMasterInsPath();
std::string GetInstrumentMapPath();

// Reads MASTER.INS (the user's, else the shipped one), then INSTRMAP.INI when there is one.
// FALSE when a MASTER.INS is there and cannot be read: the caller warns with
// IDS_CANNOT_OPEN_MASTER_INS and the program goes on without definitions.
BOOL LoadInstrumentFilesAtStartup();

void RegisterInstrumentsResources();
