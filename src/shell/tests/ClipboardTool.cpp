// Reads and writes song clipboard blocks for clipboard_mido_check.py.
//   zk_clipboard_tool paste <file>        the file read as a block pasted from another program:
//                                         "events N from F thru T end E" (ticks), or exit 1
//   zk_clipboard_tool copy <file> <out> [work|midi|riff]
//                                         the file pasted, then a flavour (MIDI when not named)
//                                         written to out
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fileio/SongFile.h"
#include "model/Seq.h"
#include "platform/base/CMemFile.h"
#include "shell/SeqClipboard.h"
#include "shell/SystemClipboard.h"
#include "shell/tests/SongClipboardFixtures.h"

namespace {

// Only the numbers of the formats are needed here: nothing is put on a clipboard.
class CNumberingClipboard final : public ISystemClipboard
{
public:
    UINT RegisterFormat(const char*) override { return ++m_nLast; }
    BOOL Open() override { return FALSE; }
    BOOL Close() override { return FALSE; }
    BOOL Empty() override { return FALSE; }
    BOOL SetData(UINT, HGLOBAL) override { return FALSE; }
    HGLOBAL GetData(UINT) override { return nullptr; }
    BOOL IsFormatAvailable(UINT) override { return FALSE; }
    BOOL IsOwnedByProgram() override { return FALSE; }

private:
    UINT m_nLast = 0xC000;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string strCommand = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    InstallSongFileLink();
    CNumberingClipboard numbers;
    SetSystemClipboard(&numbers);
    RegisterClipboardFormats();
    CSeq* pSource = CSeq::Create();
    CSeqClipboard clipboard;
    int nResult = 0;
    if (!clipboard.ReadBlock(pSource, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "refused\n");
        nResult = 1;
    } else if (strCommand == "paste") {
        std::printf("events %d from %d thru %d end %d\n", CountSongEvents(clipboard.m_pSeq), clipboard.m_pFrom->GetRoundedTicks(),
                    clipboard.m_pThru->GetRoundedTicks(), clipboard.m_pSeq->GetEndTime(TRUE).GetRoundedTicks());
    } else if (strCommand == "copy" && argc > 3) {
        const std::string strFlavour = argc > 4 ? argv[4] : "midi";
        const ESongClipFormat nFormat = strFlavour == "work" ? kSongClipWork : strFlavour == "riff" ? kSongClipRiff : kSongClipMidi;
        CMemFile file;
        if (clipboard.WriteForFormat(GetSongClipFormat(nFormat), &file)) {
            const auto nLength = static_cast<size_t>(file.GetLength());
            BYTE* pBytes = file.Detach();
            std::ofstream(argv[3], std::ios::binary).write(reinterpret_cast<const char*>(pBytes), static_cast<std::streamsize>(nLength));
            std::free(pBytes);
        } else {
            nResult = 1;
        }
    } else {
        nResult = 2;
    }
    clipboard.Release();
    CSeq::Destroy(pSource);
    SetSystemClipboard(nullptr);
    return nResult;
}
