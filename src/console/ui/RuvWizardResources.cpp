/*
 * Builds the wizard pages' dialog templates, pictures and command texts in code and registers them
 * with the program's resources under one name. Small helpers turn texts and positions into control
 * templates, and WizardPages assembles these into one template per page. The pictures are drawn
 * pixel by pixel into strings of colour characters. Templates and pictures meet only through
 * numbers: a picture control's id is the id of its bitmap, so a number used in a template needs a
 * bitmap registered under it. Control ids and the order of the radio buttons must likewise agree
 * with the page classes that use them.
 */
#include "console/ui/RuvWizardResources.h"

#include <algorithm>
#include <string>
#include <vector>

#include "automation/Z9Device.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"

namespace {

// Positions in the templates are dialog units, which scale with the font named in Page, not
// pixels. The columns follow from one another: the picture spans 7 to 120, the button labels 126
// to 170 and the content 176 to 473, so kContentWidth is 480 - 176 - 7 = 297. Widening one column
// means moving those to its right.
constexpr short kPageWidth = 480;
constexpr short kPageHeight = 188;
constexpr CDlgUnitRect kPicture = {7, 7, 113, 174};
constexpr short kLabelsLeft = 126;
constexpr short kContentLeft = 176;
constexpr short kContentWidth = kPageWidth - kContentLeft - 7;

// WS_GROUP makes a label end the radio group listed before it. The default id of -1 suits labels
// that no code looks up; a text that is to be found at run time needs an id of its own.
CDialogItemTemplate Text(const char* pszText, CDlgUnitRect rc, int nId = -1)
{
    return {"Static", pszText, nId, SS_LEFT | WS_GROUP, rc};
}

// The bitmap's number is stored as the control's id, the only link between this empty static and
// its picture. WS_GROUP ends a radio group here as well.
CDialogItemTemplate Picture(UINT nBitmap, CDlgUnitRect rc)
{
    return {"Static", "", static_cast<int>(nBitmap), SS_LEFT | WS_GROUP, rc};
}

// Automatic radio buttons clear the others of their group, and a group runs from one WS_GROUP
// control to the next. Exactly the first button of a set must therefore pass bFirst, and its
// buttons must follow one another in the template.
CDialogItemTemplate Radio(const char* pszText, int nId, CDlgUnitRect rc, bool bFirst)
{
    return {"Button", pszText, nId, BS_AUTORADIOBUTTON | WS_TABSTOP | (bFirst ? WS_GROUP : 0), rc};
}

// Radios one under another from y or, when pictures are given, side by side under their pictures.
void AddChoices(std::vector<CDialogItemTemplate>& items, std::initializer_list<const char*> texts, int nFirstId,
                short y, std::initializer_list<UINT> pictures = {})
{
    int n = 0;
    // The column width is worked out even when the choices are stacked, so texts must not be
    // empty. Three choices give 297 / 3 = 99 units each, two give 148.
    const short cx = static_cast<short>(kContentWidth / static_cast<short>(texts.size()));
    for (const char* pszText : texts) {
        if (pictures.size() == 0) {
            items.push_back(Radio(pszText, nFirstId + n, {kContentLeft, static_cast<short>(y + 14 * n), kContentWidth, 10}, n == 0));
        } else {
            // The picture takes y to y + 40, so the radio at y + 44 starts 4 units below it; cx -
            // 2 keeps neighbouring texts apart.
            const short x = static_cast<short>(kContentLeft + n * cx);
            items.push_back(Radio(pszText, nFirstId + n, {x, static_cast<short>(y + 44), static_cast<short>(cx - 2), 20}, n == 0));
        }
        ++n;
    }
    // Pictures go in by a second pass because each carries WS_GROUP: placed between two radios, it
    // would split them into separate groups, and both could be checked at once.
    n = 0;
    for (UINT nPicture : pictures) {
        items.push_back(Picture(nPicture, {static_cast<short>(kContentLeft + n * cx), y, 48, 40}));
        ++n;
    }
}

// The page: the device picture at the left, then the labels of the device's buttons that act on
// the page, then the page's own controls.
CDialogResource Page(UINT nId, const char* pszCaption, UINT nLeftPicture, std::initializer_list<const char*> buttons,
                     std::vector<CDialogItemTemplate> items)
{
    std::vector<CDialogItemTemplate> all = {Picture(nLeftPicture, kPicture)};
    short y = 20;
    // Labels step down 16 units from y = 20, so four buttons stand at 20, 36, 52 and 68, in the
    // order given.
    for (const char* pszButton : buttons) {
        all.push_back(Text(pszButton, {kLabelsLeft, y, 44, 10}));
        y = static_cast<short>(y + 16);
    }
    all.insert(all.end(), items.begin(), items.end());
    // DS_CONTROL lets the page act as a child of the sheet, so that the Tab key moves through its
    // controls together with the sheet's own.
    return {nId, {pszCaption, WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, kPageWidth, kPageHeight}, "MS Sans Serif", 8,
                  std::move(all)}};
}

