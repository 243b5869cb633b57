// The protocol's messages as bytes, written from README.md's tables; a whole description read
// back; foreign and damaged messages refused; the controllers a plain MIDI mixer follows; and
// the fuzzing corpus replayed.
#include <gtest/gtest.h>

#include <vector>

#include "platform/hwmixer/QrvxProtocol.h"
#include "platform/hwmixer/tests/QrvxProtocolFuzzInput.h"
#include "platform/testing/Corpus.h"

namespace {

using namespace QrvxProtocol;
using Bytes = std::vector<BYTE>;

// Fields a test leaves alone keep CMessage's defaults, which matters where whole messages are
// compared.
CMessage Make(BYTE nCommand, BYTE nUnit = 0)
{
    CMessage m;
    m.nCommand = nCommand;
    m.nUnit = nUnit;
    return m;
}

// One message beside its exact bytes on the wire; szName labels a failure.
struct CBytesCase
{
    const char* szName;
    CMessage message;
    Bytes bytes;
};

// The expected bytes are literals, not output of Build, so an encoding mistake that Build and Read
// share still shows. A 14-bit number takes two bytes, high piece first; a 32-bit one takes five,
// the first carrying only its top four bits.
std::vector<CBytesCase> BytesCases()
{
    CMessage identity = Make(kIdentityRequest, kAnyUnit);
    CMessage reply = Make(kIdentityReply, 3);
    CMessage set = Make(kSet, 3);
    // Both 7-bit pieces are in use: 0x81 >> 7 = 1 and 0x81 & 0x7F = 1, so the sequence travels as
    // 01 01.
    set.nSeq = 0x81;
    set.address = {kTargetChannel, 2, 0, 0, kParamVolume};
    // Bits 31..28 give 03, bits 27..21 give 78 and the rest are zero: 03 78 00 00 00.
    set.fValue = 0.5f;                                       // 0x3F000000
    CMessage ack = Make(kAck, 3);
    ack.nSeq = 0x81;
    CMessage refuse = Make(kRefuse, 3);
    refuse.nSeq = 5;
    // The top bit is set, so the first piece is 08: the code travels as 08 00 01 00 05.
    refuse.dwCode = 0x80004005;
    CMessage levels = Make(kLevels, 3);
    // The unused sub, item and parameter still take up their bytes; a one-byte level count follows
    // them.
    levels.address = {kTargetBus, 1, 0, 0, 0};
    levels.levels = {1.0f};                                  // 0x3F800000
    CMessage remove = Make(kRemove, 3);
    remove.nSeq = 9;
    // Sub is the insert's index from 0, so 2 is the case name's insert 3. The count after the
    // address takes two bytes, 00 01.
    remove.address = {kTargetChannel, 0, 2, 0, 0};
    remove.nCount = 1;
    return {
        {"identity request to any unit", identity, {0xF0, 0x7D, 0x7F, 0x01, 0xF7}},
        {"identity reply, version 1", reply, {0xF0, 0x7D, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0xF7}},
        {"set channel 3 volume 0.5", set,
         {0xF0, 0x7D, 0x03, 0x05, 0x01, 0x01, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01,
          0x03, 0x78, 0x00, 0x00, 0x00, 0xF7}},
        {"acknowledgement", ack, {0xF0, 0x7D, 0x03, 0x06, 0x01, 0x01, 0xF7}},
        {"refusal with E_FAIL", refuse,
         {0xF0, 0x7D, 0x03, 0x07, 0x00, 0x05, 0x08, 0x00, 0x01, 0x00, 0x05, 0xF7}},
        {"one level of bus 2", levels,
         {0xF0, 0x7D, 0x03, 0x09, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
          0x03, 0x7C, 0x00, 0x00, 0x00, 0xF7}},
        {"remove insert 3 of channel 1", remove,
         {0xF0, 0x7D, 0x03, 0x0B, 0x00, 0x09, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
          0x00, 0x01, 0xF7}},
    };
}

TEST(QrvxProtocol, MessagesAreTheReadmesBytes)
{
    for (const CBytesCase& c : BytesCases()) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.bytes, Build(c.message));
        const std::optional<CMessage> read = Read(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(read);
        EXPECT_EQ(c.message.nCommand, read->nCommand);
        // Building again from what was read checks the body fields of every command in one line: a
        // field that Read lost would change the bytes.
        EXPECT_EQ(c.bytes, Build(*read));
    }
}

// A field that Build or Read skipped would come back as its struct default, so only values that
// differ from the defaults can reveal the loss. Keep that in mind when adding fields.
CDescription SampleDescription()
{
    CDescription d;
    d.dwSampleRate = 48000;
    d.nDirty = 1;
    d.groups = {"Analog 1/2", "ADAT 1-8"};
    CStrip channel;
    channel.strName = "Vox";
    // Bytes such as 0xAB and 0xFF have their top bit set and cannot travel unsplit.
    channel.id = {0x12345678, 0xABCD, 0xEF01, {1, 2, 3, 4, 5, 6, 7, 0xFF}};
    channel.nMeterChannels = 1;
    channel.fVolume = 0.25f;
    channel.nMute = 1;
    channel.nSource = 1;
    channel.sources = {0, 1};
    CInsert insert;
    insert.clsid = {0xCAFEF00D, 1, 2, {9, 8, 7, 6, 5, 4, 3, 2}};
    insert.strDescription = "Kompressor";
    // Every UTF-8 byte of this Cyrillic name is 0x80 or above, so text has to be split into 7-bit
    // pieces too.
    insert.strName = "Комп";
    insert.bFixed = true;
    insert.params = {{"Threshold", -60, 0, -20, -12}};
    channel.inserts = {insert};
    channel.sends = {{0, 0.1f, 2, 0.5f, -0.5f, 1, 0}};
    // The bus keeps source -1 and empty lists, so a negative number and zero counts make the trip
    // as well.
    CStrip bus;
    bus.strName = "Main";
    bus.nChannels = 2;
    bus.nMeterChannels = 2;
    bus.nFeatures = kHasMute | kHasBalance | kHasInserts;
    // The second channel reads correctly only if the first was consumed to its exact length.
    d.channels = {channel, channel};
    d.buses = {bus};
    d.clocks = {{"Internal", 1, true, 0.9f, 1.1f, 1, 44100}, {"S/PDIF", 0, false, 1, 1, 1, 48000}};
    d.outputs = {{"Out 1/2", 2, {0, 1}, 0}};
    return d;
}

