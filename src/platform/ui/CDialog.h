#pragma once
// Dialogs built from the dialog templates of the program's resources. Create (modeless) and
// DoModal make the dialog window, then one child window per template item, in the template's
// order (which is the tab order), each of the item's Win32 class and style (with WS_CHILD and
// WS_VISIBLE) at its rectangle converted from dialog units by the template's font; every
// control gets that font. A control is then found by its id (GetDlgItem) and addressed by
// the messages of its class. WM_INITDIALOG follows (OnInitDialog: UpdateData(FALSE), and the
// focus goes to the first tab stop when it returns TRUE).
// DoModal disables the owner and waits in a CModalLoop, with the owner busy, until EndDialog;
// OnOK (UpdateData(TRUE), then EndDialog(IDOK)) and OnCancel (EndDialog(IDCANCEL)) are the
// command handlers of IDOK and IDCANCEL, and a derived dialog adds its own with AddCommand
// and AddControlNotify (EN_CHANGE, CBN_SELCHANGE ...) in its constructor. PreTranslateMessage gives the dialog its keys: Tab and
// Shift+Tab move the focus among the tab stops, Enter clicks the focused push button or else
// the default button, Escape sends IDCANCEL.
// Thread: user-interface thread.
#include <memory>
#include <vector>

#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CtrlDefs.h"

class CDataExchange;
class CModalLoop;
struct CDialogTemplate;

// The size of a dialog unit in pixels, times 4 horizontally and 8 vertically, for a dialog
// font: the average width of the 52 Latin letters (rounded) and the font's cell height, as
// Win32 computes them.
CSize GetDialogBaseUnits(const char* pszFaceName, int nPointSize);
// Dialog units to pixels with base units: x * cx / 4 and y * cy / 8, rounded.
CRect DialogUnitsToPixels(const RECT& rcUnits, CSize baseUnits);

class CDialog : public CWnd
{
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Shows the dialog and waits for EndDialog; returns its value, or -1 when the template is
    // missing or the dialog could not be made. A WM_QUIT while it waits ends it with -1.
    virtual INT_PTR DoModal();
    // A modeless dialog: made and shown (with WS_VISIBLE in the template's style); FALSE when
    // the template is missing. A template with WS_CHILD makes a child of pParentWnd at the
    // template's offset in its client area; with DS_CONTROL as well, its controls join the
    // tab order and keys of the dialog it is in.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // A modal dialog's loop ends with nResult; a modeless dialog is hidden.
    void EndDialog(int nResult);
    // While DoModal waits, closing pOwner (a document or frame) is refused.
    void AddBusyOwner(const CCmdTarget* pOwner);
    // DoModal builds the dialog from *pTemplate (kept by the caller until DoModal returns)
    // instead of a resource: dialogs the layer makes in code, such as the common dialogs.
    BOOL InitModalIndirect(const CDialogTemplate* pTemplate, CWnd* pParentWnd = nullptr);

    // Moves data between the controls and the members through DoDataExchange; FALSE when a
    // value did not parse or validate (the user was told, the focus is on that control).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Focuses pWndCtrl; an edit control's text is selected, as when tabbing into it.
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl();
    void PrevDlgCtrl();
    // The button Enter clicks; IDOK unless the template marks one BS_DEFPUSHBUTTON.
    void SetDefID(UINT nID);
    UINT GetDefID() const;
    // Dialog units to pixels by this dialog's font.
    void MapDialogRect(LPRECT lpRect) const;
    CSize GetBaseUnits() const { return m_baseUnits; }
    // The dialog's handling of keys (Tab, Enter, Escape, arrows within a group of buttons,
    // mnemonics: Alt+letter, or the letter alone while the focus is on a control that types
    // no characters); TRUE when it took the message.
    BOOL IsDialogMessage(LPMSG lpMsg);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual BOOL OnInitDialog();

protected:
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Makes the dialog's window and controls and sends WM_INITDIALOG, for DoModal; the base
    // builds them from the template. FALSE leaves no window.
    virtual BOOL CreateDialogWindow(CWnd* pOwner, bool bShow);

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

private:
    BOOL CreateFromTemplate(CWnd* pOwner, bool bShow);
    bool IsModal() const { return m_pLoop != nullptr; }
    void ClickDefaultButton();
    // WM_COMMAND for nID as its button's click (lParam null when there is no such button).
    void SendCommand(int nID);

    CModalLoop* m_pLoop = nullptr;      // DoModal's, from the dialog's making until it ends
    const CDialogTemplate* m_pTemplateIndirect = nullptr;   // InitModalIndirect's, not owned
    std::vector<const CCmdTarget*> m_busyOwners;
    CFont m_font;
    CSize m_baseUnits{4, 8};
    // The windows of the template's controls: the objects that receive their messages until
    // a C++ control class subclasses them.
    std::vector<std::unique_ptr<CWnd>> m_items;
    UINT m_nDefId = IDOK;
};
