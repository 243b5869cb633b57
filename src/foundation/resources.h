#pragma once
// The resources of the foundation library, and the call that registers them.
#include "platform/base/Types.h"

// Names of the key signatures: key k (-7..7) has the string IDS_KEYSIG_FIRST + k + 7.
constexpr UINT IDS_KEYSIG_FIRST = 26712;

// Registers the foundation's strings with the program's resources. Harmless when repeated.
void RegisterFoundationResources();
