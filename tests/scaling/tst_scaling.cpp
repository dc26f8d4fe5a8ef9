// The window on a display with another setting than the 96 pixels per inch
// its layout was made for. CTest runs this with QT_SCALE_FACTOR set, the way a
// desktop's scaling reaches a Qt program.
#include <QFontMetricsF>
#include <QtTest>

#include <cmath>

#include "Unit1.h"

class ScalingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutFollowsTheFont() {
        TForm1 form;
        const double ratio = form.devicePixelRatioF();
        const double ppi = form.logicalDpiY() * ratio;
        QVERIFY2(ppi != 96, "run this test with QT_SCALE_FACTOR set");

        // The font's height is first scaled by the display's pixels per inch,
        // to whole display pixels.
        const double font_pixels = form.font().pointSizeF() * form.logicalDpiY() / 72.0 * ratio;
        QCOMPARE(std::lround(font_pixels), std::lround(11 * ppi / 96));

        // Then every position and size by the font's measured height over 13.
        const double text_height = std::round(QFontMetricsF(form.font()).height() * ratio);
        const double scale = text_height / 13;
        const auto expect = [&](QWidget* control, QRect stored) {
            const QRect g = control->geometry();
            const QRectF display(g.x() * ratio, g.y() * ratio, g.width() * ratio, g.height() * ratio);
            const QRectF want(stored.x() * scale, stored.y() * scale, stored.width() * scale, stored.height() * scale);
            // One logical pixel of rounding at most.
            for (auto [got, wanted] : {std::pair{display.x(), want.x()},
                                       {display.y(), want.y()},
                                       {display.width(), want.width()},
                                       {display.height(), want.height()}})
                QVERIFY2(std::abs(got - wanted) <= ratio,
                         qPrintable(control->objectName() + QStringLiteral(": %1 for %2").arg(got).arg(wanted)));
        };
        expect(form.edt1, {8, 8, 81, 21});
        expect(form.spe1, {96, 8, 41, 22});
        expect(form.btnExit, {144, 32, 41, 25});
        expect(form.pnlres, {8, 32, 81, 25});
        QCOMPARE(form.Scale(), scale);

        // Drawn at the display's own resolution, so text and bitmaps stay sharp.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QPixmap picture = form.grab();
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.width(), std::lround(form.width() * ratio));
    }
};

QTEST_MAIN(ScalingTest)
#include "tst_scaling.moc"
