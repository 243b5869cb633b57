// The option pages as the script's settings keywords fill them: the properties of each keyword
// in argument order with the song's values, no window made, and the values stored back.
#include <gtest/gtest.h>

#include <QApplication>

#include <vector>

#include "FakeDocument.h"
#include "engine/SysxBuffers.h"
#include "model/Seq.h"
#include "platform/base/SettingsKey.h"
#include "platform/base/Variant.h"
#include "script/ZelInterpreter.h"
#include "script/resources.h"
#include "script/tests/ZelTestWorld.h"
#include "settings/ui/ZelOptionPages.h"
#include "SettingsUiTest.h"
#include "uikit/Property.h"

namespace {

using Properties = std::vector<std::unique_ptr<CProperty>>;

// Switches read as -1 (on) and 0.
std::vector<LONG> ValuesOf(const Properties& properties)
{
    std::vector<LONG> values;
    for (const auto& pProperty : properties) {
        VARIANT var;
        pProperty->GetValue(var);
        VARIANT number;
        VariantInit(&number);
        EXPECT_EQ(S_OK, VariantChangeType(&number, &var, 0, VT_I4));
        values.push_back(number.lVal);
        VariantClear(&var);
    }
    return values;
}

void SetNumber(CProperty& property, LONG nValue)
{
    VARIANT var;
    VariantInit(&var);
    var.vt = VT_I4;
    var.lVal = nValue;
    EXPECT_TRUE(property.SetValue(var)) << nValue;
}

class ZelOptionPages : public SettingsUiTest
{
protected:
    void SetUp() override
    {
        SettingsUiTest::SetUp();
        m_pSeq = CSeq::Create();
    }
    void TearDown() override
    {
        CSeq::Destroy(m_pSeq);
        SettingsUiTest::TearDown();
    }

    // What a keyword's properties hold; checks that no window came and went on the way.
    std::vector<LONG> Values(const char* pszKeyword)
    {
        const auto nWidgets = QApplication::allWidgets().size();
        const Properties properties = m_pages.MakePageProperties(pszKeyword, &m_document);
        EXPECT_EQ(nWidgets, QApplication::allWidgets().size()) << pszKeyword;
        return ValuesOf(properties);
    }

    CSeq* m_pSeq = nullptr;
    CFakeDocument m_document{nullptr};
    CSettingsZelOptionPages m_pages;
};

} // namespace

TEST_F(ZelOptionPages, GiveEachKeywordsValuesInArgumentOrder)
{
    CFakeDocument document(m_pSeq);
    MetronomeInfo& metronome = m_pSeq->GetMetronome();
    metronome = {1, 0, 1, 4, 1, 0, 1, 0, 9, 60, 42, 127, 100, 6};
    m_pSeq->GetMidiThruRecord() = {{1, 0, -1, 5, -7, 0}};
    RecordFilter filter;
    filter.nFilter = 0x01;
    filter.nChannelMask = 0x0005;
    m_pSeq->SetRecordFilter(filter);
    for (int i = 0; i < SyncSettings::kFieldCount; ++i)
        m_pSeq->GetSyncSettingsRecord().aField[i] = i == 5 ? 0 : i % 2;

    const Properties metronomeProperties = m_pages.MakePageProperties("SettingsMetronome", &document);
    // playback, recording, accent, count-in, port, channel, other key and velocity, length,
    // speaker, MIDI note, first key and velocity; without hardware outputs the port shows 1.
    EXPECT_EQ((std::vector<LONG>{-1, 0, -1, 4, 1, 10, 42, 100, 6, 0, -1, 60, 127}), ValuesOf(metronomeProperties));
    EXPECT_EQ((std::vector<LONG>{1, 1, 0, 5, -7, 0}), ValuesOf(m_pages.MakePageProperties("SettingsMidiThru", &document)));
    std::vector<LONG> channels(16, 0);
    channels[0] = channels[2] = -1;
    EXPECT_EQ(channels, ValuesOf(m_pages.MakePageProperties("SettingsMidiIn", &document)));
    // Three switches (words 3, 4, 2), a number (6), zero controllers (1), chase (0), a switch
    // (7), a signed number (8), the port (5, from 1).
    EXPECT_EQ((std::vector<LONG>{-1, 0, 0, 0, -1, 0, -1, 0, 1}), ValuesOf(m_pages.MakePageProperties("SettingsMidiOut", &document)));
    const std::vector<LONG> recordFilter = ValuesOf(m_pages.MakePageProperties("SettingsRecordFilter", &document));
    ASSERT_EQ(8u, recordFilter.size());
    EXPECT_EQ((std::vector<LONG>{-1, 0, 0, 0, 0, 0}), std::vector<LONG>(recordFilter.begin(), recordFilter.begin() + 6));
    EXPECT_EQ(IsSysxRecordEnabled() ? -1 : 0, recordFilter[6]);
    EXPECT_EQ(GetSysxRecordBuffers(), recordFilter[7]);
}

