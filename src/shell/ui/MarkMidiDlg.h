#pragma once
// The MIDI-file option of the save dialog: whether the song is marked for the media player
// when it is saved as a MIDI file.
// Thread: user-interface thread; made on the stack and run modally.
#include "uikit/ui/GenDialog.h"

constexpr UINT IDD_MARK_MIDI = 243;
constexpr int IDC_MARK_MEDIA_PLAYER = 1225;

class CMarkMidiDlg : public CGenDialog
{
public:
    explicit CMarkMidiDlg(CWnd* pParent = nullptr);

    int m_bMark = 0;          // the check box, exchanged both ways

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
