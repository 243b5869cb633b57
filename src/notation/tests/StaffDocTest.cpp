/*
 * Checks where a staff document gets its settings and where it puts them. The constructor reads
 * the registry key and the program's profile, replaces unusable values by defaults or limits, and
 * derives grid and print sizes. SaveSettings writes the registry values back but leaves the
 * profile alone. The last test covers the dictionaries that let views of one project share a
 * document. Stored values outlive a document, so they must be written before the one that should
 * read them is constructed.
 */
#include "notation/StaffDoc.h"

#include <gtest/gtest.h>

#include "foundation/ProgramIni.h"
#include "foundation/RegKey.h"
#include "notation/StaffDocs.h"
#include "notation/resources.h"
#include "platform/base/Profile.h"

namespace {

class StaffDoc : public testing::Test
{
protected:
    void SetUp() override { RegisterNotationResources(); }
};

struct CStoredValue
{
    const char* pszName;
    int nValue;               // a DWORD value, or
    const char* pszText;      // a string value when given
};

// The text pointer decides the type, so an empty string is still stored as a string and not as the
// number 0.
void Store(const CStoredValue& value)
{
    CRegKey key("Staff View", 1);
    if (value.pszText)
        key.SetString(value.pszName, value.pszText);
    else
        key.SetInt(value.pszName, value.nValue);
}

}   // namespace

TEST_F(StaffDoc, MissingSettingsReadAsTheirDefaults)
{
    const CStaffDoc doc(nullptr);
    // The shift drives the four values after it: 960 >> 2 is a step of 240 ticks, half of that is
    // 120, and the matching note values are sixteenths and thirty-seconds.
    EXPECT_EQ(2, doc.m_nResolutionShift);
    EXPECT_EQ(240, doc.m_nResolution);
    EXPECT_EQ(120, doc.m_nHalfResolution);
    EXPECT_EQ(16, doc.m_nResolutionDen);
    EXPECT_EQ(32, doc.m_nHalfResolutionDen);
    EXPECT_TRUE(doc.m_bDurationFill);
    EXPECT_TRUE(doc.m_bDurationTrim);
    EXPECT_FALSE(doc.m_bBeamRests);
    EXPECT_TRUE(doc.m_bShowPedalEvents);
    EXPECT_TRUE(doc.m_bShowChordGrids);
    EXPECT_EQ(26, doc.m_nPointSizeDisplay);
    EXPECT_EQ(2, doc.m_nRastralSize);
    EXPECT_EQ(26, doc.m_nPointSizePrint);
    EXPECT_TRUE(doc.m_bChanSeparateVoices);
    EXPECT_EQ(16, doc.m_nPreScanMeasures);
    const CFontDesc& tuplet = doc.m_fonts[CStaffDoc::kFontTuplet];
    EXPECT_STREQ("Times New Roman", tuplet.strFace);
    EXPECT_EQ(256, tuplet.nSize);
    EXPECT_EQ(1, tuplet.bBold);
    EXPECT_EQ(1, tuplet.bItalic);
}