std::vector<CDialogResource> WizardPages()
{
    const CDlgUnitRect rcTitle = {kContentLeft, 7, kContentWidth, 20};
    std::vector<CDialogItemTemplate> start = {Text("Добро пожаловать в Мастер записи Ruv!", rcTitle)};
    AddChoices(start, {"Создать Новый Проект", "Открыть существующий Проект", "Открыть последний Проект:"},
               IDC_RUV_CHOICE1, 40);
    // The radios above stand at y = 40, 54 and 68, the last ending at 78, so this line falls
    // directly under the third choice, indented by 12.
    start.push_back(Text("", {kContentLeft + 12, 80, kContentWidth - 12, 10}, IDC_RUV_LAST_PROJECT));

    std::vector<CDialogItemTemplate> gt1 = {Text("Вы ввод для записи инструмента", rcTitle)};
    // The texts stand in the order of EInputJack, as those of the other choice pages follow their
    // own enums; reordering them here alone would change what a click means.
    AddChoices(gt1, {"Гитара", "Моно инструмент", "Стерео инструмент"}, IDC_RUV_CHOICE1, 40, {669, 654, 655});
    std::vector<CDialogItemTemplate> mic1 = {Text("Определите соединение микрофонов", rcTitle)};
    AddChoices(mic1, {"Один микрофон", "Два микрофона (стерео)", "Два микрофона (микс)"}, IDC_RUV_CHOICE1, 40,
               {665, 666, 667});
    std::vector<CDialogItemTemplate> mix1 = {Text("Выберите цель сведения:", rcTitle)};
    AddChoices(mix1, {"Сведение фонограмм в аудиотрек", " Сведение фонограмм наружу"}, IDC_RUV_CHOICE1, 40,
               {671, 670});
    // Carries on the second choice's text: 297 / 2 = 148 is the column offset AddChoices uses for
    // two choices, and y = 110 clears the radio row, which ends at 40 + 44 + 20 = 104.
    mix1.push_back(Text("записывающее устройство", {kContentLeft + kContentWidth / 2, 110, kContentWidth / 2, 10}));

    // The track radios "1" to "8" in a row.
    const auto trackRadios = [](std::vector<CDialogItemTemplate> items, short y) {
        // Ids count from zero while the labels count from one: the button "3" has id
        // IDC_RUV_CHOICE1 + 2, matching track index 2. Eight consecutive ids are taken, so no
        // other control on these pages may use one of them.
        for (int n = 0; n < 8; ++n)
            items.push_back(Radio(std::to_string(n + 1).c_str(), IDC_RUV_CHOICE1 + n,
                                  {static_cast<short>(kContentLeft + 24 * n), y, 22, 10}, n == 0));
        return items;
    };
    std::vector<CDialogItemTemplate> gt2Record = trackRadios(
        {Text("Выберите трек, который хотите записать, используя мышь или кнопку статус трека на Z-9.", rcTitle)}, 60);
    // Added after the radios although it is drawn above them, so that its WS_GROUP closes their
    // group instead of falling inside it.
    gt2Record.push_back(Text("Статус", {kContentLeft, 46, 60, 10}));
    // One page class serves both the recording and the mixdown track page, so the two templates
    // must keep the same radio ids.
    std::vector<CDialogItemTemplate> gt2Mixdown =
        trackRadios({Text("Выберите трек который хотите свести с помощью курсора.", rcTitle)}, 60);
    gt2Mixdown.push_back(Text("Результирующий трек", {kContentLeft, 46, 100, 10}));
    gt2Mixdown.push_back(Text("Для сведения подсказаок выберите Помощь.", {kContentLeft, 150, kContentWidth, 10}));

    // Texts beside a small picture are 56 units narrower than the content: they end at 417, and
    // the 48 unit picture starts at 425.
    const std::vector<CDialogItemTemplate> gt3 = {
        Text("Поверните Z-9 регулятор для установки уровня входного сигнала.", rcTitle),
        Text("Если вы создали стерео соединение, тогда вы можете установить звучание левого канала при помощи A "
             "регулятора, и правого канала при помощи регулятора.",
             {kContentLeft, 32, kContentWidth - 56, 40}),
        Text("Настройте таким образом, чтобы индикаторы Вход/Пик только мигали при проигрывании.",
             {kContentLeft, 80, kContentWidth - 56, 20}),
        Picture(658, {kContentLeft + kContentWidth - 48, 32, 48, 40})};
    // Marks the place of the component's patch selector on both effect pages. It starts at 266,
    // past the 86 unit column of labels that ends at 262, and reaches the right margin at 473.
    const CDlgUnitRect rcPatches = {kContentLeft + 90, 30, kContentWidth - 90, 140};
    const std::vector<CDialogItemTemplate> gt4Check = {
        Text("Выбрать:", {kContentLeft, 7, 80, 10}),
        {"Button", "Применить эффекты", IDC_RUV_APPLY_EFFECTS, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP,
         {kContentLeft, 22, 86, 10}},
        Text("Загрузить патч", {kContentLeft, 40, 86, 10}),
        Text("Вставить эффект", {kContentLeft, 54, 86, 10}),
        Text("Выбрать патч: движение Вверх/Вниз, Влево/Вправо открыть/закрыть банк", {kContentLeft, 70, 86, 60}),
        Text("", rcPatches, IDC_RUV_PATCH_PLACE)};
    // Differs from gt4Check chiefly in having no IDC_RUV_APPLY_EFFECTS control; the template has
    // to match the bCheckBox given to the effect page.
    const std::vector<CDialogItemTemplate> gt4 = {
        Text("Выбрать:", {kContentLeft, 7, 80, 10}),
        Text("Выбрать эффект", {kContentLeft, 22, 86, 10}),
        Text("Вставленные эффекты", {kContentLeft, 36, 86, 10}),
        Text("Выбрать патч", {kContentLeft, 50, 86, 10}),
        Text("Вверх/Вниз:\nВыбрать патч\nЛево/Право:\n  Свернуть/Развернуть", {kContentLeft, 66, 86, 50}),
        Text("", rcPatches, IDC_RUV_PATCH_PLACE)};
    // The meter's place, 380 to 463 across and 20 to 174 down, lies inside the group box, which
    // spans 370 to 473 and 7 to 181. Move or resize the two together.
    const std::vector<CDialogItemTemplate> gt5 = {
        Text("Настройте уровень записи припомощи 1го звукового микшера.", rcTitle),
        Text("Воспроизведите инструменты и настройте звук так, чтобы на Индикаторе справа красный индикатор "
             "загорался только иногда.",
             {kContentLeft, 32, kContentWidth - 120, 40}),
        Picture(661, {kContentLeft, 80, 48, 40}),
        {"Button", "Уровень записи", -1, BS_GROUPBOX | WS_GROUP, {kPageWidth - 110, 7, 103, 174}},
        Text("", {kPageWidth - 100, 20, 83, 154}, IDC_RUV_METER_PLACE)};
    const std::vector<CDialogItemTemplate> gt6 = {
        Text("Теперь вы готовы к записи!", rcTitle),
        Text("Нажмите кнопку [2]/Далее на Z-9 для закрытия этого мастера.  В заключение, нажмите кнопку записи в "
             "Zentrick для начала записи.",
             {kContentLeft, 32, kContentWidth - 56, 40}),
        Text("Вы также можете нажать кнопку Запись на Z-9 для закрытия мастера и начала записи.",
             {kContentLeft, 80, kContentWidth - 56, 30}),
        Picture(663, {kContentLeft + kContentWidth - 48, 32, 48, 40})};

    std::vector<CDialogItemTemplate> mix3 = {
        Text("Выберите тип эффектов, которые хотите использовать при сведении", rcTitle)};
    AddChoices(mix3, {"Без эффектов", "Эффекты системы", "Вставленные эффекты"}, IDC_RUV_CHOICE1, 34);
    mix3.push_back({"Button", "Ввод для вст. эффектов", -1, BS_GROUPBOX | WS_GROUP, {kContentLeft, 80, kContentWidth, 62}});
    // Starts a second radio group with ids of its own, so choosing an insert point leaves the
    // effect type above untouched. The three follow the order of EInsertPoint.
    mix3.push_back(Radio("Гитара/Микрофон/Инструмент Ввод (INST)", IDC_RUV_INSERT1, {kContentLeft + 8, 94, kContentWidth - 16, 10}, true));
    mix3.push_back(Radio("AUX/Цифровой Input (AUX)", IDC_RUV_INSERT2, {kContentLeft + 8, 108, kContentWidth - 16, 10}, false));
    mix3.push_back(Radio("Ввод волны (WAVE2 EFFECTS)", IDC_RUV_INSERT3, {kContentLeft + 8, 122, kContentWidth - 16, 10}, false));
    const std::vector<CDialogItemTemplate> mix4 = {
        Text("Готовы к сведению!", rcTitle),
        Text("Если вы микшируете в трек, нажмите кнопку Запись на Z-9 для начала создания сведения фонограм.",
             {kContentLeft, 32, kContentWidth - 56, 30}),
        Text("Если вы микшируете на внещнее устройство, нажмите кнопку Воспроизведение на Z-9 для начала.",
             {kContentLeft, 70, kContentWidth - 56, 30}),
        Picture(673, {kContentLeft + kContentWidth - 48, 32, 48, 40})};

    // The button labels mirror the page's place in its wizard: first pages have no "Назад", and
    // closing pages show "Финиш" where the others show "Дальше".
    return {
        Page(IDD_RUV_START, "Мастер записи Ruv - Старт", 652, {"Выбор", "Отмена", "Финиш"}, start),
        Page(IDD_RUV_GT1, "Мастер записи Ruv - Ввод настроек", 652, {"Выбор", "Отмена", "Дальше"}, gt1),
        Page(IDD_RUV_MIC1, "Мастер записи Ruv - Ввод настроек", 664, {"Выбор", "Отмена", "Дальше"}, mic1),
        Page(IDD_RUV_MIX1, "Мастер сведения фонограмм Ruv - Цель сведения", 668, {"Выбор", "Отмена", "Дальше"}, mix1),
        Page(IDD_RUV_GT2_RECORD, "Мастрер записи Ruv - Запись трека", 656, {"Отмена", "Дальше", "Назад"}, gt2Record),
        Page(IDD_RUV_GT2_MIXDOWN, "Мастер сведения фонограм Ruv - Выбор трека", 656, {"Отмена", "Дальше", "Назад"},
             gt2Mixdown),
        Page(IDD_RUV_GT3, "Мастер записи Ruv - Ввод настроек звука", 657, {"Отмена", "Дальше", "Назад"}, gt3),
        Page(IDD_RUV_GT4_CHECK, "Мастер записи Ruv - Настройки эффектов", 659, {"Выбор", "Отмена", "Дальше", "Назад"},
             gt4Check),
        Page(IDD_RUV_GT4, "Мастер сведения фонограмм Ruv - Выбор эффектов", 659, {"Выбор", "Отмена", "Дальше", "Назад"},
             gt4),
        Page(IDD_RUV_GT5, "Мастрер записи Ruv - Настройки звука", 660, {"Отмена", "Дальше", "Назад"}, gt5),
        Page(IDD_RUV_GT6, "Мастер записи Ruv - Завершение и подготовка к записи", 662, {"Отмена", "Финиш", "Назад"}, gt6),
        Page(IDD_RUV_MIX3, "Мастер сведения фонограмм Ruv - Выбор эффектов", 656, {"Выбор", "Отмена", "Дальше", "Назад"},
             mix3),
        Page(IDD_RUV_MIX4, "Мастер сведения фонограм Ruv- Завершение и Гтовность к сведению", 662,
             {"Отмена", "Финиш", "Назад"}, mix4),
    };
}

