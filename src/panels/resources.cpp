/*
 * Supplies the panel code with its texts, tool bar images and keyboard shortcuts by handing three
 * constant tables to the program's resource registry. All three go in under the owner name
 * "panels", and the rows of the string and bitmap tables carry the ids by which other code refers
 * to them. The tables depend on each other only through meaning: the shortcut texts among the
 * strings must agree with the key table at the end. Code that looks up one of these ids relies on
 * the registration having run before.
 */
#include "panels/resources.h"

#include "platform/base/VirtualKeys.h"
#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"

// Meant to run before the first panel text, image or key is looked up. The tables are static
// locals, so they are set up once and their storage outlasts the call, whatever the registry keeps
// of them. Nothing here guards against a second call, which would hand over the same tables again,
// and no result is reported to the caller. The three registrations do not use each other's
// results, so their order among themselves carries no meaning here.
void RegisterPanelsResources()
{
    // Two blocks count up from a base id in the same order of kinds: cluster, button, knob,
    // slider, LED, meter, text, image. Offset 3 gives "Insert a Slider widget" in one and "Slider"
    // in the other, so a new kind needs the same offset in both, and the seven ids after each base
    // must stay free. Placeholders must keep their number and type, since callers supply the
    // arguments: "Track%dMute" with 5 becomes "Track5Mute". The undo and redo prefixes end in a
    // space so that a name can follow, and the key texts begin with a tab, which sets off the
    // shortcut in a menu item.
    static const CStringResource kStrings[] = {
        {IDS_PANEL_ERROR, "Error"},
        {IDS_PANEL_TRACK_RANGE, "Track number must be in the range 1...256!"},
        {IDS_PANEL_PORT_RANGE, "Port number must be in the range %d...%d!"},
        {IDS_PANEL_VIEW_NAME, "Panelorix"},
        {IDS_PANEL_VIEW_CAPTION, "Панель"},
        {IDS_PANEL_DEVICE_NAME, "Halbrek Z-9"},
        {IDS_PANEL_SNAPSHOT_TIP, "SNAPSHOT"},
        {IDS_PANEL_RECORD_TIP, "Record widget movements as events in tracks"},
        {IDS_PANEL_FOLLOW_TIP, "Update widget values to follow events in tracks and MIDI input"},
        {IDS_PANEL_SAVE_AS_TIP, "Save this panel as a View Layout"},
        {IDS_PANEL_DESIGN_MODE, "Design mode"},
        {IDS_PANEL_SNAP_GRID_TIP, "Snap grid"},
        {IDS_PANEL_CUSTOMIZED_CLOSE,
         "Panel '%s' has been customized!  Closing the view will discard it from this workfile."},
        {IDS_PANEL_UNNAMED, "<untitled>"},
        {IDS_PANEL_MENU_PROPERTIES, "Свойства..."},
        {IDS_PANEL_MENU_GROUP, "Группа"},
        {IDS_PANEL_MENU_RADIO_GROUP, "Радио группа"},
        {IDS_PANEL_MENU_TO_FRONT, "Перенести наверх"},
        {IDS_PANEL_MENU_TO_BACK, "Послать назад"},
        {IDS_PANEL_MENU_FORE_BITMAP, "Foreground Bitmap..."},
        {IDS_PANEL_MENU_FORE_COLOR, "Foreground Color..."},
        {IDS_PANEL_MENU_BACK_BITMAP, "Background Bitmap..."},
        {IDS_PANEL_MENU_BACK_COLOR, "Background Color..."},
        {IDS_PANEL_MENU_SNAP_GRID, "Snap Grid..."},
        {IDS_FORMULA_OUT_OF_MEMORY, "Out of memory!"},
        {IDS_FORMULA_ILLEGAL_CHARACTER, "Illegal character in expression!"},
        {IDS_FORMULA_PARAMETER_MISSING, "A required parameter is missing!"},
        {IDS_FORMULA_MISSING_TRUE_CLAUSE, "Missing TRUE clause in conditional"},
        {IDS_FORMULA_MISSING_COLON, "Missing ':' in conditional"},
        {IDS_FORMULA_COMPARISON_OPERAND, "Comparison is missing right operand!"},
        {IDS_FORMULA_OPERATOR_OPERAND, "Operator is missing right operand"},
        {IDS_FORMULA_UNARY_OPERAND, "Operator is missing its operand"},
        {IDS_FORMULA_CLOSING_PARENTHESIS, "Closing parenthesis expected"},
        {IDS_PANEL_FONT_FACE, "MS Sans Serif"},
        {IDS_PANEL_SMALL_FONT_FACE, "Small Fonts"},
        {IDS_PANEL_INSERT_CLUSTER, "Insert a Cluster widget (contains other widgets)"},
        {IDS_PANEL_INSERT_CLUSTER + 1, "Insert a Button widget"},
        {IDS_PANEL_INSERT_CLUSTER + 2, "Insert a Knob widget"},
        {IDS_PANEL_INSERT_CLUSTER + 3, "Insert a Slider widget"},
        {IDS_PANEL_INSERT_CLUSTER + 4, "Insert an LED widget"},
        {IDS_PANEL_INSERT_CLUSTER + 5, "Insert a Meter widget"},
        {IDS_PANEL_INSERT_CLUSTER + 6, "Insert a Text/Numeric widget"},
        {IDS_PANEL_INSERT_CLUSTER + 7, "Insert an Image widget"},
        {IDS_PANEL_KIND_CLUSTER, "Cluster"},
        {IDS_PANEL_KIND_CLUSTER + 1, "Button"},
        {IDS_PANEL_KIND_CLUSTER + 2, "Knob"},
        {IDS_PANEL_KIND_CLUSTER + 3, "Slider"},
        {IDS_PANEL_KIND_CLUSTER + 4, "Led"},
        {IDS_PANEL_KIND_CLUSTER + 5, "Счетчик"},
        {IDS_PANEL_KIND_CLUSTER + 6, "Текст"},
        {IDS_PANEL_KIND_CLUSTER + 7, "Image"},
        {IDS_PANEL_TRACK_CAPTION, "Track %d"},
        {IDS_PANEL_UNDO_PREFIX, "Отмена "},
        {IDS_PANEL_UNDO_KEY, "\tCtrl+Z"},
        {IDS_PANEL_REDO_PREFIX, "Повтор "},
        {IDS_PANEL_REDO_KEY, "\tCtrl+A"},
        {IDS_PANEL_UNDO_START, "<start>"},
        {IDS_PANEL_UNDO_CLEAR_ASK, "Clear the entire Undo History?"},
        {IDS_PANEL_UNDO_INSERT, "Insert new Widget"},
        {IDS_PANEL_UNDO_DELETE, "Delete Widget(s)"},
        {IDS_PANEL_UNDO_CUT, "Cut Selected Widget(s)"},
        {IDS_PANEL_UNDO_PASTE, "Paste Widget(s)"},
        {IDS_PANEL_UNDO_DRAG_MOVE, "Drag-Move Widget(s)"},
        {IDS_PANEL_UNDO_DRAG_COPY, "Drag-Copy Widget(s)"},
        {IDS_PANEL_UNDO_DRAG_SIZE, "Drag-Size Widget(s)"},
        {IDS_PANEL_UNDO_EDIT_PROPERTIES, "Edit Widget Properties"},
        {IDS_PANEL_UNDO_FOREGROUND_BITMAP, "Set Foreground Bitmap"},
        {IDS_PANEL_UNDO_BACKGROUND_BITMAP, "Set Background Bitmap"},
        {IDS_PANEL_UNDO_FOREGROUND_COLOR, "Set Foreground Color"},
        {IDS_PANEL_UNDO_BACKGROUND_COLOR, "Set Background Color"},
        {IDS_PANEL_REPLACE_LAYOUT, "Replace existing layout? : '%s'"},
        {IDS_PANEL_INVALID_NAME, "Invalid name: '%s'"},
        {IDS_PANEL_CANNOT_CREATE, "Cannot create file: '%s'"},
        {IDS_PANEL_MUTE, "Mute"},
        {IDS_PANEL_MUTE_ALIAS, "Track%dMute"},
        {IDS_PANEL_ARM, "Arm"},
        {IDS_PANEL_ARM_ALIAS, "Track%dArm"},
        {IDS_PANEL_CHORUS, "Хор"},
        {IDS_PANEL_CHORUS_ALIAS, "Track%dХор"},
        {IDS_PANEL_REVERB, "Reverb"},
        {IDS_PANEL_REVERB_ALIAS, "Track%dReverb"},
        {IDS_PANEL_PAN, "Pan"},
        {IDS_PANEL_PAN_ALIAS, "Track%dPan"},
        {IDS_PANEL_VOLUME, "Volume"},
        {IDS_PANEL_VOLUME_ALIAS, "Track%dVolume"},
    };
    // The array is passed without a separate count, so a row can be added or removed above without
    // a change here. The Cyrillic texts are ordinary narrow literals: their bytes depend on the
    // encoding in which the source is saved and compiled, so saving it in another encoding can
    // change what is registered even though the text looks the same in an editor.
    GetResources().RegisterStrings("panels", kStrings);
    // The kinds' tool bar images: silver is the button face.
    static const CBitmapResource kBitmaps[] = {
        {IDB_PANEL_BUTTON, 16, 16, kSixteenColourTable,
         "7777777777777777"
         "7777777777777777"
         "7777777777777777"
         "77FFFFFFFFFFF077"
         "77F7777777778077"
         "77F7777777778077"
         "77F7777777778077"
         "77F7777777778077"
         "77F7777777778077"
         "77F7777777778077"
         "77F7777777778077"
         "77F7888888888077"
         "77F0000000000077"
         "7777777777777777"
         "7777777777777777"
         "7777777777777777"},
        {IDB_PANEL_CLUSTER, 16, 16, kSixteenColourTable,
         "7777777777777777"
         "7777777777777777"
         "7FFF700007FFFF87"
         "7F88777777888F87"
         "7F87777777777F87"
         "7F87777777777F87"
         "7F87777777777F87"
         "7F87777777777F87"
         "7F87777777777F87"
         "7F87777777777F87"
         "7F87777777777F87"
         "7F87777777777F87"
         "7F87777777777F87"
         "7F8FFFFFFFFFFF87"
         "7F88888888888887"
         "7777777777777777"},
        {IDB_PANEL_KNOB, 16, 16, kSixteenColourTable,
         "7777777777777777"
         "7777777777777777"
         "7777700000077777"
         "7770088888800777"
         "7770877F77780777"
         "7708777F77778077"
         "7708777F77778077"
         "7708777F77778077"
         "7708777777778077"
         "7708777777778077"
         "7708777777778077"
         "7770877777780777"
         "7770088888800777"
         "7777700000077777"
         "7777777777777777"
         "7777777777777777"},
        {IDB_PANEL_SLIDER, 16, 16, kSixteenColourTable,
         "7777777777777777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777FFFFFFF07777"
         "7777F88888807777"
         "7777F88888807777"
         "7777F00000007777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777777777777777"},
        {IDB_PANEL_TEXT, 16, 16, kSixteenColourTable,
         "7777777777777777"
         "7777777777777777"
         "7770000000000777"
         "7770000000000777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777777007777777"
         "7777700000077777"
         "7777777777777777"
         "7777777777777777"},
        {IDB_PANEL_IMAGE, 16, 16, kSixteenColourTable,
         "7777777777777777"
         "7777777777777777"
         "7000000000000007"
         "70EEEEEEEEEEEE07"
         "70EEEEEEEBBBEE07"
         "70EEEEEEEBBBEE07"
         "70EEEEEEEBBBEE07"
         "70EEEEEEEEEEEE07"
         "702EEEEEEEEEEE07"
         "7022EEEEE2EEEE07"
         "70222EEE22EEEE07"
         "702222E222EEEE07"
         "7022222222222207"
         "7000000000000007"
         "7777777777777777"
         "7777777777777777"},
        {IDB_PANEL_LED, 16, 16, kSixteenColourTable,
         "7777777777777777"
         "7777777777777777"
         "7777777777777777"
         "7777700000077777"
         "777709F999907777"
         "77709F9999990777"
         "7770999999990777"
         "7770999999990777"
         "7770999999990777"
         "7770999999990777"
         "7770999999990777"
         "7777099999907777"
         "7777700000077777"
         "7777777777777777"
         "7777777777777777"
         "7777777777777777"},
        {IDB_PANEL_METER, 16, 16, kSixteenColourTable,
         "7777777777777777"
         "7777700000077777"
         "7777702222077777"
         "7777702222077777"
         "7777702222077777"
         "7777702222077777"
         "7777702222077777"
         "7777702222077777"
         "777770AAAA077777"
         "777770AAAA077777"
         "777770AAAA077777"
         "777770AAAA077777"
         "777770AAAA077777"
         "777770AAAA077777"
         "7777700000077777"
         "7777777777777777"},
    };
    // Each image is a single string of 256 characters, because adjacent literals join: 16 rows of
    // 16 pixels, one hexadecimal digit per pixel as an index into the sixteen-colour table. The
    // pixel in row r and column c, counted from 0, is at 16 * r + c; in the button image row 3,
    // column 13 is character 61, a 0. A comma between two rows would end the string early, and a
    // row of another length would shift all the rows after it. Every entry names its own id, so
    // the entries need not follow the order of kinds used by the strings.
    GetResources().RegisterBitmaps("panels", kBitmaps);

    // The panel view's keys; a letter works with or without Shift.
    static const ACCEL kViewKeys[] = {
        {FVIRTKEY, 'S', 33031},
        {FVIRTKEY | FSHIFT, 'S', 33031},
        {FVIRTKEY, 'R', 32796},
        {FVIRTKEY | FSHIFT, 'R', 32796},
        {FVIRTKEY, VK_SPACE, 32797},
        {FVIRTKEY, 'W', 32798},
        {FVIRTKEY | FSHIFT, 'W', 32798},
        {FVIRTKEY, 'D', 33035},
        {FVIRTKEY | FSHIFT, 'D', 33035},
        {FVIRTKEY, 'N', 33036},
        {FVIRTKEY | FSHIFT, 'N', 33036},
        {FVIRTKEY | FCONTROL, 'X', 57635},
        {FVIRTKEY | FSHIFT, VK_DELETE, 57635},
        {FVIRTKEY | FCONTROL, 'C', 57634},
        {FVIRTKEY | FCONTROL, VK_INSERT, 57634},
        {FVIRTKEY | FCONTROL, 'V', 57637},
        {FVIRTKEY | FSHIFT, VK_INSERT, 57637},
        {FVIRTKEY, VK_DELETE, 32800},
        {FVIRTKEY | FCONTROL, 'Z', 57643},
        {FVIRTKEY | FCONTROL, 'A', 57644},
    };
    // With FVIRTKEY the second field is a virtual key code, which for a letter equals its capital;
    // a lower-case 's' would mean F4. A row matches only the modifiers it names, hence the second
    // row with FSHIFT for the plain letters. It also keeps Shift+Delete, which sends 57635 like
    // Ctrl+X, apart from plain Delete, which sends 32800. The S rows send 33031, the value of
    // CCmdWidgetSnapShot::kCommandId, so both must change together. Likewise the rows for Ctrl+Z
    // and Ctrl+A must match the key texts registered with the undo and redo strings.
    GetResources().RegisterAccelerators("panels", kPanelViewAccelerators, kViewKeys);
}
