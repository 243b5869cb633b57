/*
 * Builds legacy preset records byte by byte, passes them to the commands' ConvertLegacyPreset and
 * checks both results: the option values and the preset stream written alongside. LegacyRecord
 * lays out the input, and StreamValues rewinds the stream and reduces each stored variant to a
 * number for comparison. The options are shared by the whole process, so tests reset them around
 * their work. Lengths one byte short probe the size checks, and a stored corpus is replayed
 * through the fuzz function.
 */
#include <gtest/gtest.h>

#include <vector>

#include "LegacyPresetFuzzInput.h"
#include "commands/AudEqualisers.h"
#include "commands/AudExtractTiming.h"
#include "commands/AudPitchDetect.h"
#include "commands/AudRemoveSilence.h"
#include "commands/GrooveQuantize.h"
#include "commands/Quantize.h"
#include "platform/base/CArchive.h"
#include "platform/base/Stream.h"
#include "platform/base/Variant.h"
#include "platform/base/VariantArchive.h"
#include "platform/testing/Corpus.h"

namespace {

// Appends the field as four bytes, lowest first: 480 becomes E0 01 00 00. The cast to unsigned
// lets negative values shift as plain bits, so -12 becomes F4 FF FF FF.
void PutU32(std::vector<BYTE>& bytes, int nField)
{
    for (int nShift = 0; nShift < 32; nShift += 8)
        bytes.push_back(static_cast<BYTE>(static_cast<unsigned>(nField) >> nShift));
}

// A legacy record: per option its control id, type code, value, minimum and maximum.
std::vector<BYTE> LegacyRecord(const std::vector<int>& controls, const std::vector<int>& types,
                               const std::vector<int>& values)
{
    std::vector<BYTE> bytes;
    // The number of values sets the number of entries, so controls and types must be at least as
    // long.
    for (size_t i = 0; i < values.size(); ++i) {
        // Five fields of four bytes make 20 bytes per option; minimum and maximum are left at 0.
        for (int nField : {controls[i], types[i], values[i], 0, 0})
            PutU32(bytes, nField);
    }
    return bytes;
}

// The quantize record with its fixed ids and types: nine values make 180 bytes. Their order is
// resolution, strength, start times, durations, swing, window, offset, only notes, reserved.
std::vector<BYTE> LegacyRecord(const std::vector<int>& values)
{
    return LegacyRecord({1252, 1485, 1481, 1482, 1486, 1212, 1487, 1483, 1484}, {21, 1, 17, 17, 1, 1, 1, 17, 17}, values);
}

// The values a preset stream holds, as the property pages read them back.
std::vector<LONG> StreamValues(IStream* pStream, int nCount = 9)
{
    LARGE_INTEGER zero{};
    pStream->Seek(zero, STREAM_SEEK_SET, nullptr);
    COleStreamFile file(pStream);
    CArchive ar(&file, CArchive::load, 4096);
    std::vector<LONG> values;
    for (int i = 0; i < nCount; ++i) {
        VARIANT var;
        VariantInit(&var);
        ar >> var;
        // Booleans become 1 or 0 and a string becomes -1, which marks only that a name is there,
        // not what it says.
        values.push_back(var.vt == VT_BOOL ? (var.boolVal ? 1 : 0) : var.vt == VT_BSTR ? -1 : var.lVal);
        VariantClear(&var);
    }
    ar.Close();
    return values;
}

class LegacyQuantizePreset : public ::testing::Test
{
protected:
    LegacyQuantizePreset()
    {
        GetQuantizeOptions().Reset();
        // TRUE ties the memory to the stream, so the last Release frees both.
        CreateStreamOnHGlobal(nullptr, TRUE, &m_pStream);
    }
    ~LegacyQuantizePreset() override
    {
        m_pStream->Release();
        GetQuantizeOptions().Reset();
    }

    IStream* m_pStream = nullptr;
};

}  // namespace

TEST_F(LegacyQuantizePreset, ConvertsTheRecordIntoOptionsAndThePresetForm)
{
    const std::vector<BYTE> record = LegacyRecord({480, 75, 0, 1, 60, 40, -12, 0, 1});
    CCmdQuantize command;
    ASSERT_TRUE(command.ConvertLegacyPreset(record.data(), static_cast<int>(record.size()), m_pStream));
    CQuantizeOptions& o = GetQuantizeOptions();
    EXPECT_EQ(480, o.resolution.Get());
    EXPECT_EQ(75, o.strength.Get());
    EXPECT_FALSE(o.startTimes.Get());
    EXPECT_TRUE(o.durations.Get());
    EXPECT_EQ(60, o.swing.Get());
    EXPECT_EQ(40, o.window.Get());
    EXPECT_EQ(-12, o.offset.Get());
    EXPECT_FALSE(o.onlyNotes.Get());
    // The option keeps the record's 1, while the last value in the stream below is 0.
    EXPECT_TRUE(o.reserved.Get());
    // The reserved flag is written as false.
    EXPECT_EQ((std::vector<LONG>{480, 75, 0, 1, 60, 40, -12, 0, 0}), StreamValues(m_pStream));
}