// A 16-colour drawing, one table index per pixel.
class CPixelCanvas
{
public:
    CPixelCanvas(int nWidth, int nHeight, char chBack) : m_nWidth(nWidth), m_nHeight(nHeight), m_pixels(nWidth * nHeight, chBack) {}
    // Clips to the canvas, so shapes may overhang its edges without writing outside m_pixels.
    // Pixels are stored row by row from y = 0, and later shapes cover earlier ones.
    void Rect(int x, int y, int cx, int cy, char ch)
    {
        for (int j = std::max(0, y); j < std::min(m_nHeight, y + cy); ++j)
            for (int i = std::max(0, x); i < std::min(m_nWidth, x + cx); ++i)
                m_pixels[static_cast<size_t>(j * m_nWidth + i)] = ch;
    }
    // Tests each point of the enclosing square against the radius, giving a disc 2 * nRadius + 1
    // pixels wide. With radius 6, the offset (4, 4) is drawn since 32 <= 36, while (5, 4) is not
    // since 41 > 36.
    void Circle(int xCentre, int yCentre, int nRadius, char ch)
    {
        for (int j = -nRadius; j <= nRadius; ++j)
            for (int i = -nRadius; i <= nRadius; ++i)
                if (i * i + j * j <= nRadius * nRadius)
                    Rect(xCentre + i, yCentre + j, 1, 1, ch);
    }
    // Moves the pixels out, so this must be the last call on a canvas: drawing afterwards would
    // index a string that no longer has its size.
    std::string Take() { return std::move(m_pixels); }

private:
    int m_nWidth;
    int m_nHeight;
    std::string m_pixels;
};

