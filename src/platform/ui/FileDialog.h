#pragma once
// The file open and save dialog. As on Win32 with OFN_EXPLORER, the CFileDialog object's own
// window is an empty child dialog inside the common dialog window (GetParent()), which holds
// the standard controls by their Win32 ids: the file-name edit (edt1), the file-type combo box
// (cmb1), OK, Cancel, the read-only check box (chx1) and the help button (pshHelp); the folder
// view (lst1) shows Qt's non-native file dialog with its own name and type fields hidden. The
// dialog runs in the layer's nested loop (CModalLoop), so it works under the offscreen
// platform, and a CCommonDialogScript answers it in tests.
// A derived class hears of the dialog through OnInitDone, OnFileNameChange (the file chosen in
// the view changed), OnFolderChange, OnTypeChange and OnFileNameOK (OK was pressed and the
// name passed the checks; nonzero keeps the dialog open). It reaches the controls through
// GetParent()->GetDlgItem(edt1) and the like, and reads and writes m_ofn.nFilterIndex.
// With OFN_ENABLETEMPLATE the CFileDialog's window is made from the dialog template
// m_ofn.lpTemplateName (MAKEINTRESOURCE of its id; the template has WS_CHILD) and sits below
// the standard controls, the common dialog growing to hold it; Enter and Escape there act on
// the common dialog.
// Paths are local ('/'); a typed name with '\' or a drive letter is mapped as stored paths are.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CDialog.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// The common dialog's control ids.
constexpr int pshHelp = 0x040E;     // the help button, shown with OFN_SHOWHELP
constexpr int chx1 = 0x0410;        // "read only", shown without OFN_HIDEREADONLY
constexpr int stc2 = 0x0441;        // the label of the type list
constexpr int stc3 = 0x0442;        // the label of the name field
constexpr int lst1 = 0x0460;        // the folder view
constexpr int cmb1 = 0x0470;        // the type list
constexpr int edt1 = 0x0480;        // the file-name field

// What the dialog is asked for and what it answers. Strings are UTF-8; the filter is a list
// of '\0'-terminated description and pattern pairs ("Wave\0*.wav\0MP3\0*.mp3;*.mpa\0") ending
// with an empty string.
struct OPENFILENAME
{
    HWND hwndOwner = nullptr;
    LPCTSTR lpstrFilter = nullptr;
    DWORD nFilterIndex = 1;             // 1-based; 0 counts as 1
    LPTSTR lpstrFile = nullptr;         // in: the initial name; out: the path(s) chosen
    DWORD nMaxFile = 0;
    LPTSTR lpstrFileTitle = nullptr;    // out: the chosen file's name without its folder
    DWORD nMaxFileTitle = 0;
    LPCTSTR lpstrInitialDir = nullptr;
    LPCTSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;               // where the name starts in lpstrFile
    WORD nFileExtension = 0;            // where its extension starts (0: none)
    LPCTSTR lpstrDefExt = nullptr;      // added, without its dot, to a name without extension
    LPCTSTR lpTemplateName = nullptr;   // with OFN_ENABLETEMPLATE: MAKEINTRESOURCE(template id)
};

class CFileDialog : public CDialog
{
public:
    // lpszFilter: "description|pattern|...||" as MFC takes it; null for none. The patterns
    // of one type are separated by ';'.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    ~CFileDialog() override;

    // IDOK with the result in m_ofn, IDCANCEL, or -1 when the dialog could not be made.
    INT_PTR DoModal() override;

    // While the dialog is open they describe the name field (its first name) in the current
    // folder; afterwards the chosen file.
    CString GetPathName() const;
    CString GetFileName() const;
    // Without the dot.
    CString GetFileExt() const;
    // The name without folder and extension.
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }
    // The chosen files, one after another (OFN_ALLOWMULTISELECT).
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    OPENFILENAME m_ofn;

protected:
    virtual void OnInitDone();
    virtual void OnFileNameChange();
    virtual void OnFolderChange();
    virtual void OnTypeChange();
    // Nonzero keeps the dialog open; the name field may be changed first, and the dialog
    // then returns the file it names.
    virtual BOOL OnFileNameOK();
    // A template's OK and Cancel (Enter, Escape) act on the common dialog. OnCancel is also
    // called as the common dialog is cancelled, before it ends.
    void OnOK() override;
    void OnCancel() override;

private:
    class CHost;
    friend class CHost;
    // OK pressed: the checks, OnFileNameOK, the prompts, the result; FALSE keeps it open.
    BOOL TryOK();
    // The full paths the name field names; FALSE when a check fails (the user was told) or
    // the name was a folder or pattern, which the view then shows.
    BOOL CollectPaths(std::vector<CString>& paths) const;
    BOOL ConfirmPaths(const std::vector<CString>& paths) const;
    void StoreResult(const std::vector<CString>& paths);
    CString CurrentFolder() const;

    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFilter;                // the '\0'-separated form of the constructor's filter
    std::vector<char> m_fileBuffer;     // m_ofn.lpstrFile unless the caller gives its own
    std::vector<char> m_titleBuffer;
    std::vector<CString> m_result;      // the chosen paths once the dialog has ended
    CHost* m_pHost = nullptr;           // while DoModal runs
};
