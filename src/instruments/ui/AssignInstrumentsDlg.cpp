/*
 * Assigns instruments to port/channels and shows what each one has now. A row's index in the left
 * list stands for its port and channel, and every lookup and assignment is worked out from that
 * index, so rows must stay in insertion order. Choosing an instrument changes the shared
 * instrument map at once, after which the right list and the connector are brought up to date from
 * the map. OK and Cancel therefore differ in what happens to the map afterwards: one may write it
 * to the file and tells the host, the other reads the file back over it.
 */
#include "instruments/ui/AssignInstrumentsDlg.h"

#include <algorithm>

#include "foundation/HelpCommand.h"
#include "instruments/InstrMgrHost.h"
#include "instruments/InstrumentFiles.h"
#include "instruments/InstrumentMap.h"
#include "instruments/Instruments.h"
#include "instruments/ui/InstrumentTreeDlg.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"

namespace {

constexpr int kChannels = 16;
constexpr DWORD_PTR kHelpIdBase = 0x20000;

}   // namespace

BOOL CAssignInstrumentsDlg::s_bSaveChanges = 1;

CAssignInstrumentsDlg::CAssignInstrumentsDlg(int nPort, int nChannel, CWnd* pParentWnd)
    : CDialog(IDD_ASSIGN_INSTRUMENTS, pParentWnd), m_nPort(nPort), m_nChannel(nChannel)
{
    AddControlNotify(LBN_SELCHANGE, IDC_ASSIGN_ROWS, [this] { ShowCurrentInstrument(); });
    AddControlNotify(LBN_SELCHANGE, IDC_ASSIGN_INSTRUMENTS, [this] { AssignChosenInstrument(); });
    AddControlNotify(LBN_DBLCLK, IDC_ASSIGN_INSTRUMENTS, [this] {
        CWnd* pOk = GetDlgItem(IDOK);
        // Posted, not sent, so that this list box notification has returned before OK closes the
        // dialog.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(pOk ? pOk->m_hWnd : nullptr));
    });
    AddCommand(IDC_ASSIGN_DEFINE, [this] { DefineInstruments(); });
    AddCommand(ID_HELP, [] {
        // The help context is the base plus the dialog's id: 0x20000 + 953 = 132025.
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WinHelp(kHelpIdBase + IDD_ASSIGN_INSTRUMENTS, HELP_CONTEXT);
    });
}

void CAssignInstrumentsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ASSIGN_SAVE, m_bSaveChanges);
}

BOOL CAssignInstrumentsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without both lists there is nothing to fill. The connector then stays null, which
    // RedrawConnector and OnPaint check for.
    if (!m_rows.SubclassDlgItem(IDC_ASSIGN_ROWS, this) || !m_instruments.SubclassDlgItem(IDC_ASSIGN_INSTRUMENTS, this))
        return TRUE;
    IInstrMgrHostApp* pHost = GetInstrMgrHost();
    // With no host there are no ports, and so the left list stays empty.
    const int nPorts = pHost ? pHost->GetPortCount() : 0;
    for (int nPort = 0; nPort < nPorts; ++nPort) {
        const CString strPort = pHost->GetPortName(nPort);
        for (int nChannel = 1; nChannel <= kChannels; ++nChannel) {
            CString strRow;
            strRow.Format("%d: %s / %d", nPort + 1, strPort.c_str(), nChannel);
            // Inserted at a computed index, which must stay port * 16 + channel - 1. Port index 1,
            // channel 3 goes to row 18, and 18 / 16 = 1 and 18 % 16 = 2 give back the port and the
            // zero-based channel.
            m_rows.InsertString(nPort * kChannels + nChannel - 1, strRow);
        }
    }
    // m_nChannel counts from 0 here, unlike the channel shown in the row text. A port or channel
    // that leads outside the list leaves no row selected.
    const int nRow = m_nPort * kChannels + m_nChannel;
    if (nRow >= 0 && nRow < m_rows.GetCount()) {
        m_rows.SetSel(nRow);
        m_rows.SetTopIndex(nRow);
    }
    m_pConnector = std::make_unique<CListBoxPairLine>(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE));
    m_pConnector->Attach(this, &m_rows, &m_instruments);
    FillInstruments();
    ShowCurrentInstrument();
    return TRUE;
}

