/*
 * Keeps the name-to-factory table in one function-local static, so it already exists when the
 * first frame registers, whatever order static objects start in; every member reads or writes that
 * single table.
 */
#include "frameregistry.h"

#include <QHash>

namespace sarvek::ui {

namespace {
QHash<QString, FrameRegistry::Factory> &table()
{
    static QHash<QString, FrameRegistry::Factory> factories;
    return factories;
}
} // namespace

void FrameRegistry::add(const QString &frameName, Factory factory)
{
    // insert replaces any factory already stored under the same name.
    table().insert(frameName, std::move(factory));
}

bool FrameRegistry::contains(const QString &frameName)
{
    return table().contains(frameName);
}

Frame *FrameRegistry::create(const QString &frameName, QWidget *parent)
{
    const auto it = table().constFind(frameName);
    // An unknown name returns nullptr and calls no factory; a known one calls its factory with the
    // given parent.
    return it == table().constEnd() ? nullptr : (*it)(parent);
}

QStringList FrameRegistry::names()
{
    QStringList list = table().keys();
    // Hash keys come in no fixed order; sorting makes the list stable.
    list.sort();
    return list;
}

} // namespace sarvek::ui
