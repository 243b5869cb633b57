// The automation document as connections use it: finding parameters, notifying, groups, its
// stored form, default groups, dropped bus parameters and the parameter-name service.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "automation/tests/ProbeConnection.h"
#include "platform/audioengine/AudParamNames.h"
#include "platform/base/Com.h"
#include "platform/base/Stream.h"
#include "platform/base/TaskMem.h"

namespace {

using namespace ParamConnectionIds;
using namespace ProbeIds;

// An arbitrary non-null id for the instance a parameter belongs to; GUID_NULL would not do, since
// the locator takes it as its wildcard.
constexpr GUID kClip = {0x0A0B0C0D, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
constexpr GUID kEffect = kEffectA;

using Bytes = std::vector<BYTE>;

// The params made for connections, each with a reference; connections stay attached.
struct CAttached
{
    // Each test declares its document before its CAttached, so the connections are destroyed
    // first, while the document still exists.
    std::vector<ProbePtr> connections;
    // The caller owns the reference this returns and has to release it.
    IAutomationParamLinks* Param(size_t i) { return connections[i]->Links(); }
};

// Makes a connection on the document, names its target and connects it, in that order, since
// connecting is what finds or makes the parameter for that target. The returned pointer is
// borrowed: the connection belongs to the attached list and lives as long as that does.
CProbeConnection* Attach(CAutomationDocHolder& doc, CAttached& attached, REFGUID type, int nIndex,
                         REFGUID paramId, int nNumber, REFGUID category = kAnyCategory,
                         REFGUID classId = GUID_NULL, REFGUID instance = GUID_NULL)
{
    ProbePtr p(CProbeConnection::Make(doc.pDoc));
    EXPECT_EQ(S_OK, p->Target(kStripKind, type, nIndex, category, classId, paramId, nNumber, instance));
    EXPECT_EQ(S_OK, p->Connect());
    attached.connections.push_back(std::move(p));
    return attached.connections.back().get();
}

// Takes any interface of a parameter, because it asks for the one with the id itself. It releases
// only the reference it obtained, so the caller's own stays valid.
GUID IdOf(IUnknown* pParam)
{
    IAutomationParamLinks* pLinks = nullptr;
    pParam->QueryInterface(IID_IAutomationParamLinks, reinterpret_cast<void**>(&pLinks));
    GUID id{};
    pLinks->GetId(&id);
    pLinks->Release();
    return id;
}

// The ids of the parameters an enumerator walks, releasing both.
std::vector<GUID> Ids(IEnumAutomationParams* pEnum)
{
    std::vector<GUID> ids;
    IAutomationParam* pParam = nullptr;
    // A null enumerator gives an empty list, so a search without a match can be compared like the
    // others.
    while (pEnum && pEnum->Next(1, &pParam, nullptr) == S_OK) {
        ids.push_back(IdOf(pParam));
        pParam->Release();
    }
    if (pEnum)
        pEnum->Release();
    return ids;
}

// Writes the document to a memory stream and returns the exact bytes, so that two documents can be
// compared by what they store.
Bytes Saved(IAutomationDoc* pDoc)
{
    IPersistStream* pPersist = nullptr;
    pDoc->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist));
    IStream* pStream = nullptr;
    CreateStreamOnMemory(nullptr, 0, &pStream);
    EXPECT_EQ(S_OK, pPersist->Save(pStream, TRUE));
    // The size is all that is wanted; STATFLAG_NONAME keeps Stat from allocating a name that would
    // have to be freed.
    STATSTG stat{};
    pStream->Stat(&stat, STATFLAG_NONAME);
    Bytes bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER start{};
    // Saving leaves the stream's position behind the last byte, so without going back to the start
    // the read would return nothing.
    pStream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG nRead = 0;
    pStream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &nRead);
    pStream->Release();
    pPersist->Release();
    return bytes;
}

// Hands back the result of Load unchecked, because some callers expect it to fail.
HRESULT LoadInto(IAutomationDoc* pDoc, const Bytes& bytes)
{
    IPersistStream* pPersist = nullptr;
    pDoc->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist));
    IStream* pStream = nullptr;
    CreateStreamOnMemory(bytes.data(), bytes.size(), &pStream);
    const HRESULT hr = pPersist->Load(pStream);
    pStream->Release();
    pPersist->Release();
    return hr;
}

