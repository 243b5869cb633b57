// A small program on the window layer: an MDI frame with a menu, a tool bar (with a combo box
// on a widened separator) and a status bar, one child whose view draws with a DC, and a modal
// dialog from a template opened over it. Once the dialog shows, the main window with the
// dialog on top is written to the PNG file named on the command line and the program ends.
// With --verify it reads the file back and fails unless it holds a picture of several colours.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "platform/resources/Resources.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiResources.h"

namespace {

// One number ties together the title string, the button strip, the tool bar and the menu of the
// main frame; each kind of resource is registered separately under it.
constexpr UINT IDR_MAINFRAME = 100;
constexpr UINT IDR_SONG = 101;
constexpr UINT IDD_TRACK = 102;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_PLAY = 32770;
constexpr UINT ID_STOP = 32771;
constexpr UINT ID_RECORD = 32772;
constexpr UINT IDC_RECORD_MODE = 1000;
constexpr UINT IDC_NAME = 1001;
constexpr UINT IDC_MUTE = 1002;
constexpr UINT IDC_CHANNEL = 1003;
// The two timers run on different windows: this one on the main frame to open the dialog, the next
// on the dialog to take the picture.
constexpr UINT kTimerDialog = 1;
constexpr UINT kTimerCapture = 2;

std::string g_strOutput = "screenshot.png";
// Set by the dialog's timer and read by main after the message loop. It stays false when startup
// fails or the dialog is closed before the capture, so both end in exit status 1.
bool g_bSaved = false;

// The 16 colours of a resource bitmap's table, in the usual order.
constexpr std::array<COLORREF, 16> kColors = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// Six 16 x 15 pictures: new, open, save, play, stop, record. Each answers the colour index
// of a pixel; 7 is the face colour.
char Pixel(int nImage, int x, int y)
{
    // The answer is a character, not a number: a hexadecimal digit that indexes kColors, so 'B' is
    // entry 11, yellow, and 'F' is entry 15, white.
    switch (nImage) {
    case 0:     // a page with a folded corner
        // The last condition cuts the corner off in steps: column 10 loses row 1, column 12 loses
        // rows 1 to 3.
        if (x < 3 || x > 12 || y < 1 || y > 13 || (x > 9 && y < 1 + (x - 9)))
            return '7';
        // The diagonal x - 9 == y - 1 is the first row left in each cut column, for example row 4
        // in column 12, so the fold gets a black edge.
        return (x == 3 || x == 12 || y == 1 || y == 13 || (x >= 9 && y == 4) || x - 9 == y - 1) ? '0' : 'F';
    case 1:     // a folder
        // Rows 3 and 4 end at column 7 and form the tab; the body starts at row 5 over the full
        // width.
        if (y < 3 || y > 12 || x < 1 || x > 14 || (y < 5 && x > 7))
            return '7';
        return (x == 1 || x == 14 || y == 3 || y == 12 || (y == 5 && x > 7)) ? '0' : 'B';
    case 2:     // a disk
        if (x < 2 || x > 13 || y < 1 || y > 13)
            return '7';
        // The white label is tested before the body colour, which would otherwise cover it.
        if (x >= 5 && x <= 10 && y >= 2 && y <= 5)
            return 'F';
        return (x >= 5 && x <= 10 && y >= 9) ? '7' : '4';
    case 3:     // play: a triangle pointing right
        // Each row's length grows towards the middle: row 3 has column 5 alone, row 7 has columns
        // 5 to 9.
        return (x >= 5 && y >= 3 && y <= 11 && x - 5 <= std::min(y - 3, 11 - y)) ? '2' : '7';
    case 4:     // stop: a square
        return (x >= 4 && x <= 11 && y >= 3 && y <= 10) ? '4' : '7';
    default:    // record: a dot
        // The centre lies between columns 7 and 8. Row 7 is filled from column 3 to 12, since 4.5
        // squared is 20.25, and the dot reaches from row 3 to row 11.
        return ((x - 7.5) * (x - 7.5) + (y - 7) * (y - 7) <= 22) ? '9' : '7';
    }
}

void RegisterDemoResources()
{
    RegisterUiResources();
    // In the command strings the text before the line break is the long description and the text
    // after it the short label.
    static const CStringResource kStrings[] = {
        {IDR_MAINFRAME, "Tonvale"},
        {IDR_SONG, "Песня\nПесня"},
        {ID_FILE_NEW, "Создать новый проект\nСоздать"},
        {ID_FILE_OPEN, "Открыть существующий проект\nОткрыть"},
        {ID_FILE_SAVE, "Сохранить проект\nСохранить"},
        {ID_PLAY, "Начать воспроизведение\nВоспроизведение"},
        {ID_STOP, "Остановить воспроизведение\nСтоп"},
        {ID_RECORD, "Начать запись\nЗапись"},
    };
    GetResources().RegisterStrings("demo", kStrings);

    // Static, because the bitmap entry below holds a bare pointer to these characters, which must
    // stay valid after the function returns. The loop appends, so the function is meant to run
    // once.
    static std::string s_pixels;
    // The strip is written row by row, so one row crosses all six pictures: x = 35 is column 3 of
    // picture 2. That makes 15 x 96 = 1440 characters.
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 96; ++x)
            s_pixels += Pixel(x / 16, x % 16, y);
    }
    const CBitmapResource bitmaps[] = {{IDR_MAINFRAME, 96, 15, kColors, s_pixels.c_str()}};
    GetResources().RegisterBitmaps("demo", bitmaps);
    // Separators take no picture, so the six commands match the six pictures in order. The last of
    // the nine entries is the separator that OnCreate widens for the combo box; adding a button
    // after it would move the combo box.
    const CToolBarResource toolBars[] = {
        {IDR_MAINFRAME, {16, 15, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_PLAY, ID_STOP, ID_RECORD,
                                  ID_SEPARATOR, ID_SEPARATOR}}}};
    GetResources().RegisterToolBars("demo", toolBars);

    // Registered under both ids, so the main frame and the song template offer the same commands.
    const CMenuTemplate menu = {
        MenuPopup("&Файл", {MenuItem("&Создать", ID_FILE_NEW), MenuItem("&Открыть...", ID_FILE_OPEN),
                            MenuItem("Со&хранить", ID_FILE_SAVE)}),
        MenuPopup("&Транспорт", {MenuItem("&Воспроизведение", ID_PLAY), MenuItem("&Стоп", ID_STOP),
                                 MenuItem("&Запись", ID_RECORD)}),
    };
    GetResources().RegisterMenu("demo", IDR_MAINFRAME, menu);
    GetResources().RegisterMenu("demo", IDR_SONG, menu);

    // Each rectangle is x, y, width, height in dialog units. The right-hand edges line up at 179,
    // as in 40 + 139 and 129 + 50, which leaves a margin of 7 in a dialog 186 wide. The labels
    // share the id -1 because nothing looks them up.
    const CDialogResource dialogs[] = {
        {IDD_TRACK, {"Свойства дорожки", DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION, {0, 0, 186, 86},
                     "MS Sans Serif", 8,
                     {{"Static", "Имя:", -1, SS_LEFT, {7, 9, 30, 8}},
                      {"Edit", "Фортепиано", static_cast<int>(IDC_NAME), ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,
                       {40, 7, 139, 14}},
                      {"Static", "Канал:", -1, SS_LEFT, {7, 29, 30, 8}},
                      {"ComboBox", "", static_cast<int>(IDC_CHANNEL), CBS_DROPDOWNLIST | WS_TABSTOP, {40, 27, 60, 80}},
                      {"Button", "Заглушить", static_cast<int>(IDC_MUTE), BS_AUTOCHECKBOX | WS_TABSTOP,
                       {110, 29, 69, 10}},
                      {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {75, 65, 50, 14}},
                      {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {129, 65, 50, 14}}}}},
    };
    GetResources().RegisterDialogs("demo", dialogs);
}

