#include "commands/ui/DragDropPropPage.h"

#include <algorithm>

#include "commands/ui/resources.h"
#include "foundation/ResString.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Cursor.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"

namespace {

// The gap between the mouse and the sheet's lower right corner, in pixels.
constexpr int kMouseGap = 10;

// The options sheet; at drop time placed beside the mouse once it has its final size.
class CDragDropSheet : public CGenPropertySheet
{
public:
    CDragDropSheet(bool bBesideMouse)
        : CGenPropertySheet(LoadResString(nullptr, IDS_DRAG_DROP_OPTIONS), GetAppMainFrame()),
          m_bBesideMouse(bBesideMouse)
    {
    }

    BOOL OnInitDialog() override
    {
        const BOOL bResult = CGenPropertySheet::OnInitDialog();
        if (m_bBesideMouse)
            PlaceBesideMouse();
        return bResult;
    }

private:
    // Its lower right corner just above and left of the mouse, its top left on the screen.
    void PlaceBesideMouse()
    {
        POINT mouse{};
        if (!GetCursorPos(&mouse))
            return;
        CRect rect;
        GetWindowRect(&rect);
        const int x = std::max(0, static_cast<int>(mouse.x) - kMouseGap - rect.Width());
        const int y = std::max(0, static_cast<int>(mouse.y) - kMouseGap - rect.Height());
        MoveWindow(x, y, rect.Width(), rect.Height());
    }

    bool m_bBesideMouse;
};

}  // namespace

CDragDropPropPage::CDragDropPropPage(CDragDropProps& options, int nMode, BOOL bTransposing)
    : CGenPropertyPage(IDD_DRAG_DROP), m_nMode(nMode), m_bTransposing(bTransposing)
{
    AddProperty(IDC_DRAG_BLEND, &options.dropBehavior);
    AddProperty(IDC_DRAG_SLIDE_MEASURES, &options.measureAlign);
    AddProperty(IDC_DRAG_REPLACE_MEASURES, &options.measureAlign);
    AddProperty(IDC_DRAG_ASK, &options.askEveryTime);
    AddProperty(IDC_DRAG_LINKED, &options.linkedClips);
}

BOOL CDragDropPropPage::OnInitDialog()
{
    const BOOL bFocusDefault = CGenPropertyPage::OnInitDialog();
    if (m_bTransposing || m_nMode == 0) {
        CheckDlgButton(IDC_DRAG_LINKED, BST_UNCHECKED);
        GetDlgItem(IDC_DRAG_LINKED)->EnableWindow(FALSE);
    }
    UpdateControls();
    return bFocusDefault;
}

void CDragDropPropPage::UpdateControls()
{
    GetDlgItem(IDC_DRAG_SLIDE_MEASURES)->EnableWindow(IsChecked(IDC_DRAG_SLIDE));
    GetDlgItem(IDC_DRAG_REPLACE_MEASURES)->EnableWindow(IsChecked(IDC_DRAG_REPLACE));
}

BOOL CDragDropPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        const int nID = LOWORD(wParam);
        // Both boxes edit one option: each shows what the other was set to.
        if (nID == IDC_DRAG_SLIDE_MEASURES || nID == IDC_DRAG_REPLACE_MEASURES) {
            const int nOther = nID == IDC_DRAG_SLIDE_MEASURES ? IDC_DRAG_REPLACE_MEASURES : IDC_DRAG_SLIDE_MEASURES;
            CheckDlgButton(nOther, IsDlgButtonChecked(nID));
        }
        UpdateControls();
    }
    return CGenPropertyPage::OnCommand(wParam, lParam);
}

BOOL RunDragDropOptionsSheet(int nMode, BOOL bTransposing)
{
    CDragDropSheet sheet(nMode != 2);
    CDragDropPropPage page(GetDragDropOptions(), nMode, bTransposing);
    sheet.AddPage(&page);
    return sheet.DoModal() == IDOK;
}
