#pragma once
// The dialog that assigns instruments to MIDI output port/channels: the port/channel rows on
// the left (16 per port), the instruments on the right, a connector drawn between the selected
// rows. Choosing an instrument assigns it at once to every selected row; OK keeps the
// assignments (written to INSTRMAP.INI when the check box is set) and tells the open projects,
// Cancel reads INSTRMAP.INI again. "Определить" opens the definitions editor.
// Thread: user-interface thread; made on the stack and run modally.
#include <memory>
#include <vector>

#include "foundation/ui/ListBoxPairLine.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Controls.h"

constexpr UINT IDD_ASSIGN_INSTRUMENTS = 953;
constexpr int IDC_ASSIGN_ROWS = 8806;
constexpr int IDC_ASSIGN_INSTRUMENTS = 8807;
constexpr int IDC_ASSIGN_SAVE = 8808;
constexpr int IDC_ASSIGN_DEFINE = 8809;

class CAssignInstrumentsDlg : public CDialog
{
public:
    // nChannel 0..15: the row selected first.
    CAssignInstrumentsDlg(int nPort, int nChannel, CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The check box's value: 1 for the first dialog of a run, then what the last one closed with.
    static BOOL s_bSaveChanges;

protected:
    void OnPaint() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillInstruments();
    // Opens the definitions editor on the chosen instrument.
    void DefineInstruments();
    // Selects the instrument every selected row has, or none when they differ.
    void ShowCurrentInstrument();
    void AssignChosenInstrument();
    void RedrawConnector();
    std::vector<int> SelectedRows() const;

    int m_nPort;
    int m_nChannel;
    BOOL m_bSaveChanges = s_bSaveChanges;
    CListBox m_rows;
    CListBox m_instruments;
    std::unique_ptr<CListBoxPairLine> m_pConnector;
};

// Runs the dialog; returns IDOK or IDCANCEL.
int ShowAssignInstrumentsDlg(int nPort, int nChannel, CWnd* pParentWnd);

void RegisterInstrumentsUiResources();
