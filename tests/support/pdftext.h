#pragma once

#include <QRectF>
#include <QString>

namespace sarvek::test {

// The text of a PDF as pdftotext reads it, with the letters' contextual forms folded back
// and both yeh and kaf letters in their Persian forms, so words compare by their letters.
// Empty when the file cannot be read.
QString pdfText(const QString &path);

// The text pdftotext reads inside `area` (millimetres from the paper's top left corner) of
// one page (from 1), folded as pdfText folds it.
QString pdfTextIn(const QString &path, const QRectF &area, int page = 1);

// One value of what pdfinfo says about a PDF ("Title", "Pages", "Page size").
QString pdfInfo(const QString &path, const QString &key);

// True when poppler's pdftotext and pdfinfo are installed.
bool havePoppler();

// A text with the letters folded as pdfText folds them, Persian and Arabic-Indic digits made
// ASCII, round brackets made one (pdftotext gives right-to-left brackets mirrored) and every
// run of blanks made one.
QString foldedLetters(const QString &text);

} // namespace sarvek::test
