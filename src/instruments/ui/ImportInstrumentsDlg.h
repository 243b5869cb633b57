#pragma once
// The dialog that chooses which instruments of a definitions file to import: a sorted list
// with several rows selectable; OK is enabled only while a row is selected, and leaves the
// chosen titles in the caller's list.
// Thread: user-interface thread; made on the stack and run modally.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CDialog.h"

constexpr UINT IDD_IMPORT_INSTRUMENTS = 952;
constexpr int IDC_IMPORT_INSTRUMENTS_LIST = 8801;

class CImportInstrumentsDlg final : public CDialog
{
public:
    // titles: the file's instruments; after OK, the chosen ones in list order.
    CImportInstrumentsDlg(std::vector<CString>& titles, CWnd* pParentWnd);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void EnableOk();

    std::vector<CString>& m_titles;
};
