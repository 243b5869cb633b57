/*
 * Moves the MIDI options between their record and the page's properties, translating the event
 * mask to one switch per event kind and back. SetOptions comes before the page is shown,
 * GetOptions after it. While the page is open, the system-exclusive record box governs whether the
 * buffer count and echo controls can be used.
 */
#include "settings/ui/MidiPropPage.h"

#include "settings/ui/resources.h"

CMidiPropPage::CMidiPropPage() : CGenPropertyPage(IDD_MIDI_OPTIONS)
{
    // The event controls need consecutive identifiers in the order of the checks array, for the
    // offset i pairs them.
    for (int i = 0; i < kRecordEventKinds; ++i)
        AddProperty(IDC_MIDI_RECORD_NOTES + i, &m_events[i]);
    AddProperty(IDC_MIDI_RECORD_SYSX, &m_sysxRecord);
    AddProperty(IDC_MIDI_SYSX_BUFFERS, &m_sysxBuffers);
    AddProperty(IDC_MIDI_SYSX_ECHO, &m_sysxEcho);
    AddProperty(IDC_MIDI_PLAY_AHEAD, &m_pumpDataMsec);
}

BOOL CMidiPropPage::OnInitDialog()
{
    const BOOL bFocusDefault = CGenPropertyPage::OnInitDialog();
    UpdateControls();
    return bFocusDefault;
}

void CMidiPropPage::SetOptions(const CMidiOptions& options)
{
    const RecordEventChecks checks = RecordEventChecksFromMask(options.dwEventMask);
    for (int i = 0; i < kRecordEventKinds; ++i)
        m_events[i].Set(checks[i]);
    m_sysxRecord.Set(options.bSysxRecord);
    m_sysxBuffers.Set(options.nSysxBuffers);
    m_sysxEcho.Set(options.bSysxEcho);
    m_pumpDataMsec.Set(options.nPumpDataMsec);
}

CMidiOptions CMidiPropPage::GetOptions() const
{
    RecordEventChecks checks{};
    for (int i = 0; i < kRecordEventKinds; ++i)
        checks[i] = m_events[i].Get();
    CMidiOptions options;
    // The mask is rebuilt from the switches alone; the page keeps nothing else of the mask given
    // to SetOptions.
    options.dwEventMask = EventMaskFromRecordEventChecks(checks);
    options.bSysxRecord = m_sysxRecord.Get();
    options.nSysxBuffers = m_sysxBuffers.Get();
    options.bSysxEcho = m_sysxEcho.Get();
    options.nPumpDataMsec = m_pumpDataMsec.Get();
    return options;
}

std::vector<CProperty*> CMidiPropPage::GetRecordFilterProperties()
{
    std::vector<CProperty*> properties;
    for (CPropBool& event : m_events)
        properties.push_back(&event);
    properties.push_back(&m_sysxRecord);
    properties.push_back(&m_sysxBuffers);
    return properties;
}

void CMidiPropPage::UpdateControls()
{
    // The live check box decides here. Disabling the two controls does not clear their properties,
    // and GetOptions returns those whatever the box says.
    const BOOL bSysx = IsDlgButtonChecked(IDC_MIDI_RECORD_SYSX) == BST_CHECKED;
    GetDlgItem(IDC_MIDI_SYSX_BUFFERS)->EnableWindow(bSysx);
    GetDlgItem(IDC_MIDI_SYSX_ECHO)->EnableWindow(bSysx);
}

BOOL CMidiPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_MIDI_RECORD_SYSX)
        UpdateControls();
    return CGenPropertyPage::OnCommand(wParam, lParam);
}
