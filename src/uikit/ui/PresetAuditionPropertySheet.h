#pragma once
// The sheet in which a command shows its option pages, kept with the document it works on, the
// class id its presets are filed under and the command itself (for its audition). It runs as
// every option sheet does (CGenPropertySheet), with two additions: an audition button ("Проба",
// "Стоп" while the trial plays) when the command can audition, and a preset row above the page
// (combo box, save and delete buttons) when it has a preset class id. The buttons OK, Cancel,
// Audition and Help stand in one column right of the page.
// Thread: user-interface thread. Document and command are borrowed and must outlive the sheet.
#include <memory>

#include "editing/CommandAudition.h"
#include "platform/base/Types.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ToolTipCtrl.h"
#include "uikit/ui/GenDialog.h"
#include "uikit/ui/PresetButton.h"
#include "uikit/ui/PresetCombo.h"

class CBaseDocument;
class CCommand;

// Sent (posted) to the sheet to put the shown page back in the sheet's page place, after Apply
// and after the user turned to another page.
constexpr UINT WM_PRESET_SHEET_PLACE_PAGE = 0x8001;

class CPresetAuditionPropertySheet : public CGenPropertySheet, public IAdviseNewPreset, public IAuditionDialog
{
public:
    // pCategory null for a sheet without presets; pszCaption null for an empty caption.
    CPresetAuditionPropertySheet(CBaseDocument* pDoc, const GUID* pCategory, CCommand* pCommand,
                                 LPCTSTR pszCaption, CWnd* pParent = nullptr, UINT iSelectPage = 0);
    ~CPresetAuditionPropertySheet() override;

    CBaseDocument* GetDocument() const { return m_pDoc; }
    CCommand* GetCommand() const { return m_pCommand; }
    // GUID_NULL for a sheet without presets.
    const GUID& GetPresetCategory() const { return m_category; }

    // While auditioning every child of the sheet is disabled and the audition button reads
    // "Стоп"; afterwards they are enabled again and it reads "Проба".
    void SetAuditionMode(BOOL bOn) override;
    // Enables the audition button alone, so that the trial can be stopped.
    void EnableAuditionButton();

    // The shown page's controls show its properties again.
    void OnNewPreset() override;
    // The command's trial: started (its stop button enabled), or ended after a dropout.
    void OnAuditionStarted() override;
    void OnAuditionEnded() override;
    // The shown page's controls into its properties; FALSE when one does not validate or the
    // page is not a property-bound one.
    BOOL ApplyForAudition() override { return ValidateActivePage(); }
    BOOL IsDialogOpen() override { return m_hWnd != nullptr; }

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void CreatePresetRow();
    // The shown page's controls into its properties; FALSE when one does not validate or the
    // page is not a property-bound one.
    BOOL ValidateActivePage();
    void PlaceActivePage();

    CBaseDocument* m_pDoc;
    GUID m_category;
    CCommand* m_pCommand;
    CButton m_audition;
    CComboBox m_presetCombo;
    std::unique_ptr<CPresetButton> m_pSaveButton;
    std::unique_ptr<CPresetButton> m_pDeleteButton;
    CToolTipCtrl m_toolTips;
    std::unique_ptr<CPresetCombo> m_pPresets;
    CRect m_rcPage;     // where pages stand, in client coordinates; empty before the window
};
