#pragma once

// Where the cursor stops in a text: at words, and at code points where no
// laid-out stretch tells the characters.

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

// One code point on from `position`, or back from it: a surrogate pair is
// stepped over whole.
int NextCodePoint(QStringView text, int position);
int PreviousCodePoint(QStringView text, int position);

} // namespace quendle::ui
