#pragma once
// The track view's options: vertical rules, clip names and contents, whether a left or right
// click in the ruler moves the now time, and what a double click on an audio or a MIDI clip
// opens. The runner fills it from the frame's settings and the clips pane's, and on OK hands
// the frame's three to its setters and writes the clips pane's five under "Track View".
// Thread: user-interface thread.
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class IClipsPaneFrame;

class CTrackViewOptionsDlg : public CGenDialog
{
public:
    explicit CTrackViewOptionsDlg(CWnd* pParent = nullptr);

    CPropBool m_verticalRules{FALSE};
    CPropBool m_clipNames{FALSE};
    CPropBool m_clipContents{FALSE};
    CPropBool m_nowOnLeftClick{FALSE};
    CPropBool m_nowOnRightClick{FALSE};
    CPropBool m_audioInDb{FALSE};        // carried through unchanged: no control shows it
    int m_nAudioViewer = -1;             // combo-box indexes; -1 selects nothing
    int m_nMidiViewer = -1;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The clips pane's settings the dialog shows.
struct CClipsViewOptions
{
    BOOL bDrawClipNames = TRUE;
    BOOL bDrawClipContents = TRUE;
    BOOL bAudioAsDb = FALSE;
    int nAudioViewer = -1;
    int nMidiViewer = -1;
};

// Runs the dialog, owned by pParent, for the frame; on OK the frame's settings are set, options
// takes the dialog's values and the five clips-pane values are written. TRUE on OK; Cancel
// changes nothing.
BOOL RunTrackViewOptionsDialog(IClipsPaneFrame& frame, CClipsViewOptions& options, CWnd* pParent);
