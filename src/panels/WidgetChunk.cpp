/*
 * Stores widgets as tagged, length-prefixed chunks and builds them again from such chunks. A plain
 * widget's body is a fixed record followed by counted strings; a cluster adds a child count and
 * the children's own chunks, so writing and reading both recurse through the tree. Reading goes
 * from ReadWidgetChunk to the widget's Read, and for a cluster back to ReadWidgetChunk for each
 * child. Write and Read have to keep the same order of parts, because the strings carry no names.
 */
#include "panels/WidgetChunk.h"

#include <string>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelChunks.h"
#include "panels/WidgetRecord.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"

namespace {

// The strings after the record, in order: caption, value source, three for each of the two
// actions, and the target text. Read finds them by index, so a change in Write's list needs the
// same change there.
constexpr int kTextCount = 9;
// No panel reaches this far; coordinates beyond it are damage, and would overflow the layout's
// arithmetic.
constexpr LONG kMaxCoordinate = 1 << 24;

bool IsSaneRect(const RECT& rect)
{
    // Edges within 16,777,216 either way give a width or height of at most 33,554,432, well inside
    // a LONG.
    for (LONG n : {rect.left, rect.top, rect.right, rect.bottom}) {
        if (n < -kMaxCoordinate || n > kMaxCoordinate)
            return false;
    }
    return true;
}

GUID TypeGuidOf(const CWidget& widget)
{
    GUID guid;
    const CWidgetCtl* pControl = widget.GetControl();
    if (const CWidgetCtlFactory* pFactory = pControl ? GetFactory(pControl->GetKind()) : nullptr)
        pFactory->GetTypeGuid(guid);
    return guid;
}

// An absent text and an empty one are stored alike, and both come back as null. The pointer
// belongs to strText and is good only while that string lives unchanged.
const char* TextOrNull(const std::string& strText)
{
    return strText.empty() ? nullptr : strText.c_str();
}

}   // namespace

BOOL CWidget::Write(CFile& file)
{
    const ULONGLONG nStart = file.GetPosition();
    try {
        const GUID tag = TypeGuidOf(*this);
        BeginChunk(file, tag);
        CWidgetRecord record;
        FillRecord(record);
        file.Write(record.bytes, sizeof record.bytes);
        const std::string texts[kTextCount] = {
            m_control ? m_control->GetCaption() : std::string(),
            m_strSource,
            m_action1.GetChannelText(),
            m_action1.GetData1Text(),
            m_action1.GetData2Text(),
            m_action2.GetChannelText(),
            m_action2.GetData1Text(),
            m_action2.GetData2Text(),
            m_nTargetMode == kTargetPort ? m_strPort : m_strTrack};
        for (const std::string& strText : texts)
            WriteCountedString(file, strText);
        // The length is known only once the body is written, so the header begun at nStart is
        // completed last.
        PatchChunkLength(file, nStart, tag);
        return TRUE;
    } catch (CFileException* pError) {
        // The exception arrives by pointer and has to be released with Delete; the caller learns
        // of the failure only through FALSE.
        pError->Delete();
        return FALSE;
    }
}

