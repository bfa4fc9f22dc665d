#pragma once

#include <QString>

class QWidget;

namespace sarvek::ui {

// Prints a stored invoice (kind "1") or pre-invoice (kind "0") given its number: the
// printout opens in the preview, from which it is printed or exported. A number that is
// not a number, a document that is not stored, a faulty template or a database fault is
// shown in the message box, and no preview opens then.
void printDocument(QWidget *parent, const QString &number, const QString &modeCode);

} // namespace sarvek::ui
