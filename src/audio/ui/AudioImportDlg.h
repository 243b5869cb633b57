#pragma once
// The open-file dialog of audio import with its panel below the standard controls: the
// stereo-split switch, a button that plays the chosen file (and stops it), and the format and
// length of the wave file chosen in the view.
// GetAudioImportWindow gives it as the dialog that imports without a path ask.
// Thread: user-interface thread; made on the stack and run modally.
#include <memory>

#include "platform/audioengine/AudPreviewPlayer.h"
#include "platform/ui/FileDialog.h"

class IAudioImportDialog;

class CAudioImportDlg : public CFileDialog
{
public:
    explicit CAudioImportDlg(CWnd* pParentWnd = nullptr);
    ~CAudioImportDlg() override;

protected:
    void OnInitDone() override;
    void OnFileNameChange() override;
    void OnTypeChange() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The player the button plays with, made on its first use: the configured output.
    virtual std::unique_ptr<CAudPreviewPlayer> MakePreviewPlayer();

private:
    // Shows the details of the file the name field names.
    void ShowDetails();
    // Plays the chosen file, or stops the one playing (the text returns with the end).
    void OnPlay();
    // The preview is over: the player closes and the button reads "Играть" again.
    void EndPreview();

    std::unique_ptr<CAudPreviewPlayer> m_pPlayer;

    CString m_strFolder;
    // The panel's initial texts: the unknown-format text and the two lines' templates.
    CString m_strUnknown;
    CString m_strFormatTemplate;
    CString m_strLengthTemplate;
};

// The dialog as audio import asks for a file (SetAudioImportDialog).
IAudioImportDialog* GetAudioImportWindow();
