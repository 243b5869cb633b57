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

constexpr int kLayoutMaskMix = 1;
constexpr int kLayoutMaskAllButIo = 3;
constexpr int kMinBinUnits = 5;
constexpr int kNameLeft = 48;
constexpr int kOldCentreBalance = 64;
constexpr int kLastOldVersion = 9;

const CBusControlRule kBusControlRules[] = {
    {PARAMKIND_Gain, EBusControl::kAuxSendLevel, true, IDS_BUS_AUX_SEND_LEVEL, kUnityFaderValue, kLayoutMaskAllButIo,
     false, false},
    {PARAMKIND_AudioVolume, EBusControl::kAuxReturnLevel, true, IDS_BUS_AUX_RETURN_LEVEL, kUnityFaderValue,
     kLayoutMaskAllButIo, false, true},
    {PARAMKIND_Pan, EBusControl::kAuxSendBalance, true, IDS_BUS_AUX_SEND_BALANCE, 0.5, kLayoutMaskAllButIo, false,
     false},
    {PARAMKIND_AudioPan, EBusControl::kAuxReturnBalance, true, IDS_BUS_AUX_RETURN_BALANCE, 0.5, kLayoutMaskAllButIo,
     false, true},
    {PARAMKIND_AudioVolume, EBusControl::kMainVolume, false, 0, kUnityFaderValue, kLayoutMaskMix, false, false},
    {PARAMKIND_AudioPan, EBusControl::kMainBalance, false, 0, 0.5, kLayoutMaskMix, false, false},
    {BusStripIds::kInterleaveKind, EBusControl::kMainInterleave, false, 0, 1.0, kLayoutMaskMix, true, false},
};

CString Formatted(UINT nFormat, int nNumber)
{
    CString str;
    str.Format(LoadResString(nullptr, nFormat), nNumber);
    return str;
}

}  // namespace

const CBusControlRule* FindBusControlRule(bool bAux, const GUID& type)
{
    for (const CBusControlRule& rule : kBusControlRules)
        if (rule.bAux == bAux && rule.type == type)
            return &rule;
    return nullptr;
}

double BusInterleaveDefault(int nEngineInterleave)
{
    return nEngineInterleave == 1 ? 0.0 : 1.0;
}

CString BusBindingName(bool bAux, int nBus)
{
    return Formatted(bAux ? IDS_BUS_AUX_BINDING_NAME : IDS_BUS_MAIN_BINDING_NAME, nBus);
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
