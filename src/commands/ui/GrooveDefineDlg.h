#pragma once
// The groove define dialog (248): names a file and a pattern for saving the groove page's
// current pattern, and deletes patterns. The format box follows an existing file (a file keeps
// its format) and is free for a new one; OK needs both names, passes the fixed-record check for
// that format and asks before replacing a pattern of the same name.
// Thread: user-interface thread. The pattern and the options outlive the dialog.
#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

struct GroovePattern;
struct CGrooveQuantizeOptions;

class CGrooveDefineDlg : public CGenDialog
{
public:
    // strSource names where the pattern came from (a file or "< Clipboard >"). On OK the two
    // names become the options' kept file and pattern.
    CGrooveDefineDlg(const GroovePattern& pattern, const CString& strSource, CGrooveQuantizeOptions& options,
                     CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    bool IsExtended() const { return m_bExtended; }
    // Whether a pattern was deleted while the dialog was shown.
    bool FilesChanged() const { return m_bFilesChanged; }

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CString FileText() const;
    CString PatternText() const;
    void FillLists();
    // The chosen file's pattern names, the typed name kept.
    void FillPatternNames();
    // The format box, OK and Delete after the names change.
    void RefreshState();
    void DeletePattern();

    const GroovePattern& m_pattern;
    CString m_strSource;
    CGrooveQuantizeOptions& m_options;
    bool m_bExtended = true;
    bool m_bFilesChanged = false;
    CComboBox m_file;
    CComboBox m_patternNames;
};
