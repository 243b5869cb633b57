/*
 * Feeds the same bytes to the map's two loaders and checks that whatever loads survives being
 * packed and unpacked. Input that a loader refuses counts as a pass.
 */
#include "model/tests/PercussionMapFuzzInput.h"

#include <climits>
#include <vector>

#include "model/PercussionMap.h"
#include "platform/base/Stream.h"

namespace {

std::vector<BYTE> PackedForm(const CPercussionMap& map)
{
    std::vector<BYTE> bytes(map.GetPackedSize());
    map.Pack(bytes.data());
    return bytes;
}

// A map that loaded packs to a form that unpacks to the same form.
bool RepacksTheSame(const CPercussionMap& map)
{
    // Packed bytes are compared, not maps, so the check covers just what the packed form stores.
    const std::vector<BYTE> first = PackedForm(map);
    CPercussionMap again;
    return again.Unpack(first.data(), static_cast<int>(first.size())) && PackedForm(again) == first;
}

}   // namespace

bool RunPercussionMapFuzzInput(const uint8_t* pData, size_t nSize)
{
    // Unpack takes its size as an int, which a larger size would overflow.
    if (nSize > INT_MAX)
        return true;
    CPercussionMap map;
    if (map.Unpack(pData, static_cast<int>(nSize)) && !RepacksTheSame(map))
        return false;

    IStream* pStm = nullptr;
    if (FAILED(CreateStreamOnMemory(pData, nSize, &pStm)))
        return true;
    CPercussionMap preset;
    const bool bLoaded = SUCCEEDED(LoadPercussionMapPreset(pStm, &preset));
    pStm->Release();
    return !bLoaded || RepacksTheSame(preset);
}
