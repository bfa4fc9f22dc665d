#pragma once

class QWidget;

namespace sarvek::ui {

// Lets screen readers see the program's own controls for what they are: the two-glyph
// button as a push button and the link label as a link, each named by its caption (or by
// its accessible name or tool tip when it shows only a glyph) and pressable.
void installAccessibility();

// Names the controls under `root` that have no name yet: a box takes the label placed just
// before it in its row (as the label's buddy, which also lets Alt and the label's letter
// reach it), else its hint text; a list or table takes the title of its frame. Controls
// named by hand keep their names.
void nameControls(QWidget *root);

} // namespace sarvek::ui
