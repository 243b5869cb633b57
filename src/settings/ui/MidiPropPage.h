#pragma once
// The "MIDI" options page: which kinds of events are recorded, the system-exclusive record and
// echo switches with the buffer count, and the play-ahead time. Its sheet hands the options in
// before it runs and takes them back after OK; the page's properties are fixed in kind, range
// and order, for presets and scripts read them by position.
// Thread: user-interface thread. The page owns its properties.
#include <array>
#include <vector>

#include "settings/MidiOptions.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CMidiPropPage : public CGenPropertyPage
{
public:
    CMidiPropPage();

    BOOL OnInitDialog() override;

    void SetOptions(const CMidiOptions& options);
    CMidiOptions GetOptions() const;

    // The record filter as a script gives it: the six event kinds, system exclusive and the
    // buffer count.
    std::vector<CProperty*> GetRecordFilterProperties();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The buffer count and the echo switch matter only while system exclusive is recorded.
    void UpdateControls();

    std::array<CPropBool, kRecordEventKinds> m_events{CPropBool(0), CPropBool(0), CPropBool(0),
                                                      CPropBool(0), CPropBool(0), CPropBool(0)};
    CPropBool m_sysxRecord{0};
    CPropInt m_sysxBuffers{2, 2, 128};
    CPropBool m_sysxEcho{0};
    CPropInt m_pumpDataMsec{100, 20, 10000};
};
