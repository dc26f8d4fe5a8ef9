// Typing a character as a keyboard layout of its script delivers it: a key
// press that carries the text and no key code of its own. The test library's
// own key clicks take only Latin-1; dead keys and most layouts deliver
// combining marks and emoji this way. A test that includes this links Qt
// Widgets and Qt Test.
#pragma once

#include <QString>
#include <QWidget>
#include <QtTest>

namespace quendle::tests {

// One press and release of a key that types `text` into `widget`.
inline void TypeAsText(QWidget* widget, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
}

} // namespace quendle::tests
