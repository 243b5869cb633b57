#pragma once
// Off-line render: a range of a document mixed (AudMixer.h) and written to a stereo 32-bit
// float WAV file at the document's rate through libsndfile.
// Thread: the thread that owns the document; the document must not change meanwhile.
#include "platform/base/Types.h"

class CAudDocument;
class CAudProgress;

// Renders the document's frames nStart to nEnd (exclusive) to pszPath; an empty range gives an
// empty file. pProgress, when given, is told the blocks done and may cancel. FALSE, with no
// file left behind and AudGetLastError telling why (AUD_ERR_WRITE, AUD_ERR_CANCELLED), when the
// arguments are bad (null, nEnd before nStart), the file cannot be written or the user cancels.
BOOL AudRenderToFile(CAudDocument* pDoc, LONGLONG nStart, LONGLONG nEnd, const char* pszPath,
                     CAudProgress* pProgress);
