#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QApplication;
class QWidget;

namespace sarvek::ui {

// The house colours.
namespace colors {
inline const QColor red{0xE2, 0x00, 0x1A};        // title bars, hot menu buttons, icons
inline const QColor paleRed{0xFF, 0xA6, 0xB1};    // title-bar glyphs at rest, pressed red buttons
inline const QColor window{0xEF, 0xEF, 0xEF};     // windows, content area, panels
inline const QColor messageWindow{0xF5, 0xF5, 0xF5};
inline const QColor text{0x4B, 0x4B, 0x4B};       // menus, edits, grids
inline const QColor add{0x5C, 0xB8, 0x5C};        // add and save buttons
inline const QColor edit{0x5B, 0xC0, 0xDE};
inline const QColor remove{0xD9, 0x53, 0x4F};
inline const QColor view{0xFF, 0x80, 0x40};       // view and search buttons
inline const QColor addPicture{0x42, 0x8B, 0xCA};
inline const QColor filter{0x00, 0x40, 0x80};     // filter and convert buttons
inline const QColor gridLine{0xDA, 0xDB, 0xDC};
inline const QColor selection{0x26, 0xA0, 0xDA};  // grid selection, greeting text
inline const QColor linkRest{0x15, 0x1C, 0x55};
inline const QColor linkHover{0x07, 0x4A, 0xE5};
inline const QColor email{0x3F, 0x9C, 0xD8};
inline const QColor notice{0x1F, 0x49, 0x7C};
inline const QColor activeCell{0xF9, 0xD8, 0x9D};
inline const QColor activeCellTo{0xF1, 0xC1, 0x5E};
inline const QColor header{0xF5, 0xF6, 0xF7};
} // namespace colors

// What an icon means. Captions that once ended in a glyph of the old interface typeface get
// the icon of the same meaning from this one table.
enum class Icon {
    Home, PreInvoices, Invoices, BaseData, Users, Settings, About, Exit,
    Invoice, Key, Power, Save, Print, Edit, Delete, Search, Filter, Spreadsheet, Back,
    AddPicture, Add, View, Convert, Backup, Restore, Products, Customers, Pdf, Picture,
    Confirm, Help, Info, Warning, Close, Next, Previous, Person, Maximize, Minimize,
    Globe, Mail, Channel, Calendar, Select,
};

// The interface typeface (Vazirmatn, bundled) at a pixel size.
QFont interfaceFont(int pixelSize, bool bold = false);

// An icon drawn in one colour at a square size in device-independent pixels.
QPixmap iconPixmap(Icon icon, const QColor &color, int size);
QIcon icon(Icon icon, const QColor &color, int size = 16);

// The program's icon: the installed one of the desktop theme, else the logo's emblem drawn.
QIcon applicationIcon();

// Loads the shipped fonts, sets the interface font, window icon, right-to-left layout, Qt's own
// Persian texts and the house palette.
void installApplicationLook(QApplication &app);

// A style sheet colour, "#rrggbb".
QString css(const QColor &c);

} // namespace sarvek::ui
