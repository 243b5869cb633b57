#pragma once
// Allocation failures on demand for the code that asks for memory without exceptions
// (new (std::nothrow)): while an object of this class lives, the nAllowed + 1-th such
// allocation on the creating thread answers null, and later ones succeed again. Other threads
// are never failed. The test program replaces the nothrow forms of operator new for this.

class CFailingAllocation
{
public:
    explicit CFailingAllocation(long nAllowed);
    ~CFailingAllocation();
    CFailingAllocation(const CFailingAllocation&) = delete;
    CFailingAllocation& operator=(const CFailingAllocation&) = delete;

    // Whether the failure happened (false: fewer allocations were asked for).
    bool HasFailed() const;
};
