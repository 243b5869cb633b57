#include "console/GainTaper.h"

#include <cmath>
#include <iterator>

#include "foundation/FaderLaw.h"

namespace {

// The hardware mixer's taper, in descending order: decibels against positions 0..120.
struct CTaperPoint
{
    float fDb;
    float fPosition;
};
constexpr CTaperPoint kMixerTaper[] = {
    {24.0f, 120.0f}, {18.0f, 118.0f}, {12.0f, 114.0f}, {6.0f, 109.0f},  {0.0f, 104.0f},  {-5.0f, 91.5f},
    {-10.0f, 79.6f}, {-15.0f, 65.1f}, {-20.0f, 53.4f}, {-30.0f, 40.0f}, {-40.0f, 27.8f}, {-50.0f, 15.3f},
    {-60.0f, 9.6f},  {-70.0f, 6.4f},  {-90.0f, 3.2f},  {-120.0f, 0.0f},
};
constexpr int kTaperPoints = static_cast<int>(std::size(kMixerTaper));
constexpr float kSilenceDb = -120.0f;

// Interpolates column `to` at x on column `from`, between the first point from point 1 down
// whose `from` value is not above x and the point before it. No such point (x below the table
// or not a number): the bottom point.
float Interpolate(float x, float CTaperPoint::*from, float CTaperPoint::*to)
{
    for (int k = 1; k < kTaperPoints; ++k) {
        const CTaperPoint& lower = kMixerTaper[k];
        const CTaperPoint& upper = kMixerTaper[k - 1];
        if (lower.*from <= x)
            return lower.*to + (x - lower.*from) / (upper.*from - lower.*from) * (upper.*to - lower.*to);
    }
    return kMixerTaper[kTaperPoints - 1].*to;
}

}   // namespace

float GainToDb(float fGain)
{
    if (!(fGain > 0.0f))
        return kSilenceDb;
    return 20.0f * std::log10(fGain);
}

float DbToGain(float fDb)
{
    return std::pow(10.0f, fDb * 0.05f);
}

float DbToMixerPosition(float fDb)
{
    return Interpolate(fDb, &CTaperPoint::fDb, &CTaperPoint::fPosition);
}

float MixerPositionToDb(float fPosition)
{
    return Interpolate(fPosition, &CTaperPoint::fPosition, &CTaperPoint::fDb);
}

float GainToMixerPosition(float fGain)
{
    return DbToMixerPosition(GainToDb(fGain));
}

float MixerPositionToGain(float fPosition)
{
    return DbToGain(MixerPositionToDb(fPosition));
}

void FormatDecibels(CString& strText, float fDb, BOOL bTrim)
{
    strText.Format("%1.1fdB", static_cast<double>(fDb));
    if (!bTrim)
        return;
    if (fDb == 0.0f) {
        strText = "0dB";
        return;
    }
    // Between -1 and 1 the zero before the point goes; a value that rounded to ±1.0 has none
    // and is shortened like any other.
    if (fDb > 0.0f && fDb < 1.0f && strText[0] == '0') {
        strText = strText.Mid(1);
        return;
    }
    if (fDb >= -1.0f && fDb < 0.0f && strText.GetLength() > 1 && strText[1] == '0') {
        strText = "-" + strText.Mid(2);
        return;
    }
    const int nPoint = strText.Find('.');
    if (nPoint >= 0 && nPoint + 1 < strText.GetLength() && strText[nPoint + 1] == '0')
        strText = strText.Left(nPoint) + strText.Mid(nPoint + 2);
}

void FormatMixerDecibels(CString& strText, float fDb, BOOL bTrim)
{
    FormatDecibels(strText, fDb, bTrim);
}

void FormatPercentOfRange(CString& strText, float fValue, float fMin, float fMax)
{
    if (fValue > fMax)
        fValue = fMax;
    if (fValue < fMin)
        fValue = fMin;
    const float fCentre = (fMin + fMax) * 0.5f;
    if (fValue == fCentre) {
        strText = "  C";
        return;
    }
    const float fHalf = fValue < fCentre ? fCentre - fMin : fMax - fCentre;
    if (!(fHalf > 0.0f)) {   // an empty or reversed range, or a value that is not a number
        strText = "  C";
        return;
    }
    strText.Format("%.2f%%", static_cast<double>(fValue / fHalf * 100.0f));
}

// The first label is minus infinity: silence at the bottom of the fader.
const CVolumeScaleMark kVolumeScaleMarks[kVolumeScaleMarkCount] = {
    {"\xE2\x88\x92\xE2\x88\x9E", 0.0f, 1},
    {"", 0.001f, 0},
    {"-40", 0.01f, 0},
    {"", 0.03162f, 0},
    {"-20", 0.1f, 0},
    {"", 0.17783f, 0},
    {"-10", 0.31623f, 0},
    {"", 0.39811f, 0},
    {"-6", 0.50119f, 0},
    {"-3", 0.70795f, 0},
    {"0", 1.0f, 0},
    {"3", 1.41254f, 0},
    {"6", 1.99526f, 0},
};

int VolumeScaleMarkStep(const CVolumeScaleMark& mark)
{
    if (mark.fGain <= 0.0f)
        return 0;
    return static_cast<int>(GainToFaderPosition(mark.fGain) * 127.0f);
}