// Lists the document's groups in the enumerator's order. Each pointer carries a reference that the
// caller must release.
std::vector<IAutomationGang*> Gangs(IAutomationDoc* pDoc)
{
    IAutomationGangList* pList = nullptr;
    pDoc->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(&pList));
    IEnumAutomationGangs* pEnum = nullptr;
    pList->EnumGangs(&pEnum);
    pList->Release();
    std::vector<IAutomationGang*> gangs;
    IAutomationGang* pGang = nullptr;
    while (pEnum->Next(1, &pGang, nullptr) == S_OK)
        gangs.push_back(pGang);
    pEnum->Release();
    return gangs;
}

std::u16string NameOf(IAutomationGang* pGang)
{
    LPWSTR psz = nullptr;
    pGang->GetName(&psz);
    return TakeText(psz);
}

}   // namespace

// Each criterion of the locator alone and all together, each with its wildcard.
TEST(AutomationDoc, TheLocatorMatchesEveryCriterionAndItsWildcard)
{
    CAutomationDocHolder doc;
    CAttached attached;
    // The four differ so that each criterion below singles out one of them: only 0 has an instance
    // and a class id, only 1 has index 2, only 2 is a pan, and only 3 has the aux bus type, the
    // plug-in category and number 5.
    Attach(doc, attached, kTrackType, 1, kVolume, 4, kAnyCategory, kEffect, kClip);   // 0
    Attach(doc, attached, kTrackType, 2, kVolume, 4);                                 // 1
    Attach(doc, attached, kTrackType, 1, kPan, 4);                                    // 2
    Attach(doc, attached, kAuxBusType, 1, kVolume, 5, kPlugInCategory);               // 3
    std::vector<GUID> ids;
    // The ids are kept in the order of attaching, and the results are compared as ordered lists,
    // so the locator must also return its matches in that order.
    for (size_t i = 0; i < 4; ++i) {
        IAutomationParamLinks* pLinks = attached.Param(i);
        ids.push_back(IdOf(pLinks));
        pLinks->Release();
    }
    // One search and its outcome; found holds positions in ids, not the ids themselves. An empty
    // GUID, kAnyTargetIndex and the number -1 leave their criterion open.
    struct CCase
    {
        const char* pszWhat;
        GUID id, type;
        int nIndex;
        GUID instance, category, classId, paramId;
        int nNumber;
        std::vector<size_t> found;
    };
    const int any = kAnyTargetIndex;
    // The last two rows differ in the index alone, 1 against 2: one criterion that fails is enough
    // to lose a parameter that meets all the others.
    const CCase cases[] = {
        {"everything wild", {}, {}, any, {}, {}, {}, {}, -1, {0, 1, 2, 3}},
        {"id", ids[2], {}, any, {}, {}, {}, {}, -1, {2}},
        {"type", {}, kAuxBusType, any, {}, {}, {}, {}, -1, {3}},
        {"index", {}, {}, 2, {}, {}, {}, {}, -1, {1}},
        {"instance", {}, {}, any, kClip, {}, {}, {}, -1, {0}},
        {"category", {}, {}, any, {}, kPlugInCategory, {}, {}, -1, {3}},
        {"class id", {}, {}, any, {}, {}, kEffect, {}, -1, {0}},
        {"parameter id", {}, {}, any, {}, {}, {}, kPan, -1, {2}},
        {"number", {}, {}, any, {}, {}, {}, {}, 5, {3}},
        {"all together", ids[0], kTrackType, 1, kClip, kAnyCategory, kEffect, kVolume, 4, {0}},
        {"all but one", ids[0], kTrackType, 2, kClip, kAnyCategory, kEffect, kVolume, 4, {}},
    };
    IParamLocator* pLocator = doc.As<IParamLocator>();
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        IEnumAutomationParams* pEnum = nullptr;
        int nCount = -1;
        const HRESULT hr = pLocator->FindParams(c.id, c.type, c.nIndex, c.instance, c.category,
                                                c.classId, c.paramId, c.nNumber, 0, &pEnum, &nCount);
        // Finding nothing is a success with its own code, S_FALSE, and a count of 0, not an error.
        EXPECT_EQ(c.found.empty() ? S_FALSE : S_OK, hr);
        EXPECT_EQ(static_cast<int>(c.found.size()), nCount);
        std::vector<GUID> want;
        for (size_t i : c.found)
            want.push_back(ids[i]);
        EXPECT_EQ(want, Ids(pEnum));
    }
    IEnumAutomationParams* pEnum = nullptr;
    int nCount = 0;
    // The same open search as the first row, but with 1 instead of 0 in the argument before the
    // enumerator, which is refused.
    EXPECT_EQ(E_INVALIDARG, pLocator->FindParams(GUID_NULL, GUID_NULL, any, GUID_NULL, GUID_NULL,
                                                 GUID_NULL, GUID_NULL, -1, 1, &pEnum, &nCount));
}

