// The panel's body and its panel file: what a panel writes into the work file and into panel
// files, and reads back.
#include <vector>

#include "panels/Cluster.h"
#include "panels/Panel.h"
#include "panels/PanelChunks.h"
#include "panels/PanelWindow.h"
#include "panels/PanelorixHost.h"
#include "panels/WidgetChunk.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/CMemFile.h"

namespace {

constexpr GUID kSignatureGuid{0x94779820, 0xF9BB, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
constexpr GUID kHostChunkGuid{0x84637821, 0x1AF7, 0x11D0, {0x9D, 0x8D, 0x00, 0xAA, 0x00, 0xA3, 0x51, 0xBE}};
constexpr GUID kPanelChunkGuid{0x8DAE1E00, 0x8003, 0x11D0, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
constexpr GUID kEndChunkGuid{0x1464678F, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};
constexpr GUID kBitmapChunkGuid{0xBCAB9320, 0x6B24, 0x11D0, {0xBB, 0xF2, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x9C}};

// Header offsets.
constexpr int kRecordModeAt = 44;
// From offset 44, right after the placement, eleven four-byte fields follow without gaps: 44 + 11
// * 4 = 88, which is kHeaderSize. Moving one shifts what stored panels mean.
constexpr int kFollowModeAt = 48;
constexpr int kCustomizedAt = 52;
constexpr int kSnapAt = 56;
constexpr int kGridXAt = 60;
constexpr int kGridYAt = 64;
constexpr int kScreenWidthAt = 68;
constexpr int kScreenHeightAt = 72;
constexpr int kCharWidthAt = 76;
constexpr int kLineHeightAt = 80;
constexpr int kTrackCountAt = 84;
// A bitmap chunk: its header, the key, and at least the two bytes of an empty bitmap.
constexpr DWORD kBitmapKeySize = 4;
constexpr DWORD kMinBitmapChunk = CChunkHeader::kSize + kBitmapKeySize + 2;

// Assembles the value lowest byte first, so the bytes 10 02 00 00 (hex) give 0x210, or 528. Each
// byte is widened to DWORD before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
DWORD GetDword(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
           static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}

// The inverse of GetDword: 528 is stored as 10 02 00 00 (hex). Negative ints cast to DWORD come
// back unchanged through the pair.
void PutDword(BYTE* p, DWORD n)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(n >> (8 * i));
}

// Raises the panel's reading counter for a scope.
class CReadingScope
{
public:
    explicit CReadingScope(CPanel& panel) : m_panel(panel) { m_panel.BeginReading(); }
    ~CReadingScope() { m_panel.EndReading(); }
    // A copy would lower the counter a second time without having raised it.
    CReadingScope(const CReadingScope&) = delete;
    CReadingScope& operator=(const CReadingScope&) = delete;

private:
    CPanel& m_panel;
};

}   // namespace

// Fills all 88 bytes from the live state. The track count comes from m_tracks, the same map whose
// indexes WriteBody writes next, so the two agree.
void CPanel::GetHeader(BYTE header[kHeaderSize]) const
{
    // The grid and the metrics belong to the panel window; without one they are 0.
    std::fill(header, header + kHeaderSize, BYTE{0});
    if (m_pWindow) {
        CPanelLayoutSettings settings;
        m_pWindow->GetLayoutSettings(settings);
        PutDword(header + kSnapAt, static_cast<DWORD>(settings.nSnap));
        PutDword(header + kGridXAt, static_cast<DWORD>(settings.nGridX));
        PutDword(header + kGridYAt, static_cast<DWORD>(settings.nGridY));
        PutDword(header + kScreenWidthAt, static_cast<DWORD>(settings.nScreenWidth));
        PutDword(header + kScreenHeightAt, static_cast<DWORD>(settings.nScreenHeight));
        PutDword(header + kCharWidthAt, static_cast<DWORD>(settings.nCharWidth));
        PutDword(header + kLineHeightAt, static_cast<DWORD>(settings.nLineHeight));
    }
    // Covers bytes 0 to 43 only, so it leaves the grid fields written above untouched.
    GetStoredPlacement(header);
    PutDword(header + kRecordModeAt, static_cast<DWORD>(m_nRecordMode));
    PutDword(header + kFollowModeAt, static_cast<DWORD>(m_nFollowMode));
    PutDword(header + kCustomizedAt, static_cast<DWORD>(m_bCustomized));
    PutDword(header + kTrackCountAt, static_cast<DWORD>(m_tracks.size()));
}

// Takes back the placement, modes, customized flag and grid. The screen size and character metrics
// are not applied, and the track count is left to ReadBody. Without a window the grid fields are
// dropped.
void CPanel::SetHeader(const BYTE header[kHeaderSize])
{
    SetStoredPlacement(header);
    SetModes(static_cast<int>(GetDword(header + kRecordModeAt)),
             static_cast<int>(GetDword(header + kFollowModeAt)));
    // Assigned directly, because SetModified would also tell the host that the document changed.
    m_bCustomized = GetDword(header + kCustomizedAt) != 0;
    if (m_pWindow) {
        CPanelLayoutSettings settings;
        settings.nSnap = GetDword(header + kSnapAt) != 0;
        settings.nGridX = static_cast<int>(GetDword(header + kGridXAt));
        settings.nGridY = static_cast<int>(GetDword(header + kGridYAt));
        m_pWindow->SetLayoutSettings(settings);
    }
}

// The order is fixed by ReadBody: the header's count tells how many indexes follow, and the bitmap
// table comes last because writing the widget records is what fills it.
BOOL CPanel::WriteBody(CFile& file)
{
    // Only the bitmaps of this body's records are entered.
    m_bitmaps.clear();
    try {
        WriteCountedString(file, m_strPassword);
        BYTE header[kHeaderSize];
        GetHeader(header);
        file.Write(header, sizeof header);
        for (const auto& [nIndex, pTrack] : m_tracks)
            WriteDword(file, static_cast<DWORD>(nIndex));
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
    if (!m_root || !m_root->Write(file) || !WriteBitmapTable(file))
        return FALSE;
    // Reached only when every part was written, so a failed write leaves the panel marked as
    // modified.
    ClearModified();
    return TRUE;
}

BOOL CPanel::WriteBitmapTable(CFile& file)
{
    BOOL bOk = TRUE;
    try {
        WriteDword(file, static_cast<DWORD>(m_bitmaps.size()));
        for (const auto& [nKey, bitmap] : m_bitmaps) {
            const ULONGLONG nStart = file.GetPosition();
            // The length is not known until the picture is written, so a zero holds its place and
            // is overwritten below. A chunk running from position 1000 to 1500 gets length 500.
            WriteChunkHeader(file, kBitmapChunkGuid, 0);
            WriteDword(file, static_cast<DWORD>(nKey));
            if (!bitmap.Write(file)) {
                bOk = FALSE;
                break;
            }
            // This chunk's length counts its own header as well.
            const ULONGLONG nEnd = file.GetPosition();
            file.Seek(static_cast<LONGLONG>(nStart), CFile::begin);
            WriteChunkHeader(file, kBitmapChunkGuid, static_cast<DWORD>(nEnd - nStart));
            // Back to the end, or the next chunk would overwrite this picture.
            file.Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
        }
    } catch (CFileException* pError) {
        pError->Delete();
        bOk = FALSE;
    }
    // Emptied after success and failure alike, so no keys carry over into the next body.
    m_bitmaps.clear();
    return bOk;
}

BOOL CPanel::ReadBitmapTable(CChunkReader& reader)
{
    DWORD nCount = 0;
    // Each entry takes at least kMinBitmapChunk bytes, so a count the remaining bytes cannot hold
    // is refused before the loop starts.
    if (!reader.ReadDword(nCount) || nCount > reader.GetLeft() / kMinBitmapChunk)
        return FALSE;
    for (DWORD i = 0; i < nCount; ++i) {
        CChunkHeader header;
        DWORD nKey = 0;
        if (!ReadChunkHeader(reader, header) || !reader.ReadDword(nKey))
            return FALSE;
        // The length counts the chunk's header and key too; the bitmap reads only its own
        // bytes, so no offset inside it can reach the next chunk.
        if (header.nLength < kMinBitmapChunk ||
            header.nLength - CChunkHeader::kSize - kBitmapKeySize > reader.GetLeft())
            return FALSE;
        // The minimum checked above keeps this unsigned subtraction from wrapping; the shortest
        // chunk accepted leaves 2 bytes here.
        std::string bytes(header.nLength - CChunkHeader::kSize - kBitmapKeySize, '\0');
        if (!reader.Read(bytes.data(), bytes.size()))
            return FALSE;
        // A picture it refuses (damaged, or larger than a panel takes) is left out alone: the
        // controls that show it go without, and the panel with its settings is kept.
        CSharedBitmap bitmap;
        // If a key occurs twice, the later readable picture replaces the earlier one.
        if (bitmap.ReadStored(bytes))
            m_bitmaps[static_cast<int>(nKey)] = bitmap;
    }
    return TRUE;
}

BOOL CPanel::ReadWidgetTree(CChunkReader& reader)
{
    CWidget* pRoot = m_root.get();
    m_bKeepStoredIds = TRUE;
    BOOL bOk = FALSE;
    try {
        // The root is passed as the widget to read into, with no parent, so the stored root fills
        // the existing cluster. An exception leaves bOk FALSE, since the assignment never
        // completes.
        bOk = pRoot && ReadWidgetChunk(reader, this, nullptr, pRoot) && ReadBitmapTable(reader);
    } catch (CFileException* pError) {
        pError->Delete();
    }
    m_bKeepStoredIds = FALSE;
    // Resolving waits until the whole tree and the bitmap table are read, and must come before the
    // two tables are emptied below. A damaged body skips it.
    if (bOk)
        m_root->ResolveAfterRead();
    m_bitmaps.clear();
    ClearReadIds();
    return bOk;
}

// Works in stages, each applied as it is read: password, header, track indexes, then tree and
// bitmaps. A failure in a later stage does not undo the earlier ones. The reading counter drops on
// every return.
BOOL CPanel::ReadBody(CFile& file, ULONGLONG nLength, EReadMode mode)
{
    CReadingScope reading(*this);
    try {
        CChunkReader reader(file, nLength);
        std::string strPassword;
        if (!ReadCountedString(reader, strPassword))
            return FALSE;
        // An empty stored password leaves the panel's current one in place.
        if (!strPassword.empty())
            SetPassword(strPassword.c_str());
        m_bUnlocked = FALSE;
        BYTE header[kHeaderSize];
        if (!reader.Read(header, sizeof header))
            return FALSE;
        SetHeader(header);
        if (mode == kReadPanelFile) {
            if (m_pHost)
                m_strName = m_pHost->GetPendingPanelName();
            // Must follow SetHeader, which has just set the flag from the file: a panel fresh from
            // a panel file counts as not customized.
            m_bCustomized = FALSE;
        }
        TitleChanged();

        const DWORD nTracks = GetDword(header + kTrackCountAt);
        // Each index takes 4 bytes, so with 10 bytes left at most 2 are accepted. This also bounds
        // the allocation below.
        if (nTracks > reader.GetLeft() / 4)
            return FALSE;
        std::vector<DWORD> indexes(nTracks);
        // The indexes are read in both modes, even where they are not used, because the tree
        // starts right behind them.
        for (DWORD& nIndex : indexes)
            reader.ReadDword(nIndex);
        // Whatever follows the track entries is the widget tree. A tree replaces the panel's
        // widgets even when the header lists no tracks, so opening a file never merges panels.
        const BOOL bTree = reader.GetLeft() > 0;
        if (nTracks > 0 || bTree)
            Clear();
        // Opening a panel file skips this, so the panel stays bound to its present tracks.
        if (nTracks > 0 && mode == kReadInstance) {
            ClearTracks();
            for (DWORD nIndex : indexes)
                AddTrack(static_cast<int>(nIndex));
        }
        if (bTree) {
            // Lasts to the end of this block: actions come back on and the root is validated
            // before the host restores its view, also when the tree fails to read.
            CQuietScope quiet(*this);
            ClearReadIds();
            if (!ReadWidgetTree(reader))
                return FALSE;
            // The values read reach their nodes with the actions still off.
            CDependent::ProcessUpdates(this, nullptr);
            BuildTrkStreams();
            NotifyTrackChanged(-1);
        }
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
    if (m_pHost)
        m_pHost->RestoreView();
    return TRUE;
}

BOOL CPanel::WriteFile(CFile& file)
{
    try {
        WriteGuid(file, kSignatureGuid);
        // The payload is one DWORD, hence the length 4: the host's current track, or 1 without a
        // host.
        WriteChunkHeader(file, kHostChunkGuid, 4);
        WriteDword(file, static_cast<DWORD>(m_pHost ? m_pHost->GetCurrentTrack() : 1));
        const ULONGLONG nStart = BeginChunk(file, kPanelChunkGuid);
        if (!WriteBody(file)) {
            file.Seek(static_cast<LONGLONG>(nStart), CFile::begin);
            return FALSE;
        }
        PatchChunkLength(file, nStart, kPanelChunkGuid);
        WriteChunkHeader(file, kEndChunkGuid, 0);
        return TRUE;
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
}

// The whole panel is built in memory first, so a failure in WriteFile returns before the target
// path is touched.
BOOL CPanel::SaveFile(const std::string& strPath)
{
    CMemFile file;
    if (!WriteFile(file))
        return FALSE;
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    // Writing left the position at the end, where the read would find nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return WriteFileAtomically(strPath, bytes);
}
