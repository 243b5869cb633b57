// The stored record of a MIDI connection: what is saved comes back, and damaged records end
// with a status instead of a crash or an allocation the file cannot fill.
#include <gtest/gtest.h>

#include <vector>

#include "automation/MidiConnectionRecord.h"
#include "automation/tests/WrittenBytes.h"
#include "fileio/WorkFileStatus.h"

namespace {


// Fills the fields of both connection classes, so that a round trip shows which ones each class
// leaves out. The category and bRegistered keep their defaults; tests that care about them set
// them.
CMidiConnectionRecord Sample()
{
    CMidiConnectionRecord record;
    record.nMsgType = 4;
    record.nControllerNum = 74;
    record.nRpnNum = 300;
    record.nNrpnNum = 16000;
    record.sysxPrefix = {0xF0, 0x43, 0x10};
    record.sysxSuffix = {0xF7};
    record.nChannel = 9;
    record.nPort = 3;
    record.nNoteKey = 60;
    record.bSuspended = 0;
    record.dLastValue = 0.25;
    record.nCurve = 2;
    record.nDbFloor = -60;
    record.nDbCeiling = 6;
    record.nTriggerValue = 127;
    record.dInset = 0.1;
    // The last character doesn't fit in one byte, so a name narrowed to 8 bits on the way would
    // not compare equal.
    record.name = u"Fader \u0416";
    record.kind = GUID{0x11};
    record.targetType = kTrackTargetType;
    record.nTargetIndex = 12;
    record.targetInstance = GUID{0x22};
    record.classId = GUID{0x33};
    record.paramId = GUID{0x44};
    record.nParamNumber = 0x0900000A;
    record.label = u"Vol";
    record.dValue = 0.75;
    record.nReserved = 0x0102030405060708;
    record.bPunchedIn = 1;
    record.nTimeOffset = -240;
    record.nInputMode = 2;
    record.bAllChannels = 1;
    record.dAux = 0.02;
    record.steps = {{1, 0.5f}, {65, -0.5f}};
    record.factors = {{2, 1.5f}};
    return record;
}

// The layout depends on the class, so Load must be given the same eClass as was used here.
Bytes Saved(const CMidiConnectionRecord& record, EMidiConnectionClass eClass)
{
    return WrittenBytes([&](CMemFile& file) { record.Save(&file, eClass); });
}

}   // namespace

TEST(MidiConnectionRecord, EachClassReadsBackWhatItSaved)
{
    for (EMidiConnectionClass eClass :
         {EMidiConnectionClass::kTrackOutput, EMidiConnectionClass::kInput}) {
        SCOPED_TRACE(static_cast<int>(eClass));
        CMidiConnectionRecord expected = Sample();
        Bytes bytes = Saved(expected, eClass);
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CMidiConnectionRecord loaded;
        int nStatus = kWfOk;
        ASSERT_EQ(S_OK, loaded.Load(&file, eClass, &nStatus));
        EXPECT_EQ(kWfOk, nStatus);
        // Load has to consume the record exactly. Stopping early or reading on would put whatever
        // follows in a longer file out of step.
        EXPECT_EQ(bytes.size(), file.GetPosition());
        // Only its own class's fields are stored.
        if (eClass == EMidiConnectionClass::kTrackOutput) {
            // These belong to inputs. The output record doesn't carry them, so the loaded copy
            // keeps the zeros and empty tables of a new record.
            expected.nInputMode = 0;
            expected.bAllChannels = 0;
            expected.dAux = 0;
            expected.steps.clear();
            expected.factors.clear();
        } else {
            // The reverse case: an input record drops the three fields that belong to track
            // outputs.
            expected.nReserved = 0;
            expected.bPunchedIn = 0;
            expected.nTimeOffset = 0;
        }
        EXPECT_EQ(expected, loaded);
    }
}

TEST(MidiConnectionRecord, AnInputComesBackUnregistered)
{
    CMidiConnectionRecord record = Sample();
    // Registration is a live state between a connection and its manager. A loaded connection has
    // to be registered anew, whatever the flag said when it was saved.
    record.bRegistered = 1;
    Bytes bytes = Saved(record, EMidiConnectionClass::kInput);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    int nStatus = kWfOk;
    CMidiConnectionRecord loaded;
    ASSERT_EQ(S_OK, loaded.Load(&file, EMidiConnectionClass::kInput, &nStatus));
    EXPECT_EQ(0u, loaded.bRegistered);
}

TEST(MidiConnectionRecord, AStoredCategoryOfZerosLoadsAsTheMidiCategory)
{
    CMidiConnectionRecord record = Sample();
    // Replaces the default category, so that the substitution made for a category of zeros is what
    // the test sees.
    record.category = GUID_NULL;
    Bytes bytes = Saved(record, EMidiConnectionClass::kTrackOutput);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    int nStatus = kWfOk;
    CMidiConnectionRecord loaded;
    ASSERT_EQ(S_OK, loaded.Load(&file, EMidiConnectionClass::kTrackOutput, &nStatus));
    EXPECT_EQ(kMidiConnectionCategory, loaded.category);
}

TEST(MidiConnectionRecord, CutOrLyingRecordsEndWithAReadError)
{
    const Bytes whole = Saved(Sample(), EMidiConnectionClass::kInput);
    struct CCase { const char* pszName; Bytes bytes; };
    Bytes hugePrefix = whole;
    // The length follows the message type (4 bytes) and the controller, RPN and NRPN numbers (2
    // each), hence offset 10. Four 0xFF bytes make it 4294967295, far more than the file holds, so
    // Load must compare it with what is left before allocating.
    hugePrefix[10] = hugePrefix[11] = hugePrefix[12] = hugePrefix[13] = 0xFF;   // prefix length
    // The cuts fall inside different kinds of field. Three bytes end within the four-byte message
    // type. With this sample's 3-byte prefix and 1-byte suffix the name's text starts at offset
    // 68, so 70 bytes keep just its first character. Dropping the last two bytes leaves the final
    // entry incomplete.
    std::vector<CCase> cases = {
        {"cut in the message kind", Bytes(whole.begin(), whole.begin() + 3)},
        {"cut in the name", Bytes(whole.begin(), whole.begin() + 70)},
        {"cut in the factor table", Bytes(whole.begin(), whole.end() - 2)},
        {"prefix claiming 4 GB", hugePrefix},
    };
    for (CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
        int nStatus = kWfOk;
        CMidiConnectionRecord loaded;
        // Failure is reported twice, by the return value and by the status, and callers may look
        // at either, so both are checked.
        EXPECT_EQ(E_FAIL, loaded.Load(&file, EMidiConnectionClass::kInput, &nStatus));
        EXPECT_EQ(kWfReadError, nStatus);
    }
}
