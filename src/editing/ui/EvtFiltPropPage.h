#pragma once
// The event filter page: one of the three filter records (0 select, 1 search, 2 replace)
// edited through the shared properties (CEvtFiltProps). Opening loads the record into the
// properties; every data exchange that saves stores them back; a click on a channel kind
// stores at once and enables that kind's fields. "Все" resets the record with every kind on,
// "Нет" with every kind off. The replace record takes its kinds from the search record and
// replaces neither beat nor tick: those boxes, the fields and "Нет" are disabled there, and
// OK spells a single replace key in the song's key. Cancel puts the record back as it was
// when the page opened.
// Thread: user-interface thread. The song and the properties are borrowed.
#include "editing/EventFilter.h"
#include "uikit/ui/GenDialog.h"

class CEvtFiltProps;
class CSeq;

class CEvtFiltPropPage : public CGenPropertyPage
{
public:
    // pSeq gives the key for spellings and the display resolution of ticks; may be null.
    CEvtFiltPropPage(CSeq* pSeq, CEvtFiltProps& props, int nRecord);

    // The record the next showing edits; the sheet calls it between two showings.
    void SetFilterIndex(int nRecord) { m_nRecord = nRecord; }
    int GetFilterIndex() const { return m_nRecord; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The record into the properties and the properties into the controls.
    void Reload();
    // Enables each kind's fields from its check box, and disables what the replace record
    // does not take.
    void UpdateControls();
    void Enable(int nID, BOOL bEnable);

    CSeq* m_pSeq;
    CEvtFiltProps& m_props;
    int m_nRecord;
    int m_nKey = 0;             // the song's key signature when the page opened
    SEvtFilter* m_pRecord = nullptr;   // null for an index outside 0..2
    SEvtFilter m_opened{};      // the record as the page found it
};
