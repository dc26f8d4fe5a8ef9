// The cuts between the pieces of a line that are shaped one by one.
#include "text_pieces.h"

#include <QChar>

namespace quendle::ui {

namespace {

char32_t CodePointAt(QStringView text, qsizetype at, qsizetype* units) {
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[at + 1]);
    }
    *units = 1;
    return c.unicode();
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool IsEmojiModifier(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }

// Whether `c` joins the character before it into what is drawn: a cut
// before it would shape it apart from its base.
bool JoinsThePrevious(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    return c == 0x200C || c == kZeroWidthJoiner || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) ||
           IsEmojiModifier(c) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0x1160 && c <= 0x11FF) ||
           (c >= 0xD7B0 && c <= 0xD7FF);
}

// The first character of a pictographic emoji sequence (a flag's regional
// indicators are not: they stay with their neighbours).
bool StartsEmoji(char32_t c) {
    if (IsRegionalIndicator(c) || IsEmojiModifier(c))
        return false;
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2300 && c <= 0x23FF) ||
           (c >= 0x2B00 && c <= 0x2BFF) || c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299;
}

// Where the emoji sequence that starts at `at` ends: its modifiers,
// selectors, tags and marks, and the emoji each joiner joins.
qsizetype EmojiSequenceEnd(QStringView text, qsizetype at) {
    qsizetype units = 0;
    CodePointAt(text, at, &units);
    at += units;
    while (at < text.size()) {
        const char32_t c = CodePointAt(text, at, &units);
        if (c == kZeroWidthJoiner) {
            // A joiner joins the next emoji into the sequence; anything else
            // after it (a flag's regional indicators, a letter) is shaped
            // beside it, as no cut comes after a joiner, but is no part of
            // the sequence.
            at += units;
            if (at >= text.size() || !StartsEmoji(CodePointAt(text, at, &units)))
                break;
            at += units;
        } else if (JoinsThePrevious(c)) {
            at += units;
        } else {
            break;
        }
    }
    return at;
}

} // namespace

QList<qsizetype> PieceEnds(QStringView text) {
    QList<qsizetype> ends;
    qsizetype last_end = 0;
    // Whether the piece may end before the next character that allows it:
    // after spaces, or after an emoji sequence.
    bool cut_due = false;
    for (qsizetype at = 0, units = 0; at < text.size();) {
        const char32_t c = CodePointAt(text, at, &units);
        if (c == u' ') {
            cut_due = true;
            ++at;
            continue;
        }
        const bool after_joiner = at > 0 && text[at - 1] == QChar(kZeroWidthJoiner);
        const bool emoji = StartsEmoji(c) && !after_joiner;
        if ((cut_due || emoji) && at > last_end && !after_joiner && !JoinsThePrevious(c)) {
            ends.append(at);
            last_end = at;
        }
        cut_due = emoji;
        at = emoji ? EmojiSequenceEnd(text, at) : at + units;
    }
    if (text.size() > last_end)
        ends.append(text.size());
    return ends;
}

bool NeedsWholeLayout(QStringView text) {
    for (qsizetype at = 0, units = 0; at < text.size(); at += units) {
        const char32_t c = CodePointAt(text, at, &units);
        if (c < 0x80) {
            if (c == u'\t')
                return true;
            continue;
        }
        // A soft hyphen shows as a hyphen only where a line ends: at the
        // end of a piece laid out alone it would show where the whole line
        // hides it.
        if (c == 0x00AD)
            return true;
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace quendle::ui
