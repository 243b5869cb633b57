/*
 * Supplies the editing dialogs behind the IEditingDialogs interface through one shared object. It
 * runs the undo history dialog and hands the user's choice back, and it creates event filter
 * sheets, which the caller sets to a record with SetStep and then runs with Show.
 */
#include "editing/ui/EditingDialogsUi.h"

#include "editing/BaseDocument.h"
#include "editing/Command.h"
#include "editing/EvtFiltProps.h"
#include "editing/ui/EvtFiltPropPage.h"
#include "editing/ui/UndoHistoryDlg.h"
#include "platform/base/MessageBox.h"
#include "uikit/ui/PresetAuditionPropertySheet.h"

namespace {

// The page lives as long as the sheet, so that it keeps its record between showings.
class CEvtFilterSheet final : public IEvtFilterSheet
{
public:
    // The document and the command may both be null. Without a command the sheet gets no category
    // pointer at all, not a pointer to GUID_NULL.
    CEvtFilterSheet(CBaseDocument* pDoc, CCommand* pCommand)
        : m_category(pCommand ? pCommand->GetPresetCategory() : GUID_NULL),
          m_page(pDoc ? pDoc->GetSeq() : nullptr, CEvtFiltProps::Shared(), kFilterSearch),
          m_sheet(pDoc, pCommand ? &m_category : nullptr, pCommand, nullptr)
    {
        m_sheet.AddPage(&m_page);
    }

    void SetStep(int nRecord, const char* pszTitle) override
    {
        m_page.SetFilterIndex(nRecord);
        m_sheet.SetTitle(pszTitle);
    }
    int Show() override { return static_cast<int>(m_sheet.DoModal()); }

private:
    // Declared before the sheet, which is given the addresses of the category and the page; both
    // are therefore destroyed after it.
    GUID m_category;
    CEvtFiltPropPage m_page;
    CPresetAuditionPropertySheet m_sheet;
};

class CEditingDialogs final : public IEditingDialogs
{
public:
    int RunUndoHistory(CUndoList& list, CUndoHistoryChoice& choice) override
    {
        CUndoHistoryDlg dlg(list, choice.nPosition, choice.nCapacity);
        const auto nResult = static_cast<int>(dlg.DoModal());
        // On any other result the caller's choice stays as it was.
        if (nResult == IDOK)
            choice = {dlg.GetPosition(), dlg.GetCapacity(), dlg.IsClearRequested()};
        return nResult;
    }

    std::unique_ptr<IEvtFilterSheet> CreateEvtFilterSheet(CBaseDocument* pDoc, CCommand* pCommand) override
    {
        return std::make_unique<CEvtFilterSheet>(pDoc, pCommand);
    }
};

}  // namespace

IEditingDialogs* GetEditingDialogWindows()
{
    // Built at the first call and kept until the program ends; callers must not delete it.
    static CEditingDialogs s_dialogs;
    return &s_dialogs;
}
