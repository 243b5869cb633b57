// The panel file writer and reader for panel_file_decode.py, which decodes the files apart
// from the program.
// Usage: panel_file_dump write FILE   saves a panel with nested clusters, rings, actions, a
//                                     password and a shared bitmap, and prints what it holds
//        panel_file_dump read FILE    opens a panel file and prints what was read
//        panel_file_dump bitmap FILE  reads a bitmap file and prints its size and stored form
// The print is JSON: the password, the track table, and every widget in tree order with its
// depth, kind GUID, record words and nine texts; the bitmaps with their keys and stored bytes.
#include <cstdio>
#include <string>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelChunks.h"
#include "panels/WidgetRecord.h"
#include "panels/tests/PanelBodyBytes.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Guid.h"

namespace {

std::string Json(const std::string& strText)
{
    std::string strOut = "\"";
    // The loop variable must be unsigned. As a signed char, a byte of 0xD0 would be negative, pass
    // the test for control characters below and be escaped by mistake.
    for (unsigned char c : strText) {
        if (c == '"' || c == '\\')
            strOut += '\\';
        if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            strOut += escaped;
            continue;
        }
        strOut += static_cast<char>(c);
    }
    return strOut + "\"";
}

// Puts the high four bits first, so byte 0x4D becomes "4d". The unsigned loop variable keeps both
// table indexes within 0 to 15.
std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string strOut;
    for (unsigned char c : bytes) {
        strOut += kDigits[c >> 4];
        strOut += kDigits[c & 15];
    }
    return strOut;
}

// Walks the tree parent first and writes one flat list; depth is what lets a reader rebuild the
// nesting. bFirst is passed by reference through the whole recursion, so just the first widget
// printed goes without a leading comma.
void PrintWidget(CWidget* pWidget, int nDepth, bool& bFirst)
{
    CWidgetRecord record;
    pWidget->FillRecord(record);
    GUID guid;
    GetFactory(pWidget->GetControl()->GetKind())->GetTypeGuid(guid);
    std::printf("%s{\"depth\": %d, \"guid\": \"%s\", \"record\": [", bFirst ? "" : ", ", nDepth,
                GuidToString(guid).c_str());
    bFirst = false;
    // The record is printed as signed 32-bit words, one for each four bytes up to kSize.
    for (int nOffset = 0; nOffset < CWidgetRecord::kSize; nOffset += 4)
        std::printf("%s%d", nOffset ? ", " : "", static_cast<int>(record.Get(nOffset)));
    CAction& action1 = pWidget->GetAction1();
    CAction& action2 = pWidget->GetAction2();
    // The order of these texts is part of the output format. The value source can be null, and a
    // std::string must not be built from a null pointer, so it becomes an empty string. The last
    // text is the port or the track, depending on the target mode.
    const std::string texts[] = {
        pWidget->GetCaption(),
        pWidget->GetValueSourceText() ? pWidget->GetValueSourceText() : "",
        action1.GetChannelText(), action1.GetData1Text(), action1.GetData2Text(),
        action2.GetChannelText(), action2.GetData1Text(), action2.GetData2Text(),
        pWidget->GetTargetMode() == CWidget::kTargetPort ? pWidget->GetPortText()
                                                          : pWidget->GetTrackText()};
    std::printf("], \"texts\": [");
    for (int i = 0; i < 9; ++i)
        std::printf("%s%s", i ? ", " : "", Json(texts[i]).c_str());
    std::printf("]}");
    // The kind check is what makes the cast to CWCluster valid, and clusters are where the
    // recursion goes deeper.
    if (pWidget->GetControl()->GetKind() == kControlCluster) {
        auto* pCluster = static_cast<CWCluster*>(pWidget);
        for (int i = 0; i < pCluster->GetChildCount(); ++i)
            PrintWidget(pCluster->GetChild(i), nDepth + 1, bFirst);
    }
}

// Lets the bitmap write itself into a memory file, so the hex shows the bytes its own Write
// produces.
std::string Stored(const CSharedBitmap& bitmap)
{
    CMemFile file;
    bitmap.Write(file);
    return FileBytes(file);
}

// Prints the panel; the records are filled in the writer's order, so the bitmaps take the
// keys the file gave them.
void PrintPanel(CPanel& panel)
{
    std::printf("{\"password\": %s, \"tracks\": [", Json(panel.GetPassword()).c_str());
    for (int i = 0; i < panel.GetTrackCount(); ++i)
        std::printf("%s%d", i ? ", " : "", panel.GetTrackIndexAt(i));
    std::printf("], \"widgets\": [");
    bool bFirst = true;
    PrintWidget(panel.GetRoot(), 0, bFirst);
    std::printf("], \"bitmaps\": {");
    CSharedBitmap bitmap;
    // Keys are tried from 1 upwards until the first lookup that fails, so the listing relies on
    // keys without gaps.
    for (int nKey = 1; panel.LookupBitmap(nKey, bitmap); ++nKey)
        std::printf("%s\"%d\": \"%s\"", nKey > 1 ? ", " : "", nKey, Hex(Stored(bitmap)).c_str());
    std::printf("}}\n");
}

CWidget* Make(CPanel& panel, int nKind, CWCluster* pParent, int x, int y, int nWidth, int nHeight,
              const char* pszCaption)
{
    CWidget* pWidget = CreateWidget(nKind, &panel, pParent);
    pWidget->SetRect(x, y, nWidth, nHeight);
    pWidget->GetControl()->SetCaption(pszCaption);
    return pWidget;
}

