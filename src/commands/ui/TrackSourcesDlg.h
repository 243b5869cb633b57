#pragma once
// The record sources of several tracks at once: every track listed with its source, the audio
// input of the selected audio tracks and the MIDI channels (and Omni) of the selected MIDI
// tracks, shown in three states where the selected tracks differ. The changes wait in the
// dialog until OK; they are not undoable.
// Thread: user-interface thread. The song must outlive the dialog.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/ListCtrl.h"
#include "uikit/ui/GenDialog.h"

class CBaseDocument;
class CSeq;

class CTrackSourcesPropPage : public CGenDialog
{
public:
    // The pending inputs start from pSeq's tracks; inputs are the audio inputs' descriptions.
    CTrackSourcesPropPage(CSeq* pSeq, std::vector<CString> inputs, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // Writes the pending inputs into the tracks: a MIDI track's whole input mask, an audio
    // track's audio input.
    void ApplyToTracks();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    struct CRow
    {
        int nTrack;
        bool bAudio;
        int nAudioInput;    // -1 none
        DWORD dwMask;       // bit n channel n + 1, bit 31 Omni
        bool bSelected = false;
    };

    CString SourceText(const CRow& row) const;
    void RefreshRows();
    // Enables and sets the controls for the selected rows.
    void RefreshControls();
    void OnAudioInputChosen();
    void OnChannelPressed(int nId);

    CSeq* m_pSeq;
    std::vector<CString> m_inputs;
    std::vector<CRow> m_rows;   // one per track, ascending numbers
    CListCtrl m_list;
};

// Opens the dialog over the document's tracks with the audio engine's inputs; on OK sets the
// tracks' inputs and sends hint 6 for all tracks. TRUE on OK.
BOOL EditTrackSources(CBaseDocument* pDoc, CWnd* pParent = nullptr);
