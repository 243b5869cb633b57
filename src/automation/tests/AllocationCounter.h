#pragma once
// Test support: counts the calls of the global operator new (on every thread) while an
// instance lives, for tests of code that must not allocate. One instance at a time.

class CAllocationCount
{
public:
    CAllocationCount();
    ~CAllocationCount();
    CAllocationCount(const CAllocationCount&) = delete;
    CAllocationCount& operator=(const CAllocationCount&) = delete;

    long Allocations() const;
};
