// The envelope manager: the choices it reads from a song's automation, their names and
// colours, the track menu's items and ids, and its profile setting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "automation/AutomationHooks.h"
#include "automation/EnvelopeManager.h"
#include "automation/resources.h"
#include "automation/tests/EnvelopeStreamKit.h"
#include "automation/tests/ProbeConnection.h"
#include "engine/tests/LinkedTestInstrument.h"
#include "engine/NameList.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "model/VirtualBusLink.h"
#include "platform/audioengine/AudDocument.h"
#include "uikit/ColorMath.h"
#include "uikit/ColorTable.h"

namespace {

namespace P = EnvelopeParams;
namespace T = EnvelopeTargets;
using ParamConnectionIds::kAnyCategory;
using ParamConnectionIds::kOwnKind;
using ParamConnectionIds::kStripKind;

// A parameter number carries the zero-based MIDI channel from bit 24 upwards and the controller,
// RPN or NRPN number below it. So kChannel2 + 7 is controller 7 on channel 2, and 3 * kChannel2 +
// 5 is number 5 on channel 4.
constexpr int kChannel2 = 1 << 24;

// Lets unique_ptr end the song through CSeq::Destroy, the counterpart of CSeq::Create, instead of
// a plain delete.
struct CSongDestroyer
{
    void operator()(CSeq* p) const { CSeq::Destroy(p); }
};

// Gives each test a new song with audio track 0 and MIDI track 1, plus helpers that attach probe
// connections and list the resulting choices. The port lookup and the factories are global, so
// TearDown has to undo what SetUp installed.
class EnvelopeManager : public testing::Test
{
protected:
    void SetUp() override
    {
        // The factories go in before the song is created and come out after it is destroyed, so
        // they are there for the whole of its life.
        InstallAutomationFactories();
        RegisterAutomationResources();
        CopyDefaultColors(1u << 24);
        m_pSeq.reset(CSeq::Create());
        m_pAudio = CTrack::Create(m_pSeq.get(), 0);
        // The port decides which bus the track feeds: the lookup below turns -1 into bus 0. The
        // MIDI track's port 0 gives -1, which means no bus.
        m_pAudio->GetProps().SetPort(-1);
        m_pMidi = CTrack::Create(m_pSeq.get(), 1);
        m_pMidi->GetProps().SetPort(0);
        IAutomationDoc* pDoc = nullptr;
        ASSERT_EQ(S_OK, m_pSeq->GetAudDocument()->GetAutomationDocument(&pDoc));
        m_pDoc = pDoc;
        // Gives back the reference just received. From here m_pDoc is good only while m_pSeq
        // lives, so nothing may use it after the reset in TearDown.
        pDoc->Release();
        // Ports -1 and -2 feed buses 0 and 1.
        SetPortToVirtualBusLookup([](int nPort) { return nPort < 0 ? -1 - nPort : -1; });
    }
    void TearDown() override
    {
        SetPortToVirtualBusLookup(nullptr);
        // The probes are attached to the song's document, so they must go before the song does.
        m_probes.clear();
        m_pSeq.reset();
        RemoveAutomationFactories();
    }

    // A connection of `kind` to a track parameter, attached.
    void Connect(REFGUID kind, int nTrack, REFGUID paramId, int nNumber, REFGUID category = kAnyCategory,
                 REFGUID type = T::kTrack)
    {
        // The ASSERT macros return from this helper, not from the calling test, so a failed
        // connection is reported and the test body carries on without it.
        ProbePtr p(CProbeConnection::Make(m_pDoc));
        ASSERT_TRUE(p);
        ASSERT_TRUE(SUCCEEDED(p->Target(kind, type, nTrack, category, GUID_NULL, paramId, nNumber)));
        ASSERT_TRUE(SUCCEEDED(p->Connect()));
        // Holding the probe keeps the connection attached until TearDown or until a test clears
        // m_probes.
        m_probes.push_back(std::move(p));
    }

    // Collects the track's choices with a new manager, sorts them as the menus do and returns
    // their names. Sorting makes the expected lists independent of the order in which connections
    // were made; unnamed choices come first.
    std::vector<std::string> ChoiceNames(CTrack* pTrack)
    {
        CEnvelopeManager manager(m_pSeq.get());
        std::vector<CEnvelopeInfo> choices;
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_EQ(S_OK, manager.CollectTrackChoices(pTrack, choices));
        SortEnvelopeChoices(choices);
        std::vector<std::string> names;
        for (const CEnvelopeInfo& c : choices)
            names.emplace_back(c.strName.c_str());
        return names;
    }

