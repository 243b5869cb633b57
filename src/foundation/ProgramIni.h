#pragma once
// The program's INI file and its section, for the options kept there rather than in the
// registry. Read by the shell at start-up and by every subsystem whose options live there.

constexpr const char* kProgramIniFile = "ZENTRICK.INI";
constexpr const char* kProgramIniSection = "WINZENT";
