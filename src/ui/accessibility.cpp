#include "accessibility.h"

#include "ksbutton.h"
#include "linklabel.h"

#include <QAccessibleWidget>

namespace sarvek::ui {

namespace {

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

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(accessibleFor);
    installed = true;
}

} // namespace sarvek::ui
