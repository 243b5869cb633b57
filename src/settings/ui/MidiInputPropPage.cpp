/*
 * Holds the recorded channels as sixteen switches and the echo settings as six properties, and
 * converts both from and to the forms the song's settings use. The setters fill the properties
 * before the page is shown and the getters read them afterwards. While the page is open, clicks on
 * the mode buttons enable or disable the fields that belong to the manual mode.
 */
#include "settings/ui/MidiInputPropPage.h"

#include "settings/ui/resources.h"

CMidiInputPropPage::CMidiInputPropPage() : CGenPropertyPage(IDD_MIDI_INPUT_OPTIONS)
{
    // The channel controls need consecutive identifiers in channel order, since control and switch
    // are paired by the same offset.
    for (int i = 0; i < kMidiChannels; ++i)
        AddProperty(IDC_MIDI_INPUT_CHANNEL_FIRST + i, &m_channels[i]);
    AddProperty(IDC_MIDI_ECHO_NONE, &m_mode);
    AddProperty(IDC_MIDI_ECHO_PORT, &m_port);
    AddProperty(IDC_MIDI_ECHO_CHANNEL, &m_channel);
    AddProperty(IDC_MIDI_ECHO_KEY_OFFSET, &m_keyOffset);
    AddProperty(IDC_MIDI_ECHO_VELOCITY_OFFSET, &m_velocityOffset);
    AddProperty(IDC_MIDI_LOCAL_ON_PORT, &m_localOnPort);
}

BOOL CMidiInputPropPage::OnInitDialog()
{
    const BOOL bFocusDefault = CGenPropertyPage::OnInitDialog();
    // This must follow the base call, because it reads the mode buttons and looks up controls in
    // the created window.
    UpdateControls();
    return bFocusDefault;
}

void CMidiInputPropPage::SetChannelMask(DWORD dwMask)
{
    // Mask 0x8001 switches on channels 1 and 16. Bits above the sixteenth are dropped and do not
    // come back from GetChannelMask.
    for (int i = 0; i < kMidiChannels; ++i)
        m_channels[i].Set((dwMask >> i) & 1);
}

DWORD CMidiInputPropPage::GetChannelMask() const
{
    DWORD dwMask = 0;
    for (int i = 0; i < kMidiChannels; ++i)
        if (m_channels[i].Get())
            dwMask |= DWORD(1) << i;
    return dwMask;
}

void CMidiInputPropPage::SetEcho(const CMidiEchoOptions& options, int nHardwarePorts)
{
    m_mode.Set(static_cast<CMidiThru::Mode>(options.nMode));
    m_port.SetRange(1, EchoPortLimit(nHardwarePorts));
    m_port.Set(options.nPort);
    m_channel.Set(options.nChannel);
    m_keyOffset.Set(options.nKeyOffset);
    m_velocityOffset.Set(options.nVelocityOffset);
    // Unlike the echo port, this range starts at 0, so it still has a valid value when there are
    // no hardware outputs.
    m_localOnPort.SetRange(0, nHardwarePorts);
    m_localOnPort.Set(options.nLocalOnPort);
}

CMidiEchoOptions CMidiInputPropPage::GetEcho() const
{
    CMidiEchoOptions options;
    options.nMode = m_mode.Get();
    options.nPort = m_port.Get();
    options.nChannel = m_channel.Get();
    options.nKeyOffset = m_keyOffset.Get();
    options.nVelocityOffset = m_velocityOffset.Get();
    options.nLocalOnPort = m_localOnPort.Get();
    return options;
}

std::vector<CProperty*> CMidiInputPropPage::GetChannelProperties()
{
    std::vector<CProperty*> properties;
    for (CPropBool& channel : m_channels)
        properties.push_back(&channel);
    return properties;
}

std::vector<CProperty*> CMidiInputPropPage::GetEchoProperties()
{
    return {&m_mode, &m_port, &m_channel, &m_keyOffset, &m_velocityOffset, &m_localOnPort};
}

void CMidiInputPropPage::UpdateControls()
{
    const BOOL bManual = IsDlgButtonChecked(IDC_MIDI_ECHO_MANUAL) == BST_CHECKED;
    for (int nId : {IDC_MIDI_ECHO_PORT, IDC_MIDI_ECHO_CHANNEL, IDC_MIDI_ECHO_KEY_OFFSET, IDC_MIDI_ECHO_VELOCITY_OFFSET})
        GetDlgItem(nId)->EnableWindow(bManual);
}

BOOL CMidiInputPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    // The mode buttons are tested as one run of identifiers; the manual button must stay between
    // these two for its clicks to be noticed.
    if (HIWORD(wParam) == BN_CLICKED && nId >= IDC_MIDI_ECHO_NONE && nId <= IDC_MIDI_ECHO_AUTO)
        UpdateControls();
    return CGenPropertyPage::OnCommand(wParam, lParam);
}
