// The panel a view builds when it is opened on tracks: per track a cluster with a mute button,
// three controller knobs and a volume slider (audio tracks: an arm button instead of the
// first two knobs).
#include <algorithm>
#include <string>

#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelDisplay.h"
#include "panels/PanelText.h"
#include "panels/resources.h"

namespace {


// One widget of a track's cluster.
struct CTrackWidget
{
    int nKind;
    UINT nCaption;
    // Loaded with the track number filled in, unlike the caption, which is used as it stands.
    UINT nAlias;
    int nActionKind;
    const char* pszController;   // for the controller kind
    int nTrackParam;             // for the track-parameter kind
    int y;   // of the widget's top edge, from the cluster's top
    int nHeight;
    int nRangeA;
    int nRangeB;
    // Passed with the range and then set as the widget's value.
    int nInitial;
};

}   // namespace

// Replaces the panel's content with one cluster per distinct 0-based track index, left to right in
// ascending order. When a widget cannot be made it stops and returns FALSE, but the closing layout
// and notification steps still run. An empty list gives no clusters and TRUE.
BOOL CPanel::BuildTrackPanel(const std::vector<int>& trackIndexes)
{
    CQuietScope quiet(*this);
    Clear();
    int w = 0;
    int h = 0;
    IPanelTextMetrics& metrics = GetPanelTextMetrics();
    metrics.GetPanelCharSize(w, h);
    // Sizes follow the panel font in whole-number arithmetic: r is a knob's height, k a button's,
    // s the slider's and c one text line. With w 8 and h 16, r is 16 + 16 + 40 = 72 and k is 5 +
    // 40 = 45; on a screen 768 high, s is 216.
    const int r = h + (w * 6) / 3 + (h * 10) / 4;
    const int k = h / 3 + (h * 10) / 4;
    const int nScreenHeight = metrics.GetScreenHeight();
    const int s = nScreenHeight < 500 ? r * 5 / 3 : nScreenHeight < 700 ? 2 * r : 3 * r;
    const int c = h;

    std::vector<int> indexes = trackIndexes;
    // The sort has to come first, because unique drops only neighbouring duplicates: 4, 1, 4
    // becomes 1, 4.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    BOOL bOk = TRUE;
    int x = 3;
    for (int nIndex : indexes) {
        const int nNumber = nIndex + 1;
        CTrack* pTrack = m_pSeq ? m_pSeq->GetTrack(nIndex) : nullptr;
        const std::string strName = pTrack ? pTrack->GetName().c_str() : "";
        // A track that is not found counts as not audio, so it gets the knobs, and its empty name
        // gives a numbered caption.
        const bool bAudio = pTrack && pTrack->GetProps().GetPort() < 0;
        auto* pCluster =
            static_cast<CWCluster*>(CreateWidget(kControlCluster, this, m_root.get()));
        if (!pCluster || !pCluster->GetControl()) {
            bOk = FALSE;
            break;
        }
        const int nClusterWidth = w * 6 + 7;
        pCluster->SetTrackNumber(nNumber);
        pCluster->GetControl()->SetCaption(
            strName.empty() ? LoadFilledPanelString(IDS_PANEL_TRACK_CAPTION, std::to_string(nNumber)).c_str()
                            : strName.c_str());
        pCluster->GetControl()->SetCaptionFont(GetPanelValueFont());
        // The height is the slider's end, c + k + 3 * r + 2 + s, plus c + 2 below it.
        pCluster->SetRect(x, 3, nClusterWidth, k + s + r * 3 + c * 2 + 4);

        const CTrackWidget mute{kControlButton, IDS_PANEL_MUTE, IDS_PANEL_MUTE_ALIAS,
                                kActionTrackParam, nullptr, 0, c + 2, k, 0, 127, 0};
        const CTrackWidget chorus{kControlKnob, IDS_PANEL_CHORUS, IDS_PANEL_CHORUS_ALIAS,
                                  kActionController, "93", 0, c + k + 2, r, 0, 127, 0};
        // The range runs from -1 to the track's own index, so its two ends differ even for index
        // 0.
        const CTrackWidget arm{kControlButton, IDS_PANEL_ARM, IDS_PANEL_ARM_ALIAS,
                               kActionTrackParam, nullptr, 3, c + k + 14, k, -1, nIndex, -1};
        const CTrackWidget reverb{kControlKnob, IDS_PANEL_REVERB, IDS_PANEL_REVERB_ALIAS,
                                  kActionController, "91", 0, c + k + r + 2, r, 0, 127, 0};
        // The controllers are the standard MIDI numbers; pan starts at 64, the centre, and volume
        // at 127, the maximum.
        const CTrackWidget pan{kControlKnob, IDS_PANEL_PAN, IDS_PANEL_PAN_ALIAS,
                               kActionController, "10", 0, c + k + 2 * r + 2, r, 0, 127, 64};
        const CTrackWidget volume{kControlSlider, IDS_PANEL_VOLUME, IDS_PANEL_VOLUME_ALIAS,
                                  kActionController, "7", 0, c + k + 3 * r + 2, s, 0, 127, 127};
        std::vector<CTrackWidget> widgets{mute};
        if (bAudio)
            widgets.push_back(arm);
        else
            widgets.insert(widgets.end(), {chorus, reverb});
        // Pan and volume keep the same offsets for both kinds of track, so they line up across the
        // clusters.
        widgets.insert(widgets.end(), {pan, volume});

        for (const CTrackWidget& spec : widgets) {
            CWidget* pWidget = CreateWidget(spec.nKind, this, pCluster);
            if (!pWidget || !pWidget->GetControl()) {
                bOk = FALSE;
                break;
            }
            // The number is 1-based, so index 2 puts 3 into the alias; the same text goes to the
            // value source and the action.
            const std::string strAlias = LoadFilledPanelString(spec.nAlias, std::to_string(nNumber));
            pWidget->SetTrackNumber(nNumber);
            pWidget->GetControl()->SetCaption(LoadResString(nullptr, spec.nCaption));
            pWidget->SetValueSource(strAlias.c_str());
            pWidget->GetAction1().SetAction(spec.nActionKind, nullptr, spec.pszController,
                                            strAlias.c_str(), 0, spec.nTrackParam);
            pWidget->SetRect(x + 3, spec.y, w * 6, spec.nHeight);
            pWidget->GetControl()->SetRange(spec.nRangeA, spec.nRangeB, spec.nInitial, FALSE);
            pWidget->SetValue(spec.nInitial, FALSE, nullptr, TRUE);
        }
        // The inner break leaves only the widget loop; this one ends the track loop before
        // AddTrack is called for the failed track.
        if (!bOk)
            break;
        AddTrack(nIndex);
        // Clusters stand side by side without a gap: with w 8 each is 55 wide, and they start at
        // 3, 58, 113.
        x += nClusterWidth;
    }
    // The root grows round the clusters, so the window can scroll to and hit all of them.
    m_root->NormalizeParent(FALSE);
    CDependent::ProcessUpdates(this, nullptr);
    BuildTrkStreams();
    NotifyTrackChanged(-1);
    return bOk;
}
