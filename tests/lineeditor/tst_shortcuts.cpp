// Which keys the line-editing control takes from the window's shortcuts must
// be the stock line edit's: a key it takes that the stock one leaves would
// silence a shortcut of the window, and one it leaves would fire a shortcut
// while the user edits. Every key its key map binds, every standard key as
// the platform binds it, and keys around them with each set of modifiers are
// offered to both, writable and read-only.
#include <QApplication>
#include <QLineEdit>
#include <QMetaEnum>
#include <QtTest>

#include <algorithm>
#include <vector>

#include "editor/widget/line_editor.h"

using quendle::ui::LineEditor;

namespace {

struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    friend bool operator==(const Key&, const Key&) = default;
};

// What a key types, as the keyboard sends it with the key: shortcut
// overrides carry it too.
QString TextOf(const Key& key) {
    if (key.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (key.key == Qt::Key_Space || (key.key >= Qt::Key_0 && key.key <= Qt::Key_9))
        return QChar(key.key);
    if (key.key >= Qt::Key_A && key.key <= Qt::Key_Z)
        return key.modifiers & Qt::ShiftModifier ? QChar(key.key) : QChar(key.key).toLower();
    return {};
}

// Whether `widget` accepts the shortcut override of `key`. The event starts
// ignored, as the shortcut map sends it.
bool Takes(QWidget* widget, const Key& key) {
    QKeyEvent event(QEvent::ShortcutOverride, key.key, key.modifiers, TextOf(key));
    event.ignore();
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

QString NameOf(const Key& key) {
    if (key.key == Qt::Key_unknown)
        return QStringLiteral("unknown key");
    QString name = QKeySequence(QKeyCombination(key.modifiers & ~Qt::KeypadModifier, Qt::Key(key.key))).toString();
    if (key.modifiers & Qt::KeypadModifier)
        name += QStringLiteral(" (keypad)");
    return name;
}

// Every key sequence of every standard key on this platform, first key only
// (a line edit sees one key at a time).
std::vector<Key> StandardKeys() {
    std::vector<Key> keys;
    const QMetaEnum standard = QMetaEnum::fromType<QKeySequence::StandardKey>();
    for (int i = 0; i < standard.keyCount(); ++i)
        for (const QKeySequence& sequence : QKeySequence::keyBindings(QKeySequence::StandardKey(standard.value(i)))) {
            if (sequence.isEmpty())
                continue;
            const Key key{sequence[0].key(), sequence[0].keyboardModifiers()};
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        }
    return keys;
}

// The keys the key map names, keys that type, and their neighbours, each
// with no modifier and with every modifier the rows tell apart.
std::vector<Key> KeysWithModifiers() {
    const int named[] = {Qt::Key_Enter,     Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Home,
                         Qt::Key_End,       Qt::Key_Left,   Qt::Key_Right,     Qt::Key_Up,     Qt::Key_Down,
                         Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_Insert,  Qt::Key_Escape, Qt::Key_Tab,
                         Qt::Key_Backtab,   Qt::Key_F1,     Qt::Key_F16,       Qt::Key_Space,  Qt::Key_A,
                         Qt::Key_C,         Qt::Key_K,      Qt::Key_U,         Qt::Key_V,      Qt::Key_X,
                         Qt::Key_Z,         Qt::Key_5,      Qt::Key_Comma,     Qt::Key_Menu,   Qt::Key_unknown};
    const Qt::KeyboardModifiers modifiers[] = {
        Qt::NoModifier,
        Qt::ShiftModifier,
        Qt::ControlModifier,
        Qt::AltModifier,
        Qt::MetaModifier,
        Qt::KeypadModifier,
        Qt::ShiftModifier | Qt::KeypadModifier,
        Qt::ControlModifier | Qt::ShiftModifier,
        Qt::ControlModifier | Qt::AltModifier,
    };
    std::vector<Key> keys;
    for (int key : named)
        for (Qt::KeyboardModifiers with : modifiers)
            keys.push_back({key, with});
    return keys;
}

} // namespace

class tst_Shortcuts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The comparison means something only if the stock line edit takes some
    // keys and leaves others, and a read-only one leaves some it takes when
    // writable.
    void stockLineEditTakesSomeKeysOnly() {
        QLineEdit stock;
        QVERIFY(Takes(&stock, {Qt::Key_Left, Qt::NoModifier}));
        QVERIFY(Takes(&stock, {Qt::Key_A, Qt::NoModifier}));
        QVERIFY(!Takes(&stock, {Qt::Key_Escape, Qt::NoModifier}));
        QVERIFY(!Takes(&stock, {Qt::Key_Up, Qt::NoModifier}));
        stock.setReadOnly(true);
        QVERIFY(!Takes(&stock, {Qt::Key_A, Qt::NoModifier}));
        QVERIFY(Takes(&stock, {Qt::Key_Left, Qt::NoModifier}));
    }

    void takesWhatTheStockLineEditTakes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("readOnly");
        std::vector<Key> keys = StandardKeys();
        const std::vector<Key> more = KeysWithModifiers();
        for (const Key& key : more)
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(key);
        for (const Key& key : keys)
            for (bool read_only : {false, true})
                QTest::addRow("%s, %s", qPrintable(NameOf(key)), read_only ? "read-only" : "writable")
                    << key.key << key.modifiers << read_only;
    }
    void takesWhatTheStockLineEditTakes() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, readOnly);
        QLineEdit stock;
        LineEditor ours;
        stock.setReadOnly(readOnly);
        ours.setReadOnly(readOnly);
        const Key pressed{key, modifiers};
        QCOMPARE(Takes(&ours, pressed), Takes(&stock, pressed));
    }
};

QTEST_MAIN(tst_Shortcuts)
#include "tst_shortcuts.moc"