    std::unique_ptr<CSeq, CSongDestroyer> m_pSeq;
    CTrack* m_pAudio = nullptr;
    CTrack* m_pMidi = nullptr;
    IUnknown* m_pDoc = nullptr;   // the song keeps it
    std::vector<ProbePtr> m_probes;
};

// The MIDI track keeps its MIDI parameters, the audio track its volume and pan on its output bus;
// a control that takes no part in automation hides its parameter, and a parameter held only by
// envelopes is named as unsupported.
TEST_F(EnvelopeManager, TracksOfferTheirParametersByKindAndConnections)
{
    // Controllers 7 on channels 1 and 2 differ in the channel bits alone, yet they are separate
    // choices with separate names.
    Connect(kOwnKind, 1, P::kController, 7);
    Connect(kOwnKind, 1, P::kController, kChannel2 + 7);
    Connect(kOwnKind, 1, P::kController, 11);
    // This second connection to controller 11 is what hides it: the ordinary connection on the
    // line before would otherwise offer it.
    Connect(T::kNoAutomationKind, 1, P::kController, 11);
    // An audio volume on a MIDI track is left out of the list. The "Volume" expected there is
    // controller 7 on channel 1.
    Connect(kOwnKind, 1, P::kVolume, 0);
    // No probe is attached to controller 12, so the envelope is its sole holder and it appears
    // under the unsupported name.
    ASSERT_TRUE(AddEnvelopeStream(m_pMidi, P::kController, 12, {{0, 0, 0, 0.5, 0.5}}));
    Connect(kOwnKind, 0, P::kVolume, 0);
    // For volume and pan the number is a bus. With the port at -1 the track feeds bus 0, so the
    // volume is offered and this pan on bus 1 is not.
    Connect(kOwnKind, 0, P::kPan, 1);
    Connect(kOwnKind, 0, P::kController, 7);
    // Here the number is the aux index, shown counting from one, and not the output bus. The
    // choice therefore stays when the port changes.
    Connect(kStripKind, 0, P::kAuxLevel, 1);
    // The track's own MIDI outputs (controllers 10, 91, 93 and its mute, which the name
    // service leaves unnamed here) are choices too.
    EXPECT_EQ((std::vector<std::string>{"", "Controller 7 - Ch. 2", "Volume (по умолчанию канал 1)",
                                        "Бал (по умолчанию канал 1)", "Без Поддержки", "Реверб (default Ch. 1)",
                                        "Хор (default Ch. 1)"}),
              ChoiceNames(m_pMidi));
    EXPECT_EQ((std::vector<std::string>{"Громкость", "Шина Aux 2 уровень на выходе"}), ChoiceNames(m_pAudio));
    // Port -2 feeds bus -1 - (-2) = 1, so the pan on bus 1 takes the place of the volume on bus 0.
    m_pAudio->GetProps().SetPort(-2);
    EXPECT_EQ((std::vector<std::string>{"Баланс", "Шина Aux 2 уровень на выходе"}), ChoiceNames(m_pAudio));
}

// An audio track's volume envelope is bound with the number of the bus its port feeds, or -1
// when it feeds none; either way the track's menu shows it.
TEST_F(EnvelopeManager, AnAudioTracksVolumeEnvelopeIsShownWithOrWithoutBuses)
{
    for (const bool bBuses : {false, true}) {
        SCOPED_TRACE(bBuses);
        // The null function is cast so that both branches share one type and the lambda converts
        // to a plain function pointer. With the lookup port -2 gives bus 1; without it there is no
        // bus.
        SetPortToVirtualBusLookup(bBuses ? [](int nPort) { return -1 - nPort; } : PortToVirtualBusFn(nullptr));
        m_pAudio->GetProps().SetPort(-2);
        // The mixer's own connection to the volume.
        Connect(kOwnKind, 0, P::kVolume, bBuses ? 1 : -1);
        // The number passed is 0, but the binding read back below is 1 or -1: for an audio track's
        // volume the bus of the port replaces it.
        CStream* pStream = AddEnvelopeStream(m_pAudio, P::kVolume, 0, {{0, 10, 0, 0.5, 0.5}});
        ASSERT_TRUE(pStream);
        pStream->SetEnvelopeShown(TRUE);
        CEnvelopeInfo bound;
        // Reads the binding from the stream itself, so the number is checked apart from what the
        // menu makes of it.
        ASSERT_EQ(S_OK, bound.ReadFromStream(pStream));
        EXPECT_EQ(bBuses ? 1 : -1, bound.nParamNumber);
        CEnvelopeManager manager(m_pSeq.get());
        CEnvelopeMenus menus;
        ASSERT_EQ(S_OK, manager.BuildTrackMenu(m_pAudio, false, GUID_NULL, CEnvelopeManager::kFirstMenuId, menus));
        // The mixer's connection and the envelope name the same parameter, so they must merge into
        // one item. Were their numbers to differ, the menu would not hold this single entry.
        ASSERT_EQ(1u, menus.show.size());
        EXPECT_STREQ("Громкость", menus.show[0].strText.c_str());
        EXPECT_TRUE(menus.show[0].bChecked);
        // Stream and probes go before the next pass, which binds the volume to another number and
        // must not meet leftovers from this one.
        CStream::Delete(pStream);
        m_probes.clear();
    }
}

// Names every number "Named <n>"; installed as every port's and channel's instrument for the
// test's life, its controller, RPN and NRPN lists all this one.
class CNamingInstrument final : public CLinkedTestInstrument
{
public:
    // Gives back the instrument's own reference to the list; those handed out by Names() are
    // counted separately.
    ~CNamingInstrument() { m_pNames->Release(); }

