#pragma once
// The fade and crossfade commands: a volume curve drawn in the fade dialog (points with x across
// the selected range and y the level, both 0..10000) becomes the engine's fade list, applied to
// the selected audio over the range; the crossfade applies the drawn curve to the outgoing
// event and its mirror image to the incoming one wherever two selected events overlap. The
// shape last chosen in the dialog is remembered for the run, apart for each command; a script
// run, which has no drawn curve, applies that shape as the dialog would have drawn it.
// Thread: user-interface thread.
#include <vector>

#include "commands/AudCommand.h"
#include "platform/audioengine/AudFade.h"

// The engine's fade list of a curve: one record per segment (x to the next point, the two
// levels, scale 10000), ended by a record of length 0. Fewer than two points give the end
// record alone.
std::vector<AudFadeParams> MakeFadeList(const std::vector<POINT>& points);
// The same lengths with the levels turned over (10000 - level): a fade-out's fade-in.
std::vector<AudFadeParams> MirrorFadeList(const std::vector<AudFadeParams>& list);

class CCmdAudFadeCurve : public CCmdAud
{
public:
    // The curve's range in x and y.
    static constexpr LONG kCurveExtent = 10000;

    virtual BOOL IsCrossfade() const = 0;
    // The stock fade kind (AudFadeType) the dialog offers first: the one chosen last.
    int GetFadeKind() const { return RememberedKind(); }
    // What the dialog's OK gives: the chosen kind, remembered, and the drawn points.
    void SetCurve(const std::vector<POINT>& points, int nKind);

    // The fade dialog through the options hook, then the run; Cancel answers 0.
    BOOL RunWithOptions(CSelection* pSelection) override;
    // Applies the remembered shape without a dialog and without arguments.
    CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope) override;

protected:
    // The run with the drawn curve's fade list; reports its failures. The success flag.
    virtual BOOL Run(CSelection* pSelection) = 0;

    int& RememberedKind() const;
    std::vector<AudFadeParams> m_fade;      // the drawn curve's list, while the command runs

private:
    std::vector<POINT> m_points;
};

class CCmdAudFade final : public CCmdAudFadeCurve
{
public:
    static constexpr UINT kCommandId = 32862;

    UINT GetCommandId() override { return kCommandId; }
    BOOL IsCrossfade() const override { return FALSE; }

protected:
    BOOL Run(CSelection* pSelection) override;
    // The drawn curve over the range on every selected event.
    BOOL ProcessTrack(CSelection* pWorking) override;
};

class CCmdAudXFade final : public CCmdAudFadeCurve
{
public:
    static constexpr UINT kCommandId = 32863;

    UINT GetCommandId() override { return kCommandId; }
    BOOL IsCrossfade() const override { return TRUE; }

protected:
    // Under the nested progress; fails with a message when no two selected events overlap.
    BOOL Run(CSelection* pSelection) override;
    // Each event with the next one that overlaps it inside the range (an event lying wholly
    // inside it is passed over): the drawn curve on the first, its mirror on the second, over
    // the overlap. Counts the pairs first so that one progress bar spans the applications.
    BOOL ProcessTrack(CSelection* pWorking) override;

private:
    // One pass over the engine track: counts the applications or makes them.
    BOOL CrossfadePass(bool bApply, int& nCount);

    std::vector<AudFadeParams> m_mirror;
    bool m_bCrossfaded = false;
};
