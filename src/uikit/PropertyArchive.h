#pragma once
// The stored form of a list of properties, as bound pages save themselves and option presets
// keep them: each value, in order, as a variant in the archive form of VariantArchive.h.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/Types.h"

class CFile;
class CProperty;

// Writes every property's value into file, in order; E_FAIL when the file or a value failed
// (what was written before stays).
HRESULT WritePropertyValues(CFile& file, const std::vector<CProperty*>& props);
