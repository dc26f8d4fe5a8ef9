// The choice of the laid-out stretch of a long text.
#include "stretch.h"

#include <algorithm>

#include "direction.h"

namespace quendle::ui {

bool NeedsNewStretch(qsizetype text_size, Stretch laid_out, qsizetype margin, qsizetype cursor) {
    return cursor < laid_out.from + (laid_out.from > 0 ? margin / 4 : 0) ||
           cursor > laid_out.to - (laid_out.to < text_size ? margin / 4 : 0);
}

Stretch FirstStretch(QStringView text, bool right_to_left, qsizetype cursor, Stretch previous, qsizetype margin) {
    Stretch s{previous.from, std::min(text.size(), previous.to)};
    const bool holds = cursor >= s.from + (s.from > 0 ? margin / 2 : 0) &&
                       cursor <= s.to - (s.to < text.size() ? margin / 2 : 0) && s.to - s.from >= margin &&
                       s.to - s.from <= 4 * margin + 2 * kLongestRun; // not swollen by a paste
    if (!holds) {
        s.from = std::max<qsizetype>(0, cursor - margin);
        s.to = std::min(text.size(), cursor + margin);
    }
    WidenToSafeEdges(text, right_to_left, kLongestRun, &s.from, &s.to);
    return s;
}

void GrowStretch(QStringView text, bool right_to_left, qsizetype cursor, int wanted, qreal width, Stretch* stretch,
                 qsizetype* margin, const std::function<qreal(Stretch)>& lay_out) {
    // A stretch of narrow characters (combining marks, zero-width ones) may
    // not fill the box: lay out a wider one.
    while (width < wanted && *margin < kWidestMargin && (stretch->from > 0 || stretch->to < text.size())) {
        *margin *= 2;
        stretch->from = std::max<qsizetype>(0, std::min<qsizetype>(stretch->from, cursor - *margin));
        stretch->to = std::min(text.size(), std::max<qsizetype>(stretch->to, cursor + *margin));
        WidenToSafeEdges(text, right_to_left, kLongestRun, &stretch->from, &stretch->to);
        width = lay_out(*stretch);
    }
}

} // namespace quendle::ui
