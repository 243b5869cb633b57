/*
 * Gives access to the settings of option pages by keyword, without showing a page. Both entry
 * points have MakeScriptPage build a temporary page filled with the current values. Reading hands
 * out clones of the page's properties; storing assigns the given properties to a new page by
 * position and then lets the page write its settings to the song or the program. The order and
 * number of a page's properties therefore link the two calls. No page outlives the call that made
 * it.
 */
#include "settings/ui/ZelOptionPages.h"

#include <cstring>

#include "editing/BaseDocument.h"
#include "engine/MidiPort.h"
#include "engine/MidiThru.h"
#include "engine/SysxBuffers.h"
#include "model/Seq.h"
#include "settings/MidiInputOptions.h"
#include "settings/MidiOptions.h"
#include "settings/ui/MetroPropPage.h"
#include "settings/ui/MidiInputPropPage.h"
#include "settings/ui/MidiOutPropPage.h"
#include "settings/ui/MidiPropPage.h"
#include "uikit/Property.h"

namespace {

// One keyword's page, loaded with the current values on construction.
class CScriptPage
{
public:
    virtual ~CScriptPage() = default;
    // The pointers belong to the page and are good only while it lives, so callers clone them or
    // assign to them before it goes.
    virtual std::vector<CProperty*> Properties() = 0;
    // Writes the page's values to their real place; until this call, assignments affect the
    // temporary page alone.
    virtual void Store() = 0;
};

class CMetronomeScriptPage final : public CScriptPage
{
public:
    explicit CMetronomeScriptPage(CSeq& seq) : m_seq(seq) { m_page.SetMetronome(seq.GetMetronome(), GetHardwareOutPortCount()); }
    std::vector<CProperty*> Properties() override { return m_page.GetScriptProperties(); }
    // GetMetronome returns a reference, so this assignment replaces the song's own metronome
    // settings.
    void Store() override { m_seq.GetMetronome() = m_page.GetMetronome(); }

private:
    CSeq& m_seq;
    CMetroPropPage m_page;
};

class CMidiThruScriptPage final : public CScriptPage
{
public:
    explicit CMidiThruScriptPage(CSeq& seq) : m_seq(seq)
    {
        const int nPorts = GetHardwareOutPortCount();
        // The echo values combine the song's thru record with the local-on port, which is not part
        // of the song, and are fitted to the number of hardware output ports. ApplyMidiEchoOptions
        // is the way back in Store.
        m_page.SetEcho(ShownMidiEchoOptions(seq.GetMidiThruRecord(), CMidiThru::GetLocalOnPort(), nPorts), nPorts);
    }
    std::vector<CProperty*> Properties() override { return m_page.GetEchoProperties(); }
    void Store() override { ApplyMidiEchoOptions(m_page.GetEcho(), m_seq); }

private:
    CSeq& m_seq;
    CMidiInputPropPage m_page;
};

// Uses the same page class as the thru keyword, but exposes and stores just the channel mask, so
// the echo settings stay untouched.
class CMidiInScriptPage final : public CScriptPage
{
public:
    explicit CMidiInScriptPage(CSeq& seq) : m_seq(seq)
    {
        m_page.SetChannelMask(static_cast<DWORD>(seq.GetRecordFilterRecord().nChannelMask));
    }
    std::vector<CProperty*> Properties() override { return m_page.GetChannelProperties(); }
    void Store() override { ApplyInputChannelMask(m_page.GetChannelMask(), m_seq); }

private:
    CSeq& m_seq;
    CMidiInputPropPage m_page;
};

class CMidiOutScriptPage final : public CScriptPage
{
public:
    explicit CMidiOutScriptPage(CSeq& seq) : m_seq(seq) { m_page.SetSyncSettings(seq.GetSyncSettingsRecord()); }
    std::vector<CProperty*> Properties() override { return m_page.GetScriptProperties(); }
    // The page's values are converted back to sync settings before the song takes them.
    void Store() override { m_seq.SetSyncSettings(SyncFromMidiOutValues(m_page.GetValues())); }

private:
    CSeq& m_seq;
    CMidiOutPropPage m_page;
};

// The record filter is the program's, so it works without a song too.
class CRecordFilterScriptPage final : public CScriptPage
{
public:
    explicit CRecordFilterScriptPage(CSeq* pSeq) : m_pSeq(pSeq)
    {
        CMidiOptions options;
        // With a song the event mask comes from its own record filter, otherwise from the
        // program's default.
        options.dwEventMask = pSeq ? static_cast<DWORD>(pSeq->GetRecordFilterRecord().nFilter) : GetDefaultRecordEventMask();
        options.bSysxRecord = IsSysxRecordEnabled();
        options.nSysxBuffers = GetSysxRecordBuffers();
        m_page.SetOptions(options);
    }
    std::vector<CProperty*> Properties() override { return m_page.GetRecordFilterProperties(); }
    void Store() override
    {
        const CMidiOptions options = m_page.GetOptions();
        // The song may be null here. The two system exclusive settings below take no song at all.
        ApplyRecordEventMask(options.dwEventMask, m_pSeq);
        SetSysxRecordEnabled(options.bSysxRecord);
        SetSysxRecordBuffers(options.nSysxBuffers);
    }

private:
    CSeq* m_pSeq;
    CMidiPropPage m_page;
};

// Null for an unknown keyword, and for a song's keyword without a song.
std::unique_ptr<CScriptPage> MakeScriptPage(const char* pszKeyword, CBaseDocument* pDocument)
{
    CSeq* pSeq = pDocument ? pDocument->GetSeq() : nullptr;
    // Tested before the check for a song, because this keyword also works without one. The
    // comparison is exact, so case matters.
    if (std::strcmp(pszKeyword, "SettingsRecordFilter") == 0)
        return std::make_unique<CRecordFilterScriptPage>(pSeq);
    if (!pSeq)
        return nullptr;
    if (std::strcmp(pszKeyword, "SettingsMetronome") == 0)
        return std::make_unique<CMetronomeScriptPage>(*pSeq);
    if (std::strcmp(pszKeyword, "SettingsMidiThru") == 0)
        return std::make_unique<CMidiThruScriptPage>(*pSeq);
    if (std::strcmp(pszKeyword, "SettingsMidiIn") == 0)
        return std::make_unique<CMidiInScriptPage>(*pSeq);
    if (std::strcmp(pszKeyword, "SettingsMidiOut") == 0)
        return std::make_unique<CMidiOutScriptPage>(*pSeq);
    return nullptr;
}

} // namespace

