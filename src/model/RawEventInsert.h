#pragma once
// The process-wide count of bulk work that stores events exactly as given. While it is above
// zero, streams take inserted and replaced events without re-basing, form matching or envelope
// merging: file readers and restructuring operations have set the times relative to the
// stream start themselves.
// Thread: changed with interlocked operations, because readers on other threads raise it
// around their work; read with a plain load.
#include "platform/base/Types.h"

extern volatile LONG RawEventInsertCount;

// Raises the count for its lifetime.
class CRawEventInsertScope
{
public:
    CRawEventInsertScope();
    ~CRawEventInsertScope();
    CRawEventInsertScope(const CRawEventInsertScope&) = delete;
    CRawEventInsertScope& operator=(const CRawEventInsertScope&) = delete;
};

// True while some bulk work stores events as given.
bool IsRawEventInsert();
