#pragma once
// For the Create and Clone functions that answer null when memory runs out: runs make, which
// allocates and fills the new object, and answers null instead when an allocation fails on the
// way (whatever make had made is freed by its own owners as the failure unwinds).
// Thread: the caller's.
#include <new>

template <class Make>
auto NewOrNull(Make make) -> decltype(make())
{
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