// Table indices of kSixteenColourTable.
constexpr char kBlack = '0';
constexpr char kSilver = '7';
constexpr char kGrey = '8';
constexpr char kRed = '9';
constexpr char kLime = 'A';
constexpr char kYellow = 'B';
constexpr char kWhite = 'F';

// The parts of the front panel a left picture points at.
enum EPanelPart { kInputs, kKnobs, kTrackButtons, kCursorButtons, kFaders, kTransport, kOutputs };

// A generic audio interface's front panel, upright: input jacks, level knobs, eight track
// buttons, cursor buttons, faders and transport buttons, the part the page is about lit.
std::string DevicePanel(EPanelPart lit)
{
    // Must equal the size listed for the panel pictures in RegisterPictures, as the string has to
    // hold 113 * 174 = 19662 pixels.
    constexpr int cx = 113;
    constexpr int cy = 174;
    CPixelCanvas canvas(cx, cy, kSilver);
    canvas.Rect(4, 4, cx - 8, cy - 8, kGrey);
    // The lit part turns red, and every other part keeps its normal colour.
    const auto colour = [lit](EPanelPart part, char chNormal) { return part == lit ? kRed : chNormal; };
    for (int i = 0; i < 4; ++i)
        canvas.Circle(18 + 25 * i, 16, 6, colour(kInputs, kBlack));
    for (int i = 0; i < 4; ++i)
        canvas.Circle(18 + 25 * i, 38, 8, colour(kKnobs, kWhite));
    for (int i = 0; i < 8; ++i)
        canvas.Rect(10 + 12 * i, 56, 9, 6, colour(kTrackButtons, kLime));
    canvas.Rect(46, 70, 20, 8, colour(kCursorButtons, kWhite));
    canvas.Rect(46, 90, 20, 8, colour(kCursorButtons, kWhite));
    canvas.Rect(30, 80, 14, 8, colour(kCursorButtons, kWhite));
    canvas.Rect(68, 80, 14, 8, colour(kCursorButtons, kWhite));
    for (int i = 0; i < 8; ++i) {
        canvas.Rect(13 + 12 * i, 106, 3, 40, kBlack);
        // The remainder scatters the fader caps: i = 0 to 7 gives y = 116, 123, 130, 117, 124,
        // 131, 118 and 125, all within the slot from 106 to 146. The slot is drawn first so that
        // the cap covers it.
        canvas.Rect(10 + 12 * i, 116 + (i * 7) % 20, 9, 5, colour(kFaders, kWhite));
    }
    // The fourth button is red even when the transport is not lit; lighting it reddens the other
    // three.
    for (int i = 0; i < 4; ++i)
        canvas.Rect(12 + 24 * i, 152, 18, 10, colour(kTransport, i == 3 ? kRed : kBlack));
    canvas.Rect(cx - 10, 60, 4, 90, colour(kOutputs, kSilver));
    return canvas.Take();
}

