#pragma once
// An object's saved state as bytes in memory: what IPersistStream::Save writes into a fresh
// stream, and a load from such bytes.
// Thread: the caller's; the object decides what it allows.
#include <vector>

#include "platform/base/Persist.h"
#include "platform/base/Types.h"

// The bytes pPersist saves; FALSE, state cleared, when the save fails or memory runs out.
BOOL SavePersistState(IPersistStream* pPersist, BOOL bClearDirty, std::vector<BYTE>& state);
// Loads pPersist from nSize bytes; the object's result (E_OUTOFMEMORY without a stream).
HRESULT LoadPersistState(IPersistStream* pPersist, const BYTE* pState, size_t nSize);
