/*
 * Counts the live scopes of all threads, so scopes may nest or overlap and the state lasts until
 * the last one ends.
 */
#include "model/RawEventInsert.h"

#include "platform/base/Interlocked.h"

volatile LONG RawEventInsertCount = 0;

CRawEventInsertScope::CRawEventInsertScope()
{
    InterlockedIncrement(&RawEventInsertCount);
}

CRawEventInsertScope::~CRawEventInsertScope()
{
    InterlockedDecrement(&RawEventInsertCount);
}

bool IsRawEventInsert()
{
    return __atomic_load_n(&RawEventInsertCount, __ATOMIC_SEQ_CST) > 0;
}
