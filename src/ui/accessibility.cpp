/*
 * Gives screen readers names and actions for the program's own controls, and names unnamed boxes,
 * lists and tables. installAccessibility registers a factory that wraps the button and link
 * classes in PressableAccessible, while other classes keep Qt's own interfaces. nameControls first
 * walks every layout under a root and makes a label the buddy of the input placed right after it.
 * It then names any control still unnamed from its placeholder text or, for item views, from the
 * title bar of the nearest enclosing frame.
 */
#include "accessibility.h"

#include "ksbutton.h"
#include "linklabel.h"

#include "frame.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace sarvek::ui {

namespace {

// Order of choice: a name set by hand, then the caption with its spaces simplified, then the tool
// tip, which covers controls that show only a glyph.
QString shownName(const QWidget *w, const QString &caption)
{
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    const QString text = caption.simplified();
    return text.isEmpty() ? w->toolTip() : text;
}

// A control that is pressed: the two-glyph button or the link label.
class PressableAccessible : public QAccessibleWidget
{
public:
    PressableAccessible(QWidget *w, QAccessible::Role role)
        : QAccessibleWidget(w, role)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return shownName(widget(), caption());
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        // Only the press action is handled here; every other action goes to the base class.
        if (action != pressAction())
            return QAccessibleWidget::doAction(action);
        if (auto *button = qobject_cast<KsButton *>(widget()))
            button->click();
        else if (auto *link = qobject_cast<LinkLabel *>(widget()))
            link->click();
    }

private:
    QString caption() const
    {
        if (auto *button = qobject_cast<const KsButton *>(widget()))
            return button->caption();
        if (auto *link = qobject_cast<const LinkLabel *>(widget()))
            return link->text();
        return {};
    }
};

// Qt passes the object's class name, and the match is on that name. Returning null lets Qt fall
// back to its own interface for every other class.
QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1StringView("sarvek::ui::KsButton"))
        return new PressableAccessible(widget, QAccessible::Button);
    if (className == QLatin1StringView("sarvek::ui::LinkLabel"))
        return new PressableAccessible(widget, QAccessible::Link);
    return nullptr;
}

// The widget that takes the typing for `w`: itself, or the box its focus goes to.
QWidget *inputOf(QWidget *w)
{
    if (!w)
        return nullptr;
    // Focus proxies are followed to the end of the chain, so a compound control counts by the box
    // that takes the typing. Any widget that is not one of these editable kinds gives null.
    while (w->focusProxy())
        w = w->focusProxy();
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w)
        || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
        return w;
    return nullptr;
}

bool named(const QWidget *w)
{
    if (!w->accessibleName().isEmpty())
        return true;
    // A label anywhere under the parent that already has `w` as its buddy counts as a name.
    for (const QLabel *label : w->parentWidget()->findChildren<QLabel *>())
        if (label->buddy() == w)
            return true;
    return false;
}

void pair(QLayoutItem *labelItem, QLayoutItem *next)
{
    auto *label = labelItem ? qobject_cast<QLabel *>(labelItem->widget()) : nullptr;
    QWidget *input = next ? inputOf(next->widget()) : nullptr;
    // A label is paired only if it has text and no buddy yet, and the next item is an input with
    // no name. Pairs made by hand are therefore never changed.
    if (!label || label->buddy() || label->text().trimmed().isEmpty() || !input || named(input))
        return;
    label->setBuddy(input);
}

void pairInLayout(QLayout *layout)
{
    // In a grid, each cell pairs with the one to its right in the same row. In a box layout each
    // item pairs with the next, so a label above a box in a vertical layout pairs too. Nested
    // layouts are handled by the recursion below.
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c + 1 < grid->columnCount(); ++c)
                pair(grid->itemAtPosition(r, c), grid->itemAtPosition(r, c + 1));
    } else {
        for (int i = 0; i + 1 < layout->count(); ++i)
            pair(layout->itemAt(i), layout->itemAt(i + 1));
    }
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout *inner = layout->itemAt(i)->layout())
            pairInLayout(inner);
}

// "نام کاربری ..." reads as "نام کاربری".
QString hintName(const QString &hint)
{
    QString name = hint.trimmed();
    while (name.endsWith(u'.') || name.endsWith(u'…'))
        name.chop(1);
    return name.trimmed();
}

QString frameTitle(QWidget *w)
{
    // The search climbs from the view through its ancestors and takes the title of the first
    // FrameTitleBar that is a direct child. With none found the name is empty.
    for (; w; w = w->parentWidget())
        if (auto *bar = w->findChild<FrameTitleBar *>(QString(), Qt::FindDirectChildrenOnly))
            return bar->titleLabel()->text().trimmed();
    return {};
}

} // namespace

void nameControls(QWidget *root)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    // All pairing is done before any naming, so a box that gained a buddy counts as named and
    // keeps its label's text rather than its hint.
    for (QWidget *w : widgets)
        if (w->layout())
            pairInLayout(w->layout());
    for (QWidget *w : widgets) {
        if (w == root || named(w))
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(w); line && !line->placeholderText().isEmpty())
            w->setAccessibleName(hintName(line->placeholderText()));
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w); memo && !memo->placeholderText().isEmpty())
            w->setAccessibleName(hintName(memo->placeholderText()));
        else if (qobject_cast<QAbstractItemView *>(w) && !qobject_cast<QAbstractItemView *>(w->parentWidget()))
            w->setAccessibleName(frameTitle(w));
    }
}

void installAccessibility()
{
    // The static flag keeps the factory from being installed twice when this is called more than
    // once.
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(accessibleFor);
    installed = true;
}

} // namespace sarvek::ui
