#pragma once
// The console's track manager: one checked line per strip of a console, checked while the strip
// is shown. It is the track view's track manager over the console's strips: the kind buttons
// select and then deselect the lines of their kind, the space bar checks or clears all selected
// lines, and OK shows the checked strips and hides the others, whatever their kind's switch.
// Thread: user-interface thread. The strip records are the console's; the dialog changes their
// visible flags on OK and the console rebuilds its row afterwards.
#include <vector>

#include "commands/ui/ShowTracksDlg.h"

struct SStripInfo;

// The lines the track manager shows, made before the dialog that holds a reference to them.
class CManageTracksLines
{
protected:
    explicit CManageTracksLines(const std::vector<SStripInfo*>& strips);

    std::vector<SStripInfo*> m_strips;   // not owned
    std::vector<CStripInfo> m_lines;     // one per strip, same order
};

class CManageTracksDlg : private CManageTracksLines, public CShowTracksDlg
{
public:
    // bHardwareConsole hides the kind buttons: the hardware console's strips have no such kinds.
    CManageTracksDlg(const std::vector<SStripInfo*>& strips, CWnd* pParent, BOOL bHardwareConsole);

protected:
    void OnOK() override;
};