TEST_F(ZelOptionPages, MakeNoWindowAndNothingWithoutASongOrForAnUnknownKeyword)
{
    for (const char* pszKeyword : {"SettingsMetronome", "SettingsMidiThru", "SettingsMidiIn", "SettingsMidiOut", "Play"})
        EXPECT_TRUE(Values(pszKeyword).empty()) << pszKeyword;
    // The record filter is the program's.
    EXPECT_EQ(8u, Values("SettingsRecordFilter").size());
    CFakeDocument document(m_pSeq);
    const size_t counts[] = {13, 6, 16, 9};
    const char* keywords[] = {"SettingsMetronome", "SettingsMidiThru", "SettingsMidiIn", "SettingsMidiOut"};
    for (int i = 0; i < 4; ++i) {
        const auto nWidgets = QApplication::allWidgets().size();
        EXPECT_EQ(counts[i], m_pages.MakePageProperties(keywords[i], &document).size()) << keywords[i];
        EXPECT_EQ(nWidgets, QApplication::allWidgets().size()) << keywords[i];
    }
    EXPECT_FALSE(m_pages.StorePageProperties("Play", &document, {}));
}

TEST_F(ZelOptionPages, StoreTheValuesAsThePagesDo)
{
    CFakeDocument document(m_pSeq);
    // The record filter: notes only gives both note bits, as the MIDI page writes it.
    Properties recordFilter = m_pages.MakePageProperties("SettingsRecordFilter", &document);
    for (int i = 0; i < 6; ++i)
        SetNumber(*recordFilter[i], i == 0 ? 1 : 0);
    SetNumber(*recordFilter[7], 2);
    ASSERT_TRUE(m_pages.StorePageProperties("SettingsRecordFilter", &document, recordFilter));
    EXPECT_EQ(0x03, CRegKey("", FALSE).GetInt("RxEventMask", -1));
    EXPECT_EQ(0x03, m_pSeq->GetRecordFilterRecord().nFilter);
    EXPECT_EQ(2, GetSysxRecordBuffers());

    Properties channels = m_pages.MakePageProperties("SettingsMidiIn", &document);
    for (int i = 0; i < 16; ++i)
        SetNumber(*channels[i], i == 15 ? 1 : 0);
    ASSERT_TRUE(m_pages.StorePageProperties("SettingsMidiIn", &document, channels));
    EXPECT_EQ(0x8000, m_pSeq->GetRecordFilterRecord().nChannelMask);
    EXPECT_EQ(0x03, m_pSeq->GetRecordFilterRecord().nFilter);

    // The metronome: port and channel back from 1; the count-in units stay as they were.
    m_pSeq->GetMetronome().nCountInUnit = 1;
    Properties metronome = m_pages.MakePageProperties("SettingsMetronome", &document);
    SetNumber(*metronome[5], 16);
    SetNumber(*metronome[7], 90);
    ASSERT_TRUE(m_pages.StorePageProperties("SettingsMetronome", &document, metronome));
    EXPECT_EQ(15, m_pSeq->GetMetronome().nChannel);
    EXPECT_EQ(90, m_pSeq->GetMetronome().nOtherBeatVelocity);
    EXPECT_EQ(0, m_pSeq->GetMetronome().nPort);
    EXPECT_EQ(1, m_pSeq->GetMetronome().nCountInUnit);

    // The sync record: every word from the script, the port back from 1.
    Properties sync = m_pages.MakePageProperties("SettingsMidiOut", &document);
    SetNumber(*sync[6], 1);
    SetNumber(*sync[7], -5);
    SetNumber(*sync[8], 0);
    ASSERT_TRUE(m_pages.StorePageProperties("SettingsMidiOut", &document, sync));
    EXPECT_EQ(1, m_pSeq->GetSyncSettingsRecord().aField[7]);
    EXPECT_EQ(-5, m_pSeq->GetSyncSettingsRecord().aField[8]);
    EXPECT_EQ(-1, m_pSeq->GetSyncSettingsRecord().aField[5]);

    // A list of the wrong length stores nothing.
    channels.pop_back();
    EXPECT_FALSE(m_pages.StorePageProperties("SettingsMidiIn", &document, channels));
}

// A script's settings keyword reaches the page: the thru values typed in the script are what
// the page shows afterwards, and the song's record holds them from 0.
TEST_F(ZelOptionPages, AScriptsKeywordStoresThroughThePage)
{
    CFakeDocument document(m_pSeq);
    CRecordingZelHost host;
    RegisterScriptResources();
    SetZelHost(&host);
    SetZelOptionPages(&m_pages);
    char szResult[16] = "";
    EXPECT_EQ(1, RunZelText(&document, "(SettingsMidiThru 1 1 3 4 -5 0)", szResult, sizeof(szResult), nullptr, nullptr));
    SetZelOptionPages(nullptr);
    SetZelHost(nullptr);
    EXPECT_TRUE(host.warnings.empty()) << host.warnings.front();
    EXPECT_STREQ("1 ", szResult);
    EXPECT_EQ((std::vector<LONG>{1, 1, 3, 4, -5, 0}), ValuesOf(m_pages.MakePageProperties("SettingsMidiThru", &document)));
    EXPECT_EQ(2, m_pSeq->GetMidiThruRecord().aValue[2]);
    EXPECT_EQ(4, m_pSeq->GetMidiThruRecord().aValue[3]);
}
