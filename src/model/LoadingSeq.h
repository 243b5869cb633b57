#pragma once
// The sequence a song file is being loaded into, null outside a load. The song reader sets it
// around its chunk loop; objects made or changed during the load ask it, so that they neither
// send to the engine nor look for another sequence.
// Thread: user-interface thread.
class CSeq;

CSeq* GetLoadingSeq();
void SetLoadingSeq(CSeq* pSeq);
