#pragma once
// The clip property sheet: the "На треке" page (name, start, length, linked clips, colour) and,
// for a single audio clip, the "Tessik-клип" page (looping, stretching to the project tempo,
// following the project pitch, beats, original tempo, pitch and reference note). Both pages edit
// the command's CClipSheetValues through bound properties, which Cancel restores; the flags
// saying what OK applies are the pages' own.
// Thread: user-interface thread. The values and the clip they name are borrowed for the run.
#include "trackview/ClipProperties.h"
#include "uikit/ui/ColorSwatch.h"
#include "uikit/ui/GenDialog.h"

class CSeq;

constexpr UINT IDD_CLIP_PROP_IN_TRACK = 691;
constexpr UINT IDD_CLIP_PROP_ACTION = 692;
constexpr int IDC_CLIP_NAME = 1044;
constexpr int IDC_CLIP_START = 1019;
constexpr int IDC_CLIP_LENGTH = 1187;
constexpr int IDC_CLIP_BIND_LABEL = 1338;
constexpr int IDC_CLIP_BIND = 1801;
constexpr int IDC_CLIP_LINKED = 1188;
constexpr int IDC_CLIP_SWATCH = 1189;
constexpr int IDC_CLIP_CHOOSE_COLOR = 1190;
constexpr int IDC_CLIP_DEFAULT_COLOR = 1191;
constexpr int IDC_LOOP_ENABLE = 1990;
constexpr int IDC_LOOP_STRETCH = 1991;
constexpr int IDC_LOOP_TEMPO = 1992;
constexpr int IDC_LOOP_BEATS = 1993;
constexpr int IDC_LOOP_FOLLOW_PITCH = 1994;
constexpr int IDC_LOOP_REFERENCE = 1995;
constexpr int IDC_LOOP_CENTS = 1996;
constexpr int IDC_LOOP_SEMITONES = 2009;
// The loop page's refusals and its question before a long clip is stretched.
constexpr UINT IDS_LOOP_LARGE_CLIP = 17439;
constexpr UINT IDS_LOOP_BEATS_RANGE = 17440;

class CClipPropPageInTrack final : public CGenPropertyPage
{
public:
    explicit CClipPropPageInTrack(CClipSheetValues& values);

    CColorSwatch& GetSwatch() { return m_swatch; }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    void RefreshControls();
    // Shows the chosen colour, the track's for the default, or the button face while mixed.
    void RefreshSwatch();
    void OnDefaultColorClicked();
    void ChooseColor();

    CClipSheetValues& m_values;
    CColorSwatch m_swatch;
};

class CClipPropPageAction final : public CGenPropertyPage
{
public:
    explicit CClipPropPageAction(CClipSheetValues& values);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // OK (by button or Enter) checks the typed beats, tempo, reference, semitones and cents first.
    BOOL OnKillActive() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Each control enabled by the loop state: looping, stretching and following the pitch.
    void EnableControls();
    void OnLoopingClicked();
    void OnStretchClicked();
    void CheckBeats();
    void CheckTempo();
    void CheckReference();
    // A typed value that differs from the shown one marks the page changed.
    void CheckChanged(int nID, const char* pszFormat, bool bInteger);
    void MarkChanged() { m_values.bLoopChanged = TRUE; }
    // The tempo the beats give the clip's audio.
    double TempoOfBeats(int nBeats) const;

    CClipSheetValues& m_values;
};

class CClipPropSheet final : public CGenPropertySheet
{
public:
    // The loop page is offered for a single clip (or with bForceLoopPage) holding audio.
    CClipPropSheet(LPCTSTR pszTitle, CClipSheetValues& values, BOOL bForceLoopPage, CSeq* pSeq,
                   CWnd* pParent = nullptr);

    CClipPropPageInTrack& GetInTrackPage() { return m_inTrack; }
    CClipPropPageAction& GetActionPage() { return m_action; }

private:
    CClipPropPageInTrack m_inTrack;
    CClipPropPageAction m_action;
};

// The command's presenter: the sheet titled "Свойства клипа" over the values; TRUE on OK.
BOOL ShowClipPropSheet(CClipSheetValues& values, CSeq* pSeq);
