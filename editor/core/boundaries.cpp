// Word boundaries of a text, and the characters shown as spaces.
#include "boundaries.h"

namespace quendle::ui {

// Control characters other than tab, plus the Unicode line and paragraph separators.
bool ShownAsSpace(QChar c) {
    return (c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Replaces only single units one for one, so the length and every position stay the same as in
// `text`.
QString Displayed(QStringView text) {
    QString shown = text.toString();
    for (QChar& c : shown)
        if (ShownAsSpace(c))
            c = u' ';
    return shown;
}

bool IsWordSeparator(QChar c) {
    switch (c.unicode()) {
    case '.': case ',': case '?': case '!': case '@': case '#': case '$': case ':': case ';': case '-':
    case '<': case '>': case '[': case ']': case '(': case ')': case '{': case '}': case '=': case '/':
    case '+': case '%': case '&': case '^': case '*': case '\'': case '"': case '`': case '~': case '|':
    case '\\':
        return true;
    default:
        return false;
    }
}

bool IsWhiteSpace(QChar c) { return ShownAsSpace(c) || c.isSpace(); }

// Skips the run under `position`, either separators or an ordinary word, then any whitespace after
// it. In "foo, bar", from 0 it stops at the comma, 3; from 3 it skips the comma and the space and
// reaches 5.
int NextWordStart(QStringView text, int position) {
    const qsizetype len = text.size();
    qsizetype p = position;
    if (p >= len)
        return position;
    if (IsWordSeparator(text[p])) {
        ++p;
        while (p < len && IsWordSeparator(text[p]))
            ++p;
    } else {
        while (p < len && !IsWhiteSpace(text[p]) && !IsWordSeparator(text[p]))
            ++p;
    }
    while (p < len && IsWhiteSpace(text[p]))
        ++p;
    return int(p);
}

// Mirrors NextWordStart backwards: whitespace first, then one run of separators or word letters.
int PreviousWordStart(QStringView text, int position) {
    qsizetype p = position;
    if (p <= 0)
        return position;
    while (p > 0 && IsWhiteSpace(text[p - 1]))
        --p;
    if (p > 0 && IsWordSeparator(text[p - 1])) {
        --p;
        while (p > 0 && IsWordSeparator(text[p - 1]))
            --p;
    } else {
        while (p > 0 && !IsWhiteSpace(text[p - 1]) && !IsWordSeparator(text[p - 1]))
            --p;
    }
    return int(p);
}

WordRange WordAt(QStringView text, int position) {
    // Starting one past `position` makes a caret just before a word pick that word. It is clamped
    // at the end of the text.
    int next = position + 1;
    if (next > text.size())
        --next;
    WordRange word;
    word.start = PreviousWordStart(text, next);
    word.end = NextWordStart(text, word.start);
    // Trailing spaces are dropped, but never below `position`. In "foo bar" at 1, the start is 0,
    // NextWordStart gives 4, and the trim leaves [0, 3).
    while (word.end > position && text[word.end - 1].isSpace())
        --word.end;
    return word;
}

} // namespace quendle::ui