// A record shorter than its 180 bytes is refused before anything is read from it.
TEST_F(LegacyQuantizePreset, RefusesAShortRecord)
{
    const std::vector<BYTE> record = LegacyRecord({480, 75, 0, 1, 60, 40, -12, 0, 1});
    CCmdQuantize command;
    // The buffer is complete each time and only the stated length is short; 179 misses the limit
    // by one byte.
    for (int nLength : {100, 179, 0}) {
        SCOPED_TRACE(nLength);
        EXPECT_FALSE(command.ConvertLegacyPreset(record.data(), nLength, m_pStream));
        // 0 and 100 are the defaults after a reset. They differ from the record's 480 and 75, so a
        // partly applied record would show.
        EXPECT_EQ(0, GetQuantizeOptions().resolution.Get());
        EXPECT_EQ(100, GetQuantizeOptions().strength.Get());
    }
    // The length is sufficient here, so the missing data alone must cause the refusal.
    EXPECT_FALSE(command.ConvertLegacyPreset(nullptr, 180, m_pStream));
}

// Replays the fuzzing corpus: hand-made seeds and every input that once failed.
TEST(LegacyPresetFuzzCorpus, ReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/commands/tests/legacy-preset-corpus");
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        EXPECT_TRUE(RunLegacyPresetFuzzInput(file.bytes.data(), file.bytes.size()));
    }
    // Without this check an empty corpus would pass, since the loop would test nothing.
    EXPECT_FALSE(files.empty());
}

// The groove record: ten entries, then the file and pattern names, each counted; the preset
// form holds nine values, false for the reserved flag, and the two names.
TEST_F(LegacyQuantizePreset, GrooveRecordCarriesTwoNames)
{
    std::vector<BYTE> record =
        LegacyRecord({1492, 1493, 1496, 1498, 1500, 1494, 1489, 1491, 1483, 1484}, {21, 1, 1, 1, 1, 21, 21, 21, 17, 17},
                     {480, 50, 60, 70, 80, 2, 3, 4, 0, 1});
    // Kept without names, so that the overlong case below can add its own.
    const std::vector<BYTE> head = record;
    for (const std::string name : {"latin.grv", "clave"}) {
        // The count is the length in bytes with no terminator. Ten entries take 200 bytes, and the
        // names add 4 + 9 and 4 + 5, 222 in all.
        PutU32(record, static_cast<int>(name.size()));
        record.insert(record.end(), name.begin(), name.end());
    }
    // The fixture resets only the quantize options, so the groove options are reset here.
    GetGrooveQuantizeOptions().Reset();
    CCmdGrooveQuantize command;
    ASSERT_TRUE(command.ConvertLegacyPreset(record.data(), static_cast<int>(record.size()), m_pStream));
    CGrooveQuantizeOptions& o = GetGrooveQuantizeOptions();
    EXPECT_EQ(CString("latin.grv"), o.fileName.Get());
    EXPECT_EQ(CString("clave"), o.patternName.Get());
    EXPECT_TRUE(o.reserved.Get());
    EXPECT_FALSE(o.everyKind.Get());
    // Twelve values: eight numbers, the every kind flag, the reserved flag as 0 and two names as
    // -1.
    EXPECT_EQ((std::vector<LONG>{480, 50, 60, 70, 80, 2, 3, 4, 0, 0, -1, -1}), StreamValues(m_pStream, 12));

    // A name longer than 259 bytes, or names cut short, make the record unusable.
    std::vector<BYTE> tooLong = head;
    // One byte over the limit. All 260 bytes follow, and then an empty second name, so nothing but
    // the length is wrong.
    PutU32(tooLong, 260);
    tooLong.resize(tooLong.size() + 260, 'x');
    PutU32(tooLong, 0);
    // Clears the 480 left by the successful conversion; otherwise the final check on resolution
    // could not show that refused records change nothing.
    GetGrooveQuantizeOptions().Reset();
    EXPECT_FALSE(command.ConvertLegacyPreset(tooLong.data(), static_cast<int>(tooLong.size()), m_pStream));
    // Drops the last byte of "clave", so its count of 5 promises more than the record holds.
    EXPECT_FALSE(command.ConvertLegacyPreset(record.data(), static_cast<int>(record.size()) - 1, m_pStream));
    EXPECT_EQ(0, GetGrooveQuantizeOptions().resolution.Get());
}

