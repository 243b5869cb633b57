#pragma once
// The "Профили драйвера" audio options page: one driver profile at a time, its DMA buffer sizes
// for the first five rates the engine offers (16 and 24 bits, stereo and mono), the mono access
// mode (a change counts from the next start), acceleration and the layout of streams over 16
// bits. The profile shown is remembered for the run of the program.
// Thread: user-interface thread.
#include <array>

#include "settings/ui/AudCfgPropPage.h"
#include "uikit/PropNumeric.h"

class CAudCfgDeviceProfilesPropPage : public CAudCfgPropPage
{
public:
    static constexpr int kRateColumns = 5;
    static constexpr int kRows = 4;     // 16 stereo, 16 mono, 24 stereo, 24 mono

    CAudCfgDeviceProfilesPropPage();

    BOOL OnInitDialog() override;

protected:
    HRESULT ApplyValues() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    HRESULT ReadProfile();
    HRESULT WriteProfile();

    std::array<CPropInt, kRateColumns * kRows> m_dmaSizes{
        CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX),
        CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX),
        CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX),
        CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX),
        CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX),
        CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX),
        CPropInt(0, INT32_MIN, INT32_MAX), CPropInt(0, INT32_MIN, INT32_MAX)};
    CPropBool m_monoAccess{0};
    CPropBool m_acceleration{0};
    int m_nProfile = -1;
    int m_nFormat = 0;
    int m_nColumns = 0;
};
