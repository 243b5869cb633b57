#pragma once
// The small option dialogs of the audio and effect commands; each command copies the fields
// after OK. Applying a track's inserted effects asks whether to remove them from the inserts
// afterwards; changing the bit depth asks for 16 or 24 bits and, for 16, whether to dither;
// joining overlapping audio events asks whether to mix them or keep one at a time.
// Thread: user-interface thread.
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

// What the two apply-effects dialogs share: the remove-from-inserts box, checked at first.
class CApplyEffectsDlg : public CGenDialog
{
public:
    CPropBool m_removeFromInserts{TRUE};

protected:
    CApplyEffectsDlg(UINT nIDTemplate, CWnd* pParent);
};

class CApplyAudioFxDlg : public CApplyEffectsDlg
{
public:
    explicit CApplyAudioFxDlg(CWnd* pParent = nullptr);
};

class CApplyMidiFxDlg : public CApplyEffectsDlg
{
public:
    explicit CApplyMidiFxDlg(CWnd* pParent = nullptr);
};

class CChangeAudioFormatDlg : public CGenDialog
{
public:
    explicit CChangeAudioFormatDlg(CWnd* pParent = nullptr);

    int m_nDither = 0;
    int m_nBitDepthIndex = -1;   // 0: 16 bits, 1: 24 bits

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Dithering applies to 16 bits only.
    void EnableDither();
};

class CCombineAudioDlg : public CGenDialog
{
public:
    explicit CCombineAudioDlg(CWnd* pParent = nullptr);

    CPropInt m_choice{0, 0, 1};   // 0: overlapping parts mixed, 1: one part at a time
};