    CNameList* GetControllerNames() override { return Names(); }
    CNameList* GetRpnNames() override { return Names(); }
    CNameList* GetNrpnNames() override { return Names(); }

private:
    class CNames final : public CNameList
    {
    public:
        CNames() : CNameList("Named", nullptr) {}
        BOOL IsGenerated() override { return TRUE; }
        // Claims a name for every number, so a caller that asks first still goes on to GetName.
        BOOL HasName(int, BOOL) override { return TRUE; }
        BOOL HasNames(BOOL) override { return TRUE; }
        BOOL IsDiatonic() override { return FALSE; }
        int GetRange() override { return 128; }
        BOOL IsSame(CNameList* pOther) override { return pOther == this; }
        BOOL FindValue(const char*, int*) override { return FALSE; }
        BOOL NextEntry(int*, int*, CString*) override { return FALSE; }
        CString GetName(int nValue) override
        {
            CString strName;
            strName.Format("Named %d", nValue);
            return strName;
        }
    };
    // Adds a reference for the list it hands out, which leaves the member's own reference for the
    // destructor to release.
    CNameList* Names()
    {
        m_pNames->AddRef();
        return m_pNames;
    }

    CNameList* m_pNames = new CNames;
};

// With an instrument, controllers off the first channel's four defaults, RPNs and NRPNs take
// its names; the first channel's volume keeps its own.
TEST_F(EnvelopeManager, TheTracksInstrumentNamesControllersAndParameterNumbers)
{
    CNamingInstrument instrument;
    struct CCase
    {
        GUID paramId;
        int nNumber;
        const char* pszName;
    };
    // The number in the expected name shows that the channel bits are taken off before the
    // instrument is asked: kChannel2 + 7 gives "Named 7". An instrument's name also carries no
    // channel suffix. The wheel has no name list and keeps its usual text.
    const CCase cases[] = {
        {P::kController, 7, "Volume (по умолчанию канал 1)"},
        {P::kController, kChannel2 + 7, "Named 7"},
        {P::kController, 11, "Named 11"},
        {P::kRpn, 2, "Named 2"},
        {P::kNrpn, kChannel2 + 9, "Named 9"},
        {P::kWheel, 0, "Wheel - Ch. 1"},
    };
    for (const CCase& c : cases) {
        CEnvelopeInfo choice;
        choice.paramId = c.paramId;
        choice.nParamNumber = c.nNumber;
        choice.targetType = T::kTrack;
        // The track is what leads to the instrument; the same controller formatted with a null
        // track gets the plain numbered name.
        EXPECT_STREQ(c.pszName, FormatEnvelopeName(choice, m_pMidi).c_str());
    }
}

// Formats choices without a track, so no instrument can supply a name and the fixed texts show.
// The target type matters as well as the parameter: volume has different names on a track, the
// main bus and an aux bus.
TEST(EnvelopeNames, FollowTheNamingTable)
{
    // This test has no fixture, so it must register the name resources itself.
    RegisterAutomationResources();
    struct CCase
    {
        GUID paramId;
        int nNumber;
        GUID type;
        const char* pszName;
    };
    // Channels and aux buses are counted from one in the text: 2 * kChannel2 is "Ch. 3" and aux
    // number 3 is "Aux 4". An NRPN number may pass 127, as 300 does. The main bus mute has no name
    // and yields an empty string.
    const CCase cases[] = {
        {P::kController, 7, T::kTrack, "Volume (по умолчанию канал 1)"},
        {P::kController, 10, T::kTrack, "Бал (по умолчанию канал 1)"},
        {P::kController, 91, T::kTrack, "Реверб (default Ch. 1)"},
        {P::kController, 93, T::kTrack, "Хор (default Ch. 1)"},
        {P::kController, kChannel2 + 7, T::kTrack, "Controller 7 - Ch. 2"},
        {P::kRpn, 3 * kChannel2 + 5, T::kTrack, "RPN 5 - Ch. 4"},
        {P::kNrpn, 300, T::kTrack, "NRPN 300 - Ch. 1"},
        {P::kWheel, 2 * kChannel2, T::kTrack, "Wheel - Ch. 3"},
        {P::kAftertouch, 0, T::kTrack, "Aftertouch - Ch. 1"},
        {P::kAuxLevel, 0, T::kTrack, "Шина Aux 1 уровень на выходе"},
        {P::kAuxBalance, 3, T::kTrack, "Шина Aux 4 Баланс на выходе"},
        {P::kVelocity, -1, T::kClip, "Скорость"},
        {P::kVolume, 0, T::kTrack, "Громкость"},
        {P::kPan, 0, T::kTrack, "Баланс"},
        {P::kVolume, 0, T::kMainBus, "Основная Громкость"},
        {P::kPan, 0, T::kMainBus, "Основной Баланс"},
        {P::kAudioMute, 0, T::kMainBus, ""},
        {P::kVolume, 2, T::kAuxBus, "Aux Return Master"},
        {P::kPan, 2, T::kAuxBus, "Aux Return Master Balance"},
        {P::kGain, 2, T::kAuxBus, "Aux Send Master"},
        {P::kBalance, 2, T::kAuxBus, "Aux Send Master Balance"},
    };
    for (const CCase& c : cases) {
        CEnvelopeInfo choice;
        choice.paramId = c.paramId;
        choice.nParamNumber = c.nNumber;
        choice.targetType = c.type;
        choice.category = kAnyCategory;
        EXPECT_STREQ(c.pszName, FormatEnvelopeName(choice, nullptr).c_str());
    }
}

// A plug-in's parameter is named by the plug-in, its position among plug-ins of its class and
// the parameter's label.
TEST(EnvelopeNames, PlugInParametersNameTheirPlugInAndOrdinal)
{
    struct CInfo final : IPlugInParamInfo
    {
        int GetParamCount() override { return 2; }
        BOOL GetParamLabel(int nParam, CString& strLabel) override
        {
            strLabel = nParam == 0 ? "Delay" : "Mix";
            // For a number out of range the label is still written but the result is FALSE, so the
            // caller must go by the result and not by the string.
            return nParam < 2;
        }
    };
    // These are static so that the lambda below can use them without a capture.
    static const std::shared_ptr<IPlugInParamInfo> s_pInfo = std::make_shared<CInfo>();
    static const GUID kDelay = ProbeIds::kEffectA;
    static const GUID kFirst = {1, 0, 0, {0}};
    static const GUID kSecond = {2, 0, 0, {0}};
    SetTrackPlugInsHook([](CTrack*, std::vector<CTrackPlugIn>& plugIns) {
        // The plug-in of another class stands between the two of class kDelay to show that it is
        // not counted: kSecond is third in the list but second of its class, hence "Echo:2".
        plugIns.push_back({kDelay, kFirst, "Echo", s_pInfo});
        plugIns.push_back({ProbeIds::kEffectB, kFirst, "Other", s_pInfo});
        plugIns.push_back({kDelay, kSecond, "Echo", s_pInfo});
    });
    CEnvelopeInfo choice;
    choice.category = P::kPlugInCategory;
    choice.classId = kDelay;
    choice.targetInstance = kSecond;
    choice.nParamNumber = 1;
    CTrack* pAnyTrack = reinterpret_cast<CTrack*>(&choice);   // only handed to the hook
    EXPECT_STREQ("Echo:2 Mix", FormatEnvelopeName(choice, pAnyTrack).c_str());
    // Formatting also stores the one-based position in the choice it was given, so the argument is
    // changed by the call.
    EXPECT_EQ(2, choice.nOrdinal);
    // Parameter 5 is beyond the two that CInfo labels, so the name ends after the plug-in and its
    // position.
    choice.nParamNumber = 5;
    EXPECT_STREQ("Echo:2", FormatEnvelopeName(choice, pAnyTrack).c_str());
    // The hook is global and would otherwise stay installed for the tests that follow.
    SetTrackPlugInsHook(nullptr);
}

TEST(EnvelopeColors, RowsAreDarkenedAndOthersComeFromThePalette)
{
    CopyDefaultColors(1u << 24);
    struct CCase
    {
        GUID paramId;
        int nNumber;
        int nColor;
        bool bDarkened;
    };
    // The number can decide between a darkened colour and a plain palette one: aux level 9 gives
    // colour 37 darkened by 0.15, while aux level 2 gives colour 40 as it is. Volume and
    // controller 7 share colour 33.
    const CCase cases[] = {
        {P::kVolume, 5, 33, true},       {P::kController, 7, 33, true},  {P::kController, 10, 34, true},
        {P::kAuxLevel, 9, 37, true},     {P::kAuxBalance, 8, 38, true},  {P::kMidiMute, 0, 40, true},
        {P::kController, 13, 36, false}, {P::kAuxLevel, 2, 40, false},   {P::kWheel, 0, 43, false},
        {P::kRpn, -1, 36, false},
    };
    for (const CCase& c : cases) {
        const COLORREF expected = c.bDarkened ? DarkenColor(GetAppColor(c.nColor), 0.15) : GetAppColor(c.nColor);
        EXPECT_EQ(expected, GetDefaultEnvelopeColor(c.paramId, c.nNumber)) << c.nNumber;
    }
}

TEST_F(EnvelopeManager, TheTrackMenuSortsChoicesIntoShowAndCreateWithIdsFromTheFirst)
{
    Connect(kOwnKind, 0, P::kVolume, 0);
    Connect(kOwnKind, 0, P::kPan, 0);
    Connect(kStripKind, 0, P::kAuxLevel, 1);
    // No plug-in hook is installed here, so this parameter cannot be named. It still takes the
    // first id, which matters for the checks further down.
    Connect(kOwnKind, 0, ProbeIds::kEffectA, 1, P::kPlugInCategory);
    // The envelope is on the same aux level as the strip connection above, which moves that choice
    // from the create list to the show list.
    CStream* pStream = AddEnvelopeStream(m_pAudio, P::kAuxLevel, 1, {{0, 10, 0, 0.5, 0.5}});
    ASSERT_TRUE(pStream);
    pStream->SetEnvelopeShown(TRUE);
    const GUID kClipId = {9, 9, 9, {9}};
    CEnvelopeManager manager(m_pSeq.get());
    CEnvelopeMenus menus;
    // Passing true with a clip id adds the clip's volume and pan, and also the MIDI item at the
    // end of the create list.
    ASSERT_EQ(S_OK, manager.BuildTrackMenu(m_pAudio, true, kClipId, CEnvelopeManager::kFirstMenuId, menus));
    // Six choices: the plug-in's parameter (unnamed without plug-ins, so first, and left out),
    // the clip's volume and pan, pan, volume and the aux level (shown).
    EXPECT_EQ(CEnvelopeManager::kFirstMenuId + 6, manager.GetEndId());
    ASSERT_EQ(1u, menus.show.size());
    EXPECT_STREQ("Шина Aux 2 уровень на выходе", menus.show[0].strText.c_str());
    EXPECT_TRUE(menus.show[0].bChecked);
    EXPECT_EQ(DarkenColor(GetAppColor(37), 0.15), menus.show[0].color);
    // Pan, volume, a separator and the MIDI item. The aux level is absent because it already has
    // an envelope.
    ASSERT_EQ(4u, menus.create.size());
    EXPECT_STREQ("Баланс", menus.create[0].strText.c_str());
    EXPECT_STREQ("Громкость", menus.create[1].strText.c_str());
    // A separator has id 0 and so can never be taken for a choice.
    EXPECT_EQ(0u, menus.create[2].nId);
    EXPECT_EQ(CEnvelopeManager::kMidiEnvelopeCommand, menus.create[3].nId);
    EXPECT_STREQ("MIDI...", menus.create[3].strText.c_str());
    // The clip's two choices get a list of their own, but their ids come from the same run of six.
    EXPECT_EQ(2u, menus.clip.size());

    const UINT nShowId = menus.show[0].nId;
    CEnvelopeInfo choice;
    ASSERT_TRUE(manager.GetChoice(nShowId, choice));
    EXPECT_EQ(pStream, choice.pStream);
    // GetEndId is one past the last id used, so it is not itself a choice.
    EXPECT_FALSE(manager.GetChoice(manager.GetEndId(), choice));
    EXPECT_FALSE(manager.GetChoice(CEnvelopeManager::kFirstMenuId, choice));   // the plug-in's: no item
    EXPECT_TRUE(manager.FindChoiceOfStream(pStream, choice));
    EXPECT_EQ(P::kAuxLevel, choice.paramId);
    // The prompt depends on the list in which the id was placed: show, create or clip. An id
    // outside the run gives an empty prompt.
    EXPECT_STREQ("Show/Hide Envelope", manager.GetMenuPrompt(nShowId).c_str());
    EXPECT_STREQ("Create Envelope", manager.GetMenuPrompt(menus.create[0].nId).c_str());
    EXPECT_STREQ("Show/Hide Clip Envelope", manager.GetMenuPrompt(menus.clip[0].nId).c_str());
    EXPECT_STREQ("", manager.GetMenuPrompt(manager.GetEndId()).c_str());
}

// The parameters of a plug-in the registry knows lead to one entry per plug-in instance at the
// end of the create popup, before the MIDI item; its id gives the plug-in back.
TEST_F(EnvelopeManager, PlugInParametersLeadToOneEntryPerPlugIn)
{
    Connect(kOwnKind, 0, ProbeIds::kEffectA, 1, P::kPlugInCategory);
    Connect(kOwnKind, 0, ProbeIds::kEffectA, 2, P::kPlugInCategory);
    // Connect targets GUID_NULL for the plug-in, so the track's plug-in and the registry lookup
    // below must use GUID_NULL too for the three to match.
    SetTrackPlugInsHook([](CTrack*, std::vector<CTrackPlugIn>& plugIns) {
        plugIns.push_back({GUID_NULL, GUID_NULL, "Gain", nullptr});
    });
    SetPlugInLookupHook([](REFGUID classId, CString& strName) {
        strName = "Gain";
        return classId == GUID_NULL;
    });
    CEnvelopeManager manager(m_pSeq.get());
    CEnvelopeMenus menus;
    ASSERT_EQ(S_OK, manager.BuildTrackMenu(m_pAudio, true, GUID_NULL, CEnvelopeManager::kFirstMenuId, menus));
    std::vector<std::string> texts;
    for (const CEnvelopeMenuItem& item : menus.create)
        texts.emplace_back(item.strText.c_str());
    // Both parameters fold into the single "Gain 1 ..." entry, numbered by the plug-in's position.
    // The empty texts are separators around it.
    EXPECT_EQ((std::vector<std::string>{"", "Gain 1 ...", "", "MIDI..."}), texts);
    CPlugInEntry entry;
    ASSERT_TRUE(manager.GetEnvelopeInfo(menus.create[1].nId, entry));
    // The entry's own text has no trailing dots; those belong to the menu item.
    EXPECT_STREQ("Gain 1", entry.strText.c_str());
    EXPECT_EQ(T::kTrack, entry.targetType);
    EXPECT_EQ(GUID_NULL, entry.classId);
    EXPECT_STREQ("Create Envelope", manager.GetMenuPrompt(menus.create[1].nId).c_str());
    // The MIDI item is a fixed command, not a plug-in, so the lookup has to refuse it.
    EXPECT_FALSE(manager.GetEnvelopeInfo(menus.create[3].nId, entry));

    // A plug-in the registry does not know offers nothing.
    SetPlugInLookupHook(nullptr);
    // The same manager and menus are used again, so a build must drop the earlier contents. With
    // the second argument false there is no MIDI item either, which leaves the create list empty.
    ASSERT_EQ(S_OK, manager.BuildTrackMenu(m_pAudio, false, GUID_NULL, CEnvelopeManager::kFirstMenuId, menus));
    EXPECT_TRUE(menus.create.empty());
    SetTrackPlugInsHook(nullptr);
}

// An aux bus offers its own return level and the send master; another bus's level and the
// plug-ins' parameters are not offered for creation.
TEST_F(EnvelopeManager, TheBusMenuOffersTheBussOwnParameters)
{
    // With the aux bus type the index 1 is a bus, the one BuildBusMenu is asked for below, and not
    // the MIDI track.
    Connect(kOwnKind, 1, P::kVolume, 1, kAnyCategory, T::kAuxBus);
    // This pan has number 2 while the menu is for bus 1, so it must not be offered.
    Connect(kOwnKind, 1, P::kPan, 2, kAnyCategory, T::kAuxBus);
    Connect(kOwnKind, 1, P::kGain, 1, kAnyCategory, T::kAuxBus);
    Connect(kOwnKind, 1, ProbeIds::kEffectA, 0, P::kPlugInCategory, T::kAuxBus);
    CEnvelopeManager manager(m_pSeq.get());
    CEnvelopeMenus menus;
    ASSERT_EQ(S_OK, manager.BuildBusMenu(m_pAudio, 1, true, CEnvelopeManager::kFirstMenuId, menus));
    EXPECT_TRUE(menus.show.empty());
    ASSERT_EQ(2u, menus.create.size());
    EXPECT_STREQ("Aux Return Master", menus.create[0].strText.c_str());
    EXPECT_STREQ("Aux Send Master", menus.create[1].strText.c_str());
    // Three ids are used for two items: as in the track menu, a choice can hold an id without
    // being shown.
    EXPECT_EQ(CEnvelopeManager::kFirstMenuId + 3, manager.GetEndId());
}

// The assign menu lists the track's parameters, marks those with an envelope and checks the
// stream's own.
TEST_F(EnvelopeManager, TheAssignMenuMarksParametersWithEnvelopes)
{
    Connect(kOwnKind, 1, P::kController, kChannel2 + 7);
    // Controller 10 on channel 1 is the pan, and this is the stream whose menu is built. The next
    // stream marks a second parameter without being the one checked.
    CStream* pPan = AddEnvelopeStream(m_pMidi, P::kController, 10, {{0, 10, 0, 0.5, 0.5}});
    ASSERT_TRUE(AddEnvelopeStream(m_pMidi, P::kController, 91, {{0, 10, 0, 0.5, 0.5}}));
    ASSERT_TRUE(pPan);
    CEnvelopeManager manager(m_pSeq.get());
    std::vector<CEnvelopeMenuItem> items;
    ASSERT_EQ(S_OK, manager.BuildAssignMenu(pPan, CEnvelopeManager::kFirstMenuId, items));
    std::vector<std::string> texts;
    std::vector<bool> checks;
    for (const CEnvelopeMenuItem& item : items) {
        texts.emplace_back(item.strText.c_str());
        checks.push_back(item.bChecked);
    }
    // The star marks the two parameters that have an envelope, controllers 10 and 91. Controllers
    // that the track offers itself are listed without a probe.
    EXPECT_EQ((std::vector<std::string>{"", "Controller 7 - Ch. 2", "Volume (по умолчанию канал 1)",
                                        "Бал (по умолчанию канал 1) *",
                                        "Реверб (default Ch. 1) *", "Хор (default Ch. 1)"}),
              texts);
    // The check follows the stream given to BuildAssignMenu: the reverb has a star too, yet the
    // pan alone is checked.
    EXPECT_EQ((std::vector<bool>{false, false, false, true, false, false}), checks);
    CEnvelopeInfo choice;
    // Index 1 is the first named item, since the unnamed mute sorts before it. The choice gives
    // back the full number, channel bits included.
    ASSERT_TRUE(manager.GetChoice(items[1].nId, choice));
    EXPECT_EQ(kChannel2 + 7, choice.nParamNumber);
    EXPECT_FALSE(manager.GetChoice(manager.GetEndId(), choice));
}

TEST_F(EnvelopeManager, ShownFlagsAndClassifiersFollowTheBinding)
{
    CStream* pPan = AddEnvelopeStream(m_pMidi, P::kController, 10, {{0, 10, 0, 0.5, 0.5}});
    CStream* pWheel = AddEnvelopeStream(m_pMidi, P::kWheel, 0, {{0, 10, 0, 0.5, 0.5}});
    ASSERT_TRUE(pPan && pWheel);
    EXPECT_EQ(pPan, FindEnvelopeStream(m_pMidi, P::kController, 10));
    EXPECT_EQ(nullptr, FindEnvelopeStream(m_pMidi, P::kController, 11));
    // Parameter and number match here, but the target type does not, so the stream must not be
    // found.
    EXPECT_EQ(nullptr, FindEnvelopeStream(m_pMidi, P::kController, 10, nullptr, &T::kAuxBus));

    CEnvelopeManager manager(m_pSeq.get());
    manager.SetEnvelopeShown(m_pMidi, P::kController, 10, FALSE, GUID_NULL, T::kTrack, 1);
    EXPECT_FALSE(manager.IsEnvelopeShown(m_pMidi, P::kController, 10, GUID_NULL, T::kTrack, 1));
    // Despite its name this call sets the shown flag. The null parameter id and the number -1
    // match every envelope, so the pan hidden just above is shown again.
    manager.SetEnvelopeColor(TRUE, GUID_NULL, -1, T::kTrack, T::kNoIndex, GUID_NULL, GUID_NULL);
    CStream* pFound = nullptr;
    EXPECT_TRUE(manager.IsEnvelopeShown(m_pMidi, P::kController, 10, GUID_NULL, T::kTrack, 1, &pFound));
    EXPECT_EQ(pPan, pFound);
    // The form that takes a track is narrowed to the wheel by its parameter id. Number -1 leaves
    // the number open, and the pan keeps its flag.
    manager.SetEnvelopeColor(FALSE, m_pMidi, P::kWheel, -1, GUID_NULL, T::kNoIndex, GUID_NULL, GUID_NULL);
    EXPECT_FALSE(pWheel->GetEnvelopeShown());
    EXPECT_TRUE(pPan->GetEnvelopeShown());

    // These tests answer in the negative: FALSE means that the envelope is of the named kind, so
    // the pan gives FALSE for pan and for controller.
    EXPECT_FALSE(EnvelopeIsNotPan(pPan));
    EXPECT_TRUE(EnvelopeIsNotPan(pWheel));
    EXPECT_FALSE(EnvelopeIsNotController(pPan));
    EXPECT_FALSE(EnvelopeIsNotWheel(pWheel));
    EXPECT_TRUE(EnvelopeIsNotRpn(pWheel));
    EXPECT_TRUE(EnvelopeIsNotDecibel(pPan));
    // Nothing but the envelope holds the wheel yet. The probe attached next is a second kind of
    // holder and turns the answer to FALSE.
    EXPECT_TRUE(EnvelopeHasOnlyEnvelopes(pWheel));
    Connect(kOwnKind, 1, P::kWheel, 0);
    EXPECT_FALSE(EnvelopeHasOnlyEnvelopes(pWheel));
}

TEST(EnvelopeProfile, LeftOnTopIsReadOnceAndWrittenOnlyWhenChanged)
{
    // Stands in for the settings store: it counts reads, records written values and returns the
    // caller's default, so the first TRUE below is the default itself.
    struct CProfile final : IEnvelopeProfile
    {
        int nReads = 0;
        std::vector<int> writes;
        int GetInt(const char*, const char* pszEntry, int nDefault) override
        {
            ++nReads;
            EXPECT_STREQ("DisplayLeftOnTopForMIDIPanEnvelopes", pszEntry);
            return nDefault;
        }
        void WriteInt(const char*, const char*, int nValue) override { writes.push_back(nValue); }
    } profile;
    SetEnvelopeProfile(&profile);
    EXPECT_TRUE(GetDisplayLeftOnTop());
    // Setting the value already held must not reach the store; the change to FALSE afterwards is
    // the one write recorded.
    SetDisplayLeftOnTop(TRUE);
    EXPECT_TRUE(profile.writes.empty());
    SetDisplayLeftOnTop(FALSE);
    EXPECT_FALSE(GetDisplayLeftOnTop());
    EXPECT_EQ(std::vector<int>{0}, profile.writes);
    // One read serves both getter calls and both setter calls, so the value is kept in memory
    // after the first.
    EXPECT_EQ(1, profile.nReads);
    // The profile is a local object, so the global pointer to it must be cleared before the test
    // ends.
    SetEnvelopeProfile(nullptr);
}

}   // namespace
