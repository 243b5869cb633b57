/*
 * Checks reading, saving, importing and exporting definitions files. The tests write small files
 * through the fixture, load them, and compare the lists and instruments in memory, the bytes
 * written back, or both. Where a second opinion is wanted, the loaded state is also compared with
 * what the independent Python reader prints for the same file. Loading adds to the definitions
 * already there, so a comparison with one file's contents needs a fresh start first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DefinitionsDump.h"
#include "DefinitionsFixture.h"
#include "instruments/DefinitionsFile.h"
#include "instruments/InstrumentMap.h"
#include "platform/base/AtomicFile.h"

namespace {

class DefinitionsFileTest : public DefinitionsTest
{
protected:
    // Starts the definitions afresh and reads pszPath into them.
    static void Reload(const std::string& strPath)
    {
        // Without the stop and restart, lists and instruments of an earlier load would mix with
        // those of the file.
        FreeInstrumentDefinitions();
        InitInstrumentDefinitions();
        // A failed assertion here leaves Reload, not the test that called it; the caller's later
        // checks still run.
        ASSERT_TRUE(LoadInstrumentDefinitions(strPath.c_str()));
    }
    // The independent reader reads the file as the program does.
    static void ExpectIndependentReaderAgrees(const std::string& strPath)
    {
        SCOPED_TRACE(strPath);
        // This discards the definitions the test had loaded, so pointers looked up earlier must
        // not be used after the call.
        Reload(strPath);
        EXPECT_EQ(DumpDefinitions(), DumpWithIndependentReader(strPath));
    }
};

// A name of 298 characters on a numbered line: the line is read in pieces of 255 bytes.
const std::string kLongName = std::string(253, 'a') + std::string(45, 'b');

// A file written by hand, with the liberties the format allows.
std::string HandWrittenFile()
{
    // The text mixes what must be read with what must be skipped, and the test below checks both.
    // A section name may differ in case (".patch names") but not by a trailing blank, a repeated
    // title starts its list again, and the last line needs no line break. Changing a line here
    // changes the expectations there.
    return "text before the first section is skipped\r\n"
           ".patch names\r\n"
           "\r\n"
           "[General MIDI]\r\n"
           "0=Acoustic Grand Piano\r\n"
           "1=Bright Acoustic Piano\r\n"
           "5=Electric Piano 2\r\n"
           "[My Bank]\r\n"
           "BasedOn=General MIDI\r\n"
           "5=My Piano\r\n"
           "[Twice]\r\n"
           "1=first entry\r\n"
           "[Twice]\r\n"
           "2=second entry\r\n"
           "[Long]\r\n"
           "5=" + kLongName + "\r\n"
           "[ Spaced ]\r\n"
           "3=three\r\n"
           "junk line\r\n"
           "-4=negative values are no names\r\n"
           ".Note Names \r\n"
           "[Skipped]\r\n"
           "1=the section name has a trailing blank\r\n"
           ".Note Names\r\n"
           "[Drums]\r\n"
           "36=Bass Drum 1\r\n"
           "; a comment=no name\r\n"
           "38=Acoustic Snare\r\n"
           ".Controller Names\r\n"
           "[Standard]\r\n"
           "7=Volume\r\n"
           "10=Pan\r\n"
           ".Unknown Section\r\n"
           "[Nothing]\r\n"
           ".Instrument Definitions\r\n"
           "[<default>]\r\n"
           "BankSelMethod=2\r\n"
           "[Synth]\r\n"
           "  Patch[*]=General MIDI\r\n"
           "Patch[2]=my bank\r\n"
           "Patch[3]=No Such List\r\n"
           "Key[0,*]=Drums\r\n"
           "Drum[*,*]=yes\r\n"
           "Drum[1,5]=0\r\n"
           "Drum[2]=1\r\n"
           "BankSelMethod=4\r\n"
           "UsesNotesAsControllers=2\r\n"
           "Control=No Such List\r\n"
           "; Control=Standard\r\n"
           "[Second]\r\n"
           "BankSelMethod=3\r\n"
           "Control=standard\r\n"
           "Patch[70000]=General MIDI\r\n"
           ".Patch Names\r\n"
           "[Late]\r\n"
           "9=ends inside a section";
}

TEST_F(DefinitionsFileTest, AHandWrittenFileReadsAsTheFormatSays)
{
    const std::string strPath = WriteFile("hand.ins", HandWrittenFile());
    ASSERT_TRUE(LoadInstrumentDefinitions(strPath.c_str()));

    CNameList* pMine = List(kPatchNameList, "My Bank");
    ASSERT_NE(nullptr, pMine);
    EXPECT_STREQ("My Piano", pMine->FormatName(5));
    EXPECT_STREQ("Bright Acoustic Piano", pMine->FormatName(1)) << "from its base";
    EXPECT_EQ("General MIDI", TitleOf(pMine->GetBasedOn()));
    EXPECT_STREQ("", List(kPatchNameList, "Twice")->GetName(1)) << "the second entry replaces the first";
    EXPECT_STREQ("second entry", List(kPatchNameList, "Twice")->GetName(2));
    // "5=" takes 2 of the 255 bytes of the first piece, which leaves room for the 253 letters a.
    // The 45 letters b arrive as a piece of their own, which has no number and is skipped.
    EXPECT_EQ(std::string(253, 'a'), List(kPatchNameList, "Long")->GetName(5).str());
    EXPECT_STREQ("three", List(kPatchNameList, "Spaced")->GetName(3)) << "the title is cleaned";
    EXPECT_STREQ("ends inside a section", List(kPatchNameList, "Late")->GetName(9));
    EXPECT_EQ(nullptr, List(kNoteNameList, "Skipped"));
    EXPECT_STREQ("Acoustic Snare", List(kNoteNameList, "Drums")->GetName(38));
    // 59 is the character code of the semicolon: the comment line in "Drums" contains "=" and must
    // not become a name.
    EXPECT_FALSE(List(kNoteNameList, "Drums")->HasName(59, 0));
    // Loading makes the lists titled "General MIDI" and "Standard" the defaults of their kinds;
    // the note names keep the diatonic list although "Drums" was read.
    EXPECT_EQ("General MIDI", TitleOf(GetDefaultNames(kPatchNameList)));
    EXPECT_EQ("Standard", TitleOf(GetDefaultNames(kControllerNameList)));
    EXPECT_EQ("Diatonic", TitleOf(GetDefaultNames(kNoteNameList)));

    EXPECT_EQ(IInstrument::BankSelNormal, GetDefaultInstrument()->GetBankSelMethod()) << "<default> is never redefined";
    CInstrument* pSynth = Instrument("Synth");
    ASSERT_NE(nullptr, pSynth);
    // Bank 9 has no entry and falls to Patch[*]. Bank 2 finds its list although the file writes
    // "my bank". Bank 3 names a missing list, so its line is dropped and the wildcard answers
    // again.
    EXPECT_EQ("General MIDI", TitleOf(pSynth->GetPatchNames(9)));
    EXPECT_EQ("My Bank", TitleOf(pSynth->GetPatchNames(2)));
    EXPECT_EQ("General MIDI", TitleOf(pSynth->GetPatchNames(3)));
    // Key[0,*] covers patch 40 in bank 0 but nothing in bank 1, where the default note names
    // answer.
    EXPECT_EQ("Drums", TitleOf(pSynth->GetNoteNames(0, 40)));
    EXPECT_EQ("Diatonic", TitleOf(pSynth->GetNoteNames(1, 40)));
    // "yes" sets the flag for all banks and patches, and the exact entry Drum[1,5]=0 takes
    // precedence over that wildcard.
    EXPECT_TRUE(pSynth->IsDrumPatch(7, 7));
    EXPECT_FALSE(pSynth->IsDrumPatch(1, 5));
    // The file asks for method 4, which is not accepted, so the instrument has the normal method.
    EXPECT_EQ(IInstrument::BankSelNormal, pSynth->GetBankSelMethod());
    EXPECT_TRUE(pSynth->UsesNotesAsControllers());
    EXPECT_EQ("Standard", TitleOf(pSynth->GetControllerNames())) << "a missing list leaves the default";
    CInstrument* pSecond = Instrument("Second");
    EXPECT_EQ(IInstrument::BankSelPatch100, pSecond->GetBankSelMethod());
    EXPECT_EQ("Standard", TitleOf(pSecond->GetControllerNames()));
    // 70000 - 65536 = 4464, the low 16 bits of the number in the file and so the bank under which
    // the entry is stored.
    EXPECT_EQ("General MIDI", TitleOf(pSecond->GetPatchNames(70000 - 65536))) << "banks keep 16 bits";
    std::vector<CString> titles;
    // Listing reports the titles in file order and includes "<default>", although loading ignores
    // that section.
    ASSERT_TRUE(ListInstrumentsInFile(strPath.c_str(), titles));
    EXPECT_EQ((std::vector<CString>{"<default>", "Synth", "Second"}), titles);
    EXPECT_EQ(DumpDefinitions(), DumpWithIndependentReader(strPath));
}

// Saved and read again the definitions are the same; saved twice the bytes are the same, and
// the independent reader agrees with both files.
TEST_F(DefinitionsFileTest, SavingAndReadingAgainKeepsEverything)
{
    ASSERT_TRUE(LoadInstrumentDefinitions(WriteFile("hand.ins", HandWrittenFile()).c_str()));
    const std::string strFirst = ConfigFile("first.ins");
    ASSERT_TRUE(SaveInstrumentDefinitions(strFirst.c_str()));
    // Taken before the reload below, because it is the state that the saved file has to reproduce.
    const std::vector<std::string> loaded = DumpDefinitions();
    const std::string bytes = ReadFile(strFirst);
    // Position 0 is required, not just presence: the file opens with the rule line and the patch
    // names.
    EXPECT_EQ(0u, bytes.find("\r\n; " + std::string(70, '-') + "\r\n\r\n.Patch Names\r\n\r\n\r\n[General MIDI]\r\n"));
    EXPECT_NE(std::string::npos, bytes.find("[My Bank]\r\nBasedOn=General MIDI\r\n0=Acoustic Grand Piano\r\n"
                                            "1=Bright Acoustic Piano\r\n5=My Piano\r\n"))
        << "inherited names are written as the list's own";
    // The file read had 2 for this flag; it is written back as 1.
    EXPECT_NE(std::string::npos, bytes.find("[Synth]\r\nUsesNotesAsControllers=1\r\n"));
    EXPECT_NE(std::string::npos, bytes.find("Patch[*]=General MIDI\r\n"));
    EXPECT_NE(std::string::npos, bytes.find("Drum[*,*]=1\r\n"));
    EXPECT_EQ(std::string::npos, bytes.find("Drum[1,5]")) << "a cleared flag is not written";
    EXPECT_EQ(std::string::npos, bytes.find("<default>"));

    Reload(strFirst);
    const std::string strSecond = ConfigFile("second.ins");
    ASSERT_TRUE(SaveInstrumentDefinitions(strSecond.c_str()));
    // The first save already flattened the inherited names and dropped the cleared flag, so a
    // second pass has nothing left to change.
    EXPECT_EQ(bytes, ReadFile(strSecond));
    // Only what the writer flattens differs: inherited names became own names.
    std::vector<std::string> expected = loaded;
    const auto itMine = std::find(expected.begin(), expected.end(), "  base General MIDI");
    ASSERT_NE(expected.end(), itMine);
    // "My Bank" keeps its base line and gains values 0 and 1 from "General MIDI". They go ahead of
    // its own "5=My Piano" because names are listed by ascending value; value 5 is not inherited,
    // as the list has its own.
    expected.insert(itMine + 1, {"  0=Acoustic Grand Piano", "  1=Bright Acoustic Piano"});
    // A cleared drum flag is not written.
    expected.erase(std::find(expected.begin(), expected.end(), "  drum 1 5 0"));
    EXPECT_EQ(expected, DumpDefinitions());
    ExpectIndependentReaderAgrees(strFirst);
}

// Names in the ANSI code page come in as UTF-8 and go out as they came.
TEST_F(DefinitionsFileTest, CyrillicNamesRoundTripThroughTheCodePage)
{
    const std::string strPath = WriteFile("cp.ins", ".Patch Names\r\n[\xCC\xEE\xE8]\r\n1=\xD0\xEE\xFF\xEB\xFC\r\n");
    ASSERT_TRUE(LoadInstrumentDefinitions(strPath.c_str()));
    EXPECT_STREQ("Рояль", List(kPatchNameList, "мои")->GetName(1));
    const std::string strSaved = ConfigFile("saved.ins");
    ASSERT_TRUE(SaveInstrumentDefinitions(strSaved.c_str()));
    // The saved file is compared with the original bytes, not with the UTF-8 text used above, so a
    // save that skipped the conversion back would fail here.
    EXPECT_NE(std::string::npos, ReadFile(strSaved).find("[\xCC\xEE\xE8]\r\n1=\xD0\xEE\xFF\xEB\xFC\r\n"));
    ExpectIndependentReaderAgrees(strSaved);
}

TEST_F(DefinitionsFileTest, AFailedSaveLeavesThePreviousFileByteForByte)
{
    ASSERT_TRUE(LoadInstrumentDefinitions(WriteFile("hand.ins", HandWrittenFile()).c_str()));
    const std::string strMaster = WriteFile("MASTER.INS", "previous definitions\r\n");
    // The fault is set at three points so that a write failing at once and writes failing later
    // are both covered.
    for (size_t nFailAfter : {0u, 50u, 300u}) {
        {
            // The inner block ends this fault before the export below sets up its own, so the save
            // and the export fail independently.
            CAtomicWriteFaultForTest fault(nFailAfter);
            EXPECT_FALSE(SaveInstrumentDefinitions(strMaster.c_str()));
        }
        CAtomicWriteFaultForTest fault(nFailAfter);
        EXPECT_FALSE(ExportInstrument(strMaster.c_str(), "Synth"));
    }
    // Checked after six failed writes, none of which may have touched the target.
    EXPECT_EQ("previous definitions\r\n", ReadFile(strMaster));
    EXPECT_FALSE(LoadInstrumentDefinitions(ConfigFile("missing.ins").c_str()));
    // No fault is active any more: this export fails because no instrument has that title.
    EXPECT_FALSE(ExportInstrument(ConfigFile("x.ins").c_str(), "No Such Instrument"));
}

// A definition read again replaces the instrument: its port/channels go back to "<default>".
TEST_F(DefinitionsFileTest, ARedefinedInstrumentReplacesTheOldOne)
{
    const std::string strPath = WriteFile("one.ins", ".Instrument Definitions\r\n[Synth]\r\nBankSelMethod=1\r\n");
    ASSERT_TRUE(LoadInstrumentDefinitions(strPath.c_str()));
    CInstrument* pOld = Instrument("Synth");
    AssignInstrument(0, 0, pOld);
    // The same file again: the second "Synth" takes the place of the first instead of being
    // refused as a duplicate title. From here on pOld is just compared as an address.
    ASSERT_TRUE(LoadInstrumentDefinitions(strPath.c_str()));
    CInstrument* pNew = Instrument("Synth");
    EXPECT_NE(pOld, pNew);
    EXPECT_EQ(IInstrument::BankSelController0, pNew->GetBankSelMethod());
    EXPECT_EQ(GetDefaultInstrument(), GetAssignedInstrument(0, 0));
    // The two are "<default>" and the new "Synth".
    EXPECT_EQ(2u, GetInstruments()->size());
}

std::string SourceOfImport()
{
    // "General MIDI" and "Standard" are named by no instrument, "Not Imported" is reached only as
    // a base, and "Unused" belongs to the instrument that is not chosen. Each of them tests a
    // different rule of the import.
    return ".Patch Names\r\n"
           "[General MIDI]\r\n0=Piano from the file\r\n"
           "[Synth Patches]\r\nBasedOn=Not Imported\r\n1=Lead\r\n"
           "[Not Imported]\r\n2=Pad\r\n"
           "[Unused]\r\n3=Nobody uses it\r\n"
           ".Note Names\r\n"
           "[Kit]\r\n36=Kick\r\n"
           ".Controller Names\r\n"
           "[Standard]\r\n7=Volume\r\n"
           "[Synth Controls]\r\n74=Cutoff\r\n"
           ".Instrument Definitions\r\n"
           "[Synth]\r\nPatch[0]=Synth Patches\r\nKey[0,0]=Kit\r\nControl=Synth Controls\r\n"
           "[Other]\r\nPatch[0]=Unused\r\n";
}

// Import reads the chosen instruments and the lists they name (with "General MIDI" and
// "Standard"), nothing else; the defaults stay.
TEST_F(DefinitionsFileTest, ImportReadsTheChosenInstrumentsAndTheirLists)
{
    const std::string strPath = WriteFile("source.ins", SourceOfImport());
    std::vector<CString> titles;
    ASSERT_TRUE(ListInstrumentsInFile(strPath.c_str(), titles));
    EXPECT_EQ((std::vector<CString>{"Synth", "Other"}), titles);
    // Choosing "Synth" brings in the lists its Patch, Key and Control lines name, but does not
    // follow "Synth Patches" to its base.
    ASSERT_TRUE(ImportInstruments(strPath.c_str(), {"Synth"}));
    EXPECT_NE(nullptr, Instrument("Synth"));
    EXPECT_EQ(nullptr, Instrument("Other"));
    for (const char* pszTitle : {"General MIDI", "Synth Patches"})
        EXPECT_NE(nullptr, List(kPatchNameList, pszTitle)) << pszTitle;
    for (const char* pszTitle : {"Not Imported", "Unused"})
        EXPECT_EQ(nullptr, List(kPatchNameList, pszTitle)) << pszTitle;
    EXPECT_EQ(nullptr, List(kPatchNameList, "Synth Patches")->GetBasedOn()) << "its base was not imported";
    EXPECT_NE(nullptr, List(kNoteNameList, "Kit"));
    EXPECT_NE(nullptr, List(kControllerNameList, "Standard"));
    EXPECT_EQ("Synth Controls", TitleOf(Instrument("Synth")->GetControllerNames()));
    // Importing "General MIDI" and "Standard" does not make them defaults, whereas loading a whole
    // file with these titles does.
    EXPECT_EQ("0..127", TitleOf(GetDefaultNames(kPatchNameList)));
    EXPECT_EQ("0..127", TitleOf(GetDefaultNames(kControllerNameList)));
    EXPECT_FALSE(ImportInstruments(ConfigFile("missing.ins").c_str(), {"Synth"}));
}

// Export writes the instrument with the lists it uses that are not defaults, and nothing else.
TEST_F(DefinitionsFileTest, ExportWritesOneInstrumentWithItsOwnLists)
{
    // A full load, not an import: the base list is present, and "General MIDI" and "Standard"
    // become defaults, which keeps them out of the export.
    ASSERT_TRUE(LoadInstrumentDefinitions(WriteFile("source.ins", SourceOfImport()).c_str()));
    const std::string strPath = ConfigFile("export.ins");
    ASSERT_TRUE(ExportInstrument(strPath.c_str(), "Synth"));
    const std::string strRule = "\r\n; " + std::string(70, '-') + "\r\n\r\n";
    // The whole file is compared, so kinds without a list to write must leave no empty section.
    // "2=Pad" comes from the base and is written as an own name, since the base list itself is not
    // exported and a reader of this file would otherwise lose it.
    EXPECT_EQ(strRule + ".Patch Names\r\n\r\n\r\n[Synth Patches]\r\nBasedOn=Not Imported\r\n1=Lead\r\n2=Pad\r\n"
              + strRule + ".Note Names\r\n\r\n\r\n[Kit]\r\n36=Kick\r\n"
              + strRule + ".Controller Names\r\n\r\n\r\n[Synth Controls]\r\n74=Cutoff\r\n"
              + strRule + ".Instrument Definitions\r\n\r\n\r\n[Synth]\r\nControl=Synth Controls\r\n"
                          "Patch[0]=Synth Patches\r\nKey[0,0]=Kit\r\n",
              ReadFile(strPath));
    ExpectIndependentReaderAgrees(strPath);
}

}   // namespace
