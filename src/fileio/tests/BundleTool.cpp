// Writes a bundle for the chunk check in tests/tools/bundle_chunks.py: a song whose audio track
// holds the given wave file, saved as a bundle.
//   zk_bundle_tool <wave> <bundle>
#include <cstdio>

#include "fileio/SongFile.h"
#include "fileio/WorkFileBundle.h"
#include "fileio/tests/DestroySong.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zk_bundle_tool <wave> <bundle>\n");
        return 2;
    }
    InstallSongFileLink();
    CSeq* pSeq = CSeq::Create();
    CStream* pStream = CStream::Create(CTrack::Create(pSeq, 0, -1), 0, TRUE);
    CAudEvent* pAudio = CAudEvent::Create();
    if (!AudImportAudioFile(argv[1], 0, pAudio)) {
        std::fprintf(stderr, "cannot import %s\n", argv[1]);
        return 1;
    }
    CEvent event;
    event.InitAudio(pAudio);
    CAudEvent::Destroy(pAudio);
    pStream->InsertEventAt(0, event);
    const BOOL bWritten = WriteBundle(pSeq, argv[2]);
    DestroySong(pSeq);
    if (!bWritten) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