// Builds the sample panel, saves it, then prints it from memory. Printing comes last, so a failed
// bitmap load or save leaves standard output empty and returns 1.
int Write(const char* pszPath, const char* pszBitmap)
{
    CPanel panel(nullptr);
    panel.SetPassword("Пароль");
    panel.AddTrack(1);
    panel.AddTrack(6);
    CWCluster* pRoot = panel.GetRoot();
    pRoot->SetRect(0, 0, 500, 300);
    // The tree goes three levels below the root: this strip is at depth 1, the inner cluster at 2
    // and the knob at 3. The strip's button is at depth 2, beside the inner cluster.
    auto* pStrip = static_cast<CWCluster*>(Make(panel, kControlCluster, pRoot, 10, 10, 150, 200, "Полоса"));
    auto* pInner = static_cast<CWCluster*>(Make(panel, kControlCluster, pStrip, 20, 40, 100, 120, "Inner"));
    CWidget* pKnob = Make(panel, kControlKnob, pInner, 30, 60, 40, 40, "Хор");
    CWidget* pButton = Make(panel, kControlButton, pStrip, 20, 170, 50, 20, "Mute");
    CWidget* pSlider = Make(panel, kControlSlider, pRoot, 200, 10, 30, 150, "Volume");
    CWidget* pOther = Make(panel, kControlButton, pRoot, 250, 10, 50, 20, "Solo");
    CWidget* pText = Make(panel, kControlText, pRoot, 250, 40, 80, 20, "");
    pKnob->GetAction1().SetAction(kActionController, "1", "93", "", 0, 0);
    pSlider->SetValueSource("Track2Volume");
    pSlider->GetAction1().SetAction(kActionController, "2", "7", "", 0, 0);
    pButton->GetAction1().SetAction(kActionTrackParam, nullptr, nullptr, "Track2Mute", 0, 0);
    pOther->GetAction1().SetAction(kActionNote, "1", "60", "100", 0, 0);
    pOther->SetPortNumber(3);
    pText->SetValueSource("Pan = Track2Volume / 2");
    // The group and the radio pair both join widgets from different clusters, so the links cross
    // the tree instead of following it.
    pKnob->JoinGroup(pSlider, TRUE);
    pButton->JoinRadio(pOther);
    CSharedBitmap picture;
    if (!picture.LoadFromFile(pszBitmap)) {
        std::fprintf(stderr, "panel_file_dump: cannot read %s\n", pszBitmap);
        return 1;
    }
    // The knob's foreground and the second button's background get the same picture under the same
    // identity.
    pKnob->GetControl()->SetForeground(picture, picture.GetIdentity());
    pOther->GetControl()->SetBackground(picture, picture.GetIdentity());
    if (!panel.SaveFile(pszPath)) {
        std::fprintf(stderr, "panel_file_dump: cannot save %s\n", pszPath);
        return 1;
    }
    PrintPanel(panel);
    return 0;
}

// Reads the panel chunk of a panel file as the view framework hands it over.
int Read(const char* pszPath)
{
    std::string bytes;
    // The size test also protects the subtraction below: with fewer than 16 bytes, bytes.size() -
    // 16 would wrap round to a huge unsigned length.
    if (!ReadWholeFile(pszPath, bytes) || bytes.size() < 16) {
        std::fprintf(stderr, "panel_file_dump: cannot read %s\n", pszPath);
        return 1;
    }
    GUID panelGuid;
    GuidFromString("{8DAE1E00-8003-11D0-B2A5-00AA0061EA5D}", panelGuid);
    CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    file.Seek(16, CFile::begin);
    CChunkReader reader(file, bytes.size() - 16);
    CChunkHeader header;
    // A header that claims more bytes than the reader has left ends the search, and the run then
    // reports that there is no panel chunk.
    while (ReadChunkHeader(reader, header) && header.nLength <= reader.GetLeft()) {
        // The first chunk with the panel tag decides the result, whether its body reads or not;
        // later chunks are not looked at.
        if (header.tag == panelGuid) {
            CPanel panel(nullptr);
            if (!panel.ReadBody(file, header.nLength, CPanel::kReadPanelFile)) {
                std::fprintf(stderr, "panel_file_dump: the panel body does not read\n");
                return 1;
            }
            PrintPanel(panel);
            return 0;
        }
        file.Seek(static_cast<LONGLONG>(header.nLength), CFile::current);
    }
    std::fprintf(stderr, "panel_file_dump: no panel chunk\n");
    return 1;
}

// A picture that does not load is an answer here, not an error: it prints "read": false and still
// returns 0, so the caller gets JSON in both cases.
int Bitmap(const char* pszPath)
{
    CSharedBitmap bitmap;
    if (!bitmap.LoadFromFile(pszPath)) {
        std::printf("{\"read\": false}\n");
        return 0;
    }
    std::printf("{\"read\": true, \"width\": %d, \"height\": %d, \"stored\": \"%s\"}\n",
                bitmap.GetWidth(), bitmap.GetHeight(), Hex(Stored(bitmap)).c_str());
    return 0;
}

}   // namespace

// Each mode needs its exact number of arguments, and write takes the picture's path after the
// panel's. A wrong mode or count prints the usage and returns 2, which keeps it apart from the 1
// of a failed read or save.
int main(int argc, char** argv)
{
    const std::string strMode = argc > 1 ? argv[1] : "";
    if (strMode == "write" && argc == 4)
        return Write(argv[2], argv[3]);
    if (strMode == "read" && argc == 3)
        return Read(argv[2]);
    if (strMode == "bitmap" && argc == 3)
        return Bitmap(argv[2]);
    std::fprintf(stderr, "usage: panel_file_dump write FILE BITMAP | read FILE | bitmap FILE\n");
    return 2;
}