void CAssignInstrumentsDlg::FillInstruments()
{
    m_instruments.ResetContent();
    if (const std::vector<CInstrument*>* pInstruments = GetInstruments())
        for (CInstrument* pInstrument : *pInstruments)
            m_instruments.AddString(pInstrument->GetName());
}

// The editor changes the instruments in place: the list shows them anew afterwards.
void CAssignInstrumentsDlg::DefineInstruments()
{
    // The chosen instrument is found through its title, since the list holds text and no pointers.
    // With nothing chosen the editor opens with a null instrument.
    CInstrument* pChosen = nullptr;
    const int nChosen = m_instruments.GetCurSel();
    if (nChosen >= 0) {
        CString strTitle;
        m_instruments.GetText(nChosen, strTitle);
        FindInstrument(strTitle, &pChosen);
    }
    ShowInstrumentTreeDlg(pChosen, this);
    FillInstruments();
    ShowCurrentInstrument();
}

void CAssignInstrumentsDlg::ShowCurrentInstrument()
{
    CInstrument* pCommon = nullptr;
    bool bSame = true;
    for (int nRow : SelectedRows()) {
        CInstrument* pInstrument = GetAssignedInstrument(nRow / kChannels, nRow % kChannels);
        bSame = bSame && (!pCommon || pCommon == pInstrument);
        pCommon = pInstrument;
    }
    // With no row selected pCommon stays null, and index -1 clears the selection on the right.
    const int nIndex = bSame && pCommon ? m_instruments.FindStringExact(-1, pCommon->GetName()) : -1;
    m_instruments.SetCurSel(nIndex);
    RedrawConnector();
}

void CAssignInstrumentsDlg::AssignChosenInstrument()
{
    const int nChosen = m_instruments.GetCurSel();
    if (nChosen < 0)
        return;
    CWaitCursor wait;
    CString strTitle;
    m_instruments.GetText(nChosen, strTitle);
    CInstrument* pInstrument = nullptr;
    // A title no instrument has any more assigns nothing.
    if (FindInstrument(strTitle, &pInstrument))
        for (int nRow : SelectedRows())
            AssignInstrument(nRow / kChannels, nRow % kChannels, pInstrument);
    // Selects from the map again, so a title that was not found gives way to what the rows really
    // have.
    ShowCurrentInstrument();
}

std::vector<int> CAssignInstrumentsDlg::SelectedRows() const
{
    // Sized by the selection count, then cut to the number of rows actually copied. A negative
    // error result counts as 0 in both steps, giving an empty list.
    std::vector<int> rows(static_cast<size_t>(std::max(m_rows.GetSelCount(), 0)));
    rows.resize(static_cast<size_t>(std::max(m_rows.GetSelItems(static_cast<int>(rows.size()), rows.data()), 0)));
    return rows;
}

void CAssignInstrumentsDlg::RedrawConnector()
{
    if (m_pConnector) {
        const CRect rect = m_pConnector->GetConnectorRect();
        InvalidateRect(&rect);
    }
}

void CAssignInstrumentsDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_pConnector)
        m_pConnector->Paint(&dc, &m_rows, &m_instruments);
}

void CAssignInstrumentsDlg::OnOK()
{
    // Brings the check box into m_bSaveChanges; the lines below would otherwise use the value from
    // when the dialog opened.
    UpdateData(TRUE);
    s_bSaveChanges = m_bSaveChanges;
    // A write that fails leaves the assignments in memory; nothing is reported.
    if (m_bSaveChanges)
        WriteInstrumentMap(GetInstrumentMapPath().c_str());
    if (IInstrMgrHostApp* pHost = GetInstrMgrHost())
        pHost->OnAssignmentsChanged();
    // The connector is attached to the dialog and both lists, so it goes before the dialog closes.
    m_pConnector.reset();
    CDialog::OnOK();
}

void CAssignInstrumentsDlg::OnCancel()
{
    UpdateData(TRUE);
    // The check box is remembered on Cancel too, though the assignments are read back.
    s_bSaveChanges = m_bSaveChanges;
    // What the file names comes back; assignments it does not name stay as they are now.
    ReadInstrumentMap(GetInstrumentMapPath().c_str());
    m_pConnector.reset();
    CDialog::OnCancel();
}

int ShowAssignInstrumentsDlg(int nPort, int nChannel, CWnd* pParentWnd)
{
    CAssignInstrumentsDlg dlg(nPort, nChannel, pParentWnd);
    return static_cast<int>(dlg.DoModal());
}
