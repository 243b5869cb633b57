#pragma once
// The tool bar chooser: one check box per tool bar of the main frame, and the flat look. Each
// click acts at once, whatever the box's new state: a bar's box posts the main frame the
// command that shows or hides that bar, the flat box switches the frame's flat look. The
// dialog stores nothing; the frame fills the boxes before it runs. The sync and automation
// boxes stay disabled: the program has no such bars.
// Thread: user-interface thread. Made on the stack by the main frame's command.
#include "uikit/ui/GenDialog.h"

constexpr UINT IDD_TOOLBAR_CHOOSER = 572;
constexpr int IDC_CHOOSER_STANDARD = 1780;
constexpr int IDC_CHOOSER_LOOP = 1781;
constexpr int IDC_CHOOSER_MARKERS = 1782;
constexpr int IDC_CHOOSER_METRONOME = 1783;
constexpr int IDC_CHOOSER_POSITION = 1784;
constexpr int IDC_CHOOSER_RECORD = 1785;
constexpr int IDC_CHOOSER_SELECT = 1786;
constexpr int IDC_CHOOSER_SYNC = 1787;
constexpr int IDC_CHOOSER_TEMPO = 1788;
constexpr int IDC_CHOOSER_TRANSPORT = 1789;
constexpr int IDC_CHOOSER_LARGE_TRANSPORT = 1790;
constexpr int IDC_CHOOSER_VIEWS = 1791;
constexpr int IDC_CHOOSER_PLAYBACK_STATE = 1040;
constexpr int IDC_CHOOSER_AUTOMATION = 1989;
constexpr int IDC_CHOOSER_FLAT = 1815;
// The commands of the bars the program does not have.
constexpr UINT ID_VIEW_TOOLBAR_SYNC = 33011;
constexpr UINT ID_VIEW_TOOLBAR_AUTOMATION = 33443;

class CToolbarDlg : public CGenDialog
{
public:
    // The boxes in their exchange order, each with the command its click posts (0: the flat
    // look).
    struct CBox
    {
        int nID;
        UINT nCommand;
    };
    static constexpr int kBoxCount = 15;
    static const CBox kBoxes[kBoxCount];

    explicit CToolbarDlg(CWnd* pParent = nullptr);

    // Whether box nID starts checked; all start unchecked.
    void SetChecked(int nID, BOOL bChecked);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnBoxClicked(const CBox& box);

    BOOL m_checked[kBoxCount] = {};
};