TEST(AutomationDoc, AValueReachesEveryOtherConnectionOfTheParameter)
{
    CAutomationDocHolder doc;
    CAttached attached;
    CProbeConnection* pA = Attach(doc, attached, kTrackType, 1, kVolume, 0);
    CProbeConnection* pB = Attach(doc, attached, kTrackType, 1, kVolume, 0);
    CProbeConnection* pC = Attach(doc, attached, kTrackType, 1, kVolume, 0);
    CProbeConnection* pOther = Attach(doc, attached, kTrackType, 2, kVolume, 0);
    IAutomationParamLinks* pLinks = pA->Links();
    // The sender is the connection passed in, not the one the interface came from: the call goes
    // through pA's parameter, yet pA hears the value and pB does not.
    EXPECT_EQ(S_OK, pLinks->SetValueFrom(pB, 0.8));
    // 1.5 is out of range. The lists below hold 0.8 alone, so a refused value is not passed on to
    // anyone.
    EXPECT_EQ(E_INVALIDARG, pLinks->SetValueFrom(pB, 1.5));
    pLinks->Release();
    // The first connection's Connect gave the new parameter its value: no one heard that.
    EXPECT_EQ(std::vector<double>{0.8}, pA->Heard());
    EXPECT_EQ(std::vector<double>{}, pB->Heard());
    EXPECT_EQ(std::vector<double>{0.8}, pC->Heard());
    EXPECT_EQ(std::vector<double>{}, pOther->Heard());
}

// The other members of a group follow a member's move as the group's mode says.
TEST(AutomationDoc, GroupMembersFollowTheGroupsMode)
{
    // Mode 0 gives the follower the leader's value, 0.7, even above its own upper limit of 0.5.
    // Mode 1 adds the leader's move: 0.1 + (0.7 - 0.5) = 0.3. Mode 2 puts it at the leader's
    // position within its own limits: 0 + 0.4 * (0.5 - 0) = 0.2.
    struct CCase { LONG nMode; double dFollowerExpected; };
    // The leader moves from 0.5 to 0.7 within its limits 0.5..1 (a position of 0.4); the
    // follower stands at 0.1 with limits 0..0.5.
    const CCase cases[] = {{0, 0.7}, {1, 0.3}, {2, 0.2}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nMode);
        CAutomationDocHolder doc;
        CAttached attached;
        CProbeConnection* pLeader = Attach(doc, attached, kTrackType, 1, kVolume, 0);
        CProbeConnection* pFollower = Attach(doc, attached, kTrackType, 2, kVolume, 0);
        IAutomationParamLinks* pLeaderParam = pLeader->Links();
        IAutomationParamLinks* pFollowerParam = pFollower->Links();
        // The starting values are set before the group exists, so that neither parameter moves the
        // other yet.
        pLeaderParam->SetValueFrom(nullptr, 0.5);
        pFollowerParam->SetValueFrom(nullptr, 0.1);
        pLeaderParam->SetLimits(0.5, 1.0);
        pFollowerParam->SetLimits(0.0, 0.5);
        IAutomationGang* pGang = nullptr;
        ASSERT_EQ(S_OK, doc.As<IAutomationGangList>()->CreateGang(1, u"A", &pGang));
        ASSERT_EQ(S_OK, pGang->SetMode(c.nMode));
        IAutomationParam* pParam = nullptr;
        for (IAutomationParamLinks* pLinks : {pLeaderParam, pFollowerParam}) {
            pLinks->QueryInterface(IID_IAutomationParam, reinterpret_cast<void**>(&pParam));
            EXPECT_EQ(S_OK, pGang->AddParam(pParam));
            // Adding a member again changes nothing and says so with S_FALSE; the follower's count
            // of 1 below confirms that it was told of the group once.
            EXPECT_EQ(S_FALSE, pGang->AddParam(pParam));
            pParam->Release();
        }
        EXPECT_EQ(1, pFollower->m_nGangAdvised);
        pLeaderParam->SetValueFrom(pLeader, 0.7);
        // From here to its release pParam is the follower's parameter, which is also the one
        // removed from the group further down.
        pFollowerParam->QueryInterface(IID_IAutomationParam, reinterpret_cast<void**>(&pParam));
        double dValue = 0;
        pParam->GetValue(&dValue);
        // Sums such as 0.1 + 0.2 are not exact in binary, hence the tolerance.
        EXPECT_NEAR(c.dFollowerExpected, dValue, 1e-12);
        ASSERT_FALSE(pFollower->Heard().empty());
        // Only the last value counts, because the follower may have heard its starting value of
        // 0.1 before.
        EXPECT_NEAR(c.dFollowerExpected, pFollower->Heard().back(), 1e-12);
        EXPECT_EQ(S_OK, pGang->RemoveParam(pParam));
        EXPECT_EQ(1, pFollower->m_nGangUnadvised);
        IAutomationGang* pNone = nullptr;
        EXPECT_EQ(S_FALSE, pFollowerParam->GetGang(&pNone));
        pParam->Release();
        pGang->Release();
        pLeaderParam->Release();
        pFollowerParam->Release();
        // The leader is still a member here, so the groups are detached while one of them is in
        // use, before the holder lets the document go.
        EXPECT_EQ(S_OK, DetachAutomationGroups(doc.pDoc));
    }
}

