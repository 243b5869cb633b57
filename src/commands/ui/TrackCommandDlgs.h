#pragma once
// The dialogs of the track commands: the output dialog with a picture and a kind prefix on each
// line, the sort key and order, the clone options and the kind of a new track; and the runners
// and the track dialogs' hook that the program installs so that the commands reach them (the
// other property commands ask one value in the single-value dialog).
// Thread: user-interface thread.
#include "platform/ui/Controls.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CDC;
class CSeq;
struct ITrackDialogs;
struct CCloneOptions;
struct CSortTracksOptions;

// The pictures at the left of the output lines, drawn by code and found by these names.
inline constexpr const char* kDestAudioBitmap = "DESTAUDIO";
inline constexpr const char* kDestMidiBitmap = "DESTMIDI";
// Their frame colours, which tests look for.
inline constexpr COLORREF kDestAudioFrame = RGB(0, 96, 160);
inline constexpr COLORREF kDestMidiFrame = RGB(160, 64, 0);

// The picture of an audio or a MIDI port with its top left corner at (x, y); its width, 0 when
// it cannot be drawn.
int DrawPortPicture(CDC* pDC, bool bAudio, int x, int y);
// An owner-drawn list line: the background in the highlight or window colour and the matching
// text colour over a transparent background.
void BeginOwnerDrawnLine(CDC* pDC, const DRAWITEMSTRUCT& dis);

// An output combo: each line is the kind's picture, then its prefix and the port's name.
class CTrackPortCombo : public CComboBox
{
public:
    explicit CTrackPortCombo(bool bAudio) : m_bAudio(bAudio) {}
    // The text of line nItem after the picture: "<Audio> " or "<MIDI> " and the port's name.
    CString LineText(int nItem);
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
    bool m_bAudio;
};

class CTrackPortDlg : public CGenDialog
{
public:
    // The targets are read back on OK: the audio line i as output -(i + 1), the MIDI line i as
    // port i, no line as "unchanged" (INT_MAX). A combo is enabled only when the selection has
    // tracks of its kind; none is preselected.
    CTrackPortDlg(int* pnAudioTarget, int* pnMidiTarget, BOOL bHasAudio, BOOL bHasMidi, CSeq* pSeq,
                  CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;

private:
    int* m_pnAudioTarget;
    int* m_pnMidiTarget;
    BOOL m_bHasAudio;
    BOOL m_bHasMidi;
    CSeq* m_pSeq;
    CTrackPortCombo m_audio{true};
    CTrackPortCombo m_midi{false};
};

class CSortTracksDlg : public CGenDialog
{
public:
    // Binds the key and order; they change only on OK.
    explicit CSortTracksDlg(CSortTracksOptions& options, CWnd* pParent = nullptr);
};

class CCloneDlg : public CGenDialog
{
public:
    explicit CCloneDlg(CCloneOptions& options, CWnd* pParent = nullptr);
};

class CInsertTrackTypeDlg : public CGenDialog
{
public:
    // The chosen kind: 0 audio track, 1 MIDI track.
    explicit CInsertTrackTypeDlg(CPropInt& kind, CWnd* pParent = nullptr);
};

// Installs the runners of the property commands and registers the output pictures; harmless
// when repeated.
void InstallTrackCommandDialogs();
// The track commands' questions asked in these dialogs (SetTrackDialogs).
ITrackDialogs* GetTrackDialogWindows();