// The picture of a window and of the dialog over it, the dialog under a caption strip since
// an offscreen window has no frame of its own.
bool SaveScreenshot(CWnd& main, CWnd& dialog, const std::string& strCaption)
{
    QWidget* pMain = main.GetSafeWidget();
    QWidget* pDialog = dialog.GetSafeWidget();
    QPixmap picture = pMain->grab();
    // Both origins are taken to global coordinates, and their difference is the dialog's place
    // inside the main picture.
    const QPoint ptDialog = pDialog->mapToGlobal(QPoint(0, 0)) - pMain->mapToGlobal(QPoint(0, 0));
    QPainter painter(&picture);
    // Grabbed separately and pasted in, since grabbing a widget takes in its child widgets but not
    // another window lying over it.
    const QPixmap dialogPicture = pDialog->grab();
    const int cyCaption = 20;
    const QRect rcCaption(ptDialog.x(), ptDialog.y() - cyCaption, dialogPicture.width(), cyCaption);
    // The backing is one pixel larger on each side than caption and dialog together. It has to be
    // painted first: what the later steps leave uncovered becomes the border.
    painter.fillRect(rcCaption.adjusted(-1, -1, 1, dialogPicture.height() + 1), QColor(64, 64, 64));
    painter.fillRect(rcCaption, QColor(0, 0, 128));
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(rcCaption.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(strCaption.c_str()));
    painter.drawPixmap(ptDialog, dialogPicture);
    // Painting must be finished before the pixmap is saved.
    painter.end();
    // The format is given outright, so the file is a PNG whatever its name ends in.
    return picture.save(QString::fromStdString(g_strOutput), "PNG");
}

