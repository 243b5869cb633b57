#pragma once
// The Window Layouts dialog: the layout files of the layout folder in an owner-drawn list, with
// Load (OK), Add (stores the document's windows under a new name), Delete, Rename, and the two
// layout options as check boxes that take effect at once. Load ends the dialog with the chosen
// name; the caller loads it.
// Thread: user-interface thread. Made on the stack by the document's command; the document
// must outlive it.
#include "platform/base/CString.h"
#include "platform/ui/Controls.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CBaseDocument;

constexpr UINT IDD_WINDOW_LAYOUTS = 255;
constexpr int IDC_LAYOUT_LIST = 1268;
constexpr int IDC_LAYOUT_ADD = 1271;
constexpr int IDC_LAYOUT_RENAME = 1272;
constexpr int IDC_LAYOUT_DELETE = 1184;
constexpr int IDC_LAYOUT_LOAD_FROM_PROJECTS = 1274;
constexpr int IDC_LAYOUT_CLOSE_OLD = 1275;
// The layout file's 16 x 16 picture before each name.
constexpr UINT IDB_LAYOUT_FILE = 26800;
constexpr UINT IDS_LAYOUT_NEW_TITLE = 16994;
constexpr UINT IDS_LAYOUT_REPLACE = 16995;
constexpr UINT IDS_LAYOUT_RENAME_TITLE = 17007;
constexpr UINT IDS_LAYOUT_NEW_NAME_LABEL = 17008;
constexpr UINT IDS_LAYOUT_NAME_LABEL = 17040;
constexpr UINT IDS_LAYOUT_DELETE = 17042;
constexpr UINT IDS_LAYOUT_INVALID_NAME = 17043;
constexpr UINT IDS_LAYOUT_CANNOT_CREATE = 17044;
// The kind of a chosen entry: a layout file.
constexpr int kLayoutKindFile = 1;

// The list's items: the layout icon, then the name.
class CLayoutListBox : public CListBox
{
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

class CWindowLayoutsDlg : public CGenDialog
{
public:
    CWindowLayoutsDlg(CBaseDocument* pDoc, CWnd* pParent = nullptr);

    // After Load: the chosen layout's name and kind; empty and 0 otherwise.
    const CString& GetChosenName() const { return m_strChosen; }
    int GetChosenKind() const { return m_nChosenKind; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;

private:
    // Lists the layout files; selects the entry named exactly pszSelect, else the first.
    void FillList(const char* pszSelect);
    void EnableLoad();
    // The entry whose text is exactly pszName (layout files differ by case), -1 when none.
    int FindEntry(const char* pszName) const;
    CString GetSelectedName() const;
    // Asks for a name with the single-value dialog; FALSE on Cancel or an empty answer.
    BOOL AskForName(UINT nIDCaption, UINT nIDLabel, UINT nIDHelp, CString& strName);
    void OnAdd();
    void OnDelete();
    void OnRename();
    void OnOptionClicked();

    CBaseDocument* m_pDoc;
    CLayoutListBox m_list;
    CPropBool m_closeOld;
    CPropBool m_loadFromProjects;
    CString m_strChosen;
    int m_nChosenKind = 0;
};
