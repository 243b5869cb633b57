#pragma once
// The Windows Media export's options: the five texts stored in the file, stereo, sample rate
// and bit rate. The bit-rate list offers only the rates the writer takes at the chosen sample
// rate and channels; with none to offer (48 kHz mono) OK is disabled.
// Thread: user-interface thread; modal, over options that outlive it.
#include "platform/ui/CDialog.h"

struct CWmaExportOptions;

class CMSAudioOptionsDlg : public CDialog
{
public:
    CMSAudioOptionsDlg(CWmaExportOptions& options, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Refills the bit rates for the chosen sample rate and the state of "Стерео", keeping the
    // current bit rate when it is offered, else taking the first.
    void RebuildBitRates();
    void OnBitRateChosen();

    CWmaExportOptions& m_options;
};
