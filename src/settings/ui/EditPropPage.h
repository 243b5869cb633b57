#pragma once
// The "Правка" page of the global options: what drops and pastes do with the material already
// at the target (blend, replace or slide), measure alignment, asking every time, copying entire
// clips, and crossfading on overlap. Of the crossfade box and the two alignment boxes only the
// one that belongs to the chosen behaviour is enabled; both alignment boxes edit the one align
// value, which is taken from the box of the chosen behaviour (none for blend).
// Thread: user-interface thread. The page edits a record its caller owns, or one of its own when
// it is made by class name.
#include <memory>

#include "commands/DragDrop.h"
#include "uikit/ui/GenDialog.h"

// The drag-and-drop options with the crossfade switch, as the page edits them.
struct CEditOptionsRecord
{
    CDragDropProps dragDrop;
    CPropBool autoCrossfade{FALSE};
};

class CEditPropPage : public CGenPropertyPage
{
public:
    explicit CEditPropPage(CEditOptionsRecord& record);
    CEditPropPage();
    ~CEditPropPage() override;

    BOOL OnInitDialog() override;
    // Takes the controls, then the align value from the chosen behaviour's box.
    BOOL OnKillActive() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void BindRecord();
    void UpdateControls();
    bool IsChecked(int nID) const { return IsDlgButtonChecked(nID) == BST_CHECKED; }

    std::unique_ptr<CEditOptionsRecord> m_pOwnRecord;
    CEditOptionsRecord& m_record;
};
