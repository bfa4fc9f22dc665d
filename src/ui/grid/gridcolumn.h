#pragma once

#include <QString>

namespace sarvek::ui {

// One column of a grid: its title, its width (0 hides it), the number format of its cells
// ("%.3n", "%.0n" or empty for plain text) and, in editable grids, its editor.
struct GridColumn
{
    enum class Editor { None, Text, Integer, Decimal };

    GridColumn(QString title = {}, int width = 100, QString format = {}, Editor editor = Editor::None,
               int maxLength = 0)
        : title(std::move(title))
        , width(width)
        , format(std::move(format))
        , editor(editor)
        , maxLength(maxLength)
    {}

    QString title;
    int width = 100;
    QString format;
    Editor editor = Editor::None;
    int maxLength = 0; // for Text editors; 0: no limit
    Qt::Alignment alignment = Qt::AlignCenter;
};

} // namespace sarvek::ui
