#pragma once
// What the mixdown dialogs share: the list of source buses (item data: the bus number), the
// rule that keeps a source chosen and allows a mix per source only while two or more are
// chosen, the boxes of what the mix includes, and the selected range in the caption.
// Thread: user-interface thread. The options record belongs to the mixdown command.
#include "platform/base/Types.h"

class CBaseDocument;
class CDataExchange;
class CSeq;
class CWnd;
struct CMixdownOptions;

// The controls, the same in every mixdown dialog.
constexpr int IDC_MIX_DESTINATION = 1021;
constexpr int IDC_MIX_LAYOUT = 1454;
constexpr int IDC_MIX_SOURCES = 1907;
constexpr int IDC_MIX_EACH_SOURCE = 1906;
constexpr int IDC_MIX_MUTE_SOLO = 1908;
constexpr int IDC_MIX_TRACK_AUTOMATION = 1905;
constexpr int IDC_MIX_CLIP_AUTOMATION = 1904;
constexpr int IDC_MIX_ADDITIONAL = 2027;
constexpr int IDC_MIX_EFFECT_AUTOMATION = 2028;
constexpr int IDC_MIX_MAIN_AUTOMATION = 2030;
constexpr int IDC_MIX_TRACK_EFFECTS = 1903;
constexpr int IDC_MIX_RETURNS = 1910;
constexpr int IDC_MIX_TOP_EFFECTS = 1911;

class CMixDlgHlpr
{
public:
    CMixDlgHlpr(CBaseDocument* pDoc, CMixdownOptions& options);

    // pList (a list box) holds one item per source the document's song can mix.
    static void FillSourceList(CBaseDocument* pDoc, CWnd* pList);

protected:
    // Fills pDlg's source list with every source chosen and, with a selected range, adds it to
    // the caption of pDlg's top-level window. FALSE, after saying so, when there is nothing to
    // mix: the dialog then ends as cancelled.
    BOOL Init(CWnd* pDlg);
    // At least one source stays chosen; with fewer than two the mix per source is switched off
    // (option and box); its box is enabled only with two or more.
    void UpdateEachSourceCheck(CWnd* pDlg);
    // The boxes of what the mix includes, both ways.
    void ExchangeMixBoxes(CDataExchange* pDX);
    // The chosen sources into the options.
    void ReadSources(CWnd* pDlg);

    CSeq* GetSeq() const;

    CBaseDocument* m_pDoc;
    CMixdownOptions& m_options;
};
