/*
 * Moves a set of general options into bound properties and back out again. The constructor ties
 * the properties to controls, SetOptions fills them before the sheet is shown, and GetOptions
 * reads them after it closes. An added option needs a field, a property, a binding and a line in
 * both copying methods, or its value is lost on the way.
 */
#include "settings/ui/GeneralPropPage.h"

#include "platform/ui/WinDefs.h"
#include "settings/ui/resources.h"

CGeneralPropPage::CGeneralPropPage() : CGenPropertyPage(IDD_GENERAL_OPTIONS)
{
    AddProperty(IDC_GENERAL_TOOL_TIPS, &m_toolTips);
    AddProperty(IDC_GENERAL_STATUS_BAR, &m_statusBar);
    AddProperty(IDC_GENERAL_MIDI_ACTIVITY, &m_activityMonitor);
    AddProperty(IDC_GENERAL_DISPLAY_SMPTE, &m_displaySmpte);
    AddProperty(IDC_GENERAL_ASK_SYSX_SEND, &m_askSysxAutoSend);
    AddProperty(IDC_GENERAL_SYSX_BANKS, &m_alwaysUseSysxBanks);
    AddProperty(IDC_GENERAL_CABLE_META, &m_useCableMetaEvents);
    AddProperty(IDC_GENERAL_UNARMED_RECORD, &m_allowUnarmedRecord);
    AddProperty(IDC_GENERAL_AUTOSAVE_MINUTES, &m_autoSaveMinutes);
    AddProperty(IDC_GENERAL_AUTOSAVE_CHANGES, &m_autoSaveChanges);
    AddProperty(IDC_GENERAL_BASE_OCTAVE, &m_baseOctave);
    AddProperty(IDC_GENERAL_AUDITION, &m_auditionSeconds);
    AddProperty(IDC_GENERAL_LEFT_ON_TOP, &m_displayLeftOnTop);
    // -1 stands for no control: the mode takes part as a property, but nothing on the page can
    // change it.
    AddProperty(-1, &m_smpteSwitchMode);
}

BOOL CGeneralPropPage::OnInitDialog()
{
    // The base class's answer on the focus is kept and returned, since hiding the two boxes does
    // not alter it.
    const BOOL bFocusDefault = CGenPropertyPage::OnInitDialog();
    // The one-project switch is always stored on; no controller is offered.
    for (int nID : {IDC_GENERAL_SINGLE_DOC, IDC_GENERAL_CONTROLLER})
        GetDlgItem(nID)->ShowWindow(SW_HIDE);
    return bFocusDefault;
}

void CGeneralPropPage::SetOptions(const CGeneralOptions& options)
{
    m_toolTips.Set(options.bToolTips);
    m_statusBar.Set(options.bStatusBar);
    m_activityMonitor.Set(options.bActivityMonitor);
    m_displaySmpte.Set(options.bDisplaySmpte);
    m_askSysxAutoSend.Set(options.bAskSysxAutoSend);
    m_alwaysUseSysxBanks.Set(options.bAlwaysUseSysxBanks);
    m_useCableMetaEvents.Set(options.bUseCableMetaEvents);
    m_allowUnarmedRecord.Set(options.bAllowUnarmedRecord);
    m_autoSaveMinutes.Set(options.nAutoSaveMinutes);
    m_autoSaveChanges.Set(options.nAutoSaveChanges);
    m_baseOctave.Set(options.nBaseOctave);
    m_auditionSeconds.Set(options.nAuditionSeconds);
    m_displayLeftOnTop.Set(options.bDisplayLeftOnTop);
    // The option is a plain int, so it is cast to the property's enum here and back to int in
    // GetOptions.
    m_smpteSwitchMode.Set(static_cast<ESmpteSwitchMode>(options.nSmpteSwitchMode));
}

// Reads the properties and not the controls, so typed text counts only once the page has taken it
// over.
CGeneralOptions CGeneralPropPage::GetOptions() const
{
    CGeneralOptions options;
    options.bToolTips = m_toolTips.Get();
    options.bStatusBar = m_statusBar.Get();
    options.bActivityMonitor = m_activityMonitor.Get();
    options.bDisplaySmpte = m_displaySmpte.Get();
    options.bAskSysxAutoSend = m_askSysxAutoSend.Get();
    options.bAlwaysUseSysxBanks = m_alwaysUseSysxBanks.Get();
    options.bUseCableMetaEvents = m_useCableMetaEvents.Get();
    options.bAllowUnarmedRecord = m_allowUnarmedRecord.Get();
    options.nAutoSaveMinutes = m_autoSaveMinutes.Get();
    options.nAutoSaveChanges = m_autoSaveChanges.Get();
    options.nBaseOctave = m_baseOctave.Get();
    options.nAuditionSeconds = m_auditionSeconds.Get();
    options.bDisplayLeftOnTop = m_displayLeftOnTop.Get();
    options.nSmpteSwitchMode = static_cast<int>(m_smpteSwitchMode.Get());
    return options;
}
