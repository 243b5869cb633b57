#pragma once
// The mixer's values as both sides of the protocol keep them: the host's copy in the program's
// system and the simulated mixer's own. A value is found by its protocol address, so a set, a
// change and a saved value all go through the same few functions.
// Thread: plain functions over a description the caller guards.
#include <utility>
#include <vector>

#include "platform/hwmixer/QrvxProtocol.h"

namespace QrvxProtocol {

// The strip an address names (channel or bus), or null.
CStrip* StripAt(CDescription& d, const CAddress& a);
const CStrip* StripAt(const CDescription& d, const CAddress& a);

// The value at the address; false when the description has none there.
bool ValueAt(const CDescription& d, const CAddress& a, float* pfValue);
// Stores the value; false, nothing changed, when the description has none there.
bool ApplyValue(CDescription& d, const CAddress& a, float fValue);
// The range a value is kept in (sends, volumes, attenuators, insert parameters, pans); false
// when the address names no ranged value.
bool RangeAt(const CDescription& d, const CAddress& a, float* pfMin, float* pfMax);

// Every value a saved state holds, in a fixed order: the strips' controls, sends and insert
// parameters, the clock sources, the outputs' groups.
std::vector<std::pair<CAddress, float>> ValuesOf(const CDescription& d);

// Inserts before position a.nSub of the strip a names (its count or more: at the end); false,
// nothing changed, when there is no such strip or its list is full.
bool ApplyInsert(CDescription& d, const CAddress& a, const CInsert& insert);
// Removes nCount inserts from index a.nSub; false, nothing changed, when they do not all exist
// or one of them is fixed.
bool ApplyRemove(CDescription& d, const CAddress& a, int nCount);

}   // namespace QrvxProtocol
