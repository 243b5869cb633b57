// Prints the sample and SMPTE scale layouts of a table of zooms and positions as JSON lines,
// for tests/tools/ruler_scales.py, which computes them again from the label rules alone.
#include <cstdio>

#include "model/TempoMap.h"
#include "uikit/TimeRulerModel.h"
#include "uikit/tests/PropTestSupport.h"

namespace {

// Seven characters of 7 pixels make 49.
constexpr int kLongGap = 49;       // "1000000" in a 7-pixel font
constexpr int kCharWidth = 7;
// Eleven characters of 7 pixels make 77.
constexpr int kSmpteLabel = 77;    // "00:00:00:00"
// 18 / 4 is an integer division giving 4, so the gap is 22 * 7 = 154 pixels.
constexpr int kSmpteGap = (18 + 18 / 4) * 7;
constexpr int kRate = 44100;
constexpr int kWidth = 1000;

// Appends one named array to a JSON object that is already open, hence the leading comma. Each
// mark becomes a triple of x, sample and 1 or 0 for long.
void PrintMarks(const char* pszName, const std::vector<CScaleMark>& marks)
{
    std::printf(", \"%s\": [", pszName);
    for (size_t i = 0; i < marks.size(); ++i)
        std::printf("%s[%lld, %lld, %d]", i ? ", " : "", static_cast<long long>(marks[i].nX), static_cast<long long>(marks[i].nSample), marks[i].bLong ? 1 : 0);
    std::printf("]");
}

// Continues the object begun by main and leaves it open, so the caller can add fields before it
// writes the closing brace.
void PrintLayout(const CScaleLayout& layout)
{
    std::printf(", \"long\": %lld, \"short\": %lld, \"label\": %lld", static_cast<long long>(layout.nLongEvery),
                static_cast<long long>(layout.nShortEvery), static_cast<long long>(layout.nLabelEvery));
    PrintMarks("ticks", layout.ticks);
    PrintMarks("labels", layout.labels);
}

}  // namespace

int main()
{
    // Both kinds of scale run over these zooms and lefts: 24 lines for samples, then 96 for the
    // four SMPTE formats.
    const double kSamplesPerPixel[] = {0.05, 0.3, 1.0, 5.0, 37.3, 441.0, 30000.0, 400000.0};
    const LONGLONG kLefts[] = {0, 12345, 987654};
    for (double dSpp : kSamplesPerPixel)
        for (LONGLONG nLeft : kLefts)
        {
            const CSampleAxis axis{nLeft, dSpp};
            // The right edge in samples, with the fraction cut: at 0.05 samples per pixel the 1000
            // pixels cover just 50 samples. It is printed so that the reader need not repeat the
            // truncation.
            const LONGLONG s1 = nLeft + static_cast<LONGLONG>(kWidth * dSpp);
            // Seventeen significant digits restore the same double when read back, so both sides
            // compute from an identical scale.
            std::printf("{\"kind\": \"samples\", \"spp\": %.17g, \"left\": %lld, \"s1\": %lld, \"gap\": %d, \"char\": %d",
                        dSpp, static_cast<long long>(nLeft), static_cast<long long>(s1), kLongGap, kCharWidth);
            PrintLayout(LayoutSampleScale(axis, s1, kLongGap, kCharWidth));
            std::printf("}\n");
        }

    const int kFormats[] = {CTempoMap::kSmpte24, CTempoMap::kSmpte25, CTempoMap::kSmpte30Drop, CTempoMap::kSmpte30};
    CTestSong song;
    for (int nFormat : kFormats)
        for (double dSpp : kSamplesPerPixel)
            for (LONGLONG nLeft : kLefts)
            {
                // The format must be set before the frame rate is read and the labels are made,
                // since both come from this tempo map.
                song.Tempo().SetSmpteFormat(nFormat);
                song.Tempo().SetSmpteOffset(3600 * 25 + 17);
                const int nFps = song.Tempo().WholeFramesPerSecond();
                const CSampleAxis axis{nLeft, dSpp};
                const LONGLONG s1 = nLeft + static_cast<LONGLONG>(kWidth * dSpp);
                const CScaleLayout layout = LayoutSmpteScale(axis, s1, nFps, kRate, kSmpteGap, kSmpteLabel, kCharWidth);
                // The offset is read back from the map, so the line reports what the labels were
                // made with.
                std::printf("{\"kind\": \"smpte\", \"format\": %d, \"fps\": %d, \"offset\": %d, \"rate\": %d, "
                            "\"spp\": %.17g, \"left\": %lld, \"s1\": %lld, \"gap\": %d, \"labelw\": %d, \"char\": %d",
                            nFormat, nFps, song.Tempo().GetSmpteOffset(), kRate, dSpp, static_cast<long long>(nLeft),
                            static_cast<long long>(s1), kSmpteGap,
                            kSmpteLabel, kCharWidth);
                PrintLayout(layout);
                // The texts stand in the same order as the labels array, one for each, so the two
                // can be paired by index.
                std::printf(", \"texts\": [");
                for (size_t i = 0; i < layout.labels.size(); ++i)
                    std::printf("%s\"%s\"", i ? ", " : "", SmpteScaleLabel(song.Tempo(), layout.labels[i].nSample, kRate).c_str());
                std::printf("]}\n");
            }
    return 0;
}