// Each stored value, read back through a fresh staff document.
TEST_F(StaffDoc, StoredValuesAreReadWithTheirLimits)
{
    // Font text lists face, size, bold, italic and character set. Fields left off the end do not
    // spoil the rest: "Arial,150" keeps its size, is neither bold nor italic, and has the same
    // character set as the chord font. Numbers out of range fall back to the default instead of
    // the nearest limit, so rastral 9 gives 2 while 8 is accepted.
    const struct
    {
        const char* szName;
        CStoredValue value;
        // The checks capture nothing, which is what lets the lambdas convert to a plain function
        // pointer.
        void (*pfnCheck)(const CStaffDoc& doc);
    } cases[] = {
        {"a lyric font of a face and a size", {"FontDescLyric", 0, "Arial,150"}, [](const CStaffDoc& doc) {
             const CFontDesc& lyric = doc.m_fonts[CStaffDoc::kFontLyric];
             const CFontDesc& chord = doc.m_fonts[CStaffDoc::kFontChordText];
             EXPECT_STREQ("Arial", lyric.strFace);
             EXPECT_EQ(150, lyric.nSize);
             EXPECT_EQ(0, lyric.bBold);
             EXPECT_EQ(0, lyric.bItalic);
             EXPECT_EQ(chord.nCharSet, lyric.nCharSet);
         }},
        {"an empty font text", {"FontDescTrack", 0, ""}, [](const CStaffDoc& doc) {
             EXPECT_STREQ("Times New Roman", doc.m_fonts[CStaffDoc::kFontTrack].strFace);
             EXPECT_EQ(192, doc.m_fonts[CStaffDoc::kFontTrack].nSize);
         }},
        {"every font field", {"FontDescExpr", 0, "Serif,300,1,0,204"}, [](const CStaffDoc& doc) {
             const CFontDesc& expr = doc.m_fonts[CStaffDoc::kFontExpr];
             EXPECT_EQ(300, expr.nSize);
             EXPECT_EQ(1, expr.bBold);
             EXPECT_EQ(0, expr.bItalic);
             EXPECT_EQ(204, expr.nCharSet);
         }},
        {"display point size 200", {"PointSizeDisplay", 200, nullptr},
         [](const CStaffDoc& doc) { EXPECT_EQ(26, doc.m_nPointSizeDisplay); }},
        {"display point size 7", {"PointSizeDisplay", 7, nullptr},
         [](const CStaffDoc& doc) { EXPECT_EQ(7, doc.m_nPointSizeDisplay); }},
        {"rastral 9", {"RastralSizePrint", 9, nullptr}, [](const CStaffDoc& doc) {
             EXPECT_EQ(2, doc.m_nRastralSize);
             EXPECT_EQ(26, doc.m_nPointSizePrint);
         }},
        {"rastral 8", {"RastralSizePrint", 8, nullptr}, [](const CStaffDoc& doc) {
             EXPECT_EQ(8, doc.m_nRastralSize);
             EXPECT_EQ(13, doc.m_nPointSizePrint);
         }},
        {"resolution 9", {"Resolution", 9, nullptr}, [](const CStaffDoc& doc) {
             EXPECT_EQ(2, doc.m_nResolutionShift);
             EXPECT_EQ(240, doc.m_nResolution);
         }},
        {"resolution 3", {"Resolution", 3, nullptr}, [](const CStaffDoc& doc) {
             EXPECT_EQ(120, doc.m_nResolution);
             EXPECT_EQ(60, doc.m_nHalfResolution);
             EXPECT_EQ(32, doc.m_nResolutionDen);
             EXPECT_EQ(64, doc.m_nHalfResolutionDen);
         }},
        {"a switch of 5", {"BeamRests", 5, nullptr}, [](const CStaffDoc& doc) { EXPECT_EQ(TRUE, doc.m_bBeamRests); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        Store(c.value);
        // The document is constructed here, after the value is stored, because it reads its
        // settings in the constructor.
        c.pfnCheck(CStaffDoc(nullptr));
        // Removes the value so that the next case starts from defaults. The checks use EXPECT, so
        // this line is reached even after a mismatch.
        DeleteRegistryTree(CRegKey("", 0).GetKey(), "Staff View");
    }
}

TEST_F(StaffDoc, RastralSizesTwoAndThreeGiveOnePointSize)
{
    // Both sizes give 26 points, so a point size cannot be turned back into a rastral number; the
    // number itself has to be kept. An index outside the table, such as -1, also gives 26.
    EXPECT_EQ(RastralToPointSize(2), RastralToPointSize(3));
    EXPECT_EQ(33, RastralToPointSize(0));
    EXPECT_EQ(26, RastralToPointSize(-1));
    EXPECT_STREQ("8. Pearl", kRastralSizes[8].pszText);
}

TEST_F(StaffDoc, ProfileValuesAreReadButNeverWritten)
{
    WritePrivateProfileString(kProgramIniSection, "StaffViewChanSeparateVoices", "0", kProgramIniFile);
    WritePrivateProfileString(kProgramIniSection, "StaffViewMinHiliteDur", "90", kProgramIniFile);
    // Unlike the registry numbers above, this one is cut to its limit: 5000 reads as 1024.
    WritePrivateProfileString(kProgramIniSection, "StaffViewPreScanMeasures", "5000", kProgramIniFile);
    WritePrivateProfileString(kProgramIniSection, "StaffViewPrintWindowText", "1", kProgramIniFile);
    CStaffDoc doc(nullptr);
    EXPECT_FALSE(doc.m_bChanSeparateVoices);
    EXPECT_EQ(90, doc.m_nMinHiliteDur);
    EXPECT_EQ(1024, doc.m_nPreScanMeasures);
    EXPECT_TRUE(doc.m_bPrintWindowText);
    // The two print switches have similar names but separate entries, and setting one must not
    // turn on the other.
    EXPECT_FALSE(doc.m_bPrintWinzentText);
    doc.m_bChanSeparateVoices = TRUE;
    doc.SaveSettings();
    // The fallback of 1 differs from the stored 0, so the check fails both when the entry was
    // overwritten and when it was removed.
    EXPECT_EQ(0u, GetPrivateProfileInt(kProgramIniSection, "StaffViewChanSeparateVoices", 1, kProgramIniFile));
}

TEST_F(StaffDoc, SavedSettingsLoadBackAlike)
{
    CStaffDoc doc(nullptr);
    // The values from here on differ from the defaults, otherwise a setting that was never saved
    // would still seem to load correctly.
    doc.SetResolution(1);
    doc.m_bDurationFill = FALSE;
    doc.m_bDurationTrim = FALSE;
    doc.m_bBeamRests = TRUE;
    doc.m_bShowPedalEvents = FALSE;
    doc.m_bShowChordGrids = FALSE;
    doc.SetDisplayPointSize(40);
    doc.SetRastralSize(6);
    for (int i = 0; i < CStaffDoc::kFontCount; ++i) {
        doc.m_fonts[i].strFace.Format("Face %d", i);
        doc.m_fonts[i].nSize = static_cast<short>(100 + i);
        // Bold alternates while italic changes in groups of three. Font 1 is bold but not italic,
        // so exchanging the two fields would be noticed.
        doc.m_fonts[i].bBold = i % 2;
        doc.m_fonts[i].bItalic = i / 3;
        doc.m_fonts[i].nCharSet = 0;
    }
    doc.SaveSettings();

    char szTrack[96] = "";
    // Reading the raw text checks the stored format by itself; a writer and reader with the same
    // mistake would still agree with each other.
    CRegKey("Staff View", 0).GetStringBuf("FontDescTrack", "", szTrack, sizeof(szTrack));
    EXPECT_STREQ("Face 0,100,0,0,0", szTrack);
    const CStaffDoc read(nullptr);
    EXPECT_EQ(1, read.m_nResolutionShift);
    EXPECT_EQ(480, read.m_nResolution);
    EXPECT_FALSE(read.m_bDurationFill);
    EXPECT_FALSE(read.m_bDurationTrim);
    EXPECT_TRUE(read.m_bBeamRests);
    EXPECT_FALSE(read.m_bShowPedalEvents);
    EXPECT_FALSE(read.m_bShowChordGrids);
    EXPECT_EQ(40, read.m_nPointSizeDisplay);
    EXPECT_EQ(6, read.m_nRastralSize);
    // The print size is derived again from rastral 6 on loading.
    EXPECT_EQ(20, read.m_nPointSizePrint);
    for (int i = 0; i < CStaffDoc::kFontCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(doc.m_fonts[i].strFace, read.m_fonts[i].strFace);
        EXPECT_EQ(doc.m_fonts[i].nSize, read.m_fonts[i].nSize);
        EXPECT_EQ(doc.m_fonts[i].bBold, read.m_fonts[i].bBold);
        EXPECT_EQ(doc.m_fonts[i].bItalic, read.m_fonts[i].bItalic);
        EXPECT_EQ(0, read.m_fonts[i].nCharSet);
    }
}

// The views are only keys to the dictionaries, so any distinct addresses stand for them.
TEST_F(StaffDoc, ViewsOfAProjectShareOneDocumentUntilTheLastCloses)
{
    char projects[2];
    char views[4];
    auto* pProject = reinterpret_cast<CZentrickDoc*>(&projects[0]);
    auto* pOtherProject = reinterpret_cast<CZentrickDoc*>(&projects[1]);
    auto view = [&](int i) { return reinterpret_cast<CStaffView*>(&views[i]); };

    CStaffDoc* pShared = RegisterStaffView(pProject, view(0));
    ASSERT_NE(nullptr, pShared);
    EXPECT_EQ(pShared, RegisterStaffView(pProject, view(1)));
    CStaffDoc* pOther = RegisterStaffView(pOtherProject, view(2));
    EXPECT_NE(pShared, pOther);
    EXPECT_EQ(pProject, pShared->GetDocument());

    pShared->m_bDurationTrim = FALSE;
    pShared->SaveSettings();
    // The other project's document was loaded before the save, and a save does not reach documents
    // already open.
    EXPECT_TRUE(pOther->m_bDurationTrim);

    UnregisterStaffView(view(0));
    // Closing one of two views must leave the document alive for the other.
    EXPECT_EQ(pShared, LookupStaffDoc(view(1)));
    UnregisterStaffView(view(1));
    EXPECT_EQ(nullptr, LookupStaffDoc(view(1)));

    CStaffDoc* pReopened = RegisterStaffView(pProject, view(3));
    ASSERT_NE(nullptr, pReopened);
    // A new document may land at the old address, so comparing pointers would prove nothing. The
    // saved FALSE shows that it was read from the stored settings.
    EXPECT_FALSE(pReopened->m_bDurationTrim);
    // The dictionaries outlive the test, so the remaining views are taken out; their keys are
    // addresses of local arrays.
    UnregisterStaffView(view(3));
    UnregisterStaffView(view(2));
    EXPECT_EQ(nullptr, LookupStaffDoc(view(2)));
}
