#pragma once
// The formula fuzz target's input function, shared with zk_panels_tests, which replays the
// target's corpus on every run.
#include <cstddef>
#include <cstdint>

// Compiles the bytes as a formula, then as an expression (once decoded from the ANSI code page
// as a panel file's text, once taken as they are), evaluates what compiled and runs an update
// pass over its variables. False when a compile's result and its error record disagree or a
// node or variable is left behind.
bool RunFormulaFuzzInput(const uint8_t* pData, size_t nSize);