TEST(QrvxProtocol, ADescriptionReadsBackWhole)
{
    CMessage m = Make(kDescription, 5);
    m.description = SampleDescription();
    const Bytes bytes = Build(m);
    // Skips F0 and F7, the two bytes allowed a top bit. Writing i + 1 < size avoids the wrap of
    // size - 1 on an empty result.
    for (std::size_t i = 1; i + 1 < bytes.size(); ++i)
        ASSERT_LT(bytes[i], 0x80) << "byte " << i;
    const std::optional<CMessage> read = Read(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    // Exact equality holds for the floats because their bits are carried, not a rounded text. It
    // also needs Read to leave the fields of other commands at their defaults.
    EXPECT_EQ(m, *read);
}

TEST(QrvxProtocol, ForeignAndDamagedMessagesAreRefused)
{
    CMessage m = Make(kDescription, 5);
    m.description = SampleDescription();
    const Bytes whole = Build(m);
    // Drops F7 and the four body bytes before it; F7 is then put back, so the framing is right and
    // only the body is short.
    Bytes cut(whole.begin(), whole.end() - 5);
    cut.push_back(0xF7);
    Bytes longer = whole;
    longer.insert(longer.end() - 1, 0x00);
    Bytes highBit = Build(Make(kAck, 1));
    // Index 4 is the first body byte, after F0, 7D, the unit and the command.
    highBit[4] = 0x81;
    struct CCase { const char* szName; Bytes bytes; };
    // The empty case may pass a null pointer with length 0, so Read has to check the length first.
    // In the last case the closing 7F 7F is a length of 127 * 128 + 127 = 16383, over
    // kMaxStringBytes.
    const CCase cases[] = {
        {"empty", {}},
        {"another manufacturer", {0xF0, 0x41, 0x00, 0x01, 0xF7}},
        {"no end byte", {0xF0, 0x7D, 0x00, 0x01}},
        {"unknown command", {0xF0, 0x7D, 0x00, 0x30, 0xF7}},
        {"a short message", {0xB0, 0x07, 0x40}},
        {"description cut short", cut},
        {"a byte too many", longer},
        {"a body byte with its top bit", highBit},
        {"a name of more than 255 bytes", {0xF0, 0x7D, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0x00, 0x00, 0x01, 0x7F, 0x7F, 0xF7}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_FALSE(Read(c.bytes.data(), c.bytes.size()));
    }
}

TEST(QrvxProtocol, ControllersAPlainMixerFollows)
{
    struct CCase { const char* szName; CAddress address; float fValue; std::optional<Bytes> expected; };
    // Addresses count from 0 and case names from 1, so index 2 is channel 3 and gives status 0xB0
    // + 2 = 0xB2. Half of 127 is 63.5 and rounds up to 64.
    const CCase cases[] = {
        {"channel 3 volume half of 0..1", {kTargetChannel, 2, 0, 0, kParamVolume}, 0.5f, Bytes{0xB2, 7, 64}},
        {"channel 1 pan centre", {kTargetChannel, 0, 0, 0, kParamPan}, 0.0f, Bytes{0xB0, 10, 64}},
        {"channel 1 pan hard left", {kTargetChannel, 0, 0, 0, kParamPan}, -1.0f, Bytes{0xB0, 10, 0}},
        {"send to bus 1 at full", {kTargetChannel, 15, 0, 0, kParamSendLevel}, 1.0f, Bytes{0xBF, 91, 127}},
        {"send to bus 2", {kTargetChannel, 0, 1, 0, kParamSendLevel}, 0.0f, Bytes{0xB0, 93, 0}},
        {"send to bus 3: none", {kTargetChannel, 0, 2, 0, kParamSendLevel}, 1.0f, std::nullopt},
        {"channel 17: none", {kTargetChannel, 16, 0, 0, kParamVolume}, 1.0f, std::nullopt},
        {"a bus: none", {kTargetBus, 0, 0, 0, kParamVolume}, 1.0f, std::nullopt},
        {"mute: none", {kTargetChannel, 0, 0, 0, kParamMute}, 1.0f, std::nullopt},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // The range 0..1 goes to every case, but pan is mapped from -1..1 regardless: -1 gives 0
        // and 0 gives 64.
        EXPECT_EQ(c.expected, ControllerFor(c.address, c.fValue, 0.0f, 1.0f));
    }
}

TEST(QrvxProtocol, TheFuzzingCorpusReplaysClean)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/platform/hwmixer/tests/protocol-corpus");
    // Without this check a missing corpus would let the loop pass with nothing tested.
    ASSERT_FALSE(files.empty());
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        // Input that Read refuses also counts as success; only a message that was read and fails
        // to rebuild to the same bytes fails here.
        EXPECT_TRUE(RunQrvxProtocolFuzzInput(file.bytes.data(), file.bytes.size()));
    }
}

}   // namespace
