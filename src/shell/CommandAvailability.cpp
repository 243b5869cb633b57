#include "shell/CommandAvailability.h"

#include <algorithm>
#include <iterator>

namespace {

HardwareMixerReadyHook g_pfnMixerReady = nullptr;

// Single ids and ranges (first, last) of commands that are never offered. The processing
// commands of the Edit menu, running a script file, the series of controllers, the automation
// arm of tracks, the search commands and the effects bins' parameter-envelope picker (0xDA00)
// have working handlers and are offered.
struct CIdRange
{
    UINT nFirst;
    UINT nLast;
};
constexpr CIdRange kRemoved[] = {
    {448, 448},     {464, 464},     {32774, 32776}, {32802, 32802}, {32826, 32826}, {32846, 32846},
    {32854, 32856}, {32858, 32860}, {32862, 32864}, {32880, 32880}, {32883, 32883},
    {32898, 32898}, {32934, 32934}, {32938, 32938},
    {32966, 32966}, {33011, 33011}, {33140, 33140}, {33245, 33245}, {33260, 33261}, {33263, 33263},
    {33279, 33279}, {33335, 33335}, {33356, 33356}, {33436, 33436}, {33443, 33443}, {33494, 33494},
    {33512, 33512}, {33547, 33547}, {33549, 33549}, {33563, 33563}, {33565, 33567}, {33619, 33619},
    {0xDA01, 0xDAFF},
};
constexpr CIdRange kMixerCommands = {33416, 33423};

} // namespace

void SetHardwareMixerReadyHook(HardwareMixerReadyHook pfnReady)
{
    g_pfnMixerReady = pfnReady;
}

BOOL IsCommandRemoved(UINT nID)
{
    if (std::any_of(std::begin(kRemoved), std::end(kRemoved),
                    [nID](const CIdRange& range) { return nID >= range.nFirst && nID <= range.nLast; }))
        return TRUE;
    if (nID >= kMixerCommands.nFirst && nID <= kMixerCommands.nLast)
        return !(g_pfnMixerReady && g_pfnMixerReady());
    return FALSE;
}
