/*
 * Both commands run in the same steps: the curve's points become an engine fade list in m_fade,
 * the subclass's Run hands the selection to Execute, and ProcessTrack applies the list to the
 * engine track between m_nFromSample and m_nThruSample. A menu run takes the points that SetCurve
 * stored while the options were asked; a script run takes the stock points of the remembered kind.
 * The crossfade also needs the mirrored list, which its Run builds from m_fade before executing.
 */
#include "commands/AudFades.h"

#include <algorithm>

#include "audio/AudioEngineErrors.h"
#include "audio/AudioProgress.h"
#include "commands/CommandOptions.h"
#include "commands/MessageBoxes.h"
#include "commands/resources.h"
#include "editing/ScriptLink.h"
#include "foundation/ResString.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFxProcess.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/base/MessageBox.h"

namespace {

// The shapes chosen last in the dialog, for the run of the program.
int g_nFadeKind = AudFadeLinearIn;
// The drawn crossfade curve is the outgoing event's, so it starts out falling.
int g_nCrossfadeKind = AudFadeLinearOut;

// Where an event of the engine track sounds from.
LONGLONG SoundingStart(const CAudTrack& track, int nIndex)
{
    const CAudEvent* pEvent = track.GetEvent(nIndex);
    // An event placed at 1000 with start offset 200 and anchor 50 sounds from 750.
    return track.GetEventSample(nIndex) - pEvent->GetStartOffset() - pEvent->GetAnchorPoint();
}

LONGLONG SoundingEnd(const CAudTrack& track, int nIndex)
{
    return SoundingStart(track, nIndex) + track.GetEvent(nIndex)->GetDuration();
}

}   // namespace

std::vector<AudFadeParams> MakeFadeList(const std::vector<POINT>& points)
{
    std::vector<AudFadeParams> list;
    // The points (0,0), (5000,10000) and (10000,0) give one record 5000 wide from 0 to 10000 and
    // one 5000 wide from 10000 to 0.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        list.push_back({points[i + 1].x - points[i].x, points[i].y, points[i + 1].y, kAudFadeUnity});
    list.push_back({0, 0, 0, kAudFadeUnity});
    return list;
}

std::vector<AudFadeParams> MirrorFadeList(const std::vector<AudFadeParams>& list)
{
    std::vector<AudFadeParams> mirror = list;
    // A record of width 0 is the end mark and stays as it is; a segment from 10000 to 2500 becomes
    // one from 0 to 7500.
    for (AudFadeParams& record : mirror)
        if (record.nWidth != 0) {
            record.nStartLevel = kAudFadeUnity - record.nStartLevel;
            record.nEndLevel = kAudFadeUnity - record.nEndLevel;
        }
    return mirror;
}

int& CCmdAudFadeCurve::RememberedKind() const
{
    return IsCrossfade() ? g_nCrossfadeKind : g_nFadeKind;
}

void CCmdAudFadeCurve::SetCurve(const std::vector<POINT>& points, int nKind)
{
    m_points = points;
    RememberedKind() = nKind;
}

BOOL CCmdAudFadeCurve::RunWithOptions(CSelection* pSelection)
{
    if (!AskCommandOptions(this, pSelection))
        return FALSE;
    m_fade = MakeFadeList(m_points);
    const BOOL bDone = Run(pSelection);
    m_fade.clear();
    return bDone;
}

CZelValue CCmdAudFadeCurve::RunFromScript(CSelection* pSelection, int, char**, CZelScope*)
{
    m_fade = MakeFadeList(AudStockFadePoints(RememberedKind(), kCurveExtent));
    Run(pSelection);
    m_fade.clear();
    // The script gets the default result whether or not the run succeeded.
    return ScriptDefaultResult();
}

BOOL CCmdAudFade::Run(CSelection* pSelection)
{
    return Execute(pSelection);
}

BOOL CCmdAudFade::ProcessTrack(CSelection*)
{
    CAudFxFade fade(m_fade.data());
    return fade.Apply(GetEngineTrack(), m_nFromSample, m_nThruSample) ? TRUE : ReportAudioEngineError();
}

BOOL CCmdAudXFade::Run(CSelection* pSelection)
{
    m_mirror = MirrorFadeList(m_fade);
    m_bCrossfaded = false;
    CNestedAudAdvise* pNested = GetNestedAudProgressAdvise();
    CAudProgressAdvise* pPrevious = AudSetProgressAdvise(pNested);
    BOOL bDone = Execute(pSelection);
    pNested->End();
    AudSetProgressAdvise(pPrevious);
    // m_bCrossfaded gathers over the ProcessTrack calls of the run, so the message comes only when
    // none of them found an overlap.
    if (bDone && !m_bCrossfaded) {
        MessageBoxDefault(LoadResString(nullptr, IDS_CROSSFADE_NO_OVERLAP), MB_ICONEXCLAMATION);
        bDone = FALSE;
    }
    m_mirror.clear();
    return bDone;
}

BOOL CCmdAudXFade::ProcessTrack(CSelection*)
{
    int nCount = 0;
    for (const bool bApply : {false, true}) {
        if (!CrossfadePass(bApply, nCount))
            return ReportAudioEngineError();
        GetNestedAudProgressAdvise()->Reset(nCount);
    }
    return TRUE;
}

BOOL CCmdAudXFade::CrossfadePass(bool bApply, int& nCount)
{
    const CAudTrack& track = *GetEngineTrack();
    CAudFxFade fadeOut(m_fade.data());
    CAudFxFade fadeIn(m_mirror.data());
    const int nEvents = track.GetEventCount();
    for (int a = 0; a + 1 < nEvents; ++a) {
        const LONGLONG a0 = std::max<LONGLONG>(SoundingStart(track, a), m_nFromSample);
        const LONGLONG a1 = std::min<LONGLONG>(SoundingEnd(track, a), m_nThruSample);
        for (int b = a + 1; b < nEvents; ++b) {
            const LONGLONG b0 = std::max<LONGLONG>(SoundingStart(track, b), m_nFromSample);
            // The events must be in order of their sounding start: once one begins at or after a's
            // end, the later ones are not looked at.
            if (b0 >= a1)
                break;
            if (a0 < b0 && std::min<LONGLONG>(SoundingEnd(track, b), m_nThruSample) < a1)
                continue;   // b lies inside a: the one after it may still meet a
            if (!bApply) {
                // Two applications per pair: with a sounding 100..500 and b 400..800, both fades
                // cover 400..500.
                nCount += 2;
            } else if (!fadeOut.Apply(track.GetEvent(a), SoundingStart(track, a), b0, a1)
                       || !fadeIn.Apply(track.GetEvent(b), SoundingStart(track, b), b0, a1)) {
                return FALSE;
            }
            m_bCrossfaded = true;
            break;
        }
    }
    return TRUE;
}
