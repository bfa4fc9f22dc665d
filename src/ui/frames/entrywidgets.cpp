/*
 * Builds the labels, one-line boxes and flat buttons the entry panels are made of, each with the
 * interface font and the house colours. A label starts in the resting colour, and callers mark the
 * outcome of a check or save by calling setLabelColor again with the failed or saved colour.
 */
#include "entrywidgets.h"

#include "ksbutton.h"
#include "schema.h"

#include <QLabel>
#include <QLineEdit>

namespace sarvek::ui::entry {

QLabel *label(const QString &text, QWidget *parent, const QString &name)
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    // Labels start in labelColor, so calling setLabelColor with labelColor later returns a label
    // to rest after a failed or saved state.
    l->setFont(interfaceFont(13));
    setLabelColor(l, labelColor);
    return l;
}

void setLabelColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

QLineEdit *edit(const QString &name, const QString &column, const QString &hint, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    e->setFixedHeight(28);
    e->setFont(interfaceFont(13));
    // A column for which schema::maxLength gives zero or less leaves the box at QLineEdit's own
    // maximum length.
    if (const int length = schema::maxLength(column); length > 0)
        e->setMaxLength(length);
    e->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: white; border: 1px solid #CFCFCF; padding: 0 6px; }"
                                    "QLineEdit:focus { border-color: %2; }")
                         .arg(css(colors::text), css(colors::selection)));
    return e;
}

KsButton *button(const QString &name, const QString &caption, Icon icon, const QColor &color, QWidget *parent)
{
    auto *b = new KsButton(caption, parent);
    b->setObjectName(name);
    b->setFixedHeight(32);
    b->setFlat(true);
    b->setColor(color);
    b->setTextColor(Qt::white);
    // darker(115) for hover and lighter(125) for a press give three shades of the one colour,
    // while the caption stays white in every state.
    b->setHotColor(color.darker(115));
    b->setHotTextColor(Qt::white);
    b->setDownColor(color.lighter(125));
    b->setDownTextColor(Qt::white);
    b->setCaptionFont(interfaceFont(14));
    b->setLeftLabel({QString(), icon, Qt::white, Qt::white, Qt::white, true, -1});
    b->setRightLabel({});
    // The width is taken after the caption, font and icon are set, so the size hint already counts
    // them; 16 pixels are added on top.
    b->setMinimumWidth(b->sizeHint().width() + 16);
    return b;
}

} // namespace sarvek::ui::entry
