#pragma once
// The instrument definitions file (MASTER.INS and other .INS files): sections of patch, note,
// controller, RPN and NRPN name lists and of instruments, read into the global collections and
// written back from them; importing chosen instruments with the lists they use, and exporting
// one instrument with its lists. Malformed lines are skipped; nothing in a file read from
// outside can stop a read part-way but its end.
// Thread: user-interface thread only.
#include <string_view>
#include <vector>

#include "platform/base/CString.h"

// 0 when the file cannot be opened; else every section is read and the result is 1.
BOOL LoadInstrumentDefinitions(const char* pszPath);
// The same from the file's bytes.
void LoadInstrumentDefinitionsFromBytes(std::string_view bytes);
// Every list and instrument that is neither built in nor transient. 0, the previous file
// unchanged, when the file cannot be written.
BOOL SaveInstrumentDefinitions(const char* pszPath);
// Appends the raw title of every instrument entry; 0 when the file cannot be opened.
BOOL ListInstrumentsInFile(const char* pszPath, std::vector<CString>& titles);
// Reads the instruments titled (exactly) as chosen and the lists they name; the defaults do
// not change. 0 when the file cannot be opened.
BOOL ImportInstruments(const char* pszPath, const std::vector<CString>& chosen);
// The instrument titled exactly pszTitle and the lists it uses that are not defaults. 0 when
// there is no such instrument or the file cannot be written (the target is then unchanged).
BOOL ExportInstrument(const char* pszPath, const char* pszTitle);
