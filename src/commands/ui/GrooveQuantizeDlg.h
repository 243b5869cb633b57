#pragma once
// The groove quantize page (dialog 343), bound to the shared groove quantize options. It lists
// "< Clipboard >" (while the clipboard holds a note stream) and the groove files, and the
// patterns of the chosen file; a pattern that carries quantize settings shows them when chosen.
// The sheet's OK is enabled only while there is a file to choose, and each choice rebuilds the
// command's pattern so that Audition plays what is chosen.
// Thread: user-interface thread. The options and the command outlive the page.
#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

class CCmdGrooveQuantize;
struct CGrooveQuantizeOptions;

class CEditGrooveQuantizeDlg : public CGenPropertyPage
{
public:
    CEditGrooveQuantizeDlg(CGrooveQuantizeOptions& options, CCmdGrooveQuantize* pCommand);

    BOOL OnInitDialog() override;

protected:
    // The combos and sliders follow the binder's exchange.
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    void ExchangeOwnControls(BOOL bSave);
    void FillFileCombo();
    // The chosen file's pattern names, the entry named strSelect (else the first) selected.
    void FillPatternCombo(const CString& strSelect);
    bool ClipboardChosen() const;
    // The combos into the options and the kept names.
    void SaveChoice();
    // After a file or pattern is chosen: its settings, when it carries them, into the page.
    void ShowChosenSettings();
    void ShowStrengths();
    // OK follows the file list; the command's pattern is rebuilt for the choice.
    void UpdateChoice();
    // "Определить...": the define dialog names the file and pattern, then the pattern is saved
    // with the page's settings.
    void DefinePattern();
    // "&...": the file dialog picks the groove folder and, unless closed by "Перейти", the file.
    void BrowseGrooveFiles();

    CGrooveQuantizeOptions& m_options;
    CCmdGrooveQuantize* m_pCommand;
    bool m_bClipboardListed = false;
    bool m_bLoading = false;
    CComboBox m_file;
    CComboBox m_pattern;
    CComboBox m_resolution;
    CComboBox m_mode;
};