// A small picture above a choice: nCount jacks or microphones side by side, joined when bJoined.
std::string Connectors(int nCount, bool bJoined, char chLit)
{
    constexpr int cx = 48;
    constexpr int cy = 40;
    CPixelCanvas canvas(cx, cy, kSilver);
    // Spreads the connectors evenly: one stands at x = 24, two at 16 and 32, three at 12, 24 and
    // 36, where discs 15 pixels wide overlap slightly.
    const int nSpacing = cx / (nCount + 1);
    for (int i = 1; i <= nCount; ++i) {
        canvas.Circle(nSpacing * i, 16, 7, chLit);
        canvas.Rect(nSpacing * i - 1, 23, 3, 12, kBlack);
    }
    // The bar runs from the middle of the first stem to that of the last, 16 to 32 for two, and
    // shares row 34 with the stems so that they touch. A single connector has nothing to join.
    if (bJoined && nCount > 1)
        canvas.Rect(nSpacing, 34, nSpacing * (nCount - 1) + 1, 3, kBlack);
    return canvas.Take();
}

void RegisterPictures()
{
    struct CPicture
    {
        UINT nId;
        int nWidth;
        int nHeight;
        std::string pixels;
    };
    // Static so that the pictures are drawn once, on the first call, and the pixel pointers handed
    // out below stay valid afterwards.
    static const std::vector<CPicture> s_pictures = {
        {652, 113, 174, DevicePanel(kInputs)},       {656, 113, 174, DevicePanel(kTrackButtons)},
        {657, 113, 174, DevicePanel(kKnobs)},        {659, 113, 174, DevicePanel(kCursorButtons)},
        {660, 113, 174, DevicePanel(kFaders)},       {662, 113, 174, DevicePanel(kTransport)},
        {664, 113, 174, DevicePanel(kInputs)},       {668, 113, 174, DevicePanel(kOutputs)},
        {669, 48, 40, Connectors(1, false, kBlack)}, {654, 48, 40, Connectors(1, false, kGrey)},
        {655, 48, 40, Connectors(2, false, kGrey)},  {665, 48, 40, Connectors(1, false, kWhite)},
        {666, 48, 40, Connectors(2, false, kWhite)}, {667, 48, 40, Connectors(2, true, kWhite)},
        {671, 48, 40, Connectors(1, false, kLime)},  {670, 48, 40, Connectors(2, true, kYellow)},
        {658, 48, 40, Connectors(1, false, kRed)},   {661, 48, 40, Connectors(3, true, kLime)},
        {663, 48, 40, Connectors(1, false, kRed)},   {673, 48, 40, Connectors(1, false, kLime)},
    };
    std::vector<CBitmapResource> bitmaps;
    // The loop variable has to stay a reference: with a copy, c_str() would point into a string
    // destroyed before RegisterBitmaps runs.
    for (const CPicture& picture : s_pictures)
        bitmaps.push_back({picture.nId, picture.nWidth, picture.nHeight, kSixteenColourTable, picture.pixels.c_str()});
    GetResources().RegisterBitmaps("console wizards", bitmaps);
}

} // namespace

// Has to run before a wizard page's window is created, since the pages name their templates and
// pictures only by id.
void RegisterRuvWizardResources()
{
    // By MFC convention the part before the line break is the command's status bar prompt and the
    // part after it the tooltip.
    static const CStringResource kStrings[] = {
        {ID_Z9_WIZARD_START, "Guides you through the steps for getting started.\nGetting started wizard."},
        {ID_Z9_WIZARD_GUITAR,
         "Guides you through the steps for recording from a guitar/instrument.\nGuitar/Instrument record wizard."},
        {ID_Z9_WIZARD_MICROPHONE,
         "Guides you through the steps for recording from a microphone.\nMicrophone ecord wizard."},
        {ID_Z9_WIZARD_MIXDOWN, "Guides you through the steps for mixing down tracks.\nMixdown wizard."},
    };
    GetResources().RegisterStrings("console wizards", kStrings);
    const std::vector<CDialogResource> pages = WizardPages();
    GetResources().RegisterDialogs("console wizards", pages);
    RegisterPictures();
}
