#pragma once
// The "Основное" page of the global options: the tool-tip, status-bar, MIDI-activity and time
// display switches, system-exclusive and MIDI-file switches, recording without an armed track,
// auto-save, the base octave of pitch names, the audition length, the drawing order of MIDI pan
// envelopes, and the SMPTE switch mode, which has no control and is carried unchanged. Two boxes
// of its template have no meaning here and are hidden. Its sheet loads and reads the properties.
// Thread: user-interface thread. The page owns its properties.
#include "platform/base/Types.h"
#include "shell/ui/ZentrickApp.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

// The page's values, in its binding order.
struct CGeneralOptions
{
    BOOL bToolTips = 0;
    BOOL bStatusBar = 0;
    BOOL bActivityMonitor = 0;
    BOOL bDisplaySmpte = 0;
    BOOL bAskSysxAutoSend = 0;
    BOOL bAlwaysUseSysxBanks = 1;
    BOOL bUseCableMetaEvents = 0;
    BOOL bAllowUnarmedRecord = 0;
    int nAutoSaveMinutes = 0;
    int nAutoSaveChanges = 0;
    int nBaseOctave = 0;
    int nAuditionSeconds = 3;
    BOOL bDisplayLeftOnTop = 1;
    int nSmpteSwitchMode = kSmpteAsk;
};

class CGeneralPropPage : public CGenPropertyPage
{
public:
    CGeneralPropPage();

    BOOL OnInitDialog() override;

    void SetOptions(const CGeneralOptions& options);
    CGeneralOptions GetOptions() const;

private:
    CPropBool m_toolTips{0};
    CPropBool m_statusBar{0};
    CPropBool m_activityMonitor{0};
    CPropBool m_displaySmpte{0};
    CPropBool m_askSysxAutoSend{0};
    CPropBool m_alwaysUseSysxBanks{1};
    CPropBool m_useCableMetaEvents{0};
    CPropBool m_allowUnarmedRecord{0};
    CPropInt m_autoSaveMinutes{0, 0, 65535};
    CPropInt m_autoSaveChanges{0, 0, 65535};
    CPropInt m_baseOctave{0, -10, 10};
    CPropInt m_auditionSeconds{3, 1, 25};
    CPropBool m_displayLeftOnTop{1};
    CPropEnum<ESmpteSwitchMode> m_smpteSwitchMode{kSmpteAsk, 0, 3};
};
