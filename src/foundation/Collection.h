#pragma once
// The root of the program's own containers and the indexed-access interface of the typed ones.
// Every untyped core stores pointer-sized items (intptr_t); the typed templates convert their
// element type to and from such an item. No container deletes what its items point to, none
// throws, and every operation that can fail answers 1 for success and 0 for failure.
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/base/Types.h"

class CCollection
{
public:
    virtual ~CCollection() = 0;
};

inline CCollection::~CCollection() {}

// An element type a container can hold: pointers, integers, enumerations, float.
template <class T>
concept ContainerItem = std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(intptr_t)
    && (std::is_pointer_v<T> || std::is_arithmetic_v<T> || std::is_enum_v<T>);

// Keys and set members are compared as signed numbers. A 4-byte element is sign-extended from
// its 32-bit pattern, so 32-bit keys of any type (DWORD, float, enumerations) order as signed
// 32-bit numbers: 0x80000000 sorts before 0. Pointers and 8-byte values compare as signed
// pointer-sized integers.
template <ContainerItem T>
intptr_t ItemFromKey(T key)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<intptr_t>(key);
    else if constexpr (sizeof(T) == sizeof(std::int32_t))
        return std::bit_cast<std::int32_t>(key);
    else if constexpr (sizeof(T) == sizeof(intptr_t))
        return std::bit_cast<intptr_t>(key);
    else
        return static_cast<intptr_t>(key);
}

template <ContainerItem T>
T KeyFromItem(intptr_t item)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(item);
    else if constexpr (sizeof(T) == sizeof(std::int32_t))
        return std::bit_cast<T>(static_cast<std::int32_t>(item));
    else if constexpr (sizeof(T) == sizeof(intptr_t))
        return std::bit_cast<T>(item);
    else
        return static_cast<T>(item);
}

// Array items, dictionary values and list values are handed out by address (ElementAt), so an
// element lies in the first bytes of its item and the rest stay zero: a write through the
// element's address then leaves an item that still compares equal to the written value.
template <ContainerItem T>
intptr_t ItemFromValue(T value)
{
    intptr_t item = 0;
    std::memcpy(&item, &value, sizeof(T));
    return item;
}

template <ContainerItem T>
T ValueFromItem(intptr_t item)
{
    T value{};
    std::memcpy(&value, &item, sizeof(T));
    return value;
}

// Lower bound over nCount sorted items: the index of the first item that is not less than the
// key, where isLess(i) tells whether item i is less. A key above the last item answers the count
// at once, so that filling in ascending key order costs no search.
template <class IsLess>
int SortedLowerBound(int nCount, IsLess isLess)
{
    if (nCount == 0 || isLess(nCount - 1))
        return nCount;
    int nLow = 0;
    int nHigh = nCount - 1;
    while (nLow < nHigh) {
        const int nMid = nLow + (nHigh - nLow) / 2;
        if (isLess(nMid))
            nLow = nMid + 1;
        else
            nHigh = nMid;
    }
    return nLow;
}

// Indexed access shared by CWArray and CDict (a dictionary's index runs over its pairs in
// ascending key order and reaches their values). ElementAt and GetAt do not check the index:
// callers keep 0 <= index < GetCount().
template <ContainerItem T>
class CTypedCollection : public CCollection
{
public:
    ~CTypedCollection() override = 0;
    virtual int GetCount() const = 0;
    virtual T* ElementAt(int index) = 0;
    virtual T GetAt(int index) const = 0;
    T* CallElementAt(int index);
};

template <ContainerItem T>
CTypedCollection<T>::~CTypedCollection() {}

template <ContainerItem T>
T* CTypedCollection<T>::CallElementAt(int index)
{
    return ElementAt(index);
}