// A connection that unregisters another while it is being told a value: the notification
// goes on safely, and the one that left hears nothing more.
TEST(AutomationDoc, UnregisteringDuringANotificationIsSafe)
{
    CAutomationDocHolder doc;
    CAttached attached;
    CProbeConnection* pFirst = Attach(doc, attached, kTrackType, 1, kVolume, 0);
    CProbeConnection* pSecond = Attach(doc, attached, kTrackType, 1, kVolume, 0);
    IParamRegistrar* pRegistrar = doc.As<IParamRegistrar>();
    // The callback stays in place for the second value as well, when pSecond has already left. The
    // count of 1 below shows that unregistering it again does not tell it a second time.
    pFirst->m_onNotify = [&] { pRegistrar->Unregister(pSecond); };
    IAutomationParamLinks* pLinks = pFirst->Links();
    pLinks->SetValueFrom(nullptr, 0.6);
    pLinks->SetValueFrom(nullptr, 0.7);
    EXPECT_EQ((std::vector<double>{0.6, 0.7}), pFirst->Heard());
    // Whether pSecond still hears 0.6 depends on whether it is told before or after pFirst, so
    // both are accepted; 0.7 must not reach it.
    EXPECT_LE(pSecond->Heard().size(), 1u);
    EXPECT_EQ(1, pSecond->m_nUnadvised);
    IAutomationParam* pParam = nullptr;
    // An unregistered connection has no parameter any more, which GetParam reports with S_FALSE.
    EXPECT_EQ(S_FALSE, pSecond->GetParam(&pParam));
    pLinks->Release();
}

