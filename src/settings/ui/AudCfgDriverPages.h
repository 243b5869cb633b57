#pragma once
// The two audio options pages of multiple-selection lists: "Мониторинг ввода" (which recording
// devices are monitored) and "Драйверы" (which input and output drivers are enabled; a change
// counts from the next start of the program). Each copies its lists' selection into its flags
// on every change and writes the flags back on Apply.
// Thread: user-interface thread.
#include <vector>

#include "settings/ui/AudCfgPropPage.h"

class CListBox;

class CAudCfgInputMonitorPropPage : public CAudCfgPropPage
{
public:
    CAudCfgInputMonitorPropPage();

    BOOL OnInitDialog() override;

protected:
    HRESULT ApplyValues() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<BOOL> m_monitored;      // one per recording device
};

class CAudCfgDriversPropPage : public CAudCfgPropPage
{
public:
    CAudCfgDriversPropPage();

    BOOL OnInitDialog() override;

    // The lines marked in each list, as the sheet counts the devices they leave.
    int CountEnabledInputs() const;
    int CountEnabledOutputs() const;

protected:
    HRESULT ApplyValues() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<BOOL> m_inputs;
    std::vector<BOOL> m_outputs;
};
