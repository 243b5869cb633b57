/*
 * Builds the track manager's lines from a console's strips and carries the user's choices back to
 * them. Each strip record gives one line, and the two are matched by index alone, so neither
 * vector may be reordered or resized between construction and OnOK.
 */
#include "console/ui/ManageTracksDlg.h"

#include "console/ui/BaseConsoleView.h"
#include "console/ui/ConsoleStrip.h"

namespace {

// The track manager's kind of a console strip; the hardware console's strips take none, so no
// kind button selects them.
CStripInfo::EKind LineKind(int nStripKind)
{
    switch (nStripKind) {
    case kMidiTrackStrip: return CStripInfo::kMidiTrack;
    case kAudioTrackStrip: return CStripInfo::kAudioTrack;
    case kAuxGroupStrip: return CStripInfo::kAuxBus;
    case kMainBusStrip: return CStripInfo::kMainBus;
    default: return static_cast<CStripInfo::EKind>(0);
    }
}

} // namespace

CManageTracksLines::CManageTracksLines(const std::vector<SStripInfo*>& strips) : m_strips(strips)
{
    for (const SStripInfo* pInfo : m_strips) {
        CStripInfo line;
        line.strText = pInfo->pStrip->GetName();
        line.kind = LineKind(pInfo->pStrip->GetKind());
        line.bShown = pInfo->nVisible ? TRUE : FALSE;
        m_lines.push_back(line);
    }
}

CManageTracksDlg::CManageTracksDlg(const std::vector<SStripInfo*>& strips, CWnd* pParent, BOOL bHardwareConsole)
    : CManageTracksLines(strips), CShowTracksDlg(m_lines, pParent, bHardwareConsole)
{
}

void CManageTracksDlg::OnOK()
{
    // m_lines is read only after the base's OnOK has run, since the dialog works on that vector by
    // reference and the loop needs its final check marks.
    CShowTracksDlg::OnOK();
    for (size_t i = 0; i < m_strips.size(); ++i) {
        SStripInfo* pInfo = m_strips[i];
        pInfo->nVisible = m_lines[i].bShown ? 1 : 0;
        if (pInfo->nVisible)
            pInfo->pStrip->Show();
        else
            pInfo->pStrip->Hide();
    }
}
