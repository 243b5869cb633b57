#pragma once
// The bus counts of the audio configuration, from the section "Aud" of the audio engine's
// profile AUD.INI: "AuxBusCount" and "VirtualBusCount", each 8 when missing and held to
// 0..16 (the most the engine mixes).
// Thread: any; the counts are read when the engine opens, or at the first question before.
struct CAudBusCounts
{
    static constexpr int kMaxAuxBuses = 16;
    static constexpr int kMaxVirtualBuses = 16;
    static constexpr int kDefaultAuxBuses = 8;
    static constexpr int kDefaultVirtualBuses = 8;

    int nAuxBuses = kDefaultAuxBuses;
    int nVirtualBuses = kDefaultVirtualBuses;
};

// The counts read the last time (reading them first when they never were).
CAudBusCounts AudGetBusCounts();
// Reads the counts from AUD.INI again; AudOpen calls it.
void AudReloadBusCounts();
