// A clip's parameter collection on the automation document: its targets make the document's
// parameters with their defaults, a second collection of the same clip takes the same ones,
// Close (or the last release) takes them out of the document, and a mix that still held them
// lets them go. Built under AddressSanitizer as well (zk_platform_audioengine_asan_tests).
#include <gtest/gtest.h>

#include <memory>

#include "foundation/ParamFormat.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudClipParams.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudMixerLevels.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

constexpr GUID kClipId = {0x1C2D3E4F, 0x5A6B, 0x4C7D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};
constexpr GUID kParamClassId = {0xB7BDD946, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
constexpr GUID kAnyKind = {0xB7BDD966, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// A clip's collection with its volume (dVolume) and pan (centre) targets.
IAudParamCollection* MakeClipParams(CAudDocument& doc, double dVolume)
{
    IAudParamCollection* pParams = nullptr;
    EXPECT_EQ(S_OK, CAudClipParams::Create(nullptr, &doc, &pParams));
    if (!pParams)
        return nullptr;
    EXPECT_EQ(S_OK, pParams->AddTarget("Clip Volume Automation Target", dVolume, kParamClassId, kClipOwnerClass,
                                       kClipOwnerIndex, kClipId, kAnyKind, nullptr, PARAMKIND_AudioVolume, 0, -1));
    EXPECT_EQ(S_OK, pParams->AddTarget("Clip Pan Automation Target", 0.5, kParamClassId, kClipOwnerClass,
                                       kClipOwnerIndex, kClipId, kAnyKind, nullptr, PARAMKIND_AudioPan, 0, -1));
    return pParams;
}

// The clip's parameters in the document, each with its value.
std::vector<double> ClipValues(CAudDocument& doc)
{
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(&doc);
    std::vector<double> values;
    for (CAudAutomationParam* pParam : pAutomation->TakeParams()) {
        CParamDescription description;
        if (pParam->GetDescription(&description) && description.instance == kClipId)
            values.push_back(pParam->Value());
        pParam->Release();
    }
    pAutomation->Release();
    return values;
}

}   // namespace

TEST(AudClipParams, TargetsMakeTheClipsParametersOnce)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument(48000);
    IAudParamCollection* pFirst = MakeClipParams(*pDoc, 101.0 / 127.0);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ((std::vector<double>{101.0 / 127.0, 0.5}), ClipValues(*pDoc));
    // The same clip's targets again (a loaded song's clip) take the parameters already there.
    IAudParamCollection* pSecond = MakeClipParams(*pDoc, 0.25);
    EXPECT_EQ((std::vector<double>{101.0 / 127.0, 0.5}), ClipValues(*pDoc));
    EXPECT_EQ(S_OK, pSecond->Close());
    EXPECT_EQ(S_FALSE, pSecond->Close());
    EXPECT_EQ(E_UNEXPECTED, pSecond->AddTarget("Clip Pan Automation Target", 0.5, kParamClassId, kClipOwnerClass,
                                               kClipOwnerIndex, kClipId, kAnyKind, nullptr, PARAMKIND_AudioPan, 0, -1));
    EXPECT_TRUE(ClipValues(*pDoc).empty());
    pSecond->Release();
    pFirst->Release();
}

// The mix takes a clip's levels from that clip's parameters alone: another clip (one ordered
// before it) has none. Without Close, the last release takes the parameters out; a mix that
// held them while they went carries on with the document as it is.
TEST(AudClipParams, TheParametersGoWithTheCollection)
{
    constexpr GUID kOtherClip = {0x00000001, 0x0000, 0x0000, {0, 0, 0, 0, 0, 0, 0, 0}};
    std::unique_ptr<CAudDocument> pDoc = MakeDocument(48000);
    CAudMixerLevels levels;
    IAudParamCollection* pParams = MakeClipParams(*pDoc, 0.5);
    ASSERT_NE(nullptr, pParams);
    levels.BeginBlock(*pDoc, 0, 100);
    ASSERT_TRUE(levels.ClipLevel(kClipId, CAudMixerLevels::EParam::Volume).has_value());
    EXPECT_FALSE(levels.ClipLevel(kOtherClip, CAudMixerLevels::EParam::Volume).has_value());
    EXPECT_FALSE(levels.ClipLevel(kOtherClip, CAudMixerLevels::EParam::Pan).has_value());
    pParams->Release();
    EXPECT_TRUE(ClipValues(*pDoc).empty());
    levels.BeginBlock(*pDoc, 100, 100);
    EXPECT_FALSE(levels.ClipLevel(kClipId, CAudMixerLevels::EParam::Volume).has_value());
}

TEST(AudClipParams, CreateRefusesWhatItCannotServe)
{
    IAudParamCollection* pParams = nullptr;
    EXPECT_EQ(E_POINTER, CAudClipParams::Create(nullptr, nullptr, nullptr));
    EXPECT_EQ(E_INVALIDARG, CAudClipParams::Create(nullptr, nullptr, &pParams));
    EXPECT_EQ(nullptr, pParams);
    std::unique_ptr<CAudDocument> pDoc = MakeDocument(48000);
    IUnknown* pOuter = reinterpret_cast<IUnknown*>(pDoc.get());
    EXPECT_EQ(CLASS_E_NOAGGREGATION, CAudClipParams::Create(pOuter, pDoc.get(), &pParams));
    EXPECT_EQ(nullptr, pParams);
}
