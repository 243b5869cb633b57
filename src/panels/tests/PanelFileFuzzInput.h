#pragma once
// The panel-file fuzz target's input function, shared with zk_panels_tests, which replays the
// target's corpus on every run.
#include <cstddef>
#include <cstdint>

// Reads the bytes as a panel body, both as the work file's instance data and as an opened
// panel file. False when a body that read is not written and read back the same.
bool RunPanelFileFuzzInput(const uint8_t* pData, size_t nSize);