// A dialog that closes itself: OnInitDialog fills the controls and starts a timer, and the timer's
// tick takes the picture and ends the modal loop, which lets DoModal return in
// CMainFrame::OnTimer.
class CTrackDialog : public CDialog
{
public:
    explicit CTrackDialog(CWnd* pParent) : CDialog(IDD_TRACK, pParent) {}

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (const char* pszChannel : {"1", "2", "10"})
            SendDlgItemMessage(IDC_CHANNEL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszChannel));
        // The list is not sorted, so index 0 is the first string added, "1".
        SendDlgItemMessage(IDC_CHANNEL, CB_SETCURSEL, 0);
        CheckDlgButton(IDC_MUTE, BST_CHECKED);
        // Captured once the dialog has shown and painted.
        SetTimer(kTimerCapture, 300);
        return TRUE;
    }

protected:
    void OnTimer(UINT_PTR nIDEvent) override
    {
        if (nIDEvent != kTimerCapture) {
            CDialog::OnTimer(nIDEvent);
            return;
        }
        // A timer repeats until it is killed, so it goes before the slow work and the picture is
        // taken once.
        KillTimer(kTimerCapture);
        CString strCaption;
        GetWindowText(strCaption);
        // Needs m_pMainWnd, which InitInstance has set by now. The dialog is ended whether or not
        // the file was written; main reports the failure from g_bSaved.
        g_bSaved = SaveScreenshot(*AfxGetMainWnd(), *this, std::string(strCaption));
        EndDialog(IDOK);
    }
};

class CSongView : public CView
{
protected:
    void OnDraw(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        // Comes first because it covers the whole client area; everything after it is drawn on
        // top.
        pDC->FillSolidRect(&rc, RGB(255, 255, 255));
        // The measure grid, a filled clip and the notes' line.
        CPen penGrid(PS_SOLID, 1, RGB(200, 200, 200));
        // Only this first call returns the DC's own pen. Selecting penNotes later would return
        // penGrid, so that result is dropped.
        CPen* pOldPen = pDC->SelectObject(&penGrid);
        // Lines stand at x = 10, 50, 90 and so on. The notes below are 80 apart, starting from 10,
        // so each falls on every second line.
        for (int x = 10; x < rc.right; x += 40) {
            pDC->MoveTo(x, 90);
            pDC->LineTo(x, rc.bottom - 10);
        }
        CPen penNotes(PS_SOLID, 2, RGB(200, 0, 0));
        pDC->SelectObject(&penNotes);
        const POINT notes[] = {{10, 220}, {90, 160}, {170, 200}, {250, 130}, {330, 180}, {410, 120}};
        pDC->Polyline(notes, 6);
        // The local pens are destroyed when the function ends and must not be selected in the DC
        // at that time. The fonts are handled the same way at the end.
        pDC->SelectObject(pOldPen);
        pDC->FillSolidRect(50, 100, 160, 30, RGB(70, 130, 180));

        // Lets the clip's blue show behind its white label instead of a box of background colour.
        pDC->SetBkMode(TRANSPARENT);
        CFont fontTitle;
        // The size is in tenths of a point, so 140 is 14 points.
        fontTitle.CreatePointFont(140, "Times New Roman");
        CFont* pOldFont = pDC->SelectObject(&fontTitle);
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->TextOut(10, 8, CString("Tonvale — песня"));
        CFont fontText;
        fontText.CreatePointFont(100, "Arial");
        pDC->SelectObject(&fontText);
        pDC->TextOut(10, 40, CString("Дорожка 1: Фортепиано, канал 1"));
        pDC->SetTextColor(RGB(255, 255, 255));
        pDC->TextOut(56, 106, CString("Клип 1"));
        CFont fontMono;
        fontMono.CreatePointFont(90, "Courier New");
        pDC->SelectObject(&fontMono);
        pDC->SetTextColor(RGB(0, 0, 128));
        pDC->TextOut(10, 64, CString("1:01:000   120.00 BPM   4/4"));
        pDC->SelectObject(pOldFont);
    }
};

