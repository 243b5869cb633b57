#pragma once
// The "MIDI выход" options page: the nine words of a song's sync-output record, of which the
// page shows two switches (zero controllers when playback stops, chase before it starts). Its
// sheet hands the record in before it runs and takes it back after OK.
// Thread: user-interface thread. The page owns its properties.
#include <vector>

#include "settings/MidiOutOptions.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CMidiOutPropPage : public CGenPropertyPage
{
public:
    CMidiOutPropPage();

    void SetSyncSettings(const SyncSettings& sync);
    // The values in the page's order (MidiOutValues).
    MidiOutValues GetValues() const;

    // The nine values in the order a script gives them: three switches, a number, zero
    // controllers, chase, a switch, a signed number, the port.
    std::vector<CProperty*> GetScriptProperties();

private:
    static constexpr int kMaxInt = 2147483647;
    static constexpr int kMinInt = -kMaxInt - 1;

    CPropBool m_word3{0};
    CPropBool m_word4{0};
    CPropBool m_word2{0};
    CPropInt m_word6{0, 0, kMaxInt};
    CPropInt m_port{0, 0, kMaxInt};
    CPropBool m_word7{0};
    CPropInt m_word8{0, kMinInt, kMaxInt};
    CPropBool m_zeroControllers{0};
    CPropBool m_chase{0};
};