TEST(AutomationDoc, TheStoredFormComesBackByteForByte)
{
    CAutomationDocHolder doc;
    CAttached attached;
    // This target fills in the instance, the class id and the number, while the next one leaves
    // them open, so both kinds pass through the stored form.
    CProbeConnection* pVolume = Attach(doc, attached, kTrackType, 3, kVolume, 1, kAnyCategory, kEffect, kClip);
    Attach(doc, attached, kAuxBusType, 0, kPan, -1);
    ASSERT_EQ(S_OK, EnsureDefaultAutomationGroups(doc.pDoc));
    std::vector<IAutomationGang*> gangs = Gangs(doc.pDoc);
    IAutomationParamLinks* pLinks = pVolume->Links();
    IAutomationParam* pParam = nullptr;
    pLinks->QueryInterface(IID_IAutomationParam, reinterpret_cast<void**>(&pParam));
    // Groups are listed from 0, so this is the second default group, the one named B that the
    // loaded parameter is expected in later.
    gangs[1]->AddParam(pParam);
    gangs[1]->SetMode(2);
    pLinks->SetLimits(0.25, 0.75);
    pLinks->SetActive(FALSE);
    pParam->SetState(1);
    // The value lies under the lower limit of 0.25 set above and must still come back as 0.125:
    // storing and loading do not force it into the limits.
    pParam->SetValue(0, 0.125);
    doc.pDoc->SetRecordMode(1);
    const Bytes saved = Saved(doc.pDoc);

    // A connection that comes later finds its parameter again by what it names.
    CAutomationDocHolder loaded;
    ASSERT_EQ(S_OK, LoadInto(loaded.pDoc, saved));
    // Compared before anything attaches to the loaded document, so parameters without a connection
    // must be kept and saved too.
    EXPECT_EQ(saved, Saved(loaded.pDoc));
    CAttached again;
    // The target is the same in every part as pVolume's. Any difference would make a new parameter
    // instead of finding the stored one.
    CProbeConnection* pAgain = Attach(loaded, again, kTrackType, 3, kVolume, 1, kAnyCategory, kEffect, kClip);
    double dValue = 0;
    pAgain->GetCurrentValue(&dValue);
    EXPECT_EQ(0.125, dValue);
    IAutomationParamLinks* pAgainLinks = pAgain->Links();
    EXPECT_EQ(IdOf(pLinks), IdOf(pAgainLinks));
    EXPECT_EQ(S_FALSE, pAgainLinks->IsActive());
    IAutomationGang* pGang = nullptr;
    ASSERT_EQ(S_OK, pAgainLinks->GetGang(&pGang));
    EXPECT_EQ(u"B", NameOf(pGang));
    pGang->Release();
    pAgainLinks->Release();
    // Attaching has added no parameter and changed none, or the bytes would differ.
    EXPECT_EQ(saved, Saved(loaded.pDoc));

    // The older form held the record mode alone; a newer one, or one cut short, leaves the
    // document empty.
    EXPECT_EQ(S_OK, LoadInto(loaded.pDoc, {1, 0, 0, 0, 2, 0, 0, 0}));
    // The eight bytes just loaded are two little-endian 32-bit numbers: the form's version, 1, and
    // the record mode, 2.
    LONG nMode = 0;
    loaded.pDoc->GetRecordMode(&nMode);
    EXPECT_EQ(2, nMode);
    // The groups of the earlier load are gone, so loading replaces the contents and does not add
    // to them.
    EXPECT_TRUE(Gangs(loaded.pDoc).empty());
    Bytes newer = saved;
    // The first byte is the low end of the version, which is 2 in the current form, so this makes
    // it the next version.
    newer[0] = 3;
    const Bytes cuts[] = {newer, Bytes(saved.begin(), saved.end() - 1),
                          Bytes(saved.begin(), saved.begin() + 30)};
    for (const Bytes& bad : cuts) {
        // A good load comes first each time, so that the failed one has something to clear;
        // otherwise an already empty document would pass.
        ASSERT_EQ(S_OK, LoadInto(loaded.pDoc, saved));
        EXPECT_EQ(E_FAIL, LoadInto(loaded.pDoc, bad));
        EXPECT_TRUE(Gangs(loaded.pDoc).empty());
        // Version 2 followed by zeros: the record mode, stored as 1 in the good form, falls back
        // to 0 along with the rest.
        EXPECT_EQ((Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Saved(loaded.pDoc));
    }
    pParam->Release();
    pLinks->Release();
    for (IAutomationGang* p : gangs)
        p->Release();
    // Only this document still has groups; the loaded one was emptied by the last failed load.
    DetachAutomationGroups(doc.pDoc);
}

TEST(AutomationDoc, ANewDocumentGetsTwentyFourGroupsOnce)
{
    CAutomationDocHolder doc;
    EXPECT_EQ(S_OK, InitNewAutomationDocument(doc.pDoc));
    std::vector<IAutomationGang*> gangs = Gangs(doc.pDoc);
    ASSERT_EQ(24u, gangs.size());
    // The position counts from 0 while the group's number counts from 1, and the name is the
    // letter at that position: 17 gives number 18 and the name R.
    struct CCase { size_t i; char16_t name; BYTE r, g, b; };
    const CCase cases[] = {{0, u'A', 255, 0, 0}, {1, u'B', 0, 255, 0}, {17, u'R', 100, 100, 0},
                           {23, u'X', 64, 64, 64}};
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.i);
        COLORREF color = 0;
        int nNumber = 0;
        gangs[c.i]->GetColor(&color);
        gangs[c.i]->GetNumber(&nNumber);
        EXPECT_EQ(static_cast<int>(c.i) + 1, nNumber);
        EXPECT_EQ(std::u16string(1, c.name), NameOf(gangs[c.i]));
        // The colour carries the 0x02 high byte of a palette-relative COLORREF. For R, 100 red and
        // 100 green give 0x02006464.
        EXPECT_EQ(0x02000000u | RGB(c.r, c.g, c.b), color);
    }
    for (IAutomationGang* p : gangs)
        p->Release();

    CAutomationDocHolder one;
    IAutomationGang* pGang = nullptr;
    one.As<IAutomationGangList>()->CreateGang(7, u"Mine", &pGang);
    pGang->Release();
    // A single group of any kind is enough: the defaults go only into a document without groups,
    // and S_FALSE says that nothing was added.
    EXPECT_EQ(S_FALSE, EnsureDefaultAutomationGroups(one.pDoc));
    gangs = Gangs(one.pDoc);
    EXPECT_EQ(1u, gangs.size());
    for (IAutomationGang* p : gangs)
        p->Release();
}

