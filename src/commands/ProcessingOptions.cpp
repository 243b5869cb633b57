/*
 * Fills the equaliser's band arrays with uniform starting values and turns old percentage levels
 * into decibels.
 */
#include "commands/ProcessingOptions.h"

#include <utility>

#include "commands/ProcessingValues.h"

namespace {

constexpr int kMaxBandGain = 24;
constexpr int kLowestLevel = -96;

template <std::size_t N>
std::array<CPropInt, N> FilledWith(int nValue, int nMin, int nMax)
{
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<CPropInt, N>{((void)I, CPropInt(nValue, nMin, nMax))...};
    }(std::make_index_sequence<N>());
}

} // namespace

CGraphicEqOptions::CGraphicEqOptions()
    : gains(FilledWith<kBands>(0, -kMaxBandGain, kMaxBandGain)), usable(FilledWith<kBands>(1, 0, 1))
{
}

void ConvertOldPercentLevel(CPropInt& level)
{
    // Converted before the range narrows, since a percentage such as 50 lies above 0; it becomes
    // -13.
    level.Set(LevelFromOldPercent(level.Get()));
    level.SetRange(kLowestLevel, 0);
}
