#pragma once
// The marker list that time fields open on F5: the markers of a document's song in time
// order, each with its name and time; OK (or a double-click) picks the selected one.
// Thread: user-interface thread. The document must outlive the dialog.
#include "uikit/ui/GenDialog.h"

class CBaseDocument;

class CMarkerPickDlg : public CGenDialog
{
public:
    CMarkerPickDlg(CBaseDocument* pDoc, CWnd* pParent);

    // The picked marker's time in uticks; -1 until one is picked.
    LONGLONG GetPickedTime() const { return m_nPickedTime; }

    BOOL OnInitDialog() override;

protected:
    // Without a selected marker the dialog stays open.
    void OnOK() override;

private:
    CBaseDocument* m_pDoc;
    LONGLONG m_nPickedTime = -1;
};
