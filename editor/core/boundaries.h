#pragma once

// Where a word move stops in a text, and which characters are drawn as
// spaces. (Where characters begin and end: graphemes.h.)

#include <QString>
#include <QStringView>

namespace quendle::ui {

// The characters drawn as spaces because fonts have no glyph for them:
// control characters other than tab, and line and paragraph separators.
bool ShownAsSpace(QChar c);
// `text` with those characters replaced by spaces, as it is laid out.
QString Displayed(QStringView text);

// The characters at which a word move stops, besides white space.
bool IsWordSeparator(QChar c);
bool IsWhiteSpace(QChar c);

// Where a move by a word from `position` ends, forwards and backwards.
int NextWordStart(QStringView text, int position);
int PreviousWordStart(QStringView text, int position);

// The word a double click at `position` selects, without the spaces after
// it.
struct WordRange {
    int start = 0;
    int end = 0;
};
WordRange WordAt(QStringView text, int position);

} // namespace quendle::ui