// Parameters of buses the configuration no longer has leave with their connections; the rest
// stay.
TEST(AutomationDoc, RemoveBusConnectionsDropsExactlyTheMissingBuses)
{
    CAutomationDocHolder doc;
    CAttached attached;
    Attach(doc, attached, kAuxBusType, 1, kVolume, 0);   // 0: kept
    Attach(doc, attached, kAuxBusType, 2, kVolume, 0);   // 1: bus 2 of 2 gone
    Attach(doc, attached, kAuxBusType, 0, kPan, 3);      // 2: returns to main bus 3 of 3: gone
    Attach(doc, attached, kMainBusType, 2, kVolume, -1);  // 3: kept (main buses untouched)
    Attach(doc, attached, kTrackType, 5, kVolume, 9);     // 4: kept
    IDocParamCollection* pParams = doc.As<IDocParamCollection>();
    // With two aux and three main buses the valid indexes are 0 to 1 and 0 to 2. Parameter 1 goes
    // for its own index 2, parameter 2 for its number 3 although its index 0 is valid. Parameter 4
    // keeps its number 9, since it belongs to a track.
    EXPECT_EQ(S_OK, pParams->RemoveBusConnections(kAuxBusType, GUID_NULL, 2, 3));
    const bool kept[] = {true, false, false, true, true};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        IAutomationParam* pParam = nullptr;
        EXPECT_EQ(kept[i] ? S_OK : S_FALSE, attached.connections[i]->GetParam(&pParam));
        if (pParam)
            pParam->Release();
    }
    // A query left as constructed matches every parameter.
    CParamQuery all;
    int nCount = 0;
    pParams->CountMatches(all, &nCount);
    EXPECT_EQ(3, nCount);
    // The same call again finds nothing left to remove and returns S_FALSE.
    EXPECT_EQ(S_FALSE, pParams->RemoveBusConnections(kAuxBusType, GUID_NULL, 2, 3));
}

TEST(AutomationDoc, TheCollectionFindsTrackParameters)
{
    CAutomationDocHolder doc;
    CAttached attached;
    Attach(doc, attached, kTrackType, 1, kVolume, 0);
    Attach(doc, attached, kTrackType, 1, kPan, 0);
    Attach(doc, attached, kTrackType, 2, kVolume, 0);
    IDocParamCollection* pParams = doc.As<IDocParamCollection>();
    CParamQuery query;
    query.ownerClass = kTrackOwnerClass;
    query.nOwnerIndex = 1;
    int nCount = 0;
    pParams->CountMatches(query, &nCount);
    EXPECT_EQ(2, nCount);
    // The query keeps its owner and is narrowed further: of track 1's two parameters only the pan
    // is left.
    query.paramId = kPan;
    pParams->CountMatches(query, &nCount);
    ASSERT_EQ(1, nCount);
    IAutomationParam* pParam = nullptr;
    ASSERT_EQ(S_OK, pParams->GetMatch(query, 0, &pParam));
    IAutomationParamTargets* pTargets = nullptr;
    ASSERT_EQ(S_OK, pParam->QueryInterface(IID_IAutomationParamTargets, reinterpret_cast<void**>(&pTargets)));
    GUID paramId{};
    // A starting value that no target here has, so the 0 expected below must come from the call.
    int nIndex = -5;
    EXPECT_EQ(S_OK, pTargets->GetTarget(0, &paramId, &nIndex));
    EXPECT_EQ(kPan, paramId);
    // This is the number given when attaching, 0, and not the index of the track, which is 1.
    EXPECT_EQ(0, nIndex);
    EXPECT_EQ(E_INVALIDARG, pTargets->GetTarget(1, &paramId, &nIndex));
    pTargets->Release();
    pParam->Release();
    // Matches count from 0, so with one match position 1 is already past the end.
    EXPECT_EQ(E_INVALIDARG, pParams->GetMatch(query, 1, &pParam));
}

