#include "trackview/BusStripRules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "fileio/WorkFileOldConvert.h"
#include "foundation/ParamFormat.h"
#include "foundation/ResString.h"
#include "trackview/StripControlRules.h"
#include "trackview/resources.h"

namespace {

constexpr int kMinBinUnits = 5;
constexpr int kNameLeft = 48;
constexpr int kOldCentreBalance = 64;
constexpr int kLastOldVersion = 9;

CString Formatted(UINT nFormat, int nNumber)
{
    CString str;
    str.Format(LoadResString(nullptr, nFormat), nNumber);
    return str;
}

}  // namespace

double BusInterleaveDefault(int nEngineInterleave)
{
    return nEngineInterleave == 1 ? 0.0 : 1.0;
}

CString AuxBusDefaultName(int nBus)
{
    return Formatted(IDS_BUS_AUX_NAME, nBus + 1);
}

CBusNameWidth BusNameWidth(int nFirstWidth, int nHeaderWidth, int nButtonsWidth, int nMinWidth)
{
    const int nWidth = std::min(nFirstWidth, nHeaderWidth - nButtonsWidth - kNameLeft);
    if (nWidth < nMinWidth)
        return {nMinWidth, true};
    return {nWidth, false};
}

int BusBinWidthUnits(int nChainUnits, int nColumns)
{
    return std::max(kMinBinUnits, std::min(nChainUnits, nColumns));
}

bool IsOldLevelsVersion(const char* pszVersion)
{
    // The number before the first point. A song without a version text (made here, not read
    // from a file) is no old project: converting it would silence its aux returns.
    // strtol saturates on overflow, so a huge number is no old version either.
    return pszVersion && std::isdigit(static_cast<unsigned char>(pszVersion[0])) &&
           std::strtol(pszVersion, nullptr, 10) <= kLastOldVersion;
}

double OldAuxLevelToFader(int nStored, int nMissing)
{
    return MidiValueToFaderPos(nStored < 0 ? nMissing : nStored);
}

double OldAuxBalance(int nStored)
{
    const int v = nStored < 0 ? kOldCentreBalance : std::min(nStored, 127);
    return v > kOldCentreBalance ? v * 0.007874016 : v * 0.0078125;
}

CBusVolumeBalance OldMainBusLevels(int nLeft, int nRight, bool bSquareLaw)
{
    CBusVolumeBalance result{};
    LevelPairToVolumePan(nLeft < 0 ? kOldMainBusMissingLevel : nLeft, nRight < 0 ? kOldMainBusMissingLevel : nRight,
                         &result.dVolume, &result.dBalance, bSquareLaw);
    return result;
}

int OldMainBusLevelNumber(int nBus)
{
    return (nBus % 8) * 2;
}

int OldMainBusLevelControl(int nBus)
{
    return nBus / 8 + 40;
}
