#pragma once

class QWidget;

namespace sarvek::ui {

// Lets screen readers see the program's own controls for what they are: the two-glyph
// button as a push button and the link label as a link, each named by its caption (or by
// its accessible name or tool tip when it shows only a glyph) and pressable.
void installAccessibility();

} // namespace sarvek::ui
