// The model links with nothing built on it: a song's own file calls are defined here and reach
// the file library only through the link it installs (model/SongFileLink.h). Without that link
// a song loads and saves nothing and says so.
#include "model/Seq.h"
#include "model/SongFileLink.h"
#include "platform/base/CMemFile.h"

int main()
{
    CSeq* pSeq = CSeq::Create();
    if (!pSeq)
        return 1;
    CMemFile file;
    const int nRead = pSeq->ReadFile(&file, nullptr);
    const int nWrite = pSeq->WriteFile(&file);
    CSeq::Destroy(pSeq);
    return nRead == kSongFileNoLink && nWrite == kSongFileNoLink && file.GetLength() == 0 ? 0 : 1;
}
