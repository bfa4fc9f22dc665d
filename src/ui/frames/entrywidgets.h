#pragma once

#include "theme.h"

#include <QColor>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace sarvek::ui {

class KsButton;

// The pieces the entry panels of the users and settings frames are made of.
namespace entry {

// The colours of a field label: at rest, after a failed check, after a completed save.
inline const QColor labelColor = colors::text;
inline const QColor failedColor{0x80, 0x00, 0x00};
inline const QColor savedColor{0x80, 0x80, 0x80};

QLabel *label(const QString &text, QWidget *parent, const QString &name = {});
void setLabelColor(QLabel *label, const QColor &color);

// A one-line box limited to its column's length, with its hint.
QLineEdit *edit(const QString &name, const QString &column, const QString &hint, QWidget *parent);

// A flat button in one of the house colours with white caption and icon.
KsButton *button(const QString &name, const QString &caption, Icon icon, const QColor &color, QWidget *parent);

} // namespace entry
} // namespace sarvek::ui
