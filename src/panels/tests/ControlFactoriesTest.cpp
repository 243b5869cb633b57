/*
 * Checks the registry of widget kinds and the controls it creates. A kind's number leads to its
 * factory, the factory gives the names, image, default size and GUID, and the GUID must lead back
 * to the same factory. Other tests create widgets and compare their starting look, or clone one
 * and compare what was carried over. The registry and the string and bitmap resources outlive a
 * single test, so the fixture loads the resources when they are missing and may start the registry
 * repeatedly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Controls.h"
#include "panels/Panel.h"
#include "panels/resources.h"
#include "panels/tests/PanelTestSupport.h"
#include "platform/resources/Resources.h"

namespace {

// Written out here instead of being read from the factory, so a changed slider GUID makes the test
// fail.
constexpr GUID kSliderGuid = {
    0xBEF732C7, 0x7F5A, 0x11D0, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

class ControlFactoriesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The resources are shared by the whole process; looking for one known string avoids
        // registering them a second time when another suite has already done so.
        if (!GetResources().FindString(IDS_PANEL_KIND_CLUSTER))
            RegisterPanelsResources();
    }
    void SetUp() override { ASSERT_EQ(1, InitControlFactories()); }

    CFixedPanelMetrics m_metrics;
    CPanel m_panel{nullptr};
};

struct CKindCase
{
    int nKind;
    const char* pszName;
    const char* pszTooltip;
    UINT nImageId;
    int nWidth, nHeight;
};

// The kind constants double as registry indexes 0 to 7, so 8 is the first number out of range, and
// both GetFactory and CreateWidget answer it with null.
TEST_F(ControlFactoriesTest, EightKindsWithTheirNamesImagesAndSizes)
{
    const CKindCase kCases[] = {
        {kControlCluster, "Cluster", "Insert a Cluster widget (contains other widgets)",
         9152, 48, 48},
        {kControlButton, "Button", "Insert a Button widget", 9151, 32, 48},
        {kControlKnob, "Knob", "Insert a Knob widget", 9153, 32, 48},
        {kControlSlider, "Slider", "Insert a Slider widget", 9154, 32, 144},
        {kControlLed, "Led", "Insert an LED widget", 9156, 12, 48},
        {kControlMeter, "Счетчик", "Insert a Meter widget", 9158, 24, 144},
        {kControlText, "Текст", "Insert a Text/Numeric widget", 9155, 64, 16},
        {kControlImage, "Image", "Insert an Image widget", 9157, 64, 64},
    };
    ASSERT_EQ(8, GetFactoryCount());
    for (const CKindCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CWidgetCtlFactory* pFactory = GetFactory(c.nKind);
        ASSERT_NE(nullptr, pFactory);
        EXPECT_EQ(c.nKind, GetFactoryIndex(pFactory));
        EXPECT_EQ(c.pszName, pFactory->GetName());
        EXPECT_EQ(c.pszTooltip, pFactory->GetTooltip());
        EXPECT_EQ(c.nImageId, pFactory->GetImageId());
        int nWidth = 0, nHeight = 0;
        pFactory->GetDefaultSize(nWidth, nHeight);
        EXPECT_EQ(c.nWidth, nWidth);
        EXPECT_EQ(c.nHeight, nHeight);
        GUID guid{};
        pFactory->GetTypeGuid(guid);
        EXPECT_EQ(pFactory, FindFactoryByGuid(guid));
        CWidget* pWidget = CreateWidget(c.nKind, &m_panel, m_panel.GetRoot());
        ASSERT_NE(nullptr, pWidget->GetControl());
        EXPECT_EQ(c.nKind, pWidget->GetControl()->GetKind());
        EXPECT_EQ(pFactory, pWidget->GetControl()->GetFactory());
        // Compares two truth values, so it fails both when the cluster kind gives a plain widget
        // and when another kind gives a cluster.
        EXPECT_EQ(c.nKind == kControlCluster, dynamic_cast<CWCluster*>(pWidget) != nullptr);
    }
    EXPECT_EQ(nullptr, GetFactory(8));
    EXPECT_EQ(nullptr, CreateWidget(8, &m_panel, m_panel.GetRoot()));
}

TEST_F(ControlFactoriesTest, EachKindHasItsToolBarImage)
{
    for (int nKind = 0; nKind < GetFactoryCount(); ++nKind) {
        const CIndexedBitmap* pImage = GetResources().FindBitmap(GetFactory(nKind)->GetImageId());
        // An assertion, since the next line reads through the pointer; the streamed kind number
        // tells which image is missing.
        ASSERT_NE(nullptr, pImage) << nKind;
        EXPECT_EQ(16, pImage->nWidth);
    }
}

TEST_F(ControlFactoriesTest, AGuidDifferingInOneByteFindsNoFactory)
{
    EXPECT_EQ(GetFactory(kControlSlider), FindFactoryByGuid(kSliderGuid));
    EXPECT_EQ(1, GetFactory(kControlSlider)->IsTypeGuid(kSliderGuid));
    // Flips the lowest bit of one byte at a time through all 16, so a comparison that leaves out
    // some field or part of Data4 is caught. Each round starts from a fresh copy, so exactly one
    // byte differs.
    for (size_t nByte = 0; nByte < sizeof(GUID); ++nByte) {
        SCOPED_TRACE(nByte);
        GUID changed = kSliderGuid;
        reinterpret_cast<BYTE*>(&changed)[nByte] ^= 0x01;
        EXPECT_EQ(nullptr, FindFactoryByGuid(changed));
        EXPECT_EQ(0, GetFactory(kControlSlider)->IsTypeGuid(changed));
    }
}

TEST_F(ControlFactoriesTest, EachKindStartsWithItsOwnLook)
{
    struct
    {
        int nKind;
        // A COLORREF holds red in its lowest byte, then green, then blue. The plain numbers below
        // read that way: 255 is RGB(255, 0, 0), 32768 is RGB(0, 128, 0), 65280 is RGB(0, 255, 0)
        // and 4210752 is RGB(64, 64, 64).
        COLORREF foreground, background;
        BOOL bSquare, bCaption, bValue, bFrame;
    } const kCases[] = {
        {kControlCluster, RGB(192, 192, 192), RGB(192, 192, 192), FALSE, TRUE, FALSE, TRUE},
        {kControlButton, RGB(255, 255, 255), RGB(192, 192, 192), FALSE, TRUE, FALSE, FALSE},
        {kControlKnob, RGB(255, 255, 255), RGB(192, 192, 192), TRUE, TRUE, TRUE, FALSE},
        {kControlSlider, 32768, RGB(192, 192, 192), FALSE, TRUE, TRUE, FALSE},
        {kControlLed, 255, 4210752, TRUE, FALSE, FALSE, FALSE},
        {kControlMeter, 65280, 0, FALSE, TRUE, TRUE, FALSE},
        {kControlText, 0, 0, FALSE, TRUE, TRUE, FALSE},
        {kControlImage, RGB(192, 192, 192), RGB(192, 192, 192), FALSE, TRUE, TRUE, FALSE},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nKind);
        // The reference stays valid after this statement because the widget that owns the control
        // lives on under the root.
        const CWidgetCtl& control =
            *CreateWidget(c.nKind, &m_panel, m_panel.GetRoot())->GetControl();
        EXPECT_EQ(c.foreground, control.GetForegroundColor());
        EXPECT_EQ(c.background, control.GetBackgroundColor());
        EXPECT_EQ(c.bSquare, control.IsSquareBody());
        EXPECT_EQ(c.bCaption, control.IsCaptionShown());
        EXPECT_EQ(c.bValue, control.IsValueShown());
        EXPECT_EQ(c.bFrame, control.HasFrame());
        // The range 0 to 127 and the black caption are common to the eight kinds, so they are not
        // columns of the table.
        EXPECT_EQ(0, control.GetRangeA());
        EXPECT_EQ(127, control.GetRangeB());
        EXPECT_EQ(RGB(0, 0, 0), control.GetCaptionColor());
    }
    // Created without a parent, so the root does not hold it and the test deletes it at the end
    // through its widget.
    auto* pSlider =
        static_cast<CWSlider*>(CreateWidget(kControlSlider, &m_panel, nullptr)->GetControl());
    // No rectangle has been set yet, so these are the values from construction; a later layout may
    // make the thumb smaller.
    EXPECT_EQ(13, pSlider->GetThumbSize());
    EXPECT_EQ(INT_MIN, pSlider->GetLastPointerPos());
    EXPECT_TRUE(pSlider->GetForeground().IsSameImage(GetPanelSkin(EPanelSkin::kSliderFore)));
    // A new cluster starts with the wallpaper as its own background.
    const CWidgetCtl& cluster =
        *CreateWidget(kControlCluster, &m_panel, m_panel.GetRoot())->GetControl();
    EXPECT_TRUE(cluster.GetBackground().IsSameImage(GetPanelSkin(EPanelSkin::kWallpaper)));
    // The key of the background is the identity of the skin image, so image and key must agree
    // from the start.
    EXPECT_EQ(GetPanelSkin(EPanelSkin::kWallpaper).GetIdentity(), cluster.GetBackgroundKey());
    delete pSlider->GetWidget();
}

// Each property is set to a value that differs from the knob's defaults, so a property that Clone
// leaves out shows up as the default. The text colours are the exception: the copy is expected to
// be back at black.
TEST_F(ControlFactoriesTest, ACloneKeepsRangeColoursAndBitmapsButNotItsTextColours)
{
    CWidget* pKnob = CreateWidget(kControlKnob, &m_panel, m_panel.GetRoot());
    CWidgetCtl& control = *pKnob->GetControl();
    control.SetRange(-64, 63, 0, TRUE);
    control.SetColors(RGB(10, 20, 30), RGB(40, 50, 60));
    control.SetTextColors(RGB(70, 80, 90), RGB(100, 110, 120));
    // The bitmap has no pixels; being the same shared image is what counts here. EnterBitmap
    // supplies the key that goes with it.
    CSharedBitmap picture;
    control.SetForeground(picture, m_panel.EnterBitmap(picture));
    control.SetCaption("Pan");
    pKnob->SetRect(5, 6, 40, 60);

    CWidget* pCopy = pKnob->Clone(nullptr);
    ASSERT_NE(nullptr, pCopy);
    const CWidgetCtl& copy = *pCopy->GetControl();
    EXPECT_EQ(-64, copy.GetRangeA());
    EXPECT_EQ(63, copy.GetRangeB());
    EXPECT_TRUE(copy.IsSpringBack());
    EXPECT_EQ(RGB(10, 20, 30), copy.GetForegroundColor());
    EXPECT_EQ(RGB(40, 50, 60), copy.GetBackgroundColor());
    EXPECT_TRUE(copy.GetForeground().IsSameImage(picture));
    // The copy uses the same key, so it refers to the bitmap already entered in the panel and
    // needs no second entry.
    EXPECT_EQ(control.GetForegroundKey(), copy.GetForegroundKey());
    EXPECT_TRUE(copy.GetBackground().IsSameImage(control.GetBackground()));
    EXPECT_EQ(RGB(0, 0, 0), copy.GetCaptionColor());
    EXPECT_EQ(RGB(0, 0, 0), copy.GetValueColor());
    EXPECT_EQ("Pan", copy.GetCaption());
    // Equal body tops show that the copy has been given the rectangle and laid out, not just the
    // properties.
    EXPECT_EQ(control.GetBody().top, copy.GetBody().top);
    // The copied control must point to its new widget and not to the one it was cloned from.
    EXPECT_EQ(pCopy, copy.GetWidget());
}

// The registry is filled once: starting it again, as every new panel does, changes nothing.
TEST_F(ControlFactoriesTest, StartingTheRegistryAgainKeepsIt)
{
    // Comparing the pointer, not just the count, shows that the factories are not rebuilt, so
    // factory pointers held by existing controls stay valid.
    CWidgetCtlFactory* pSlider = GetFactory(kControlSlider);
    EXPECT_EQ(1, InitControlFactories());
    EXPECT_EQ(8, GetFactoryCount());
    EXPECT_EQ(pSlider, GetFactory(kControlSlider));
}

}   // namespace
