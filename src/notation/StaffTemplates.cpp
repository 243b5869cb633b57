/*
 * Gives the drawing templates their first values and hands out one shared set, built on the first
 * call, so an edit through the returned reference shows in later calls.
 */
#include "notation/StaffTemplates.h"

namespace {

constexpr int kFirstHairpinTicks = 960;
constexpr int kPedalDownValue = 127;

}  // namespace

CStaffTemplates::CStaffTemplates()
{
    lastChord.SetKind(CEvent::Chord, 0);
    lastChord.SetText("C");
    lastHairpin.SetKind(CEvent::Hairpin, 0);
    lastHairpin.SetCrescendo(TRUE);
    lastHairpin.SetDuration(kFirstHairpinTicks);
    // currentPedal is left as CEvent constructs it.
    lastPedal.SetKind(CEvent::Control, 0);
    lastPedal.SetChannel(0);
    lastPedal.SetControlNum(kSustainPedal);
    lastPedal.SetControlValue(kPedalDownValue, FALSE);
}

CStaffTemplates& GetStaffTemplates()
{
    static CStaffTemplates s_templates;
    return s_templates;
}