TEST(AutomationDoc, TheNameServiceNamesTheParametersItKnows)
{
    // Accepts S_FALSE as well, in case the service is already registered in this process.
    ASSERT_TRUE(SUCCEEDED(RegisterParamNameService()));
    EXPECT_EQ(S_FALSE, RegisterParamNameService());
    IParamNameService* pService = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ParamNameService, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IParamNameService, reinterpret_cast<void**>(&pService)));
    IParamDescriptor* pDescriptor = nullptr;
    ASSERT_EQ(S_OK, pService->Describe(kVolume, &pDescriptor));
    LPWSTR pszName = nullptr;
    ASSERT_EQ(S_OK, pDescriptor->GetName(&pszName));
    EXPECT_EQ(std::u16string(u"Volume"), pszName);
    // The name is allocated for the caller, who frees it with the COM task allocator.
    CoTaskMemFree(pszName);
    pDescriptor->Release();
    EXPECT_EQ(S_FALSE, pService->Describe(kEffect, &pDescriptor));
    // The pointer still held the released descriptor before this call, so the call itself must set
    // it to null when it does not know the parameter.
    EXPECT_EQ(nullptr, pDescriptor);
    pService->Release();
    // Registrations are not counted: after two calls to register, one revocation removes the
    // service and the next finds nothing.
    EXPECT_EQ(S_OK, RevokeParamNameService());
    EXPECT_EQ(S_FALSE, RevokeParamNameService());
}

// A parameter set from a second thread while this thread opens and closes edit phases on its
// connections and reads them: every value reaches the connections that did not send it.
TEST(AutomationDoc, NotificationsFromAnotherThreadMeetEditPhases)
{
    CAutomationDocHolder doc;
    CAttached attached;
    CProbeConnection* pSender = Attach(doc, attached, kTrackType, 1, kVolume, 0);
    CProbeConnection* pFirst = Attach(doc, attached, kTrackType, 1, kVolume, 0);
    CProbeConnection* pSecond = Attach(doc, attached, kTrackType, 1, kVolume, 0);
    IAutomationParamLinks* pLinks = pSender->Links();
    constexpr int kValues = 2000;
    // The thread uses pLinks and pSender by reference, so both must outlive it; pLinks is released
    // only after the join.
    std::thread engine([&] {
        // The values run from 0 to 0.99 and start over, so no two in a row are equal and each one
        // is a real change.
        for (int i = 0; i < kValues; ++i)
            pLinks->SetValueFrom(pSender, (i % 100) / 100.0);
    });
    for (int i = 0; i < kValues; ++i) {
        // The two receivers take turns, pSecond on even rounds and pFirst on odd ones, so that
        // values can arrive both inside and outside an edit phase of each.
        CProbeConnection* pEdited = i % 2 ? pFirst : pSecond;
        ASSERT_EQ(S_OK, pEdited->EnableEdit(TRUE));
        pEdited->SetLabel(u"Edited");
        double dValue = 0;
        // The value is read but not checked, as it depends on how far the other thread has come.
        pEdited->GetCurrentValue(&dValue);
        ASSERT_EQ(S_OK, pEdited->EnableEdit(FALSE));
    }
    // Only after the join have all values been sent, so the lists can be counted without racing
    // the thread.
    engine.join();
    // All 2000 must have arrived: a value that comes during an edit phase may be neither dropped
    // nor merged with the next.
    EXPECT_EQ(static_cast<size_t>(kValues), pFirst->Heard().size());
    EXPECT_EQ(static_cast<size_t>(kValues), pSecond->Heard().size());
    EXPECT_TRUE(pSender->Heard().empty());
    pLinks->Release();
}