// The equalisers' records built byte by byte: the graphic one's ten gains, the parametric
// one's six options, each written back in the preset form.
TEST(LegacyEqualiserPresets, ConvertIntoTheOptions)
{
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &pStream));
    const std::vector<int> gains = {6, 0, 0, 0, 0, -4, 0, 0, 0, 2};
    // The control ids are all 0 here, and the conversion still has to succeed.
    const std::vector<BYTE> graphic = LegacyRecord(std::vector<int>(10, 0), std::vector<int>(10, 21), gains);
    ASSERT_EQ(200u, graphic.size());
    CCmdAudGraphEq graphicEq;
    ASSERT_TRUE(graphicEq.ConvertLegacyPreset(graphic.data(), 200, pStream));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(gains[i], CCmdAudGraphEq::GetOptions().gains[i].Get());
    EXPECT_EQ(std::vector<LONG>(gains.begin(), gains.end()), StreamValues(pStream, 10));
    EXPECT_FALSE(graphicEq.ConvertLegacyPreset(graphic.data(), 199, pStream));
    pStream->Release();

    // A new stream, because StreamValues reads from the start and must meet only the parametric
    // values.
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &pStream));
    const std::vector<BYTE> parametric =
        LegacyRecord({1299, 1301, 1302, 1701, 1304, 1303}, {1, 1, 1, 1, 1, 1}, {1000, 3000, 4, 2, 6, -20});
    ASSERT_EQ(120u, parametric.size());
    CCmdAudParamEq parametricEq;
    ASSERT_TRUE(parametricEq.ConvertLegacyPreset(parametric.data(), 120, pStream));
    const CParametricEqOptions& o = CCmdAudParamEq::GetOptions();
    EXPECT_EQ(1000, o.firstFrequency.Get());
    EXPECT_EQ(3000, o.secondFrequency.Get());
    EXPECT_EQ(4, o.quality.Get());
    // The record's fourth value, 2, has to arrive as this filter type.
    EXPECT_EQ(kFilterBandPassPeak, o.filterType.Get());
    EXPECT_EQ(6, o.boost.Get());
    EXPECT_EQ(-20, o.cut.Get());
    EXPECT_EQ((std::vector<LONG>{1000, 3000, 4, 2, 6, -20}), StreamValues(pStream, 6));
    pStream->Release();
    // These options outlive the test, so both sets are put back to their defaults.
    CCmdAudGraphEq::GetOptions() = CGraphicEqOptions();
    CCmdAudParamEq::GetOptions() = CParametricEqOptions();
}

// Remove silence's and extract timing's records: percentages of older versions become decibels
// (20 x log10, toward zero); extract timing's note is held to 0..127; audio to MIDI's seven
// values are taken as they stand.
TEST(LegacyAudioPresets, RemoveSilenceExtractTimingAndPitchDetect)
{
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &pStream));
    const std::vector<BYTE> silence = LegacyRecord({1368, 1369, 1370, 1371, 1372, 1212, 1373}, {1, 1, 9, 9, 9, 9, 17},
                                                   {50, 1, 5, 200, 30, 12, 0});
    ASSERT_EQ(140u, silence.size());
    CCmdAudRemSilence removeSilence;
    ASSERT_TRUE(removeSilence.ConvertLegacyPreset(silence.data(), 140, pStream));
    // 50 percent is 20 x log10(0.5) = -6.02, cut to -6, and 1 percent is exactly -40. The other
    // five values pass unchanged, including the 200.
    EXPECT_EQ((std::vector<LONG>{-6, -40, 5, 200, 30, 12, 0}), StreamValues(pStream, 7));
    EXPECT_FALSE(removeSilence.ConvertLegacyPreset(silence.data(), 139, pStream));
    pStream->Release();

    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &pStream));
    const std::vector<BYTE> timing = LegacyRecord({1211, 1212, 1213, 1216, 1217, 1218, 1214, 1219, 1221},
                                                  {1, 1, 17, 21, 17, 5, 17, 18, 1}, {50, 120, 1, 4, 1, 200, 1, 1, 90});
    ASSERT_EQ(180u, timing.size());
    CCmdAudExtractTiming extractTiming;
    ASSERT_TRUE(extractTiming.ConvertLegacyPreset(timing.data(), 180, pStream));
    // 50 becomes -6 as above. The sixth value, the note, is held from 200 to 127, while the 120 in
    // second place stays.
    EXPECT_EQ((std::vector<LONG>{-6, 120, 1, 4, 1, 127, 1, 1, 90}), StreamValues(pStream, 9));
    EXPECT_FALSE(extractTiming.ConvertLegacyPreset(timing.data(), 179, pStream));
    pStream->Release();

    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &pStream));
    const std::vector<BYTE> pitch = LegacyRecord({1325, 1326, 1211, 1327, 1328, 1329, 1021}, {5, 5, 1, 21, 1, 1, 1},
                                                 {40, 90, 70, 30, 12, 5, 9});
    CCmdAudPitchDetect pitchDetect;
    ASSERT_TRUE(pitchDetect.ConvertLegacyPreset(pitch.data(), 140, pStream));
    const CPitchDetectOptions& o = CCmdAudPitchDetect::GetOptions();
    EXPECT_EQ(40, o.lowNote.Get());
    EXPECT_EQ(90, o.highNote.Get());
    // The threshold stays 70; no decibel conversion applies to this record.
    EXPECT_EQ(70, o.threshold.Get());
    EXPECT_EQ(30, o.minDurationTicks.Get());
    EXPECT_EQ(12, o.bend.Get());
    EXPECT_EQ(5, o.interval.Get());
    EXPECT_EQ(9, o.resultTrack.Get());
    pStream->Release();
    CCmdAudRemSilence::GetOptions() = CRemoveSilenceOptions();
    CCmdAudExtractTiming::GetOptions() = CExtractTimingOptions();
    CCmdAudPitchDetect::GetOptions() = CPitchDetectOptions();
}
