#pragma once
// The fit to time dialog (244): shows the selection's range and asks for the new end, the mode
// and stretch audio. The Format button switches the time texts between measure:beat:tick and
// SMPTE; the choice holds for the next dialog of the run. A selection holding a looping clip
// is offered only the tempo map.
// Thread: user-interface thread.
#include "uikit/PropNumeric.h"
#include "uikit/PropSamples.h"
#include "uikit/ui/GenDialog.h"

class CSeq;

class CFitToTimeDlg : public CGenDialog
{
public:
    enum Fit
    {
        kTempoMap = 0,
        kEventTimes = 1,
    };

    // The range is given in ticks; the new end starts at thru.
    CFitToTimeDlg(CSeq* pSeq, int nFrom, int nThru, BOOL bLoopClips, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    const CPropXTime& GetNewEnd() const { return m_newEnd; }
    BOOL GetEventTimes() const { return m_fit.Get() == kEventTimes; }
    BOOL GetStretchAudio() const { return m_stretchAudio.Get(); }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnFormat();
    void ShowRange();

    CSeq* m_pSeq;
    int m_nFrom;
    int m_nThru;
    BOOL m_bLoopClips;
    CPropXTime m_newEnd;
    CPropEnum<Fit> m_fit{kEventTimes, 0, 1};
    CPropBool m_stretchAudio{FALSE};
};