BOOL CWidget::Read(CChunkReader& reader)
{
    CWidgetRecord record;
    if (!reader.Read(record.bytes, sizeof record.bytes) ||
        !IsSaneRect(record.GetRect(CWidgetRecord::kPositionRect)))
        return FALSE;
    std::string texts[kTextCount];
    // All strings are read into locals before the widget is touched, so a body that ends early
    // leaves the widget as it was.
    for (std::string& strText : texts) {
        if (!ReadCountedString(reader, strText))
            return FALSE;
    }
    if (m_control)
        m_control->SetCaption(texts[0].c_str());
    SetValueSource(TextOrNull(texts[1]));
    CAction* actions[] = {&m_action1, &m_action2};
    for (int i = 0; i < 2; ++i) {
        const int nOffset = i == 0 ? CWidgetRecord::kAction1 : CWidgetRecord::kAction2;
        // For the first action this takes texts 2, 3 and 4, for the second 5, 6 and 7. Its numbers
        // lie in the record at nOffset, nOffset + 4 and nOffset + 8.
        actions[i]->SetAction(record.Get(nOffset), TextOrNull(texts[2 + 3 * i]),
                              TextOrNull(texts[3 + 3 * i]), TextOrNull(texts[4 + 3 * i]),
                              record.Get(nOffset + 4), record.Get(nOffset + 8));
    }
    if (record.Get(CWidgetRecord::kTargetMode) == kTargetPort) {
        SetTrackText(nullptr);
        SetPortText(TextOrNull(texts[8]));
    } else {
        SetPortText(nullptr);
        SetTrackText(TextOrNull(texts[8]));
    }
    ApplyRecord(record);
    SetValueSource(TextOrNull(texts[1]));
    // A body read into an emptied panel keeps its ids, so that writing it again gives the same
    // bytes; pasted widgets join a panel that may hold those ids already. Widgets an undo
    // re-creates take back the ids the history knows them by.
    DWORD nUndoId = 0;
    if (CPanel* pPanel = GetPanel(); pPanel && pPanel->IsKeepingStoredIds())
        TakeStoredId(static_cast<DWORD>(record.Get(CWidgetRecord::kId)));
    else if (CPanel::NextCopyId(nUndoId))
        TakeStoredId(nUndoId);
    return TRUE;
}

// CWidget::Write leaves a finished chunk whose length covers the widget alone. The count and the
// children are then appended, and the length is patched a second time from the same nStart so that
// the chunk encloses them. If a child fails, the file position returns to the start of this
// cluster.
BOOL CWCluster::Write(CFile& file)
{
    const ULONGLONG nStart = file.GetPosition();
    try {
        if (!CWidget::Write(file))
            return FALSE;
        WriteDword(file, static_cast<DWORD>(m_children.GetCount()));
        for (int i = 0; i < m_children.GetCount(); ++i) {
            if (!m_children.GetAt(i)->Write(file)) {
                file.Seek(static_cast<LONGLONG>(nStart), CFile::begin);
                return FALSE;
            }
        }
        PatchChunkLength(file, nStart, TypeGuidOf(*this));
        return TRUE;
    } catch (CFileException* pError) {
        pError->Delete();
        return FALSE;
    }
}

BOOL CWCluster::Read(CChunkReader& reader)
{
    DWORD nChildren = 0;
    if (!CWidget::Read(reader) || !reader.ReadDword(nChildren))
        return FALSE;
    // Each child takes at least a chunk header: a larger count is damage, found before any
    // child is made.
    if (nChildren > reader.GetLeft() / CChunkHeader::kSize)
        return FALSE;
    for (DWORD i = 0; i < nChildren; ++i) {
        CWidget* pChild = nullptr;
        // A child of an unknown kind returns TRUE with pChild left null. It still uses up one of
        // the nChildren, which keeps the loop in step with the count.
        if (!ReadWidgetChunk(reader, GetPanel(), this, pChild))
            return FALSE;
    }
    return TRUE;
}

BOOL ReadWidgetChunk(CChunkReader& reader, CPanel* pPanel, CWCluster* pParent, CWidget*& pWidget)
{
    CChunkHeader header;
    if (!ReadChunkHeader(reader, header) || header.nLength > reader.GetLeft())
        return FALSE;
    // The body gets a reader of its own, limited to the chunk's length, so a widget cannot read
    // into the chunk that follows. SkipRest then passes whatever the widget left unread.
    CChunkReader body(reader, header.nLength);
    // A widget handed in by the caller reads the body directly; the tag is consulted only when a
    // widget has to be made.
    if (!pWidget) {
        const CWidgetCtlFactory* pFactory = FindFactoryByGuid(header.tag);
        if (!pFactory) {
            body.SkipRest();
            return TRUE;
        }
        pWidget = CreateWidget(pFactory->GetKind(), pPanel, pParent);
        if (!pWidget || !pWidget->GetControl())
            return FALSE;
    }
    if (!pWidget->Read(body))
        return FALSE;
    body.SkipRest();
    return TRUE;
}
