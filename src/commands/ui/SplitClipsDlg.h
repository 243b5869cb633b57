#pragma once
// The split clips dialog (289) over the kept split options: the split type, each type's own
// fields (only the chosen type's are enabled), the time format of the split time and whether
// MIDI clips are cut by their windows alone. With envelope nodes of a clip selected the split
// is always by the window; without markers in the song the marker split is not offered.
// Thread: user-interface thread. The options outlive the dialog.
#include "commands/SplitClips.h"
#include "uikit/ui/GenDialog.h"

class CSplitClipsDlg : public CGenDialog
{
public:
    CSplitClipsDlg(CSplitClipsOptions& options, CSeq* pSeq, BOOL bEnvelopeNodes, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableTypeFields();
    // Shows the split time in the kept format.
    void ShowTimeFormat();

    CSplitClipsOptions& m_options;
    CSeq* m_pSeq;
    BOOL m_bEnvelopeNodes;
};
