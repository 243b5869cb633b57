#pragma once
// The RealAudio export's settings sheet, "RealAudio Settings": the page "Установки" (the
// output file, title, author, copyright and the three playback options) and the page "Форматы"
// (the connection targets, RA 5.0 compatibility and the content type), both over the encoder's
// fields; and the progress window with Cancel shown while the encoder runs.
// Thread: user-interface thread. The encoder outlives the sheet and the window.
#include "audio/EncodedExportUi.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CPropertySheet.h"

class CRealAudioEncoder;

class CRealAudioSettingsPage : public CPropertyPage
{
public:
    explicit CRealAudioSettingsPage(CRealAudioEncoder& encoder);

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    CRealAudioEncoder& m_encoder;
};

class CRealAudioFormatsPage : public CPropertyPage
{
public:
    explicit CRealAudioFormatsPage(CRealAudioEncoder& encoder);

    BOOL OnSetActive() override;
    // Reads the choices back; with no target checked says so and keeps the page.
    BOOL OnKillActive() override;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // "Стерео" only for a source that has two channels.
    void EnableStereo();
    // The content type's radio button by its index in the group, or the checked one's index
    // (-1 when none) when nCheck is -1.
    int WalkContentGroup(int nCheck);

    CRealAudioEncoder& m_encoder;
};

// The sheet with its two pages, without Apply, with Help, opening on the first page.
class CRealAudioSettingsSheet : public CPropertySheet
{
public:
    CRealAudioSettingsSheet(CRealAudioEncoder& encoder, CWnd* pParent);

    CRealAudioSettingsPage m_settings;
    CRealAudioFormatsPage m_formats;
};

// The modal sheet: 1 when the user confirmed.
int ShowRealAudioSettings(CRealAudioEncoder& encoder, CWnd* pParent);

// The window "RealAudio(TM) Кодирование": modeless, shown from construction to destruction;
// its Cancel stops the encoder. The wait cursor shows while it does.
class CRealAudioProgressDlg : public CDialog, public IRealAudioProgress
{
public:
    CRealAudioProgressDlg(CRealAudioEncoder& encoder, CWnd* pParent);
    ~CRealAudioProgressDlg() override;

    void SetProgress(long long nDone, long long nTotal) override;

protected:
    void OnCancel() override;

private:
    CRealAudioEncoder& m_encoder;
};
