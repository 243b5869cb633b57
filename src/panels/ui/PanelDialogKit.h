#pragma once
// The panel dialogs' kit: a dialog from a named template whose controls are bound to a table
// of fields, read into the controls when it opens and validated and stored on OK (nothing is
// stored while any field fails); every integer field gets a spin control and step keys; every
// panel dialog has the same OK, Cancel and Help. The kit also builds the panel message box, a
// box made in code with OK, Cancel and Help, captioned "Panelorix".
// Thread: user-interface thread only. The kit's cells (the open dialog and its context)
// assume one panel dialog at a time.
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Types.h"
#include "platform/ui/CDialog.h"

class CSeq;
class CPanelDialog;

// The kinds of fields.
enum EPanelFieldType : int
{
    kPanelFieldText = 0,    // edit; pszBuffer of b bytes (at most b - 1 are stored)
    kPanelFieldInt = 1,     // edit with a spin; nValue in a..b
    kPanelFieldCheck = 17,  // check box; nValue 0 or 1
    kPanelFieldRadio = 18,  // radio buttons a..b; nValue the index of the checked one
    kPanelFieldOwn = 21,    // a control the dialog's own procedure handles
};

// One entry of a field table; the caller owns the table (and the text buffers) for the call.
struct PanelField
{
    int nId = 0;
    int nType = kPanelFieldOwn;
    int nValue = 0;
    char* pszBuffer = nullptr;
    int a = 0;
    int b = 0;
};

// A dialog's own procedure: it sees every message after the kit's own handling and answers it
// (the answer is the message's result). One that wants the kit's OK, Cancel, Help and the
// default processing passes the message on to PanelDialogDefault.
using PanelDialogProc = LRESULT (*)(CPanelDialog& dlg, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the modal dialog of the template named pszTemplate over the fields; 1 after OK (the
// table then holds the new values), 0 after Cancel. An unknown template or a dialog that
// cannot be made shows "Out of memory." and gives 0. pContext is the panel's sequence, for the
// procedure (GetPanelDialogContext).
int PanelDialogBox(CSeq* pContext, CWnd* pOwner, const char* pszTemplate, PanelField* pFields,
                   int nCount, PanelDialogProc pfnProc = nullptr);
// The kit's handling: OK validates and stores, then ends with 1; Cancel ends with 0; Help asks
// the owner for the framework's help; anything else gets the default dialog processing.
LRESULT PanelDialogDefault(CPanelDialog& dlg, UINT message, WPARAM wParam, LPARAM lParam);
// "Out of memory." with the warning icon: a panel dialog that could not be made.
void ReportPanelOutOfMemory();
// The context of the last PanelDialogBox call.
CSeq* GetPanelDialogContext();
// The panel dialog open now, or null.
CPanelDialog* GetOpenPanelDialog();

// A box with OK, Cancel and Help captioned "Panelorix"; nIcon MB_ICONWARNING, or 0 for the
// information icon. Returns 1 (OK), 2 (Cancel) or 300 (Help). While a CMessageBoxScript lives
// the box is answered and recorded by it.
int PanelMessageBox(CWnd* pOwner, UINT nTextId, UINT nIcon = 0);
int PanelMessageBox(CWnd* pOwner, const char* pszText, UINT nIcon = 0);

class CPanelDialog : public CDialog
{
public:
    CPanelDialog(UINT nIDTemplate, CWnd* pOwner, PanelField* pFields, int nCount,
                 PanelDialogProc pfnProc);
    ~CPanelDialog() override;

    // The default processing of a message, as a dialog without the kit would give it.
    LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);
    // Reads every field without storing; at the first that fails, tells the user and puts the
    // focus on it (FALSE). Then stores them all (TRUE).
    BOOL ValidateAndStore();
    // The integer field of control nId, or null.
    const PanelField* FindIntField(int nId) const;
    // The spin control beside the integer field nId, or null.
    CWnd* GetSpinOf(int nId) const;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void OpenFields();
    // A radio button of a radio field: a click checks it alone, a double click presses OK.
    void HandleRadioCommand(int nId, UINT nCode);

    PanelField* m_pFields;
    int m_nCount;
    PanelDialogProc m_pfnProc;
    std::vector<std::unique_ptr<CWnd>> m_controls;   // the subclassed edits and check boxes
    std::vector<std::pair<int, std::unique_ptr<CWnd>>> m_spins;   // by field id
};
