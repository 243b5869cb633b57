#pragma once
// The small dialogs that ask which bank or patch a dropped name list is for: one number field
// with its range, OK and Cancel. -1 stands for every bank or patch (the wildcard). Input out
// of range is refused by the data exchange and the dialog stays open.
// Thread: user-interface thread; made on the stack and run modally.
#include "platform/ui/CDialog.h"

constexpr UINT IDD_BANK_NUMBER = 955;
constexpr UINT IDD_PATCH_NUMBER = 956;
constexpr int IDC_PATCH_NUMBER = 8811;
constexpr int IDC_BANK_NUMBER = 8812;

class CListNumberDlg : public CDialog
{
public:
    int GetNumber() const { return m_nNumber; }

protected:
    CListNumberDlg(UINT nIDTemplate, int nEditId, int nMax, int nNumber, CWnd* pParentWnd)
        : CDialog(nIDTemplate, pParentWnd), m_nEditId(nEditId), m_nMax(nMax), m_nNumber(nNumber)
    {
    }
    void DoDataExchange(CDataExchange* pDX) override;

private:
    int m_nEditId;
    int m_nMax;
    int m_nNumber;
};

// -1 to 16383.
class CBankNumberDlg final : public CListNumberDlg
{
public:
    CBankNumberDlg(int nBank, CWnd* pParentWnd) : CListNumberDlg(IDD_BANK_NUMBER, IDC_BANK_NUMBER, 16383, nBank, pParentWnd) {}
};

// -1 to 127.
class CPatchNumberDlg final : public CListNumberDlg
{
public:
    CPatchNumberDlg(int nPatch, CWnd* pParentWnd) : CListNumberDlg(IDD_PATCH_NUMBER, IDC_PATCH_NUMBER, 127, nPatch, pParentWnd) {}
};
