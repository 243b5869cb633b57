#pragma once
// The track properties dialog: a track's input, output, channel, bank-select method, bank,
// patch, Key+, Time+ and description. Output, channel, method, bank, patch and Key+ go to the
// track while the dialog is open, so that the user hears the choice; Cancel puts back what the
// track had. After OK the caller reads the values and applies the rest.
// Thread: user-interface thread.
#include <functional>

#include "commands/TrackPropsValues.h"
#include "commands/ui/BankPatchCombos.h"
#include "platform/ui/Controls.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"
#include "uikit/PropText.h"
#include "uikit/ui/GenDialog.h"

class CBaseDocument;
class CTrack;

// The bank-select methods 0 .. 3 of a port and channel, owner drawn: a "*" in bold follows the
// method that the port and channel's instrument uses by default.
class CBankSelMethodCombo : public CComboBox
{
public:
    // Lists the four methods (item data 0 .. 3) for the port and channel and selects nValue
    // when it is one of them.
    void Fill(int nPort, int nChannel, int nValue);
    // The selected method; -1 with none selected.
    int GetValue() const;
    // The method the instrument of the port and channel uses by default.
    int GetDefaultMethod() const;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
    int m_nPort = 0;
    int m_nChannel = 0;
};

// An owner-drawn input or output list: each line starts with the MIDI or the audio picture.
class CTrackPropsPortCombo : public CComboBox
{
public:
    // What a line's item data means: an input kind (0 audio, 1 one MIDI channel, 2 MIDI omni,
    // 3 none) or an output port.
    enum EKind { kInputs, kOutputs };
    explicit CTrackPropsPortCombo(EKind kind) : m_kind(kind) {}
    // The text a line shows after its picture: a MIDI output's line follows the chosen channel.
    std::function<CString(int nItem)> lineText;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

private:
    EKind m_kind;
};

class CTrackPropsDlg : public CGenDialog
{
public:
    // values: filled by the caller from the track before DoModal, read back after OK.
    CTrackPropsDlg(CBaseDocument* pDoc, CTrack* pTrack, CTrackPropsValues& values, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The control that gets the focus when the dialog opens.
    int m_nInitialFocus;

protected:
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool IsMidi() const;
    int ChosenPort() const;
    int ChosenChannel() const;
    // The bank combo's text: a number up to 16383 when it starts with a digit, else -1.
    int ReadBank() const;
    // Refills the patch list for the chosen port, channel and bank; nLine < -1 keeps the line
    // selected, others are clamped to the list.
    void FillPatchList(int nLine);
    void FillBankList(int nBank);
    void FillOutputList();
    void FillInputList();
    void OnOutputChanged();
    void OnChannelChanged();
    void OnBankSelected();
    void OnBankEdited();
    void OnKeyEdited();
    void OnBrowse();
    void OnInstruments();
    // What the lists show after the track's port or channel changed.
    void RefreshLists();

    CBaseDocument* m_pDoc;
    CTrack* m_pTrack;
    bool m_bMidi;   // the kind does not change with the outputs the dialog lists
    CTrackPropsValues& m_values;
    CTrackPropsValues m_opened;   // the track as the dialog found it, for Cancel
    CPropPitchOfs m_key;
    CPropInt m_time;
    CPropText m_description;
    CTrackPropsPortCombo m_input{CTrackPropsPortCombo::kInputs};
    CTrackPropsPortCombo m_output{CTrackPropsPortCombo::kOutputs};
    CBankSelMethodCombo m_method;
    CComboBox m_channel;
    CBankCombo m_bank;
    CComboBox m_patch;
    int m_nOutputLine = -1;
    bool m_bEditingBank = false;
};