std::vector<std::unique_ptr<CProperty>> CSettingsZelOptionPages::MakePageProperties(const char* pszKeyword,
                                                                                    CBaseDocument* pDocument)
{
    std::vector<std::unique_ptr<CProperty>> properties;
    // An unusable keyword gives an empty list. The properties are cloned because the page, which
    // owns the originals, is destroyed when this statement ends.
    if (std::unique_ptr<CScriptPage> pPage = MakeScriptPage(pszKeyword, pDocument))
        for (CProperty* pProperty : pPage->Properties())
            properties.push_back(pProperty->Clone());
    return properties;
}

BOOL CSettingsZelOptionPages::StorePageProperties(const char* pszKeyword, CBaseDocument* pDocument,
                                                  const std::vector<std::unique_ptr<CProperty>>& properties)
{
    // A new page starts from the current values, so settings the keyword does not expose are
    // written back as they are now.
    std::unique_ptr<CScriptPage> pPage = MakeScriptPage(pszKeyword, pDocument);
    if (!pPage)
        return FALSE;
    const std::vector<CProperty*> pageProperties = pPage->Properties();
    // Properties are matched by position, so a list of another length is refused before anything
    // is assigned.
    if (pageProperties.size() != properties.size())
        return FALSE;
    // All or nothing: if the third of five properties is null or does not accept its value, the
    // first two have changed only the temporary page, and the real settings stay as they were.
    for (size_t i = 0; i < properties.size(); ++i)
        if (!properties[i] || !pageProperties[i]->Assign(*properties[i]))
            return FALSE;
    pPage->Store();
    return TRUE;
}
