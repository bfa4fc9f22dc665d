#pragma once

#include <QString>

namespace sarvek {

// The form in which texts are compared as a Persian reader compares them: Arabic yeh and
// alef maksura read as Persian yeh, Arabic kaf as keheh, Persian and Arabic digits as ASCII
// digits, presentation forms as their letters, Latin letters without case; spaces, ZWNJ,
// ZWJ, direction marks, tatweel and other invisible marks are left out. Stored texts are
// never changed: only the folded forms of both sides are compared.
QString foldForSearch(const QString &text);

// Whether `text` contains `part` when both are folded (an empty part is in every text).
bool foldedContains(const QString &text, const QString &part);

} // namespace sarvek
