#pragma once
// Moving values between a dialog's controls and its members: DoDataExchange calls the DDX_
// functions for each control, and the DDV_ functions right after the DDX_ of the value they
// check. Loading (m_bSaveAndValidate FALSE) writes the members into the controls; saving
// reads and checks them, and on the first value that does not parse or is out of range tells
// the user in a message box, puts the focus on the control and throws CUserException, which
// UpdateData catches (it returns FALSE and the members read so far keep their new values).
// Thread: user-interface thread.
#include "platform/base/CException.h"
#include "platform/base/CString.h"
#include "platform/ui/WinDefs.h"

class CWnd;

// Thrown to stop an operation after the user has been told why.
class CUserException : public CException
{
public:
    CUserException() = default;
};

[[noreturn]] void AfxThrowUserException();

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control nIDC (asserted to exist), remembered as the one a failure focuses.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    int LastControl() const { return m_idLastControl; }
    // Focuses the last prepared control (selecting an edit's text) and throws CUserException.
    [[noreturn]] void Fail();

private:
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

// Texts. Numbers are read as Win32 dialogs read them: blanks around, an optional sign,
// decimal digits (and for floating point a fraction and exponent), nothing else.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// A check box: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The radio group that starts at nIDC (the WS_GROUP button): the index of its checked
// button, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// The selected index of a combo or list box, -1 for none.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// The selected item's text; loading selects the first item that starts with value (a combo
// box with an edit field shows value when none does).
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
// Loading selects the item whose whole text is value.
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
// A slider's position.
void DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
// Makes rControl the object of control nIDC (SubclassWindow) the first time.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Checks, on saving only.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal);
// The text is at most nChars bytes; loading also limits the edit control to that.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
