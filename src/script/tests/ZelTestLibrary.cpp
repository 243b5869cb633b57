// A library for the DLL procedure's tests: numbers and a string in, one number out, so a test
// sees that each argument arrived in its place.
#include <cstdint>
#include <cstring>

extern "C" __attribute__((visibility("default"))) uint32_t Combine(int32_t nSmall, uint32_t nLarge, const char* pszText)
{
    return static_cast<uint32_t>(nSmall * 1000) + nLarge + static_cast<uint32_t>(std::strlen(pszText));
}
