/*
 * Converts a song's sync record to nine properties and back to a value array, where position alone
 * says which value is which.
 */
#include "settings/ui/MidiOutPropPage.h"

#include "settings/ui/resources.h"

CMidiOutPropPage::CMidiOutPropPage() : CGenPropertyPage(IDD_MIDI_OUT_OPTIONS)
{
    // Only the two switches with controls are persisted; the other words are carried along.
    AddProperty(IDC_MIDI_OUT_ZERO_CONTROLLERS, &m_zeroControllers);
    AddProperty(IDC_MIDI_OUT_CHASE, &m_chase);
}

void CMidiOutPropPage::SetSyncSettings(const SyncSettings& sync)
{
    // These indexes must match the list in GetValues: the port is value 4 in both, and a shift in
    // one would put values into the wrong words.
    const MidiOutValues values = MidiOutValuesFromSync(sync);
    m_word3.Set(values[0]);
    m_word4.Set(values[1]);
    m_word2.Set(values[2]);
    m_word6.Set(values[3]);
    m_port.Set(values[4]);
    m_word7.Set(values[5]);
    m_word8.Set(values[6]);
    m_zeroControllers.Set(values[7]);
    m_chase.Set(values[8]);
}

MidiOutValues CMidiOutPropPage::GetValues() const
{
    return {m_word3.Get(), m_word4.Get(), m_word2.Get(), m_word6.Get(),          m_port.Get(),
            m_word7.Get(), m_word8.Get(), m_zeroControllers.Get(), m_chase.Get()};
}

std::vector<CProperty*> CMidiOutPropPage::GetScriptProperties()
{
    // Scripts use another order than MidiOutValues, with the port last instead of fifth.
    return {&m_word3, &m_word4, &m_word2, &m_word6, &m_zeroControllers, &m_chase, &m_word7, &m_word8, &m_port};
}
