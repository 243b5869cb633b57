#pragma once
// Atomic operations on a LONG, each a full barrier as on Win32. The target must stay 4-byte
// aligned, as every LONG member or variable is.
// Thread: that is their point; any mix of threads may use them on one variable.
#include "platform/base/Types.h"

// Returns the new value.
inline LONG InterlockedIncrement(volatile LONG* lpAddend)
{
    return __atomic_add_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}

// Returns the new value.
inline LONG InterlockedDecrement(volatile LONG* lpAddend)
{
    return __atomic_sub_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}

// Returns the value before.
inline LONG InterlockedExchange(volatile LONG* Target, LONG Value)
{
    return __atomic_exchange_n(Target, Value, __ATOMIC_SEQ_CST);
}

// Stores Exchange only when *Destination equals Comparand; returns the value before either way.
inline LONG InterlockedCompareExchange(volatile LONG* Destination, LONG Exchange, LONG Comparand)
{
    __atomic_compare_exchange_n(Destination, &Comparand, Exchange, false, __ATOMIC_SEQ_CST,
                                __ATOMIC_SEQ_CST);
    return Comparand;
}

// Returns the value before.
inline LONG InterlockedExchangeAdd(volatile LONG* Addend, LONG Value)
{
    return __atomic_fetch_add(Addend, Value, __ATOMIC_SEQ_CST);
}
