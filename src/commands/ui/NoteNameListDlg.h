#pragma once
// Where the piano roll takes its note names from: the instrument assigned to the track's port
// and channel, or a chosen note-name list of the instrument definitions. "Конфигурация" opens
// the assign-instruments dialog through a runner the program installs (the instruments'
// windows sit above this library).
// Thread: user-interface thread.
#include "engine/NameList.h"
#include "foundation/WComPtr.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CNoteNameListDlg : public CGenDialog
{
public:
    enum EMode
    {
        kLinkedNames = 0,   // the names of the instrument on the track's port and channel
        kChosenList = 1,
    };

    // nPort and nChannel: the row the assign-instruments dialog selects first.
    explicit CNoteNameListDlg(CWnd* pParent = nullptr, int nPort = 0, int nChannel = 0);

    CPropEnum<EMode> m_mode{kLinkedNames, kLinkedNames, kChosenList};
    CWComPtr<CNameList> m_pList;   // the chosen list; may be null

    BOOL OnInitDialog() override;

protected:
    // The selected name becomes the chosen list, looked up ignoring case; with none selected
    // (no lists defined) the chosen list stays.
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The combo is usable in the chosen-list mode, "Конфигурация" in the other.
    void EnableForMode(EMode mode);

    int m_nPort;
    int m_nChannel;
};

// Runs the assign-instruments dialog for the port and channel; IDOK or IDCANCEL.
using AssignInstrumentsRunner = int (*)(int nPort, int nChannel, CWnd* pParent);
void SetAssignInstrumentsRunner(AssignInstrumentsRunner pfnRunner);
// Through the installed runner; IDCANCEL without one.
int RunAssignInstruments(int nPort, int nChannel, CWnd* pParent);
