// The result panel lays out only the visible middle of a caption far wider
// than itself; up to a hundred panels wide its picture must be exactly what
// a full layout of the caption draws.
#include <QFrame>
#include <QPainter>
#include <QtTest>

#include "common/graphemes_oracle.h"
#include "common/missing_glyphs.h"
#include "controls/panel.h"

using quendle::ui::TPanel;
using quendle::tests::MissingGlyphs;

namespace {

// The plain way to show the caption: the whole text laid out, centred on one
// line and clipped, on the same frame as the panel's.
class FullLayoutPanel : public QFrame {
public:
    explicit FullLayoutPanel(QString caption) : caption_(std::move(caption)) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
        setBackgroundRole(QPalette::Button);
        setForegroundRole(QPalette::ButtonText);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.setClipRect(area);
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }

private:
    QString caption_;
};

QFont PanelFont() {
    QFont font(QStringLiteral("sans-serif"));
    font.setPixelSize(11);
    return font;
}

// The characters of `unit` over and over until the caption is `widths`
// times as wide as a panel of `panel_width` pixels, but never wider.
QString CaptionOfWidth(const QString& unit, double widths, int panel_width) {
    const QStringList characters = quendle::tests::Clusters(unit);
    const QFontMetricsF metrics(PanelFont());
    const double target = widths * panel_width;
    const auto first = [&](qsizetype count) {
        QString caption = unit.repeated(count / characters.size());
        for (qsizetype i = 0; i < count % characters.size(); ++i)
            caption += characters[i];
        return caption;
    };
    // The longest run of characters that fits, found by halving: shaping a
    // long run of emoji in a colour font takes a good fraction of a second,
    // too long to measure one more character at a time.
    qsizetype fits = 0, too_many = 1;
    while (metrics.horizontalAdvance(first(too_many)) <= target)
        fits = std::exchange(too_many, too_many * 2);
    while (too_many - fits > 1) {
        const qsizetype middle = fits + (too_many - fits) / 2;
        (metrics.horizontalAdvance(first(middle)) <= target ? fits : too_many) = middle;
    }
    return first(fits);
}

QImage Picture(QWidget& widget, const QString& caption) {
    widget.setFont(PanelFont());
    widget.resize(81, 25);
    if (auto* panel = dynamic_cast<TPanel*>(&widget))
        panel->SetCaption(caption);
    return widget.grab().toImage();
}

} // namespace

class tst_Panel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameAsAFullLayout_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("widths");

        const QList<QPair<const char*, QString>> kinds = {
            {"words", QStringLiteral("lorem ipsum ")},
            {"narrow letters", QStringLiteral("il1.")},
            {"accents", QStringLiteral("e\u0301\u0302\u0308 ")},
            {"mixed", QStringLiteral("\u0436\u4e2d\U0001F44D\U0001F3FD\U0001F1E9\U0001F1EA ")},
            {"right to left", QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u0633\u0644\u0627\u0645 ")},
            {"Thai", QStringLiteral("\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 ")},
            {"Devanagari", QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947 \u0915\u094d\u0937\u093f ")},
            // Shaped far narrower than their code points one by one, and long
            // in code units for their width.
            {"emoji sequences", QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467")},
            {"flags", QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7")},
            {"Arabic with marks", QStringLiteral("\u0633\u064e\u0644\u064e\u0627\u0645\u064c "
                                                 "\u0639\u064e\u0644\u064e\u064a\u0652\u0643\u064f\u0645\u0652 ")},
        };
        for (const auto& [name, unit] : kinds)
            for (double widths : {0.5, 1.0, 2.0, 10.0, 50.0, 99.0, 100.0})
                QTest::addRow("%s, %g panels", name, widths) << unit << widths;
        // Nothing to see, however long: laid out in full all the same.
        QTest::newRow("zero-width spaces") << QStringLiteral("\u200b").repeated(5000) << 0.0;
    }
    void sameAsAFullLayout() {
        QFETCH(QString, unit);
        QFETCH(double, widths);
        const QString missing = MissingGlyphs(unit, PanelFont());
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        const QString caption = widths > 0 ? CaptionOfWidth(unit, widths, 81) : unit;
        QVERIFY(!caption.isEmpty());
        TPanel panel;
        FullLayoutPanel reference(caption);
        const QImage picture = Picture(panel, caption);
        QCOMPARE(picture, Picture(reference, caption));
    }

    // Far wider than a hundred panels, the caption's middle shows where a
    // full layout puts it, give or take the fraction of a pixel by which
    // adding up the characters' own advances differs from shaping them all.
    // The marker in the middle has parts (capitals, descenders) that the
    // filler around it lacks; those must appear in the same columns.
    void veryWideCaptionShowsItsMiddle_data() {
        QTest::addColumn<QString>("filler");
        QTest::newRow("letters") << QStringLiteral("x");
        QTest::newRow("letters with accents") << QStringLiteral("e\u0301");
        QTest::newRow("CJK") << QStringLiteral("\u4e2d");
    }
    void veryWideCaptionShowsItsMiddle() {
        QFETCH(QString, filler);
        const QString missing = MissingGlyphs(filler + QStringLiteral("ABCgjpq"), PanelFont());
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        const QString side = filler.repeated(150'000);
        const QString caption = side + QStringLiteral("ABCgjpq") + side;
        TPanel panel;
        FullLayoutPanel reference(caption);
        FullLayoutPanel filler_only(side);
        const QImage picture = Picture(panel, caption);
        const QImage expected = Picture(reference, caption);
        const QImage background = Picture(filler_only, side);

        auto ink = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 160; };
        int first_expected = -1, last_expected = -1, first = -1, last = -1;
        for (int y = 2; y < expected.height() - 2; ++y) {
            // Only rows where the filler leaves no ink.
            bool filler_row = false;
            for (int x = 2; x < background.width() - 2; ++x)
                filler_row = filler_row || ink(background, x, y);
            if (filler_row)
                continue;
            for (int x = 2; x < expected.width() - 2; ++x) {
                if (ink(expected, x, y)) {
                    first_expected = first_expected < 0 ? x : std::min(first_expected, x);
                    last_expected = std::max(last_expected, x);
                }
                if (ink(picture, x, y)) {
                    first = first < 0 ? x : std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        QVERIFY2(first_expected >= 0, "the marker has no rows of its own");
        QVERIFY2(std::abs(first - first_expected) <= 1 && std::abs(last - last_expected) <= 1,
                 qPrintable(QStringLiteral("marker at columns %1..%2, a full layout puts it at %3..%4")
                                .arg(first)
                                .arg(last)
                                .arg(first_expected)
                                .arg(last_expected)));
    }
};

QTEST_MAIN(tst_Panel)
#include "tst_panel.moc"