// The main window drives the demo: OnCreate builds the bars, and OnTimer runs the dialog and then
// destroys the window, which ends the message loop.
class CMainFrame : public CMDIFrameWnd
{
public:
    CMainFrame()
    {
        // Commands with handlers are enabled on the tool bar; the others show disabled.
        AddCommand(ID_FILE_NEW, [] {});
        AddCommand(ID_FILE_OPEN, [] {});
        AddCommand(ID_PLAY, [] {});
        // Shows the play button pressed. ID_FILE_SAVE and ID_RECORD get no handler here, so they
        // are the disabled ones.
        AddUpdateCommandUI(ID_PLAY, [](CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); });
        AddCommand(ID_STOP, [] {});
    }

    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    CComboBox m_wndRecordMode;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        // The frame's own creation goes first, since the bars are made as its children. Any -1
        // from here on makes the creation of the window fail.
        if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        // Neither pane is tied to an indicator string; the second gets its width and text by hand
        // below.
        static const UINT kIndicators[] = {ID_SEPARATOR, ID_SEPARATOR};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 2))
            return -1;
        m_wndStatusBar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 90);
        m_wndStatusBar.SetPaneText(1, "1:01:000");
        if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS)
            || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
            return -1;
        // The record mode sits on the last separator, widened to hold it.
        const int nIndex = m_wndToolBar.GetCount() - 1;
        m_wndToolBar.SetButtonInfo(nIndex, IDC_RECORD_MODE, TBBS_SEPARATOR, 130);
        CRect rc;
        // Read after the separator was widened, so the rectangle has room for the combo box. It is
        // in the tool bar's coordinates, which fits because the tool bar is the combo box's
        // parent.
        m_wndToolBar.GetItemRect(nIndex, &rc);
        rc.DeflateRect(0, 1);
        if (!m_wndRecordMode.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, rc, &m_wndToolBar, IDC_RECORD_MODE))
            return -1;
        for (const char* pszMode : {"Наложение", "Замещение", "Автоврезка"})
            m_wndRecordMode.AddString(pszMode);
        m_wndRecordMode.SetCurSel(0);
        return 0;
    }
    void OnTimer(UINT_PTR nIDEvent) override
    {
        if (nIDEvent != kTimerDialog) {
            CMDIFrameWnd::OnTimer(nIDEvent);
            return;
        }
        // Must come before DoModal, which runs a message loop of its own: a further tick there
        // would open a second dialog.
        KillTimer(kTimerDialog);
        CTrackDialog dialog(this);
        dialog.DoModal();
        // Reached once the dialog has ended. Without it the message loop would go on and main
        // would never get to its checks.
        DestroyWindow();
    }
};

class CDemoApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        // The frame, its tool bar and the template look their resources up by id, so these must be
        // registered before LoadFrame.
        RegisterDemoResources();
        auto* pMain = new CMainFrame;
        if (!pMain->LoadFrame(IDR_MAINFRAME))
            return FALSE;
        // Set before the document is opened, because an MDI template puts its child frame into the
        // main window. CTrackDialog later gets the window from here too.
        m_pMainWnd = pMain;
        pMain->MoveWindow(0, 0, 760, 520);
        pMain->ShowWindow(SW_SHOW);
        // A null path asks for a new, empty document instead of loading one.
        if (!m_template.OpenDocumentFile(nullptr))
            return FALSE;
        if (CMDIChildWnd* pChild = pMain->MDIGetActive())
            pChild->MoveWindow(10, 10, 520, 330);
        // Idle work brings the tool bar up to date before the dialog opens.
        pMain->SetTimer(kTimerDialog, 300);
        // TRUE lets the message loop start, and the timer needs it to fire. A FALSE above ends the
        // program with no picture.
        return TRUE;
    }

private:
    // The three functions make the document, its child frame and its view, in that order, when the
    // template opens a document.
    CMultiDocTemplate m_template{IDR_SONG, [] { return new CDocument; }, [] { return new CMDIChildWnd; },
                                 [] { return new CSongView; }};
};

// The picture holds several colours, so it is not blank.
bool VerifyScreenshot()
{
    // Read back from the disk, so a file that is missing or cannot be decoded is noticed as a null
    // image.
    const QImage image(QString::fromStdString(g_strOutput));
    if (image.isNull())
        return false;
    std::set<QRgb> colors;
    // Samples every third pixel in both directions. The count is looked at between rows, so a row
    // is always finished, and the search stops early once 16 colours are known.
    for (int y = 0; y < image.height() && colors.size() < 16; y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colors.insert(image.pixel(x, y));
    }
    // A blank picture has one colour and fails; eight are enough, well under the 16 that stop the
    // loop.
    return colors.size() >= 8;
}

} // namespace

// Exit status 0 means that the picture was written and, with --verify, that it also passed the
// check.
int main(int argc, char** argv)
{
    bool bVerify = false;
    // Anything but --verify is taken as the file name, and the last one given wins.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verify") == 0)
            bVerify = true;
        else
            g_strOutput = argv[i];
    }
    // The application object must exist before AfxWinMain, which finds it and calls its
    // InitInstance.
    CDemoApp app;
    AfxWinMain(argc, argv);
    if (!g_bSaved) {
        std::fprintf(stderr, "zk_ui_demo: could not write %s\n", g_strOutput.c_str());
        return 1;
    }
    if (bVerify && !VerifyScreenshot()) {
        std::fprintf(stderr, "zk_ui_demo: %s is not a picture of the window\n", g_strOutput.c_str());
        return 1;
    }
    return 0;
}
