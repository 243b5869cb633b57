// Bundles: the work file inside a RIFF file after the project's "WAVE" form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "WorkFileBytes.h"
#include "fileio/WorkFileLoad.h"
#include "fileio/WorkFileStatus.h"
#include "model/Track.h"
#include "platform/base/CFile.h"

namespace {

// Builds RIFF files in memory, writes each to disk, loads it by path, and checks the status and
// whether track 5 arrived. RiffChunk wraps data with its id and a length that a case may
// overstate; WaveForm and WorkFile supply the two parts that the table joins. A chunk of odd
// length gets a pad byte that its length does not count, so the three data bytes of the wave form
// are stored as four.
CBytes RiffChunk(const std::string& id, const Bytes& data, int64_t nSize = -1)
{
    CBytes chunk;
    chunk.Raw(id).U32(nSize < 0 ? static_cast<int64_t>(data.size()) : nSize).Append(data);
    if (data.size() % 2)
        chunk.U8(0);
    return chunk;
}

Bytes WaveForm()
{
    const Bytes audio = CBytes().Raw("WAVE").Append(RiffChunk("data", {1, 2, 3}).Get()).Get();
    return RiffChunk("RIFF", audio).Get();
}

Bytes WorkFile(int nRequiredMainBuses)
{
    // The leading 5 is the track's index, which the test looks up with GetTrack(5).
    const CBytes track = CBytes().U16(5).Str("").U16(0).U16(5).U16(100).U16(64).U8(0).U8(0)
                             .U32(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
    return CBytes().Header().Chunk(88, CBytes().U32(10))
        .Chunk(110, CBytes().U16(0).U32(nRequiredMainBuses).U32(0))
        .Chunk(92, track).End().Get();
}

// Writes the bytes to a file of the test's own folder and loads it by its path.
int LoadFile(CSeq* pSeq, const Bytes& bytes)
{
    const std::string path = std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/song.bun";
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before CFile opens the path; each case overwrites the previous file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
    return pSeq->ReadFile(&file, path.c_str());
}

}   // namespace

TEST(WorkFileBundle, LoadsTheWorkFileAfterTheWaveForm)
{
    struct CCase { const char* szName; Bytes bytes; int nStatus; bool bTrack; };
    const Bytes work = WorkFile(1);
    const CCase kCases[] = {
        {"bundle", CBytes().Append(WaveForm()).Append(RiffChunk("wrk4", work).Get()).Get(),
         kWfOk, true},
        {"other chunk before the work file",
         CBytes().Append(WaveForm()).Append(RiffChunk("LIST", {7}).Get())
             .Append(RiffChunk("wrk4", work).Get()).Get(),
         kWfOk, true},
        {"no work file", WaveForm(), kWfNotLoadable, false},
        {"work file cut short",
         CBytes().Append(WaveForm()).Append(RiffChunk("wrk4", work, 4096).Get()).Get(),
         kWfNotLoadable, false},
        {"wave form longer than the file", RiffChunk("RIFF", {'W', 'A', 'V', 'E'}, 4096).Get(),
         kWfNotLoadable, false},
        {"too many main buses",
         CBytes().Append(WaveForm()).Append(RiffChunk("wrk4", WorkFile(9)).Get()).Get(), 7,
         false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        SeqPtr pSeq = NewSeq();
        EXPECT_EQ(c.nStatus, LoadFile(pSeq.get(), c.bytes));
        EXPECT_EQ(c.bTrack, pSeq->GetTrack(5) != nullptr);
        // Checked after failed loads too: a load that stops early must also leave the flag clear.
        EXPECT_FALSE(GetWorkFileLoadState().bBundleLoad);
    }
}
