// The window on a display with another setting than the 96 pixels per inch
// its layout was made for. CTest runs this with QT_SCALE_FACTOR set, the way a
// desktop's scaling reaches a Qt program.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>

#include "Unit1.h"

namespace {

// What the layout rule gives on each display setting, worked out by hand: the
// stored 11-pixel font grows with the display's pixels per inch to whole
// pixels; the sans-serif face that stands in for the stored one (DejaVu Sans,
// which the test command installs) is then so many pixels high, and every
// position and size grows by that height over the stored 13. Rects are in
// display pixels.
struct DisplaySetting {
    double pixels_per_inch;
    int font_pixels;
    int text_height;
    QRect edt1, spe1, btnExit, pnlres;
};
const std::array kDisplays = {
    // 11 x 1.5 = 16.5, rounded to 17 pixels, whose text Qt measures 19.2
    // display pixels high in DejaVu Sans: 19, so the layout grows by 19/13.
    DisplaySetting{144, 17, 19, {12, 12, 118, 31}, {140, 12, 60, 32}, {210, 47, 60, 37}, {12, 47, 118, 37}},
    // 22 pixels, 25.6 high: 26, twice 13.
    DisplaySetting{192, 22, 26, {16, 16, 162, 42}, {192, 16, 82, 44}, {288, 64, 82, 50}, {16, 64, 162, 50}},
};

} // namespace

class tst_Scaling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutFollowsTheFont() {
        TForm1 form;
        const double ratio = form.devicePixelRatioF();
        const double ppi = form.logicalDpiY() * ratio;
        QVERIFY2(ppi != 96, "run this test with QT_SCALE_FACTOR set");
        const auto display = std::find_if(kDisplays.begin(), kDisplays.end(),
                                          [&](const DisplaySetting& d) { return d.pixels_per_inch == ppi; });
        QVERIFY2(display != kDisplays.end(), qPrintable(QStringLiteral("no expectations for %1 pixels per inch").arg(ppi)));
        QCOMPARE(QFontInfo(form.font()).family(), QStringLiteral("DejaVu Sans"));

        // The font's height in display pixels, and the height of its text.
        const double font_pixels = form.font().pointSizeF() * form.logicalDpiY() / 72.0 * ratio;
        QCOMPARE(std::lround(font_pixels), display->font_pixels);
        QCOMPARE(std::lround(QFontMetricsF(form.font()).height() * ratio), display->text_height);

        // Every control where the rule puts it. Qt places widgets in whole
        // logical pixels, so a position or size may miss by up to one of them.
        const auto expect = [&](QWidget* control, QRect want) {
            const QRect g = control->geometry();
            const QRectF got(g.x() * ratio, g.y() * ratio, g.width() * ratio, g.height() * ratio);
            for (auto [shown, wanted] : {std::pair{got.x(), want.x()},
                                         {got.y(), want.y()},
                                         {got.width(), want.width()},
                                         {got.height(), want.height()}})
                QVERIFY2(std::abs(shown - wanted) <= ratio,
                         qPrintable(control->objectName() + QStringLiteral(": %1 for %2").arg(shown).arg(wanted)));
        };
        expect(form.edt1, display->edt1);
        expect(form.spe1, display->spe1);
        expect(form.btnExit, display->btnExit);
        expect(form.pnlres, display->pnlres);
        QCOMPARE(form.Scale(), display->text_height / 13.0);

        // Drawn at the display's own resolution, so text and bitmaps stay sharp.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPixmap picture = form.grab();
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.width(), std::lround(form.width() * ratio));
    }
};

QTEST_MAIN(tst_Scaling)
#include "tst_scaling.moc"
