#pragma once
// The option pages of the four audio processing commands, each bound to its command's option
// set (ProcessingOptions.h) and shown as the single page of a preset-and-audition sheet. The
// note-value combos are filled and read by the pages themselves; the pages keep their
// enabling rules as the user clicks.
// Thread: user-interface thread. The option sets outlive the pages.
#include "uikit/ui/GenDialog.h"

struct CExtractTimingOptions;
struct CGraphicEqOptions;
struct CPitchDetectOptions;
struct CRemoveSilenceOptions;

// Pitch detection. The minimum duration combo takes a note value's name or a number of ticks.
class CDetectPitchDlg : public CGenPropertyPage
{
public:
    explicit CDetectPitchDlg(CPitchDetectOptions& options);

protected:
    // The combo follows the binder's exchange: filled when values go to the controls, read
    // when they come back.
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CPitchDetectOptions& m_options;
};

// Timing extraction. Constructing the page turns a stored percentage trigger level into
// decibels, so the first showing offers -92 dB and later ones the user's value.
class CExtractTimingPropPage : public CGenPropertyPage
{
public:
    explicit CExtractTimingPropPage(CExtractTimingOptions& options);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Tempo changes need the expected duration; beats as notes need their note and velocity,
    // and the velocity value is typed only for "То же значение".
    void EnableControls();

    CExtractTimingOptions& m_options;
};

// Silence removal; both levels are converted as the timing extraction's trigger level.
class CRemoveSilenceDlg : public CGenPropertyPage
{
public:
    explicit CRemoveSilenceDlg(CRemoveSilenceOptions& options);
};

// The graphic equaliser: one vertical slider per band, up for more gain, with the gain shown
// beside it; a band the command cannot apply is disabled and shown at 0.
class CGraphicEQPropPage : public CGenPropertyPage
{
public:
    explicit CGraphicEQPropPage(CGraphicEqOptions& options);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    void ShowBandGain(int nBand);

    CGraphicEqOptions& m_options;
};
