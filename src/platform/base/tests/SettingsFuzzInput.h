#pragma once
// Fuzzing inputs of the settings stores, shared by their fuzz targets and the test that replays
// the corpora:
// - registry text: any bytes parsed into a tree, which formats to a text that parses back to
//   the same tree (the same text again);
// - INI files: any bytes as an INI file of the configuration folder, every section and key
//   read, one value written and read back.
// Each returns false when the round trip loses something; the fuzz targets then abort.
#include <cstddef>
#include <cstdint>

bool RunRegistryTextFuzzInput(const uint8_t* pData, size_t nSize);
bool RunIniFileFuzzInput(const uint8_t* pData, size_t nSize);
