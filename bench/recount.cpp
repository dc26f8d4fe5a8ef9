// The count of characters after one key in the middle of 1,000,000
// characters of Devanagari: the edit box's recount around the change,
// against counting the whole text with Qt's boundary finder, which is what
// each key cost while a text with an Indic letter was counted whole. Prints
// the medians of both in seconds, one "median program STOCK" line, as
// report.py reads it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "controls/character_count.h"

namespace {

constexpr qsizetype kCharacters = 1'000'000;
constexpr int kKeys = 31;

// Words of conjuncts, vowel signs and viramas, a space after each.
QString Devanagari(qsizetype characters) {
    const QString words[] = {
        QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947 "),       // नमस्ते
        QStringLiteral("\u0915\u094d\u0937\u0924\u094d\u0930\u093f\u092f "), // क्षत्रिय
        QStringLiteral("\u0939\u093f\u0928\u094d\u0926\u0940 "),       // हिन्दी
        QStringLiteral("\u0926\u0941\u0928\u093f\u092f\u093e "),       // दुनिया
    };
    QString text;
    qsizetype count = 0;
    for (int i = 0; count < characters; ++i) {
        const QString& word = words[i % 4];
        text += word;
        count += quendle::ui::GraphemeCount(word);
    }
    while (quendle::ui::GraphemeCount(text) > characters)
        text.chop(1);
    return text;
}

qsizetype FinderCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() >= 0)
        ++n;
    return n;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QString text = Devanagari(kCharacters);
    const qsizetype characters = quendle::ui::GraphemeCount(text);
    if (characters != kCharacters) {
        std::fprintf(stderr, "error: the text has %lld characters\n", static_cast<long long>(characters));
        return 1;
    }
    const QString key = QStringLiteral("\u0915"); // क
    std::vector<double> program, stock;
    volatile qsizetype sink = 0;
    for (int i = 0; i < kKeys; ++i) {
        // Keys at places a little apart around the middle, after a consonant
        // and inside a word as well as after a space.
        const qsizetype at = text.size() / 2 + i * 7;
        text.insert(at, key);
        QElapsedTimer timer;
        timer.start();
        const qsizetype recounted = quendle::ui::RecountAfterChange(text, characters, at, QStringView(), key.size());
        program.push_back(double(timer.nsecsElapsed()) * 1e-9);
        timer.start();
        sink = FinderCount(text);
        stock.push_back(double(timer.nsecsElapsed()) * 1e-9);
        if (recounted != quendle::ui::GraphemeCount(text)) {
            std::fprintf(stderr, "error: the recount after a key at %lld is wrong\n", static_cast<long long>(at));
            return 1;
        }
        text.remove(at, key.size());
    }
    (void)sink;
    std::printf("median %.9g %.9g\n", Median(program), Median(stock));
    return 0;
}
