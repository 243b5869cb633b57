/*
 * Runs option pages inside real modal sheets and checks what they save, load and show. The fixture
 * ties three properties to one page, and the tests queue steps with RunStepsInLoop before calling
 * DoModal, so the steps act on live windows from within the modal loop. A queued step has to close
 * the sheet, or DoModal would not return. Stream tests compare Save's output with a byte table and
 * feed the same table, whole or altered, back to Load.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Stream.h"
#include "platform/resources/Resources.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropText.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/GenDialog.h"
#include "uikit/ui/PresetAuditionPropertySheet.h"
#include "uikit/ui/resources.h"

namespace {

constexpr UINT IDD_OPTIONS_PAGE = 61651;
constexpr int IDC_OPTIONS_CHANNEL = 1101;
constexpr int IDC_OPTIONS_NAME = 1102;

// The caption matters as well as the two edits: the single-page test expects to find "Options" on
// the sheet. The template has no control for the third property.
void RegisterOptionsPage()
{
    static const CDialogResource kDialogs[] = {
        {IDD_OPTIONS_PAGE,
         {"Options", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 160, 60}, "MS Shell Dlg", 8,
          {{"Edit", "", IDC_OPTIONS_CHANNEL, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {7, 7, 50, 12}},
           {"Edit", "", IDC_OPTIONS_NAME, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {7, 25, 100, 12}}}}},
    };
    GetResources().RegisterDialogs("uikit page tests", kDialogs);
}

// Sizes the buffer from Stat, reads from the start and then rewinds. The final rewind matters to
// callers: a Load that follows directly reads from the first byte, although Save had left the
// position at the end.
std::vector<BYTE> StreamBytes(IStream* pStream)
{
    STATSTG stat;
    pStream->Stat(&stat, STATFLAG_NONAME);
    std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ULONG nRead = 0;
    pStream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &nRead);
    pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    return bytes;
}

// The caller owns the returned reference and has to release it.
IStream* StreamOf(const std::vector<BYTE>& bytes)
{
    IStream* pStream = nullptr;
    EXPECT_EQ(S_OK, CreateStreamOnMemory(bytes.data(), bytes.size(), &pStream));
    return pStream;
}

// The page is given the addresses of the properties, so they are declared before it: members are
// destroyed in reverse order, and the page goes first. The order of the AddProperty calls is also
// the order of the values in the stored form.
class GenPropertyPage : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterOptionsPage();
        CBaseApp::CreateFonts(8, 0, 700);
        m_page.AddProperty(IDC_OPTIONS_CHANNEL, &m_channel);
        m_page.AddProperty(IDC_OPTIONS_NAME, &m_name);
        // The id -1 stands for no control: the value is saved and loaded with the others, but
        // tests change it through Set instead of typing.
        m_page.AddProperty(-1, &m_gain);
    }

    // Runs the steps inside a one-page sheet.
    void InSheet(CLoopSteps steps)
    {
        CGenPropertySheet sheet(nullptr);
        sheet.AddPage(&m_page);
        // Comes after the caller's steps, so those find the sheet open. Closing with IDCANCEL
        // means that what the tests see in the properties comes from Save and Load, not from an
        // OK.
        steps.push_back([&sheet] { sheet.EndDialog(IDCANCEL); });
        RunStepsInLoop(std::move(steps));
        sheet.DoModal();
    }

    CPropInt m_channel{3, 1, 16};
    CPropText m_name{"Bass", 20};
    CPropDouble m_gain{0.5, 0, 1};
    CGenPropertyPage m_page{IDD_OPTIONS_PAGE};
};

// The stored form: each value as its variant type and archive form, in the order added.
const std::vector<BYTE> kSavedPage = {
    0x03, 0x00, 0x0A, 0x00, 0x00, 0x00,                    // VT_I4 10
    0x08, 0x00, 0x05, 'D', 'r', 'u', 'm', 's',             // VT_BSTR "Drums"
    0x05, 0x00, 0, 0, 0, 0, 0, 0, 0xD0, 0x3F,              // VT_R8 0.25
};

} // namespace

// What the user typed is saved; the bytes are the documented form, and they load back into
// the properties and the controls.
TEST_F(GenPropertyPage, SavedBytesHaveTheDocumentedFormAndLoadBack)
{
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    // The gain has no control to type into, so it is set before the sheet opens.
    m_gain.Set(0.25);
    InSheet({[&] {
        m_page.SetDlgItemText(IDC_OPTIONS_CHANNEL, "10");
        m_page.SetDlgItemText(IDC_OPTIONS_NAME, "Drums");
        // The properties still hold 3 and "Bass" from the fixture; finding 10 and "Drums" in the
        // bytes shows that Save takes the text from the controls first.
        EXPECT_EQ(S_OK, m_page.Save(pStream, TRUE));
        ULARGE_INTEGER size;
        EXPECT_EQ(S_OK, m_page.GetSizeMax(&size));
        // 6 bytes for the channel, 8 for the name and 10 for the gain make 24.
        EXPECT_EQ(kSavedPage.size(), size.QuadPart);
        EXPECT_EQ(kSavedPage, StreamBytes(pStream));
        // Both kinds of value are moved away from the saved ones, one by its control and one
        // directly, so that the load has something to restore.
        m_page.SetDlgItemText(IDC_OPTIONS_CHANNEL, "1");
        m_gain.Set(1);
        EXPECT_EQ(S_OK, m_page.Load(pStream));
        EXPECT_EQ("10", ItemText(&m_page, IDC_OPTIONS_CHANNEL));
    }});
    EXPECT_EQ(0.25, m_gain.Get());
    // A count of zero shows that the page kept no reference to the stream after Save and Load.
    EXPECT_EQ(0u, pStream->Release());
}

// A value its property refuses stops the load with E_FAIL, the controls as they were.
TEST_F(GenPropertyPage, ARefusedValueFailsAndLeavesTheControls)
{
    std::vector<BYTE> bytes = kSavedPage;
    // Bytes 0 and 1 hold the variant type, so byte 2 is the low byte of the channel and the value
    // becomes 40.
    bytes[2] = 40;   // channel 40 lies outside 1..16
    IStream* pStream = StreamOf(bytes);
    InSheet({[&] {
        EXPECT_EQ(E_FAIL, m_page.Load(pStream));
        EXPECT_EQ("3", ItemText(&m_page, IDC_OPTIONS_CHANNEL));
        EXPECT_EQ("Bass", ItemText(&m_page, IDC_OPTIONS_NAME));
        // The stream stops where the refusal was.
        ULARGE_INTEGER pos;
        pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &pos);
        // Two type bytes and four value bytes were read: the refused value is consumed whole, and
        // the name after it is not touched.
        EXPECT_EQ(6u, pos.QuadPart);
    }});
    EXPECT_EQ(3, m_channel.Get());
    pStream->Release();

    // Bytes that end early fail too.
    IStream* pShort = StreamOf({0x03, 0x00, 0x0A});
    // The type announces a four-byte integer, but one byte of it follows.
    EXPECT_EQ(E_FAIL, m_page.Load(pShort));
    pShort->Release();
}

TEST_F(GenPropertyPage, APageWithoutPropertiesSavesAndLoadsNothing)
{
    CGenPropertyPage empty(IDD_OPTIONS_PAGE);
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    EXPECT_EQ(S_OK, empty.Save(pStream, TRUE));
    EXPECT_EQ(S_OK, empty.Load(pStream));
    ULARGE_INTEGER size;
    // A value other than zero, so that the zero below must have been written by GetSizeMax.
    size.QuadPart = 7;
    EXPECT_EQ(S_OK, empty.GetSizeMax(&size));
    EXPECT_EQ(0u, size.QuadPart);
    EXPECT_TRUE(StreamBytes(pStream).empty());
    IUnknown* pUnknown = nullptr;
    EXPECT_EQ(S_OK, empty.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnknown)));
    EXPECT_EQ(S_OK, empty.IsDirty());
    // QueryInterface added the one reference released here. The page is a local object, so a count
    // that falls to zero must not delete it.
    EXPECT_EQ(0u, pUnknown->Release());
    pStream->Release();
}

// One page: no tabs, the page's caption on the sheet, OK, Cancel and Help in a column right of
// the page.
TEST_F(GenPropertyPage, ASinglePageSheetHasNoTabsAndAButtonColumn)
{
    CGenPropertySheet sheet(nullptr);
    sheet.AddPage(&m_page);
    RunStepsInLoop({[&] {
        CString caption;
        sheet.GetWindowText(caption);
        EXPECT_EQ("Options", caption);
        CRect rcTabs;
        sheet.GetTabControl()->GetWindowRect(&rcTabs);
        EXPECT_TRUE(rcTabs.IsRectEmpty());
        CRect rcPage;
        m_page.GetWindowRect(&rcPage);
        // Starts at the page's top and then takes each button's bottom, so the loop proves that
        // OK, Cancel and Help stand in this order without overlapping.
        int nTop = rcPage.top;
        for (int nID : {IDOK, IDCANCEL, IDHELP}) {
            CWnd* pButton = sheet.GetDlgItem(nID);
            ASSERT_NE(nullptr, pButton) << nID;
            CRect rcButton;
            pButton->GetWindowRect(&rcButton);
            EXPECT_GT(rcButton.left, rcPage.right) << nID;
            EXPECT_GE(rcButton.top, nTop) << nID;
            nTop = rcButton.bottom;
        }
        CRect rcSheet;
        sheet.GetClientRect(&rcSheet);
        // The button rectangles are in screen coordinates, so the client area is converted before
        // the comparison.
        sheet.ClientToScreen(&rcSheet);
        EXPECT_LE(nTop, rcSheet.bottom);
        EXPECT_EQ(nullptr, sheet.GetDlgItem(ID_APPLY_NOW));
        Click(sheet.GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
}

// The page shown when the sheet closed is the one it opens on next time.
TEST_F(GenPropertyPage, TheSheetOpensAgainOnThePageItClosedOn)
{
    CPropInt other(1, 0, 9);
    CGenPropertyPage second(IDD_OPTIONS_PAGE);
    second.AddProperty(IDC_OPTIONS_CHANNEL, &other);
    CGenPropertySheet sheet("Settings");
    sheet.AddPage(&m_page);
    sheet.AddPage(&second);
    RunStepsInLoop({[&] {
        EXPECT_EQ(0, sheet.GetActiveIndex());
        // The second page is in front when Cancel closes the sheet, so the next DoModal has to
        // remember it even though the dialog was cancelled.
        sheet.SetActivePage(1);
        Click(sheet.GetDlgItem(IDCANCEL));
    }});
    EXPECT_EQ(IDCANCEL, sheet.DoModal());
    RunStepsInLoop({[&] {
        EXPECT_EQ(1, sheet.GetActiveIndex());
        CString caption;
        sheet.GetWindowText(caption);
        EXPECT_EQ("Settings", caption);
        Click(sheet.GetDlgItem(IDOK));
    }});
    EXPECT_EQ(IDOK, sheet.DoModal());
}

// The preset sheet runs as every option sheet: its page under its title, modally, and again
// under another title; it keeps the category its presets are filed under.
TEST_F(GenPropertyPage, ThePresetSheetRunsItsPageAgainUnderANewTitle)
{
    const GUID category = {0xFDEA90C0, 0xFCFC, 0x11CF, {0x95, 0x3F, 0x00, 0xAA, 0x00, 0xA7, 0x64, 0x49}};
    EXPECT_TRUE(GUID_NULL == CPresetAuditionPropertySheet(nullptr, nullptr, nullptr, nullptr).GetPresetCategory());
    CPresetAuditionPropertySheet sheet(nullptr, &category, nullptr, nullptr);
    EXPECT_TRUE(category == sheet.GetPresetCategory());
    sheet.AddPage(&m_page);
    // The channel starts at 3, so the first run finds 3 and types 4, and the second finds 4 and
    // types 5. The second run thus proves that OK stored the first one's value.
    int nChannel = 4;
    for (const char* pszTitle : {"Event Filter - Search", "Event Filter - Replace"}) {
        SCOPED_TRACE(pszTitle);
        sheet.SetTitle(pszTitle);
        RunStepsInLoop({[&] {
            CString caption;
            sheet.GetWindowText(caption);
            EXPECT_EQ(pszTitle, caption);
            EXPECT_EQ(std::to_string(nChannel - 1), ItemText(&m_page, IDC_OPTIONS_CHANNEL).c_str());
            m_page.SetDlgItemText(IDC_OPTIONS_CHANNEL, std::to_string(nChannel).c_str());
            Click(sheet.GetDlgItem(IDOK));
        }});
        EXPECT_EQ(IDOK, sheet.DoModal());
        EXPECT_EQ(nChannel, m_channel.Get());
        ++nChannel;
    }
}
