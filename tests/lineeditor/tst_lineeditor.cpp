// Our line-editing control must behave as Qt's stock line edit does wherever
// users have habits. Each case here plays the same keys, clicks, drops,
// input method events and menu actions into a stock QLineEdit and into a
// LineEditor of the same size, font and style, side by side in one window,
// and after every step compares what the user and a screen reader see.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

#include "common/escaping.h"
#include "common/missing_glyphs.h"
#include "common/typing.h"
#include "controls/accessibility.h"
#include "controls/character_count.h"
#include "editor/widget/line_editor.h"

using quendle::tests::Escaped;
using quendle::tests::MissingGlyphs;
using quendle::tests::TypeAsText;
using quendle::ui::LineEditor;

namespace {

// Short texts in the scripts whose editing differs: clusters of several
// code points, right-to-left runs, characters beyond the basic plane, and
// scripts without spaces between words.
struct Sample {
    const char* name;
    QString text;
};

QList<Sample> Samples() {
    return {
        {"ascii", QStringLiteral("hello, big world")},
        {"combining", QStringLiteral("cafe\u0301 nai\u0308ve ole\u0301")},
        {"arabic", QStringLiteral("abc \u0645\u0631\u062D\u0628\u0627 \u0628\u0643 def")},
        {"hebrew", QStringLiteral("\u05E9\u05DC\u05D5\u05DD big world")},
        {"cjk", QStringLiteral("\u4F60\u597D\uFF0C\u4E16\u754C abc")},
        {"emoji", QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 hi \U0001F44D\U0001F3FD ok")},
        {"flags", QStringLiteral("\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA \U0001F1EB\U0001F1F7 x")},
        {"thai", QStringLiteral("\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 \u0E04\u0E23\u0E31\u0E1A")},
        // Pasted text may hold tabs, line breaks and other control characters.
        {"controls", QStringLiteral("one\ttwo\u00A0three  four.five\nsix\u2028seven\u0007")},
    };
}

// A step of our own in an event list: anything done to the widget, with an
// outcome to compare besides the widget's state (what a drop was answered,
// what a menu offered).
class Step : public QTestEvent {
public:
    using Action = std::function<QString(QWidget*)>;
    explicit Step(Action action) : action_(std::move(action)) {}
    void simulate(QWidget* widget) override { outcome_ = action_(widget); }
    QTestEvent* clone() const override { return new Step(action_); }
    QString Outcome() const { return outcome_; }

private:
    Action action_;
    QString outcome_;
};

void Add(QTestEventList& events, Step::Action action) { events.append(new Step(std::move(action))); }

// Ctrl+Delete or Ctrl+Backspace. Over a selection the box deletes the
// selection, as Delete does: the user chose what goes. Qt's line edit came
// to do so in later releases; Qt 6.4's first moves the selection's moving
// end a word on, which may shrink it to nothing or turn it round, and then
// deletes what is selected then, or for Ctrl+Delete the character after the
// cursor: with "ll" of "hello, big world" selected forwards, Ctrl+Backspace
// there leaves "llo, big world", later releases "heo, big world". So the
// stock line edit is given Delete when it has a selection, which every
// release answers alike; without one both get the key itself.
void AddWordDeletion(QTestEventList& events, Qt::Key key) {
    Add(events, [key](QWidget* w) {
        auto* stock = qobject_cast<QLineEdit*>(w);
        if (stock && stock->hasSelectedText())
            QTest::keyClick(w, Qt::Key_Delete);
        else
            QTest::keyClick(w, key, Qt::ControlModifier);
        return QString();
    });
}

void AddKey(QTestEventList& events, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    const bool word_deletion =
        modifiers == Qt::ControlModifier && (key == Qt::Key_Delete || key == Qt::Key_Backspace);
    for (int i = 0; i < times; ++i) {
        if (word_deletion)
            AddWordDeletion(events, key);
        else
            events.addKeyClick(key, modifiers);
    }
}

// Typing as a keyboard does: one key press per code point, the way dead
// keys and most layouts deliver combining marks and emoji.
void AddTyping(QTestEventList& events, const QString& text) {
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        Add(events, [one](QWidget* w) {
            TypeAsText(w, one);
            return QString();
        });
    }
}

// Mouse events go to the widget directly and not as the window system's,
// so that a click into one of the pair does not take the focus from the
// other, which would deselect its text.
void SendMouse(QWidget* w, QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier, int dy = 0) {
    const QPointF at(x, w->height() / 2 + dy);
    QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

void AddClick(QTestEventList& events, int x, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Add(events, [x, modifiers](QWidget* w) {
        SendMouse(w, QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton, modifiers);
        SendMouse(w, QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton, modifiers);
        return QString();
    });
}

void AddPress(QTestEventList& events, int x) {
    Add(events, [x](QWidget* w) {
        SendMouse(w, QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton);
        return QString();
    });
}

// The left button held down since an earlier press, moved to `x`, `dy`
// pixels below or above the middle of the line.
void AddMove(QTestEventList& events, int x, int dy = 0) {
    Add(events, [x, dy](QWidget* w) {
        SendMouse(w, QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, dy);
        return QString();
    });
}

void AddRelease(QTestEventList& events, int x) {
    Add(events, [x](QWidget* w) {
        SendMouse(w, QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton);
        return QString();
    });
}

void AddDrag(QTestEventList& events, int from, int to) {
    AddPress(events, from);
    AddMove(events, (from + to) / 2);
    AddMove(events, to);
    AddRelease(events, to);
}

// A double click as widgets receive it: the second press arrives as the
// double-click event.
void AddDoubleClick(QTestEventList& events, int x) {
    AddClick(events, x);
    Add(events, [x](QWidget* w) {
        SendMouse(w, QEvent::MouseButtonDblClick, x, Qt::LeftButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton);
        return QString();
    });
}


void AddSetClipboard(QTestEventList& events, const QString& text) {
    Add(events, [text](QWidget*) {
        QGuiApplication::clipboard()->setText(text);
        return QString();
    });
}

// A drag from elsewhere that moves over the widget and drops `text` there.
void AddDrop(QTestEventList& events, int x, const QString& text, Qt::DropAction action = Qt::CopyAction) {
    Add(events, [x, text, action](QWidget* w) {
        QMimeData data;
        data.setText(text);
        const QPoint at(x, w->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(action);
        // Painted between the events, as the window system's pace allows;
        // the stock line edit scrolls only when it paints.
        QCoreApplication::sendEvent(w, &enter);
        w->repaint();
        QString outcome = QStringLiteral("enter %1 %2").arg(enter.isAccepted()).arg(enter.dropAction());
        QDragMoveEvent move(at + QPoint(1, 0), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        move.setDropAction(action);
        QCoreApplication::sendEvent(w, &move);
        w->repaint();
        outcome += QStringLiteral(" move %1 %2").arg(move.isAccepted()).arg(move.dropAction());
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(action);
        QCoreApplication::sendEvent(w, &drop);
        outcome += QStringLiteral(" drop %1 %2").arg(drop.isAccepted()).arg(drop.dropAction());
        return outcome;
    });
}

void AddDragAway(QTestEventList& events, int x) {
    Add(events, [x](QWidget* w) {
        QMimeData data;
        data.setText(QStringLiteral("away"));
        QDragEnterEvent enter(QPoint(x, w->height() / 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &enter);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(w, &leave);
        return QStringLiteral("enter %1").arg(enter.isAccepted());
    });
}

void AddInputMethod(QTestEventList& events, const QString& preedit, const QString& commit, int replace_from = 0,
                    int replace_length = 0, QList<QInputMethodEvent::Attribute> attributes = {}) {
    Add(events, [=](QWidget* w) {
        QInputMethodEvent event(preedit, attributes);
        if (!commit.isEmpty() || replace_length != 0)
            event.setCommitString(commit, replace_from, replace_length);
        QCoreApplication::sendEvent(w, &event);
        return QString();
    });
}

QString Described(QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("--")
                                        : action->text() + (action->isEnabled() ? "" : " (disabled)"));
    return items.join(u'|');
}

// Calls `f` with `w` as whichever of the two editors it is: both have the
// same member names, so one generic lambda drives either.
template <class F>
decltype(auto) OnEither(QWidget* w, F f) {
    if (auto* stock = qobject_cast<QLineEdit*>(w))
        return f(stock);
    return f(qobject_cast<LineEditor*>(w));
}

// The context menu's items and states; with `trigger`, also the enabled item
// of that text (without its shortcut) is chosen.
void AddMenu(QTestEventList& events, const QString& trigger = {}) {
    Add(events, [trigger](QWidget* w) {
        std::unique_ptr<QMenu> menu(OnEither(w, [](auto* edit) { return edit->createStandardContextMenu(); }));
        const QString described = Described(menu.get());
        if (!trigger.isEmpty()) {
            for (QAction* action : menu->actions())
                if (action->text().section(u'\t', 0, 0) == trigger)
                    action->trigger();
        }
        return described;
    });
}

void AddCall(QTestEventList& events, std::function<void(QWidget*)> call) {
    Add(events, [call](QWidget* w) {
        call(w);
        return QString();
    });
}

void SetReadOnly(QWidget* w, bool read_only) {
    OnEither(w, [read_only](auto* edit) { edit->setReadOnly(read_only); });
}

void SetText(QWidget* w, const QString& text) {
    OnEither(w, [&text](auto* edit) { edit->setText(text); });
}

// Whether Qt 6.4's search for the word at `offset`, which the stock line
// edit's interface uses, returns: it looks forwards for a word's edge by
// asking for the next boundary until one is beyond the text, and the answer
// at the text's end is -1, so it loops for ever when it starts from there.
// This plays its steps and reports whether they end. Such an offset is left
// out for both interfaces, so that their answers stay side by side; ours
// is asked there in the accessibility tests.
bool QtFindsWordAt(const QString& text, int offset) {
    if (text.isEmpty() || offset < 0 || offset > text.size())
        return true; // answered before any search
    const auto edges = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
    QTextBoundaryFinder boundary(QTextBoundaryFinder::Word, text);
    boundary.setPosition(offset);
    do {
        if (boundary.boundaryReasons() & edges)
            break;
    } while (boundary.toPreviousBoundary() > 0);
    for (;;) {
        const qsizetype next = boundary.toNextBoundary();
        if (next < 0)
            return false;
        if (next >= text.size() || (boundary.boundaryReasons() & edges))
            return true;
    }
}

// What a screen reader is told through the text interface. Qt's interface
// for the stock line edit answers selection(0) with -1 and -1 when nothing
// is selected, ours with 0 and 0; a screen reader asks only for selections
// below selectionCount(), so only those are compared. Extents are left out:
// ours gives characterRect() and takes offsetAtPoint() in the screen's own
// pixels, which a scaled display makes larger than Qt's logical ones.
QStringList Accessible(QWidget* w) {
    QStringList seen;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    if (!text)
        return {QStringLiteral("no text interface")};
    const int count = text->characterCount();
    seen << QStringLiteral("a11y characterCount %1").arg(count)
         << QStringLiteral("a11y cursorPosition %1").arg(text->cursorPosition())
         << QStringLiteral("a11y selectionCount %1").arg(text->selectionCount())
         << QStringLiteral("a11y text '%1'").arg(text->text(0, count));
    for (int i = 0; i < text->selectionCount(); ++i) {
        int start = 0, end = 0;
        text->selection(i, &start, &end);
        seen << QStringLiteral("a11y selection %1: %2-%3").arg(i).arg(start).arg(end);
    }
    QList<int> offsets = {0, 1, count / 2, count - 1, count};
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    for (int offset : offsets) {
        if (offset < 0)
            continue;
        for (auto type : {QAccessible::CharBoundary, QAccessible::WordBoundary}) {
            const char* type_name = type == QAccessible::CharBoundary ? "char" : "word";
            int start = 0, end = 0;
            QString found;
            if (type == QAccessible::CharBoundary || QtFindsWordAt(text->text(0, count), offset)) {
                found = text->textAtOffset(offset, type, &start, &end);
                seen << QStringLiteral("a11y at %1 %2: '%3' %4-%5").arg(offset).arg(type_name, found).arg(start).arg(end);
            }
            found = text->textBeforeOffset(offset, type, &start, &end);
            seen << QStringLiteral("a11y before %1 %2: '%3' %4-%5").arg(offset).arg(type_name, found).arg(start).arg(end);
            found = text->textAfterOffset(offset, type, &start, &end);
            seen << QStringLiteral("a11y after %1 %2: '%3' %4-%5").arg(offset).arg(type_name, found).arg(start).arg(end);
        }
    }
    return seen;
}

// Whether an input method is on, as the platform asks it. A read-only box
// says off, so that no pre-edit or candidate window opens where nothing can
// go in. Qt 6.4's line edit says on there (while its attribute says off),
// later releases say off; the stock line edit's answer is taken with its
// read-only state, which changes nothing where it already says off.
bool InputMethodEnabled(QWidget* w) {
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(w, &query);
    const bool enabled = query.value(Qt::ImEnabled).toBool();
    if (auto* stock = qobject_cast<QLineEdit*>(w))
        return enabled && !stock->isReadOnly();
    return enabled;
}

QStringList InputMethod(QWidget* w) {
    return {
        QStringLiteral("im surrounding '%1'").arg(w->inputMethodQuery(Qt::ImSurroundingText).toString()),
        QStringLiteral("im cursor %1").arg(w->inputMethodQuery(Qt::ImCursorPosition).toInt()),
        QStringLiteral("im anchor %1").arg(w->inputMethodQuery(Qt::ImAnchorPosition).toInt()),
        QStringLiteral("im selection '%1'").arg(w->inputMethodQuery(Qt::ImCurrentSelection).toString()),
        QStringLiteral("im before '%1'").arg(w->inputMethodQuery(Qt::ImTextBeforeCursor).toString()),
        QStringLiteral("im after '%1'").arg(w->inputMethodQuery(Qt::ImTextAfterCursor).toString()),
        // Where the input method puts its window, in widget coordinates:
        // both are the same size with the same font and style.
        QStringLiteral("im cursor rectangle %1").arg(QVariant(w->inputMethodQuery(Qt::ImCursorRectangle).toRect()).toString()),
        QStringLiteral("im anchor rectangle %1").arg(QVariant(w->inputMethodQuery(Qt::ImAnchorRectangle).toRect()).toString()),
        QStringLiteral("im enabled %1").arg(InputMethodEnabled(w)),
    };
}

template <typename Edit>
QStringList State(Edit* e) {
    return {
        QStringLiteral("text '%1'").arg(e->text()),
        QStringLiteral("cursorPosition %1").arg(e->cursorPosition()),
        QStringLiteral("hasSelectedText %1").arg(e->hasSelectedText()),
        QStringLiteral("selectionStart %1").arg(e->selectionStart()),
        QStringLiteral("selectionLength %1").arg(e->selectionLength()),
        QStringLiteral("selectedText '%1'").arg(e->selectedText()),
        QStringLiteral("isUndoAvailable %1").arg(e->isUndoAvailable()),
        QStringLiteral("isRedoAvailable %1").arg(e->isRedoAvailable()),
    };
}

// The signals a program hears from the field, with what they carry.
template <typename Edit>
void Listen(Edit* edit, QStringList* heard) {
    QObject::connect(edit, &Edit::textChanged, edit, [heard](const QString& text) {
        *heard << QStringLiteral("textChanged '%1'").arg(text);
    });
    QObject::connect(edit, &Edit::textEdited, edit, [heard](const QString& text) {
        *heard << QStringLiteral("textEdited '%1'").arg(text);
    });
    QObject::connect(edit, &Edit::cursorPositionChanged, edit, [heard](int from, int to) {
        *heard << QStringLiteral("cursorPositionChanged %1 %2").arg(from).arg(to);
    });
    QObject::connect(edit, &Edit::selectionChanged, edit, [heard] { *heard << QStringLiteral("selectionChanged"); });
    QObject::connect(edit, &Edit::returnPressed, edit, [heard] { *heard << QStringLiteral("returnPressed"); });
    QObject::connect(edit, &Edit::editingFinished, edit, [heard] { *heard << QStringLiteral("editingFinished"); });
}

// The stock line edit and ours in one shown window, the same size, font and
// style.
class SideBySide {
public:
    explicit SideBySide(int width = 240) {
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(stock_);
        layout->addWidget(ours_);
        ours_->setFont(stock_->font());
        const int height = stock_->sizeHint().height();
        stock_->setFixedSize(width, height);
        ours_->setFixedSize(width, height);
        Listen(stock_, &stock_signals_);
        Listen(ours_, &ours_signals_);
        window_.show();
    }

    QWidget& Window() { return window_; }
    // On a long text ours tells an input method only the text around the
    // cursor, and positions within that; the input method's answers are
    // then left out.
    void CompareInputMethodOnWholeTextsOnly(bool whole) { whole_ = whole; }
    QLineEdit* Stock() { return stock_; }
    LineEditor* Ours() { return ours_; }

    void SetText(const QString& text) {
        stock_->setText(text);
        ours_->setText(text);
        Show();
    }

    // The stock line edit scrolls its text when it paints it, and maps the
    // mouse by the last scroll painted; a user sees each step painted
    // before the next one.
    void Show() {
        stock_->repaint();
        ours_->repaint();
    }

    // Plays each step on both and compares after every one; false, with the
    // test failed, at the first difference.
    bool Play(const QTestEventList& events, const char* file, int line) {
        stock_signals_.clear();
        ours_signals_.clear();
        if (!Same(QStringLiteral("the start"), {}, {}, file, line))
            return false;
        for (qsizetype i = 0; i < events.size(); ++i) {
            // Both start from the same clipboard; each one's leaves its own.
            const QString before = QGuiApplication::clipboard()->text();
            QTestEvent* event = events.at(i);
            event->simulate(stock_);
            const QString stock_outcome = Outcome(event);
            const QString stock_clipboard = QGuiApplication::clipboard()->text();
            QGuiApplication::clipboard()->setText(before);
            event->simulate(ours_);
            const QString ours_outcome = Outcome(event);
            const QString ours_clipboard = QGuiApplication::clipboard()->text();
            Show();
            QStringList stock_extra = {QStringLiteral("outcome ") + stock_outcome,
                                       QStringLiteral("clipboard '%1'").arg(stock_clipboard),
                                       QStringLiteral("signals: ") + stock_signals_.join(QStringLiteral(", "))};
            QStringList ours_extra = {QStringLiteral("outcome ") + ours_outcome,
                                      QStringLiteral("clipboard '%1'").arg(ours_clipboard),
                                      QStringLiteral("signals: ") + ours_signals_.join(QStringLiteral(", "))};
            stock_signals_.clear();
            ours_signals_.clear();
            if (OutsideItsText(i, file, line))
                return !QTest::currentTestFailed();
            if (!Same(QStringLiteral("step %1").arg(i), stock_extra, ours_extra, file, line))
                return false;
        }
        return true;
    }

private:
    // A redo can leave the stock line edit's cursor past its text's end, or
    // its selection starting before the text, and its next key then pads
    // the text with a space, or removes its first character. Ours keeps the
    // cursor within the text, brought to its ends, and a selection past the
    // end likewise; one from before the start (the redo of a selection
    // removed with the cursor inside it) it does not keep at all. The steps
    // after that start from different states and are not compared.
    bool OutsideItsText(qsizetype step, const char* file, int line) {
        const int size = int(stock_->text().size());
        const bool selection_outside =
            stock_->hasSelectedText() && (stock_->selectionStart() < 0 || stock_->selectionEnd() > size);
        if (!selection_outside && stock_->cursorPosition() <= size)
            return false;
        const auto within = [size](int at) { return std::clamp(at, 0, size); };
        const bool kept = ours_->text() == stock_->text() &&
                          ours_->cursorPosition() == within(stock_->cursorPosition()) &&
                          (!selection_outside ||
                           (stock_->selectionStart() < 0 ? !ours_->hasSelectedText()
                                                         : ours_->selectionStart() == within(stock_->selectionStart()) &&
                                                               ours_->selectionEnd() == within(stock_->selectionEnd())));
        if (!kept)
            QTest::qFail(qPrintable(QStringLiteral("after step %1 the stock line edit's cursor or selection lies "
                                                   "outside its text, and ours is not the same brought within it")
                                        .arg(step)),
                         file, line);
        return true;
    }

    static QString Outcome(QTestEvent* event) {
        const auto* step = dynamic_cast<Step*>(event);
        return step ? step->Outcome() : QString();
    }

    bool Same(const QString& where, const QStringList& stock_extra, const QStringList& ours_extra, const char* file,
              int line) {
        const QStringList stock = State(stock_) + stock_extra + (whole_ ? InputMethod(stock_) : QStringList()) +
                                  Accessible(stock_);
        const QStringList ours = State(ours_) + ours_extra + (whole_ ? InputMethod(ours_) : QStringList()) +
                                 Accessible(ours_);
        for (qsizetype i = 0; i < std::max(stock.size(), ours.size()); ++i) {
            const QString a = stock.value(i), b = ours.value(i);
            if (a != b) {
                const QString message = QStringLiteral("after %1 (text '%2'): stock: %3; ours: %4")
                                            .arg(where, Escaped(stock_->text().left(60)), Escaped(a), Escaped(b));
                if (stock_->text().size() < 200) {
                    qWarning("stock: %s", qPrintable(Escaped(stock.mid(0, 18).join(QStringLiteral("; ")))));
                    qWarning("ours:  %s", qPrintable(Escaped(ours.mid(0, 18).join(QStringLiteral("; ")))));
                }
                QTest::qFail(qPrintable(message), file, line);
                return false;
            }
        }
        return true;
    }

    bool whole_ = true;
    QStringList stock_signals_;
    QStringList ours_signals_;
    QWidget window_;
    QLineEdit* stock_ = new QLineEdit;
    LineEditor* ours_ = new LineEditor;
};

#define PLAY(pair, events)                             \
    do {                                               \
        if (!(pair).Play((events), __FILE__, __LINE__)) \
            return;                                    \
    } while (false)

// A row for each sample: QTest::newRow with the sample's name appended.
QTestData& Row(const char* what, const Sample& sample) {
    return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(what, sample.name)));
}

} // namespace

class tst_LineEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keys_data();
    void keys();
    void clipboard_data();
    void clipboard();
    void mouse_data();
    void mouse();
    void primarySelection();
    void dragAndDrop_data();
    void dragAndDrop();
    void inputMethod_data();
    void inputMethod();
    void contextMenu_data();
    void contextMenu();
    void undoRedo_data();
    void undoRedo();
    void redoKeepsTheCursorWithinTheText();
    void redoOfTypingOverABackwardSelection();
    void extremeArguments_data();
    void extremeArguments();
    void deleteWordOverASelection_data();
    void deleteWordOverASelection();
    void movesWithAPreeditShown_data();
    void movesWithAPreeditShown();
    void firstCursorMove_data();
    void firstCursorMove();
    void clickWithAPreeditPending_data();
    void clickWithAPreeditPending();
    void clickWithAnInputMethodThatCommitsTwice_data();
    void clickWithAnInputMethodThatCommitsTwice();
    void clickOnAPreeditUnderFcitx_data();
    void clickOnAPreeditUnderFcitx();
    void dragWithinTheBox_data();
    void dragWithinTheBox();
    void clickInASelectionPlacesTheCursor_data();
    void clickInASelectionPlacesTheCursor();
    void pressInASelectionStillDragsItOut();
    void blinkingPaintsOnlyTheCursor();
    void pictures_data();
    void pictures();
    void focus_data();
    void focus();
    void longText_data();
    void longText();
    void longTextWalk_data();
    void longTextWalk();
    void longTextScroll_data();
    void longTextScroll();

private:
    void AddColumns() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTestEventList>("events");
    }
    void PlayRow() {
        QFETCH(QString, text);
        QFETCH(QTestEventList, events);
        SideBySide pair;
        QVERIFY(QTest::qWaitForWindowExposed(&pair.Window()));
        pair.SetText(text);
        PLAY(pair, events);
    }
};

void tst_LineEditor::initTestCase() {
    quendle::ui::InstallAccessibility();
    // A steady cursor, drawn in every picture.
    QApplication::setCursorFlashTime(0);
}

void tst_LineEditor::keys_data() {
    AddColumns();
    for (const Sample& sample : Samples()) {
        const int n = quendle::ui::GraphemeCount(sample.text);
        QTestEventList events;
        AddTyping(events, sample.text);
        Row("typing", sample) << QString() << events;

        events.clear();
        AddKey(events, Qt::Key_Backspace, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Left, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Backspace, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Backspace);
        AddKey(events, Qt::Key_Delete, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Right, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Delete, Qt::NoModifier, n);
        AddKey(events, Qt::Key_Backspace, Qt::NoModifier, n);
        Row("backspace and delete", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::NoModifier, n + 1);
        AddKey(events, Qt::Key_Left, Qt::NoModifier, n + 1);
        Row("left and right", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_End);
        AddKey(events, Qt::Key_Left);
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Home);
        Row("home and end", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::ControlModifier, 6);
        AddKey(events, Qt::Key_Left, Qt::ControlModifier, 6);
        Row("word moves", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 3);
        AddKey(events, Qt::Key_Left, Qt::ShiftModifier);
        AddKey(events, Qt::Key_Right);
        AddKey(events, Qt::Key_Left, Qt::ShiftModifier, 2);
        AddKey(events, Qt::Key_Left);
        AddKey(events, Qt::Key_End, Qt::ShiftModifier);
        AddKey(events, Qt::Key_Home, Qt::ShiftModifier);
        AddKey(events, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 2);
        AddKey(events, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        AddKey(events, Qt::Key_End);
        AddKey(events, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 3);
        AddKey(events, Qt::Key_Right);
        Row("selecting", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_A, Qt::ControlModifier);
        AddTyping(events, QStringLiteral("x"));
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_A, Qt::ControlModifier);
        AddKey(events, Qt::Key_Backspace);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 2);
        AddKey(events, Qt::Key_Delete);
        Row("select all and replace", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Backspace, Qt::ControlModifier, 4);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier, 4);
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Delete, Qt::ControlModifier, 4);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 2);
        AddKey(events, Qt::Key_Delete, Qt::ControlModifier);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier);
        AddKey(events, Qt::Key_Backspace, Qt::ControlModifier);
        Row("word deletion", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 2);
        AddKey(events, Qt::Key_Backspace, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_End);
        AddKey(events, Qt::Key_Left, Qt::ShiftModifier, 2);
        AddKey(events, Qt::Key_Delete, Qt::ControlModifier);
        AddKey(events, Qt::Key_Left, Qt::ShiftModifier);
        AddKey(events, Qt::Key_Backspace, Qt::ControlModifier);
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 3);
        AddKey(events, Qt::Key_Delete, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier, 2);
        AddKey(events, Qt::Key_A, Qt::ControlModifier);
        AddKey(events, Qt::Key_Backspace, Qt::ControlModifier);
        AddKey(events, Qt::Key_A, Qt::ControlModifier);
        AddKey(events, Qt::Key_Delete, Qt::ControlModifier);
        Row("word deletion with a selection", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Left, Qt::NoModifier, 2);
        AddTyping(events, QStringLiteral("ab"));
        AddKey(events, Qt::Key_Backspace);
        AddKey(events, Qt::Key_Home);
        AddTyping(events, sample.text.left(3));
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier, 3);
        AddKey(events, Qt::Key_Y, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 3);
        Row("undo and redo keys", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_K, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_U, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_Up);
        AddKey(events, Qt::Key_Down);
        AddKey(events, Qt::Key_Up, Qt::ShiftModifier);
        AddKey(events, Qt::Key_Down, Qt::ShiftModifier);
        AddKey(events, Qt::Key_Home, Qt::ControlModifier);
        AddKey(events, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        AddKey(events, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        AddKey(events, Qt::Key_PageDown);
        AddKey(events, Qt::Key_Escape);
        AddKey(events, Qt::Key_Return);
        AddKey(events, Qt::Key_Insert);
        AddKey(events, Qt::Key_X, Qt::AltModifier);
        AddKey(events, Qt::Key_Left, Qt::AltModifier);
        AddKey(events, Qt::Key_Right, Qt::KeypadModifier);
        AddKey(events, Qt::Key_Backspace, Qt::ShiftModifier);
        AddKey(events, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
        AddKey(events, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
        // Tab is left out: it moves the focus between the pair, and the one
        // losing it drops its selection.
        AddTyping(events, QStringLiteral("\t\u0001\u00A0\u200F"));
        Row("other keys", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 2);
        AddCall(events, [](QWidget* w) { SetReadOnly(w, true); });
        AddTyping(events, QStringLiteral("r"));
        AddKey(events, Qt::Key_Backspace);
        AddKey(events, Qt::Key_Delete);
        AddKey(events, Qt::Key_X, Qt::ControlModifier);
        AddKey(events, Qt::Key_C, Qt::ControlModifier);
        AddKey(events, Qt::Key_V, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_Backspace, Qt::ControlModifier);
        AddKey(events, Qt::Key_K, Qt::ControlModifier);
        AddKey(events, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        AddKey(events, Qt::Key_A, Qt::ControlModifier);
        AddCall(events, [](QWidget* w) { SetReadOnly(w, false); });
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        Row("read-only", sample) << sample.text << events;
    }
}

void tst_LineEditor::keys() { PlayRow(); }

void tst_LineEditor::clipboard_data() {
    AddColumns();
    for (const Sample& sample : Samples()) {
        QTestEventList events;
        AddSetClipboard(events, QStringLiteral("clip"));
        AddKey(events, Qt::Key_C, Qt::ControlModifier);
        AddKey(events, Qt::Key_X, Qt::ControlModifier);
        AddKey(events, Qt::Key_Insert, Qt::ControlModifier);
        AddKey(events, Qt::Key_Delete, Qt::ShiftModifier);
        AddKey(events, Qt::Key_V, Qt::ControlModifier);
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Insert, Qt::ShiftModifier);
        Row("without a selection", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 3);
        AddKey(events, Qt::Key_C, Qt::ControlModifier);
        AddKey(events, Qt::Key_End);
        AddKey(events, Qt::Key_V, Qt::ControlModifier);
        AddKey(events, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        AddKey(events, Qt::Key_X, Qt::ControlModifier);
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_V, Qt::ControlModifier);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 2);
        AddKey(events, Qt::Key_Delete, Qt::ShiftModifier);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 2);
        AddKey(events, Qt::Key_Insert, Qt::ControlModifier);
        AddKey(events, Qt::Key_Insert, Qt::ShiftModifier);
        AddKey(events, Qt::Key_A, Qt::ControlModifier);
        AddKey(events, Qt::Key_V, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        Row("with a selection", sample) << sample.text << events;

        events.clear();
        AddSetClipboard(events, sample.text);
        AddKey(events, Qt::Key_V, Qt::ControlModifier, 2);
        AddKey(events, Qt::Key_Left, Qt::NoModifier, 3);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_Y, Qt::ControlModifier);
        AddKey(events, Qt::Key_A, Qt::ControlModifier);
        AddSetClipboard(events, QString());
        AddKey(events, Qt::Key_V, Qt::ControlModifier);
        Row("pasting into empty", sample) << QString() << events;
    }
}

void tst_LineEditor::clipboard() { PlayRow(); }

void tst_LineEditor::mouse_data() {
    AddColumns();
    for (const Sample& sample : Samples()) {
        QTestEventList events;
        for (int x : {1, 4, 9, 17, 30, 45, 70, 100, 230, 20})
            AddClick(events, x);
        Row("clicks", sample) << sample.text << events;

        events.clear();
        AddDrag(events, 5, 60);
        AddDrag(events, 80, 20);
        AddDrag(events, 30, 235);
        AddDrag(events, 1, 1);
        Row("dragging", sample) << sample.text << events;

        events.clear();
        AddClick(events, 20);
        AddClick(events, 60, Qt::ShiftModifier);
        AddClick(events, 5, Qt::ShiftModifier);
        AddClick(events, 40);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier);
        AddClick(events, 90, Qt::ShiftModifier);
        // A click inside the selection deselects on release.
        AddClick(events, 50);
        Row("shift-clicks", sample) << sample.text << events;

        events.clear();
        for (int x : {3, 25, 50, 75, 230})
            AddDoubleClick(events, x);
        Row("double clicks", sample) << sample.text << events;

        events.clear();
        AddDoubleClick(events, 30);
        AddClick(events, 31);
        AddClick(events, 60);
        Row("triple click", sample) << sample.text << events;

        events.clear();
        for (int x = 0; x <= 240; x += 3)
            AddClick(events, x);
        Row("clicks everywhere", sample) << sample.text << events;

        events.clear();
        AddCall(events, [](QWidget* w) { w->setFixedWidth(90); });
        for (int x = 0; x <= 90; x += 4)
            AddClick(events, x);
        AddKey(events, Qt::Key_End);
        for (int x = 0; x <= 90; x += 4)
            AddClick(events, x);
        AddKey(events, Qt::Key_Home);
        AddDrag(events, 10, 89);
        AddDrag(events, 80, 0);
        Row("clicks in a narrow box", sample) << sample.text + u' ' + sample.text + u' ' + sample.text << events;

        events.clear();
        AddDoubleClick(events, 40);
        AddMove(events, 90);
        AddMove(events, 10);
        AddRelease(events, 10);
        Row("double click and drag", sample) << sample.text << events;

        events.clear();
        AddPress(events, 50);
        AddMove(events, 52, 40);
        AddMove(events, 52, -40);
        AddMove(events, 70);
        AddRelease(events, 70);
        Add(events, [](QWidget* w) {
            SendMouse(w, QEvent::MouseButtonPress, 30, Qt::RightButton, Qt::RightButton);
            SendMouse(w, QEvent::MouseButtonRelease, 30, Qt::RightButton, Qt::NoButton);
            return QString();
        });
        Row("dragging up and down", sample) << sample.text << events;
    }

    // A double click at the left edge of a box scrolled to its end: the
    // first click puts the cursor before the ".", just out of view, and
    // brings it in, so that the second press falls between the two spaces
    // of the text as the user then sees it, and "abxZ17 " is selected. The
    // stock line edit scrolls when it paints, and the step checks that the
    // first click did scroll it there.
    QTestEventList events;
    AddCall(events, [](QWidget* w) { w->setFixedWidth(40); });
    AddTyping(events, QStringLiteral("abxZ17  .-,'\u0301\u0308e\u0301\u0338\u4F60"));
    AddClick(events, 0);
    Add(events, [](QWidget* w) {
        const int cursor = OnEither(w, [](auto* edit) { return edit->cursorPosition(); });
        const int at_edge = OnEither(w, [w](auto* edit) { return edit->cursorPositionAt(QPoint(0, w->height() / 2)); });
        if (qobject_cast<QLineEdit*>(w) && (cursor != 8 || at_edge != 7))
            QTest::qFail(qPrintable(QStringLiteral("the first click was to put the cursor at 8 and scroll 7 to the "
                                                   "box's edge; it put it at %1, with %2 at the edge")
                                        .arg(cursor)
                                        .arg(at_edge)),
                         __FILE__, __LINE__);
        return QStringLiteral("cursor %1, %2 at the left edge").arg(cursor).arg(at_edge);
    });
    Add(events, [](QWidget* w) {
        SendMouse(w, QEvent::MouseButtonDblClick, 0, Qt::LeftButton, Qt::LeftButton);
        SendMouse(w, QEvent::MouseButtonRelease, 0, Qt::LeftButton, Qt::NoButton);
        return QString();
    });
    QTest::newRow("double click at the left edge of a scrolled box") << QString() << events;
}

void tst_LineEditor::mouse() { PlayRow(); }

void tst_LineEditor::primarySelection() {
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("this platform has no primary selection for a selection to be copied to and pasted from");
    SideBySide pair;
    QVERIFY(QTest::qWaitForWindowExposed(&pair.Window()));
    pair.SetText(QStringLiteral("hello, big world"));
    QTestEventList events;
    AddDrag(events, 5, 60);
    Add(events, [](QWidget*) { return QGuiApplication::clipboard()->text(QClipboard::Selection); });
    AddKey(events, Qt::Key_End);
    Add(events, [](QWidget* w) {
        SendMouse(w, QEvent::MouseButtonPress, 200, Qt::MiddleButton, Qt::MiddleButton);
        SendMouse(w, QEvent::MouseButtonRelease, 200, Qt::MiddleButton, Qt::NoButton);
        return QGuiApplication::clipboard()->text(QClipboard::Selection);
    });
    // Where the platform binds keys the X11 way, Ctrl+Shift+Insert pastes
    // the primary selection rather than the clipboard.
    AddSetClipboard(events, QStringLiteral("clip"));
    AddKey(events, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    PLAY(pair, events);
}

void tst_LineEditor::dragAndDrop_data() {
    AddColumns();
    for (const Sample& sample : Samples()) {
        QTestEventList events;
        AddDrop(events, 20, QStringLiteral("in"));
        AddDrop(events, 2, sample.text.left(4));
        AddDrop(events, 235, QStringLiteral("end"), Qt::MoveAction);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddDragAway(events, 50);
        Row("drops", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 3);
        AddDrop(events, 60, QStringLiteral("over"));
        Row("drop beside a selection", sample) << sample.text << events;

        events.clear();
        AddCall(events, [](QWidget* w) { SetReadOnly(w, true); });
        AddDrop(events, 30, QStringLiteral("no"));
        Row("drop on read-only", sample) << sample.text << events;
    }
    QTestEventList events;
    AddDrop(events, 10, QStringLiteral("first"));
    QTest::newRow("drop into empty") << QString() << events;
}

void tst_LineEditor::dragAndDrop() { PlayRow(); }

void tst_LineEditor::inputMethod_data() {
    AddColumns();
    using Attribute = QInputMethodEvent::Attribute;
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    for (const Sample& sample : Samples()) {
        const QString piece = sample.text.left(3);
        QTestEventList events;
        AddInputMethod(events, piece, QString(), 0, 0,
                       {Attribute(QInputMethodEvent::TextFormat, 0, int(piece.size()), underline),
                        Attribute(QInputMethodEvent::Cursor, int(piece.size()), 1, QVariant())});
        AddInputMethod(events, piece + piece, QString());
        AddInputMethod(events, QString(), piece);
        AddInputMethod(events, QString(), QStringLiteral("ab"));
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        Row("pre-edit and commit", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::NoModifier, 3);
        AddInputMethod(events, QString(), QStringLiteral("XY"), -2, 2);
        AddInputMethod(events, QString(), QStringLiteral("Z"), 1, 1);
        AddInputMethod(events, QString(), QString(), -1, 1);
        AddInputMethod(events, QStringLiteral("p"), QStringLiteral("q"), 0, 1);
        AddInputMethod(events, QString(), QString());
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        Row("replacement", sample) << sample.text << events;

        events.clear();
        AddInputMethod(events, QString(), QString(), 0, 0, {Attribute(QInputMethodEvent::Selection, 2, 3, QVariant())});
        AddInputMethod(events, QString(), QString(), 0, 0, {Attribute(QInputMethodEvent::Selection, 5, -3, QVariant())});
        AddInputMethod(events, QString(), QStringLiteral("w"));
        AddInputMethod(events, QString(), QString(), 0, 0, {Attribute(QInputMethodEvent::Selection, 1, 0, QVariant())});
        AddKey(events, Qt::Key_A, Qt::ControlModifier);
        AddInputMethod(events, QStringLiteral("k"), QString());
        AddInputMethod(events, QString(), QStringLiteral("k"));
        Row("selection", sample) << sample.text << events;

        // The mouse, the keys and the program while a pre-edit is shown at
        // the end. Clicks after a pre-edit are left out: the stock line edit
        // maps them in the text with the pre-edit in it and puts the cursor
        // that much further on, even past the text's end, where ours puts it
        // on the character clicked; arrow keys that step from the pre-edit's
        // place into it (Left at the end of a right-to-left text) do the same
        // in the stock line edit, and are left out as well.
        events.clear();
        AddInputMethod(events, piece, QString(), 0, 0,
                       {Attribute(QInputMethodEvent::TextFormat, 0, int(piece.size()), underline)});
        AddClick(events, 14);
        AddInputMethod(events, piece, QString());
        AddDoubleClick(events, 30);
        AddInputMethod(events, piece, QString());
        AddClick(events, 20, Qt::ShiftModifier);
        // The pre-edit at the end again: a press after it would land
        // differently (see above).
        AddKey(events, Qt::Key_End);
        AddInputMethod(events, piece, QString());
        AddDrag(events, 40, 10);
        AddInputMethod(events, piece, QString());
        AddKey(events, Qt::Key_Home);
        AddInputMethod(events, piece, QString());
        AddMenu(events);
        AddCall(events, [](QWidget* w) { SetText(w, QStringLiteral("reset")); });
        AddInputMethod(events, QString(), QString());
        Row("pre-edit under the mouse", sample) << sample.text << events;
    }
}

void tst_LineEditor::inputMethod() { PlayRow(); }

void tst_LineEditor::contextMenu_data() {
    AddColumns();
    for (const Sample& sample : Samples()) {
        QTestEventList events;
        AddSetClipboard(events, QString());
        AddMenu(events);
        AddSetClipboard(events, QStringLiteral("clip"));
        AddMenu(events);
        AddMenu(events, QStringLiteral("&Paste"));
        AddMenu(events, QStringLiteral("&Undo"));
        AddMenu(events, QStringLiteral("&Redo"));
        AddMenu(events, QStringLiteral("Select All"));
        AddMenu(events, QStringLiteral("&Copy"));
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 2);
        AddMenu(events, QStringLiteral("Cu&t"));
        AddMenu(events, QStringLiteral("Select All"));
        AddMenu(events, QStringLiteral("Delete"));
        AddMenu(events, QStringLiteral("&Undo"));
        AddMenu(events, QStringLiteral("&Undo"));
        AddMenu(events);
        Row("states and actions", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 2);
        AddCall(events, [](QWidget* w) { SetReadOnly(w, true); });
        AddMenu(events);
        AddMenu(events, QStringLiteral("&Copy"));
        AddMenu(events, QStringLiteral("Select All"));
        AddMenu(events);
        AddCall(events, [](QWidget* w) { SetReadOnly(w, false); });
        AddMenu(events);
        Row("read-only", sample) << sample.text << events;
    }
    QTestEventList events;
    AddMenu(events);
    AddMenu(events, QStringLiteral("Select All"));
    QTest::newRow("empty") << QString() << events;
}

void tst_LineEditor::contextMenu() { PlayRow(); }

void tst_LineEditor::undoRedo_data() {
    AddColumns();
    for (const Sample& sample : Samples()) {
        QTestEventList events;
        AddTyping(events, QStringLiteral("ab"));
        AddKey(events, Qt::Key_Left);
        AddTyping(events, QStringLiteral("c"));
        AddKey(events, Qt::Key_Backspace, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Delete);
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 2);
        AddTyping(events, QStringLiteral("d"));
        AddSetClipboard(events, sample.text.left(2));
        AddKey(events, Qt::Key_V, Qt::ControlModifier);
        AddKey(events, Qt::Key_End);
        AddKey(events, Qt::Key_Backspace);
        for (int i = 0; i < 9; ++i)
            AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        for (int i = 0; i < 9; ++i)
            AddKey(events, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier, 2);
        AddTyping(events, QStringLiteral("e"));
        AddKey(events, Qt::Key_Y, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier, 3);
        Row("mixed", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 3);
        AddKey(events, Qt::Key_Backspace);
        AddKey(events, Qt::Key_Left, Qt::ShiftModifier, 2);
        AddKey(events, Qt::Key_Delete);
        AddKey(events, Qt::Key_End);
        AddKey(events, Qt::Key_Left, Qt::ShiftModifier, 2);
        AddTyping(events, QStringLiteral("fg"));
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_Y, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier, 3);
        AddKey(events, Qt::Key_Y, Qt::ControlModifier, 3);
        Row("selection replacement", sample) << sample.text << events;

        events.clear();
        AddKey(events, Qt::Key_Backspace, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Left, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Backspace, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Delete, Qt::NoModifier, 2);
        AddTyping(events, QStringLiteral("h"));
        AddKey(events, Qt::Key_Left, Qt::ControlModifier);
        AddKey(events, Qt::Key_Backspace, Qt::ControlModifier);
        for (int i = 0; i < 7; ++i)
            AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        for (int i = 0; i < 7; ++i)
            AddKey(events, Qt::Key_Y, Qt::ControlModifier);
        Row("deletions and moves", sample) << sample.text << events;

        // What the program itself does to the text, between the user's edits.
        events.clear();
        AddTyping(events, QStringLiteral("ij"));
        AddCall(events, [](QWidget* w) { OnEither(w, [](auto* edit) { edit->clear(); }); });
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddCall(events, [](QWidget* w) {
            OnEither(w, [](auto* edit) {
                edit->setSelection(1, 2);
                edit->insert(QStringLiteral("kl"));
            });
        });
        AddCall(events, [](QWidget* w) {
            OnEither(w, [](auto* edit) {
                edit->setSelection(4, -3);
                edit->backspace();
                edit->setCursorPosition(2);
                edit->del();
                edit->cursorForward(true, 2);
                edit->cursorWordBackward(true);
            });
        });
        AddKey(events, Qt::Key_Z, Qt::ControlModifier, 3);
        AddKey(events, Qt::Key_Y, Qt::ControlModifier, 3);
        AddCall(events, [](QWidget* w) { SetText(w, QStringLiteral("new")); });
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        Row("the program's edits", sample) << sample.text << events;

        // An undo of clear selects the text again with the cursor where it
        // was, inside the selection: a move with Shift then anchors there.
        events.clear();
        AddKey(events, Qt::Key_End);
        AddKey(events, Qt::Key_Left, Qt::NoModifier, 2);
        AddCall(events, [](QWidget* w) { OnEither(w, [](auto* edit) { edit->clear(); }); });
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_Y, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_Home, Qt::ShiftModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier);
        Row("undo of clear", sample) << sample.text << events;
    }
}

void tst_LineEditor::undoRedo() { PlayRow(); }

// Typing over a selection made backwards, taken back and done again: the
// stock line edit is then left with a selection of the text's first
// character, from -1, and the next key removes that character unseen. Ours
// ends as the typing did: nothing selected, the cursor after it.
void tst_LineEditor::redoOfTypingOverABackwardSelection() {
    LineEditor edit;
    edit.insert(QStringLiteral("abc"));
    edit.cursorBackward(true, 1);
    QCOMPARE(edit.selectedText(), QStringLiteral("c"));
    edit.insert(QStringLiteral("x"));
    edit.undo();
    edit.undo();
    QCOMPARE(edit.text(), QString());
    edit.redo();
    edit.redo();
    QCOMPARE(edit.text(), QStringLiteral("abx"));
    QVERIFY(!edit.hasSelectedText());
    QCOMPARE(edit.cursorPosition(), 3);
    edit.insert(QStringLiteral("y"));
    QCOMPARE(edit.text(), QStringLiteral("abxy"));
}

void tst_LineEditor::redoKeepsTheCursorWithinTheText() {
    // A step that begins by typing at the end records its start one past
    // the character typed. Redoing up to there must leave the cursor within
    // the text, or the next key would find no character before it and the
    // text would gain a space.
    LineEditor edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("ab"));
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClicks(&edit, QStringLiteral("c"));
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), QString());
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(edit.text(), QStringLiteral("ab"));
    QCOMPARE(edit.cursorPosition(), 2);
    QTest::keyClicks(&edit, QStringLiteral("y"));
    QCOMPARE(edit.text(), QStringLiteral("aby"));
    QCOMPARE(edit.cursorPosition(), 3);
}

// Ints from either end of their range, where the stock line edit's own sums
// overflow: an input method's replacement starting or running past the
// text's ends, and a selection whose end lies beyond the largest int. Ours
// keeps to the text, wraps as 32-bit ints do, and refuses what lies past
// its end; found by fuzzing (the sanitizer build checks the arithmetic).
void tst_LineEditor::extremeArguments_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("inputMethod"); // else setSelection(from, length), twice
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedCursor");
    QTest::addColumn<int>("expectedSelectionStart");
    QTest::addColumn<QString>("expectedPreedit");
    QTest::newRow("replacing from INT_MIN") << QStringLiteral("abc") << 2 << true << QString() << QStringLiteral("x")
                                            << INT_MIN << 1 << QStringLiteral("xbc") << 1 << -1 << QString();
    QTest::newRow("replacing from INT_MIN, nothing") << QStringLiteral("abc") << 2 << true << QString() << QString()
                                                     << INT_MIN << 0 << QStringLiteral("abc") << 0 << -1 << QString();
    // The cursor plus INT_MAX wraps below zero, and so to the start.
    QTest::newRow("committing from INT_MAX") << QStringLiteral("abc") << 1 << true << QString() << QStringLiteral("x")
                                             << INT_MAX << 0 << QStringLiteral("xabc") << 1 << -1 << QString();
    QTest::newRow("committing past the end") << QStringLiteral("abc") << 3 << true << QString() << QStringLiteral("x")
                                             << 5 << 0 << QStringLiteral("abcx") << 4 << -1 << QString();
    QTest::newRow("replacing past the end") << QStringLiteral("abc") << 1 << true << QString() << QStringLiteral("x")
                                            << 0 << INT_MAX << QStringLiteral("axbc") << 2 << -1 << QString();
    QTest::newRow("replacing up to the end") << QStringLiteral("abc") << 1 << true << QString() << QStringLiteral("x")
                                             << 0 << 2 << QStringLiteral("ax") << 2 << -1 << QString();
    QTest::newRow("selecting to past INT_MAX") << QStringLiteral("ab") << 0 << false << QString() << QString() << 1
                                               << INT_MAX << QStringLiteral("ab") << 2 << 1 << QString();
    QTest::newRow("selecting from INT_MAX") << QStringLiteral("ab") << 0 << false << QString() << QString() << INT_MAX
                                            << INT_MAX << QStringLiteral("ab") << 0 << -1 << QString();
    QTest::newRow("selecting from before the text under a pre-edit")
        << QStringLiteral("ab") << 1 << false << QStringLiteral("p") << QString() << -1 << 2 << QStringLiteral("ab")
        << 1 << -1 << QStringLiteral("p");
    QTest::newRow("selecting from past the text under a pre-edit")
        << QStringLiteral("ab") << 1 << false << QStringLiteral("p") << QString() << 3 << -2 << QStringLiteral("ab")
        << 1 << -1 << QStringLiteral("p");
}

void tst_LineEditor::extremeArguments() {
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(bool, inputMethod);
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(int, from);
    QFETCH(int, length);
    LineEditor edit;
    edit.setText(text);
    edit.setCursorPosition(cursor);
    if (!preedit.isEmpty()) {
        QInputMethodEvent event(preedit, {});
        QCoreApplication::sendEvent(&edit, &event);
    }
    if (inputMethod) {
        QInputMethodEvent event(QString(), {});
        event.setCommitString(commit, from, length);
        QCoreApplication::sendEvent(&edit, &event);
    } else {
        edit.setSelection(from, length);
        edit.setSelection(from, length);
    }
    QTEST(edit.text(), "expectedText");
    QTEST(edit.cursorPosition(), "expectedCursor");
    QTEST(edit.selectionStart(), "expectedSelectionStart");
    // A pre-edit still shown is what the input method is told surrounds
    // nothing new: the text is as it was, and the pre-edit still counts in
    // where the cursor shows.
    QFETCH(QString, expectedPreedit);
    LineEditor without;
    without.setText(edit.text());
    without.setCursorPosition(edit.cursorPosition());
    const bool shown = edit.cursorRect() != without.cursorRect();
    QCOMPARE(shown, !expectedPreedit.isEmpty());
}

// Ctrl+Delete and Ctrl+Backspace over a selection delete the selection,
// whichever way it was made, and nothing else, and an undo puts it back as
// after Delete (see AddWordDeletion for Qt 6.4's line edit, which moves the
// selection's end a word first).
void tst_LineEditor::deleteWordOverASelection_data() {
    AddColumns();
    const auto select_word = [](QTestEventList& events, Qt::Key away, Qt::Key back) {
        AddKey(events, away, Qt::ControlModifier, 2);
        AddKey(events, back, Qt::ControlModifier | Qt::ShiftModifier);
    };
    QTestEventList events;
    AddKey(events, Qt::Key_End);
    AddKey(events, Qt::Key_Left, Qt::NoModifier, 6);
    AddKey(events, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    AddKey(events, Qt::Key_Delete, Qt::ControlModifier);
    AddKey(events, Qt::Key_Z, Qt::ControlModifier);
    QTest::newRow("ctrl+delete over a word selected backwards")
        << QStringLiteral("alpha beta.gamma") << events;
    for (const Sample& sample : Samples()) {
        for (Qt::Key deleting : {Qt::Key_Delete, Qt::Key_Backspace}) {
            const char* key = deleting == Qt::Key_Delete ? "ctrl+delete" : "ctrl+backspace";
            events.clear();
            AddKey(events, Qt::Key_Home);
            select_word(events, Qt::Key_Right, Qt::Key_Left);
            AddKey(events, deleting, Qt::ControlModifier);
            AddKey(events, Qt::Key_Z, Qt::ControlModifier);
            Row(qPrintable(QStringLiteral("%1 over a selection made backwards").arg(key)), sample)
                << sample.text << events;

            events.clear();
            AddKey(events, Qt::Key_End);
            select_word(events, Qt::Key_Left, Qt::Key_Right);
            AddKey(events, deleting, Qt::ControlModifier);
            AddKey(events, Qt::Key_Z, Qt::ControlModifier);
            Row(qPrintable(QStringLiteral("%1 over a selection made forwards").arg(key)), sample)
                << sample.text << events;
        }
    }
}

void tst_LineEditor::deleteWordOverASelection() { PlayRow(); }

// The cursor's moves and the deletions by character and by word, with an
// input method's pre-edit shown at the cursor, go by the text alone: the
// pre-edit is no part of it. The stock line edit measures them in its
// layout, which holds the pre-edit where it was put, and lands that much
// off (even inside a surrogate pair); so ours with a pre-edit shown is
// compared with the stock line edit without one.
void tst_LineEditor::movesWithAPreeditShown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QTestEventList>("events");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    for (const Sample& sample : Samples()) {
        QTestEventList events;
        AddKey(events, Qt::Key_Right, Qt::NoModifier, 3);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier);
        AddKey(events, Qt::Key_Left, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Right, Qt::ControlModifier);
        AddKey(events, Qt::Key_Left, Qt::ControlModifier);
        AddKey(events, Qt::Key_End);
        AddKey(events, Qt::Key_Left, Qt::NoModifier, 2);
        AddKey(events, Qt::Key_Delete);
        AddKey(events, Qt::Key_Backspace);
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Delete, Qt::ControlModifier);
        Row("an emoji sequence pre-edit", sample) << sample.text << 0 << family << events;
        Row("a letter pre-edit", sample) << sample.text << 1 << QStringLiteral("b") << events;
    }
    QTestEventList events;
    AddKey(events, Qt::Key_Right);
    AddKey(events, Qt::Key_Right);
    AddKey(events, Qt::Key_Left);
    QTest::newRow("right among flags after an emoji pre-edit")
        << QStringLiteral("a\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EAb") << 1 << family << events;
    events.clear();
    AddKey(events, Qt::Key_Delete, Qt::ControlModifier);
    QTest::newRow("ctrl+delete after a combining mark at the start")
        << QStringLiteral("\u03087b ax.Z") << 1 << QStringLiteral("b") << events;
}

void tst_LineEditor::movesWithAPreeditShown() {
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, preedit);
    QFETCH(QTestEventList, events);
    QLineEdit stock;
    LineEditor ours;
    ours.setFont(stock.font());
    for (QWidget* w : {static_cast<QWidget*>(&stock), static_cast<QWidget*>(&ours)}) {
        w->setFixedSize(240, stock.sizeHint().height());
        w->show();
        SetText(w, text);
        OnEither(w, [cursor](auto* e) { e->setCursorPosition(cursor); });
    }
    QInputMethodEvent shown(preedit, {});
    QCoreApplication::sendEvent(&ours, &shown);
    for (qsizetype i = 0; i < events.size(); ++i) {
        events.at(i)->simulate(&stock);
        events.at(i)->simulate(&ours);
        const QStringList stock_state = State(&stock), ours_state = State(&ours);
        if (ours_state != stock_state)
            QFAIL(qPrintable(QStringLiteral("after step %1: stock: %2; ours: %3")
                                 .arg(i)
                                 .arg(Escaped(stock_state.join(QStringLiteral("; "))),
                                      Escaped(ours_state.join(QStringLiteral("; "))))));
    }
}

// A listener tells the first move of the cursor by its old position, -1.
// The pair is made anew for each row, and listened to from the start.
void tst_LineEditor::firstCursorMove_data() {
    QTest::addColumn<QTestEventList>("events");
    QTestEventList events;
    AddTyping(events, QStringLiteral("a"));
    QTest::newRow("typing") << events;
    events.clear();
    AddCall(events, [](QWidget* w) { SetText(w, QStringLiteral("abc")); });
    QTest::newRow("setText") << events;
    events.clear();
    AddCall(events, [](QWidget* w) { OnEither(w, [](auto* e) { e->setCursorPosition(0); }); });
    QTest::newRow("setCursorPosition") << events;
    events.clear();
    AddCall(events, [](QWidget* w) { OnEither(w, [](auto* e) { e->insert(QStringLiteral("xy")); }); });
    QTest::newRow("insert") << events;
}

void tst_LineEditor::firstCursorMove() {
    QFETCH(QTestEventList, events);
    QLineEdit stock;
    LineEditor ours;
    QStringList stock_heard, ours_heard;
    Listen(&stock, &stock_heard);
    Listen(&ours, &ours_heard);
    events.simulate(&stock);
    events.simulate(&ours);
    QVERIFY(!stock_heard.isEmpty());
    QCOMPARE(ours_heard, stock_heard);
}

namespace {

// Where a click falls on the boundary before `position` of `shown`, in a
// field of the tests' size: a stock line edit showing that text, with no
// pre-edit, lays it out as a field shows it with one.
int XAt(const QString& shown, int position) {
    QLineEdit probe;
    probe.setFixedSize(240, probe.sizeHint().height());
    probe.setText(shown);
    probe.setCursorPosition(position);
    return probe.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

// Whether asking the input method to commit sends the pre-edit shown, as
// the desktop's input methods do: true under the committing input method
// of tests/lineeditor/input_method, false on a bare offscreen platform.
bool InputMethodCommits() {
    QLineEdit probe;
    QInputMethodEvent preedit(QStringLiteral("p"), {});
    QCoreApplication::sendEvent(&probe, &preedit);
    QGuiApplication::inputMethod()->commit();
    return probe.text() == QStringLiteral("p");
}

} // namespace

// A click outside a pending pre-edit: the input method commits it before
// the cursor moves, and the cursor lands where the click was in the text
// that then holds the commit, also past the end of the text.
void tst_LineEditor::clickWithAPreeditPending_data() {
    AddColumns();
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    const auto preedit = [&underline](QTestEventList& events, const QString& text) {
        AddInputMethod(events, text, QString(), 0, 0,
                       {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, int(text.size()), underline)});
    };
    QTestEventList events;
    AddKey(events, Qt::Key_Home);
    preedit(events, QStringLiteral("\uD55C"));
    AddClick(events, 230);
    preedit(events, QStringLiteral("\uD55C"));
    AddInputMethod(events, QString(), QStringLiteral("\uD55C"));
    QTest::newRow("hangul at the start, click past the end") << QStringLiteral("abc") << events;

    events.clear();
    AddKey(events, Qt::Key_Home);
    AddKey(events, Qt::Key_Right, Qt::NoModifier, 2);
    preedit(events, QStringLiteral("\uD55C\uAE00"));
    AddClick(events, 230);
    AddTyping(events, QStringLiteral("z"));
    QTest::newRow("hangul in the middle, click past the end") << QStringLiteral("abcdef") << events;

    // A click on the right half of the character after the pre-edit lies
    // past the pre-edit in the text as shown: it commits, and the cursor
    // goes after that character.
    events.clear();
    AddKey(events, Qt::Key_Left);
    preedit(events, QStringLiteral("\uD55C"));
    AddClick(events, XAt(QStringLiteral("mm\uD55Cm"), 4) - 1);
    AddTyping(events, QStringLiteral("z"));
    QTest::newRow("hangul before the last letter, click on its right half") << QStringLiteral("mmm") << events;

    for (const Sample& sample : Samples()) {
        // In a text that reads right to left the stock line edit maps a
        // click with a pre-edit shown as if the line ran left to right (a
        // click at its left end finds offset 0), so whether the click falls
        // in the pre-edit differs before any commit; that text is left out.
        if (sample.text.isRightToLeft())
            continue;
        for (int x : {2, 40, 230}) {
            events.clear();
            AddKey(events, Qt::Key_Home);
            AddKey(events, Qt::Key_Right, Qt::NoModifier, 3);
            preedit(events, QStringLiteral("\u4F60\u597D"));
            AddClick(events, x);
            AddTyping(events, QStringLiteral("z"));
            Row(qPrintable(QStringLiteral("click at %1").arg(x)), sample) << sample.text << events;
        }
    }
}

void tst_LineEditor::clickWithAPreeditPending() {
    if (!InputMethodCommits())
        QSKIP("no input method that commits is loaded (the test lineeditor.committing-input-method has one)");
    PlayRow();
}

namespace {

// The tests' input method behaving as a desktop's does, for one test
// (committing_input_method.cpp reads the name each time it acts).
class InputMethodBehaving {
public:
    explicit InputMethodBehaving(const char* name) { qputenv("QUENDLE_INPUT_METHOD_BEHAVES", name); }
    ~InputMethodBehaving() { qunsetenv("QUENDLE_INPUT_METHOD_BEHAVES"); }
    InputMethodBehaving(const InputMethodBehaving&) = delete;
    InputMethodBehaving& operator=(const InputMethodBehaving&) = delete;
};

struct Outcome {
    QString text;
    int cursor = 0;
    QString selected;
};

// Plays `events` into a field alone in an active window beside a button,
// with `preedit` shown at `cursor` in `text`, the event loop run after each
// step (an input method's later commits come then), and tells what it
// ends with.
template <class Edit>
void PlayWithPreedit(const QString& text, int cursor, const QString& preedit, const QTestEventList& events,
                     Outcome* outcome) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new Edit;
    field->setFont(QLineEdit().font());
    field->setFixedSize(240, QLineEdit().sizeHint().height());
    layout->addWidget(field);
    layout->addWidget(new QPushButton(QStringLiteral("elsewhere")));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus(Qt::OtherFocusReason);
    field->setText(text);
    field->setCursorPosition(cursor);
    field->repaint();
    QInputMethodEvent shown(preedit, {});
    QCoreApplication::sendEvent(field, &shown);
    field->repaint();
    for (QTestEvent* event : events) {
        event->simulate(field);
        QCoreApplication::processEvents();
        field->repaint();
    }
    *outcome = Outcome{field->text(), field->cursorPosition(), field->selectedText()};
}

// Where `at` lies in `text`, for a row's name.
QString PlaceIn(const QString& text, int at) {
    return at == 0 ? QStringLiteral("at the start")
                   : at == text.size() ? QStringLiteral("at the end") : QStringLiteral("in the middle");
}

void AddFocusTo(QTestEventList& events, bool field) {
    AddCall(events, [field](QWidget* w) {
        if (field)
            w->setFocus(Qt::MouseFocusReason);
        else
            w->window()->findChild<QPushButton*>()->setFocus(Qt::MouseFocusReason);
    });
}

} // namespace

// ibus Hangul commits a pending syllable a second time when Qt's plug-in
// resets it right after committing it, as a click or a change of focus has
// it do: the syllable goes in once, where it was shown, and the cursor goes
// where the user clicked. The stock line edit puts the second copy in at
// its cursor; every row here checks that it does, so that the input method
// is known to repeat itself, and holds ours to the expected text instead.
void tst_LineEditor::clickWithAnInputMethodThatCommitsTwice_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedCursor");
    QTest::addColumn<QString>("expectedSelection");
    const QString han = QStringLiteral("\uD55C");
    const QString text = QStringLiteral("ab cd ef");
    for (int at : {0, 3, 8}) {
        const QString where = PlaceIn(text, at);
        const QString shown = text.left(at) + han + text.mid(at);
        const auto row = [&](const QString& what, const QTestEventList& events, int cursor, const QString& selected = {}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(where, what)))
                << text << at << han << events << shown << cursor << selected;
        };
        QTestEventList events;
        AddClick(events, XAt(shown, at));
        row(QStringLiteral("click at the pre-edit's start"), events, at + 1);
        events.clear();
        AddClick(events, XAt(shown, at + 1));
        row(QStringLiteral("click at the pre-edit's end"), events, at + 1);
        if (at > 0) {
            events.clear();
            AddClick(events, XAt(shown, at - 1));
            row(QStringLiteral("click before the pre-edit"), events, at - 1);
            events.clear();
            AddDoubleClick(events, XAt(shown, 1));
            row(QStringLiteral("double click on the first word"), events, 2, QStringLiteral("ab"));
        }
        if (at < text.size()) {
            events.clear();
            AddClick(events, XAt(shown, at + 2));
            row(QStringLiteral("click after the pre-edit"), events, at + 2);
            events.clear();
            AddDoubleClick(events, XAt(shown, int(shown.size()) - 1));
            row(QStringLiteral("double click on the last word"), events, int(shown.size()), QStringLiteral("ef"));
        }
        events.clear();
        AddClick(events, 230);
        row(QStringLiteral("click past the end"), events, int(shown.size()));
        events.clear();
        AddFocusTo(events, false);
        AddFocusTo(events, true);
        row(QStringLiteral("focus away and back"), events, at + 1);
    }
    // As it was found: a syllable at the start, a click past the end, Left,
    // another syllable before the last letter, a click past the end again.
    QTestEventList events;
    AddClick(events, 230);
    AddKey(events, Qt::Key_Left);
    AddInputMethod(events, QStringLiteral("\uAE00"), QString());
    AddClick(events, 230);
    QTest::newRow("two syllables, each with a click past the end")
        << QStringLiteral("abc") << 0 << han << events << QStringLiteral("\uD55Cab\uAE00c") << 5 << QString();
}

void tst_LineEditor::clickWithAnInputMethodThatCommitsTwice() {
    if (!InputMethodCommits())
        QSKIP("no input method that commits is loaded (the test lineeditor.committing-input-method has one)");
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, preedit);
    QFETCH(QTestEventList, events);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedCursor);
    QFETCH(QString, expectedSelection);
    const InputMethodBehaving ibus_hangul("again-on-reset");
    Outcome stock, ours;
    PlayWithPreedit<QLineEdit>(text, cursor, preedit, events, &stock);
    PlayWithPreedit<LineEditor>(text, cursor, preedit, events, &ours);
    QVERIFY2(stock.text.count(preedit) == 2 * text.count(preedit) + 2,
             qPrintable(QStringLiteral("the stock line edit did not get the syllable twice: '%1'").arg(stock.text)));
    QCOMPARE(ours.text, expectedText);
    QCOMPARE(ours.cursor, expectedCursor);
    QCOMPARE(ours.selected, expectedSelection);
}

// fcitx5 takes a click on its pre-edit as a move of its own caret there,
// by the offset it is told: typing then goes in at that place. The offset
// is the click's place in the text as shown. Asked to commit, it keeps its
// pre-edit and commits it with the next key, where the cursor then is.
// Where the stock line edit is right (a click on the pre-edit or before
// it) ours must end as it does; after the pre-edit, the stock line edit
// takes the place clicked in the text as shown for one in the text without
// the pre-edit, even past its end, and ours is held to the expected text.
void tst_LineEditor::clickOnAPreeditUnderFcitx_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedCursor");
    QTest::addColumn<bool>("stockIsRight");
    const QString text = QStringLiteral("mmm");
    const QString reading = QStringLiteral("nihao");
    const int length = int(reading.size());
    for (int at : {0, 1, 3}) {
        const QString where = PlaceIn(text, at);
        const QString shown = text.left(at) + reading + text.mid(at);
        const auto row = [&](const QString& what, int x, const QString& expected, int cursor, bool stock_right) {
            QTestEventList events;
            AddClick(events, x);
            AddTyping(events, QStringLiteral("ma"));
            AddKey(events, Qt::Key_Return);
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(where, what)))
                << text << at << reading << events << expected << cursor << stock_right;
        };
        // On the pre-edit: "ma" goes in where it was clicked.
        for (int offset : {0, 2, length}) {
            const QString typed = reading.left(offset) + QStringLiteral("ma") + reading.mid(offset);
            row(QStringLiteral("click at offset %1 in the pre-edit").arg(offset), XAt(shown, at + offset),
                text.left(at) + typed + text.mid(at), at + length + 2, true);
        }
        // Elsewhere: the pre-edit goes in where the cursor went, with the
        // next key.
        const auto elsewhere = [&](int in_text) {
            return text.left(in_text) + reading + QStringLiteral("ma") + text.mid(in_text);
        };
        if (at > 0)
            row(QStringLiteral("click before the pre-edit"), XAt(shown, at - 1), elsewhere(at - 1), at - 1 + length + 2,
                true);
        if (at < text.size()) {
            row(QStringLiteral("click after the pre-edit"), XAt(shown, at + length + 1), elsewhere(at + 1),
                at + 1 + length + 2, false);
            row(QStringLiteral("click past the end"), 230, elsewhere(int(text.size())), int(text.size()) + length + 2,
                false);
        } else {
            // Past the end of the text is past the pre-edit's end, just
            // after it: that is on it still.
            row(QStringLiteral("click past the end"), 230, text + reading + QStringLiteral("ma"),
                int(text.size()) + length + 2, true);
        }
    }
}

void tst_LineEditor::clickOnAPreeditUnderFcitx() {
    if (!InputMethodCommits())
        QSKIP("no input method that commits is loaded (the test lineeditor.committing-input-method has one)");
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, preedit);
    QFETCH(QTestEventList, events);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedCursor);
    QFETCH(bool, stockIsRight);
    const InputMethodBehaving fcitx("fcitx");
    Outcome stock, ours;
    PlayWithPreedit<QLineEdit>(text, cursor, preedit, events, &stock);
    PlayWithPreedit<LineEditor>(text, cursor, preedit, events, &ours);
    if (stockIsRight) {
        QCOMPARE(stock.text, expectedText);
        QCOMPARE(stock.cursor, expectedCursor);
    }
    QCOMPARE(ours.text, expectedText);
    QCOMPARE(ours.cursor, expectedCursor);
}

// A selection dragged and dropped within the box moves there, as in the
// desktop's other entries; with Ctrl held it is copied; dropped onto itself
// it changes nothing; a read-only box keeps its text. One undo puts the
// text back with the selection the drag started from, and one redo does
// the drop again. The offscreen platform runs no drag loop: the drag ends
// as it starts, and the test then brings the drag's own data over the box
// and drops it, as the window system would have.
//
// A stock line edit with dragging on beside it gets the same: where it is
// right (a copy, a read-only box) ours must end with its text, undo and
// redo as well. It never moves text within itself (it only ever offers a
// copy, and takes its own drop for one), so in the move rows, and in the
// drop onto the selection, which it copies into itself, ours is held to
// the expected text alone.
void tst_LineEditor::dragWithinTheBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<int>("dropAt");
    QTest::addColumn<bool>("withCtrl");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedSelectionStart");
    QTest::addColumn<bool>("stockIsRight");
    const QString ascii = QStringLiteral("hello big world");
    const QString mixed = QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD def");
    const QString shalom = QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
    QTest::newRow("move to the end") << ascii << 6 << 3 << 15 << false << false << QStringLiteral("hello  worldbig")
                                     << 12 << false;
    QTest::newRow("move to the start") << ascii << 10 << 5 << 0 << false << false
                                       << QStringLiteral("worldhello big ") << 0 << false;
    QTest::newRow("move a selection made backwards") << ascii << 9 << -3 << 1 << false << false
                                                     << QStringLiteral("hbigello  world") << 1 << false;
    QTest::newRow("copy with ctrl") << ascii << 6 << 3 << 0 << true << false << QStringLiteral("bighello big world")
                                    << 0 << true;
    QTest::newRow("drop onto the selection") << ascii << 6 << 3 << 7 << false << false << ascii << 6 << false;
    QTest::newRow("drop at the selection's end") << ascii << 6 << 3 << 9 << false << false << ascii << 6 << false;
    QTest::newRow("read-only") << ascii << 6 << 3 << 0 << false << true << ascii << 6 << true;
    QTest::newRow("mixed: move a latin word into the latin after the hebrew")
        << mixed << 0 << 3 << 10 << false << false << QStringLiteral(" ") + shalom + QStringLiteral(" dabcef") << 7
        << false;
    QTest::newRow("mixed: move the hebrew word into the first latin one")
        << mixed << 4 << 4 << 1 << false << false << QStringLiteral("a") + shalom + QStringLiteral("bc  def") << 1
        << false;
    QTest::newRow("mixed: copy the hebrew word to the end with ctrl")
        << mixed << 4 << 4 << 12 << true << false << mixed + shalom << 12 << true;
}

namespace {

struct DragOutcome {
    QString dropped;
    int cursor = 0;
    int selection_start = -1;
    QString selected;
    QString undone;
    QString undone_selection;
    QString redone;
};

// Presses in the selection of `w` at `press_x`, drags far enough to start a
// drag, and drops what that drag carries at `drop_x`.
bool DragAndDrop(QWidget* w, int press_x, int drop_x, Qt::KeyboardModifiers modifiers) {
    SendMouse(w, QEvent::MouseButtonPress, press_x, Qt::LeftButton, Qt::LeftButton);
    const int far = press_x + (press_x > w->width() / 2 ? -1 : 1) * (QApplication::startDragDistance() + 5);
    SendMouse(w, QEvent::MouseMove, far, Qt::NoButton, Qt::LeftButton);
    const QDrag* drag = w->findChild<QDrag*>();
    if (!drag)
        return false;
    const QMimeData* data = drag->mimeData();
    const QPoint at(drop_x, w->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(w, &enter);
    w->repaint();
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(w, &move);
    w->repaint();
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(w, &drop);
    w->repaint();
    return true;
}

} // namespace

void tst_LineEditor::dragWithinTheBox() {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("a drag here waits for the real mouse button");
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(int, dropAt);
    QFETCH(bool, withCtrl);
    QFETCH(bool, readOnly);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedSelectionStart);
    QFETCH(bool, stockIsRight);
    SideBySide pair;
    QVERIFY(QTest::qWaitForWindowExposed(&pair.Window()));
    pair.SetText(text);
    // Pressed on the middle of the selection's first character, dropped on
    // the boundary before `dropAt`.
    const int first = selectionLength > 0 ? selectionStart : selectionStart + selectionLength;
    const int press_x = pair.Ours()->characterRect(first).center().x();
    const int drop_x = XAt(text, dropAt);
    QCOMPARE(pair.Ours()->cursorPositionAt(QPoint(drop_x, pair.Ours()->height() / 2)), dropAt);
    DragOutcome outcomes[2];
    for (QWidget* w : {static_cast<QWidget*>(pair.Stock()), static_cast<QWidget*>(pair.Ours())}) {
        DragOutcome& outcome = outcomes[w == pair.Ours()];
        OnEither(w, [&](auto* e) {
            e->setDragEnabled(true);
            e->setReadOnly(readOnly);
            e->setSelection(selectionStart, selectionLength);
        });
        w->repaint();
        QVERIFY(DragAndDrop(w, press_x, drop_x, withCtrl ? Qt::ControlModifier : Qt::NoModifier));
        OnEither(w, [&](auto* e) {
            outcome.dropped = e->text();
            outcome.cursor = e->cursorPosition();
            outcome.selection_start = e->selectionStart();
            outcome.selected = e->selectedText();
            e->setReadOnly(false);
            e->undo();
            outcome.undone = e->text();
            outcome.undone_selection = e->selectedText();
            e->redo();
            outcome.redone = e->text();
        });
        // The drag is gone once the event loop has run.
        QTRY_VERIFY(!w->findChild<QDrag*>());
    }
    const DragOutcome& stock = outcomes[0];
    const DragOutcome& ours = outcomes[1];
    const QString dragged = text.mid(first, std::abs(selectionLength));
    const bool changes = expectedText != text;
    QCOMPARE(ours.dropped, expectedText);
    if (!readOnly) {
        QCOMPARE(ours.selected, dragged);
        QCOMPARE(ours.selection_start, expectedSelectionStart);
    }
    // One undo puts the text back as it was before the drag, the moved
    // text selected where it was; one redo makes the drop again.
    QCOMPARE(ours.undone, text);
    if (changes && !withCtrl)
        QCOMPARE(ours.undone_selection, dragged);
    QCOMPARE(ours.redone, expectedText);
    if (stockIsRight) {
        QCOMPARE(ours.dropped, stock.dropped);
        QCOMPARE(ours.cursor, stock.cursor);
        QCOMPARE(ours.undone, stock.undone);
        QCOMPARE(ours.redone, stock.redone);
    }
}

// With dragging enabled, as in the window's edit box, a press in the
// selection waits to see whether it becomes a drag. Released where it was,
// it was a click, and the cursor goes there: the next Backspace removes the
// character before the click.
void tst_LineEditor::clickInASelectionPlacesTheCursor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("clickedAt");
    QTest::addColumn<QString>("afterBackspace");
    QTest::newRow("in a selection at the end") << QStringLiteral("hello zYhc-ere") << 11 << 13
                                               << QStringLiteral("hello zYhc-ee");
    QTest::newRow("in all selected") << QStringLiteral("hello zYhc-ere") << 0 << 3 << QStringLiteral("helo zYhc-ere");
    QTest::newRow("at a selection's start") << QStringLiteral("alpha beta") << 2 << 2 << QStringLiteral("apha beta");
}

void tst_LineEditor::clickInASelectionPlacesTheCursor() {
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, clickedAt);
    QFETCH(QString, afterBackspace);
    LineEditor edit;
    edit.setDragEnabled(true);
    edit.setFixedWidth(240);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setText(text);
    edit.setCursorPosition(clickedAt);
    const int x = edit.cursorRect().center().x();
    // The place clicked must lie in the selection, or this is no test of
    // a press there.
    QCOMPARE(edit.cursorPositionAt(QPoint(x, edit.height() / 2)), clickedAt);
    edit.setSelection(selectionStart, int(text.size()) - selectionStart);
    QVERIFY(edit.hasSelectedText());
    SendMouse(&edit, QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&edit, QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!edit.hasSelectedText());
    QCOMPARE(edit.cursorPosition(), clickedAt);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), afterBackspace);
}

namespace {

// An editor that remembers the rectangles it was asked to paint.
class PaintWatcher : public LineEditor {
public:
    QList<QRect> painted;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted << event->rect();
        LineEditor::paintEvent(event);
    }
};

} // namespace

// The cursor's blink paints the strip of the box the cursor is drawn in,
// as the stock line edit does, not the whole text again.
void tst_LineEditor::blinkingPaintsOnlyTheCursor() {
    QApplication::setCursorFlashTime(200);
    const auto steady = qScopeGuard([] { QApplication::setCursorFlashTime(0); });
    PaintWatcher edit;
    edit.resize(240, 24);
    edit.setText(QStringLiteral("hello, big world"));
    edit.show();
    edit.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    edit.setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(edit.hasFocus());
    edit.setCursorPosition(5);
    edit.repaint();
    QTest::qWait(50);
    edit.painted.clear();
    const QRect cursor = edit.cursorRect();
    QTRY_VERIFY_WITH_TIMEOUT(edit.painted.size() >= 2, 2000);
    for (const QRect& rect : edit.painted) {
        QVERIFY2(rect.width() < edit.width() / 4, qPrintable(QStringLiteral("%1 wide").arg(rect.width())));
        QVERIFY(rect.left() <= cursor.left() && rect.right() >= cursor.right());
    }
}

void tst_LineEditor::pressInASelectionStillDragsItOut() {
    // A drag on a real display holds the pointer until the real button is
    // let go, which no test sends; offscreen it ends at once.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("a drag here waits for the real mouse button");
    LineEditor edit;
    edit.setDragEnabled(true);
    edit.setFixedWidth(240);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setText(QStringLiteral("hello world"));
    edit.setSelection(6, 5);
    edit.setCursorPosition(8);
    const int x = edit.cursorRect().center().x();
    edit.setSelection(6, 5);
    SendMouse(&edit, QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(!edit.findChild<QDrag*>());
    // Moved further than the distance that starts a drag, with the button
    // held: the selected text leaves as a drag, and stays selected here.
    const int far = x - QApplication::startDragDistance() - 5;
    SendMouse(&edit, QEvent::MouseMove, far, Qt::NoButton, Qt::LeftButton);
    const QDrag* drag = edit.findChild<QDrag*>();
    QVERIFY(drag);
    QCOMPARE(drag->mimeData()->text(), QStringLiteral("world"));
    SendMouse(&edit, QEvent::MouseButtonRelease, far, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(edit.text(), QStringLiteral("hello world"));
    QCOMPARE(edit.selectedText(), QStringLiteral("world"));
}

// Pictures: for texts laid out whole, ours must draw exactly what the stock
// line edit draws. Each is set up and grabbed with the focus on it alone,
// since the other one losing the focus would drop its selection.
void tst_LineEditor::pictures_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("width");
    for (const Sample& sample : Samples()) {
        QTestEventList none;
        Row("with focus", sample) << sample.text << none << true << true << false << 240;
        Row("without focus", sample) << sample.text << none << false << true << false << 240;
        QTestEventList moves;
        AddKey(moves, Qt::Key_Home);
        AddKey(moves, Qt::Key_Right, Qt::NoModifier, 2);
        Row("cursor inside", sample) << sample.text << moves << true << true << false << 240;
        QTestEventList selection;
        AddKey(selection, Qt::Key_Home);
        AddKey(selection, Qt::Key_Right);
        AddKey(selection, Qt::Key_Right, Qt::ShiftModifier, 3);
        Row("selection", sample) << sample.text << selection << true << true << false << 240;
        Row("disabled", sample) << sample.text << none << false << false << false << 240;
        Row("read-only", sample) << sample.text << selection << true << true << true << 240;
        const QString longer = sample.text + u' ' + sample.text + u' ' + sample.text;
        Row("scrolled to the end", sample) << longer << none << true << true << false << 90;
        QTestEventList back;
        AddKey(back, Qt::Key_Left, Qt::NoModifier, quendle::ui::GraphemeCount(longer) / 2);
        Row("scrolled back to the middle", sample) << longer << back << true << true << false << 90;
        QTestEventList forth;
        AddKey(forth, Qt::Key_Home);
        AddKey(forth, Qt::Key_Right, Qt::NoModifier, quendle::ui::GraphemeCount(longer) * 2 / 3);
        AddKey(forth, Qt::Key_Left, Qt::NoModifier, 2);
        Row("scrolled forth to the middle", sample) << longer << forth << true << true << false << 90;
        QTestEventList typing;
        AddTyping(typing, longer);
        AddKey(typing, Qt::Key_Left, Qt::ShiftModifier, 3);
        AddKey(typing, Qt::Key_Home);
        AddKey(typing, Qt::Key_End, Qt::ShiftModifier);
        AddKey(typing, Qt::Key_Backspace);
        Row("typed into a narrow box", sample) << QString() << typing << true << true << false << 90;
        QTestEventList words;
        AddKey(words, Qt::Key_Home);
        AddKey(words, Qt::Key_Right, Qt::ControlModifier, 5);
        AddKey(words, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 2);
        AddKey(words, Qt::Key_Delete);
        AddKey(words, Qt::Key_Z, Qt::ControlModifier);
        AddClick(words, 20);
        AddDrag(words, 60, 5);
        AddDoubleClick(words, 45);
        Row("moved about in a narrow box", sample) << longer << words << true << true << false << 90;
    }
    QTest::newRow("empty with focus") << QString() << QTestEventList() << true << true << false << 240;
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    for (const Sample& sample : Samples()) {
        const QString piece = sample.text.left(4);
        QTestEventList events;
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::NoModifier, 2);
        AddInputMethod(events, piece, QString(), 0, 0,
                       {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, int(piece.size()), underline),
                        QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 1, 1, QVariant())});
        Row("pre-edit", sample) << sample.text << events << true << true << false << 240;
        events.clear();
        AddDrag(events, 8, 70);
        Row("selected with the mouse", sample) << sample.text << events << true << true << false << 240;
        events.clear();
        AddDrop(events, 30, QStringLiteral("dropped"));
        Row("after a drop", sample) << sample.text << events << true << true << false << 240;
    }
    // Ours puts a line together from words shaped one by one: the places
    // where it cuts, and what must keep it from cutting, drawn beside one
    // layout of the whole line.
    const QString cjk_run = QStringLiteral("\u4F60\u597D\u4E16\u754C\u6587\u5B57\u7684\u8FB9\u754C").repeated(8);
    const QList<Sample> cuts = {
        {"mark after a space", QStringLiteral("ab \u0301cd e\u0301 \u0308f g")},
        {"joiner after a space", QStringLiteral("x \u200D\U0001F469 y\u200Dz \U0001F469\u200D\U0001F4BB w")},
        {"modifier after a space", QStringLiteral("hi \U0001F3FD\U0001F44D\U0001F3FD ok")},
        {"emoji inside words", QStringLiteral("ab\U0001F600cd\U0001F44D\U0001F3FDef g\u2764\uFE0Fh")},
        {"joiner before a flag", QStringLiteral("a \U0001F44D\U0001F3FD\u200D\U0001F1EF\U0001F1F5 b\u200D\U0001F1EB\U0001F1F7 c")},
        {"run of flags", QStringLiteral("\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7 ab\U0001F1FA\U0001F1F8cd")},
        {"long run of flags", QStringLiteral("\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1FA\U0001F1F8"
                                             "\U0001F1EE\U0001F1F9\U0001F1EC\U0001F1E7\U0001F1E8\U0001F1E6\U0001F1EAx\U0001F1F8")},
        {"devanagari words", QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947 \u0915\u094d\u0937\u093f \u0939\u093f\u0928\u094d\u0926\u0940 x")},
        {"thai without spaces", QStringLiteral("\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"
                                               "\u0E19\u0E49\u0E33\u0E43\u0E08\u0E42\u0E23\u0E07\u0E40\u0E23\u0E35\u0E22\u0E19 x")},
        {"long word with kerning and ligatures", QStringLiteral("https://AVATAR.example/office/Wavy-To-affluent_LTA/fifty.Yo")},
        {"kerning before a space", QStringLiteral("K f \u0442 LK Tf Wk Yt AV")},
        {"fractional advances", QStringLiteral("il.il,i:l;i'l ijl! ijl? iii lll")},
        {"cjk without spaces", cjk_run.left(30) + QStringLiteral(" x")},
        {"hebrew run", QStringLiteral("abc \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD def")},
        {"arabic run", QStringLiteral("x \u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 y 12")},
    };
    for (const Sample& sample : cuts) {
        QTestEventList none;
        Row("with focus", sample) << sample.text << none << true << true << false << 240;
        QTestEventList across;
        AddKey(across, Qt::Key_Home);
        AddKey(across, Qt::Key_Right, Qt::NoModifier, 2);
        AddKey(across, Qt::Key_Right, Qt::ShiftModifier, 4);
        Row("selection into the next piece", sample) << sample.text << across << true << true << false << 240;
        QTestEventList typing;
        AddTyping(typing, sample.text);
        AddKey(typing, Qt::Key_Left, Qt::ShiftModifier, 5);
        Row("typed into a narrow box", sample) << QString() << typing << true << true << false << 60;
        QTestEventList inside;
        AddKey(inside, Qt::Key_Home);
        AddKey(inside, Qt::Key_Right);
        AddInputMethod(inside, QStringLiteral("xy"), QString(), 0, 0,
                       {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 1, 1, QVariant())});
        Row("pre-edit inside a piece", sample) << sample.text << inside << true << true << false << 240;
        QTestEventList across_cut;
        AddKey(across_cut, Qt::Key_Home);
        AddKey(across_cut, Qt::Key_Right, Qt::NoModifier, 2);
        AddInputMethod(across_cut, QStringLiteral("p q"), QString(), 0, 0,
                       {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, 3, underline),
                        QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 3, 1, QVariant())});
        Row("pre-edit across a cut", sample) << sample.text << across_cut << true << true << false << 240;
    }
    const Sample long_cjk{"cjk without spaces", cjk_run};
    Row("scrolled to the end", long_cjk) << cjk_run << QTestEventList() << true << true << false << 240;
}

void tst_LineEditor::pictures() {
    QFETCH(QString, text);
    QFETCH(QTestEventList, events);
    QFETCH(bool, focus);
    QFETCH(bool, enabled);
    QFETCH(bool, readOnly);
    QFETCH(int, width);
    SideBySide pair(width);
    const QString missing = MissingGlyphs(text, pair.Stock()->font());
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    pair.Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pair.Window()));
    QList<QImage> pictures[2];
    QWidget* widgets[2] = {pair.Stock(), pair.Ours()};
    for (int i = 0; i < 2; ++i) {
        QWidget* w = widgets[i];
        SetText(w, text);
        SetReadOnly(w, readOnly);
        w->setEnabled(enabled);
        // The window gives its first field the focus when it is activated.
        if (focus) {
            w->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(w->hasFocus());
        } else {
            w->clearFocus();
            QVERIFY(!w->hasFocus());
        }
        // Painted after each step, as a user sees it; the stock line edit
        // maps the mouse by the scroll it last painted.
        // Each step's picture is compared: how far the text is scrolled
        // depends on how it was scrolled before.
        w->repaint();
        pictures[i] << w->grab().toImage();
        for (QTestEvent* event : events) {
            event->simulate(w);
            w->repaint();
            pictures[i] << w->grab().toImage();
        }
    }
    for (qsizetype step = 0; step < pictures[0].size(); ++step) {
        if (pictures[0][step] == pictures[1][step])
            continue;
        const QString dir = QDir::temp().filePath(QStringLiteral("tst_lineeditor"));
        QDir().mkpath(dir);
        const QString name = QString::fromLatin1(QTest::currentDataTag())
                                 .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_")) +
                             QStringLiteral("-step%1").arg(step);
        pictures[0][step].save(dir + u'/' + name + QStringLiteral("-stock.png"));
        pictures[1][step].save(dir + u'/' + name + QStringLiteral("-ours.png"));
        QFAIL(qPrintable(QStringLiteral("the pictures differ after step %1 of %2; both are in %3 as %4-*.png")
                             .arg(step)
                             .arg(pictures[0].size() - 1)
                             .arg(dir, name)));
    }
}

// A text longer than ours lays out whole: ours then lays out only a stretch
// around the cursor, and must still move, select and edit as the stock line
// edit does. The mouse is left out here, as is the picture: a stretch laid
// out on its own puts its glyphs within a pixel of where the whole text has
// them, not exactly there, so a click on a character's edge or on the edge
// of a run of the other direction may land on a neighbouring position; and
// after moves and edits in the middle of a long text, the scroll ours keeps
// from one stretch to the next may differ from the stock line edit's by a
// few characters.
void tst_LineEditor::longText_data() {
    AddColumns();
    for (const Sample& sample : Samples()) {
        // Half as long again as ours lays out whole, with stretches of its
        // own on either side of the middle.
        QString text;
        while (text.size() < 1600)
            text += sample.text + u' ';
        const int n = quendle::ui::GraphemeCount(text);
        QTestEventList events;
        AddKey(events, Qt::Key_Left, Qt::NoModifier, 30);
        AddKey(events, Qt::Key_Left, Qt::ControlModifier, 20);
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::ControlModifier, 20);
        // Into the middle, far from both ends' stretches.
        AddCall(events, [n](QWidget* w) {
            for (int i = 0; i < n / 2; ++i)
                QTest::keyClick(w, Qt::Key_Right);
        });
        AddKey(events, Qt::Key_Right, Qt::NoModifier, 30);
        AddKey(events, Qt::Key_Left, Qt::NoModifier, 50);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 20);
        AddTyping(events, sample.text.left(3));
        AddKey(events, Qt::Key_Backspace, Qt::ControlModifier, 2);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier, 3);
        AddKey(events, Qt::Key_Y, Qt::ControlModifier);
        AddKey(events, Qt::Key_End, Qt::ShiftModifier);
        AddKey(events, Qt::Key_C, Qt::ControlModifier);
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_V, Qt::ControlModifier);
        AddKey(events, Qt::Key_Z, Qt::ControlModifier);
        Row("long", sample) << text << events;
    }
}

void tst_LineEditor::longText() {
    QFETCH(QString, text);
    QFETCH(QTestEventList, events);
    SideBySide pair;
    pair.CompareInputMethodOnWholeTextsOnly(false);
    QVERIFY(QTest::qWaitForWindowExposed(&pair.Window()));
    pair.SetText(text);
    PLAY(pair, events);
}

// Taking and losing the focus: each field alone in a window of its own with
// a button to give the focus to, since in one window the pair would take it
// from each other.
void tst_LineEditor::focus_data() {
    AddColumns();
    auto to_button = [](Qt::FocusReason reason) {
        return [reason](QWidget* w) { w->window()->findChild<QPushButton*>()->setFocus(reason); };
    };
    auto to_field = [](Qt::FocusReason reason) { return [reason](QWidget* w) { w->setFocus(reason); }; };
    for (const Sample& sample : Samples()) {
        QTestEventList events;
        AddCall(events, to_field(Qt::TabFocusReason));
        AddCall(events, to_button(Qt::TabFocusReason));
        // Nothing changed since editing was last finished.
        AddCall(events, to_field(Qt::TabFocusReason));
        AddCall(events, to_button(Qt::TabFocusReason));
        AddCall(events, to_field(Qt::MouseFocusReason));
        AddCall(events, [](QWidget* w) { SetText(w, QStringLiteral("set")); });
        AddCall(events, to_button(Qt::TabFocusReason));
        AddCall(events, to_field(Qt::MouseFocusReason));
        AddKey(events, Qt::Key_Home);
        AddKey(events, Qt::Key_Right, Qt::ShiftModifier, 2);
        AddCall(events, to_button(Qt::PopupFocusReason));
        AddCall(events, to_field(Qt::BacktabFocusReason));
        AddCall(events, to_button(Qt::ActiveWindowFocusReason));
        AddCall(events, to_field(Qt::ShortcutFocusReason));
        AddTyping(events, QStringLiteral("t"));
        AddCall(events, to_button(Qt::MouseFocusReason));
        AddCall(events, to_field(Qt::OtherFocusReason));
        AddKey(events, Qt::Key_Return);
        AddTyping(events, QStringLiteral("u"));
        AddKey(events, Qt::Key_Enter, Qt::KeypadModifier);
        AddCall(events, to_button(Qt::TabFocusReason));
        Row("focus in and out", sample) << sample.text << events;
    }
}

void tst_LineEditor::focus() {
    QFETCH(QString, text);
    QFETCH(QTestEventList, events);
    QList<QStringList> seen[2];
    for (int i = 0; i < 2; ++i) {
        QStringList heard; // outlives the field that reports to it
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* field = i == 0 ? static_cast<QWidget*>(new QLineEdit) : new LineEditor;
        layout->addWidget(field);
        layout->addWidget(new QPushButton(QStringLiteral("elsewhere")));
        OnEither(field, [&heard](auto* edit) { Listen(edit, &heard); });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QPushButton*>()->setFocus(Qt::OtherFocusReason);
        SetText(field, text);
        heard.clear();
        for (QTestEvent* event : events) {
            event->simulate(field);
            QStringList state = OnEither(field, [](auto* edit) { return State(edit); });
            state << QStringLiteral("hasFocus %1").arg(field->hasFocus())
                  << QStringLiteral("signals: ") + heard.join(QStringLiteral(", "));
            heard.clear();
            seen[i] << state;
        }
    }
    for (qsizetype step = 0; step < seen[0].size(); ++step) {
        for (qsizetype line = 0; line < seen[0][step].size(); ++line) {
            const QString stock = seen[0][step][line], ours = seen[1][step].value(line);
            QVERIFY2(stock == ours, qPrintable(QStringLiteral("after step %1: stock: %2; ours: %3")
                                                   .arg(step)
                                                   .arg(Escaped(stock), Escaped(ours))));
        }
    }
}

// Every character of a long text, from one end to the other and back, one
// key at a time: the keys cross the edges of ours' laid-out stretch, where
// a cluster must still be stepped over whole. Only the cursor is compared,
// to keep thousands of steps quick.
void tst_LineEditor::longTextWalk_data() {
    QTest::addColumn<QString>("text");
    for (const Sample& sample : Samples()) {
        QString text;
        while (text.size() < 3000)
            text += sample.text + u' ';
        Row("walk", sample) << text;
    }
}

void tst_LineEditor::longTextWalk() {
    QFETCH(QString, text);
    SideBySide pair;
    QVERIFY(QTest::qWaitForWindowExposed(&pair.Window()));
    pair.SetText(text);
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_End, Qt::Key_Left}) {
        const int times = key == Qt::Key_Right || key == Qt::Key_Left ? int(text.size()) : 1;
        for (int i = 0; i < times; ++i) {
            const int from = pair.Stock()->cursorPosition();
            QTest::keyClick(pair.Stock(), key);
            QTest::keyClick(pair.Ours(), key);
            const int stock = pair.Stock()->cursorPosition(), ours = pair.Ours()->cursorPosition();
            QVERIFY2(stock == ours, qPrintable(QStringLiteral("key %1 from %2 around '%3': stock to %4, ours to %5")
                                                   .arg(QKeySequence(key).toString())
                                                   .arg(from)
                                                   .arg(Escaped(text.mid(std::max(0, from - 4), 10)))
                                                   .arg(stock)
                                                   .arg(ours)));
        }
    }
}

// Where ours shows the cursor in a long text through moves into the middle,
// a selection replaced by typing, word deletions, undo and redo: within a
// pixel of where the stock line edit shows it, its glyphs being laid out
// from another start (the pictures themselves may differ by that pixel).
void tst_LineEditor::longTextScroll_data() {
    QTest::addColumn<QString>("text");
    for (const Sample& sample : Samples()) {
        QString text;
        while (text.size() < 3000)
            text += sample.text + u' ';
        // Left out: in a right-to-left text ours keeps the text before an
        // edit in place, where the stock line edit keeps its scroll from the
        // left of the whole line, and after typing the two differ.
        if (text.isRightToLeft())
            continue;
        Row("scroll", sample) << text;
    }
}

void tst_LineEditor::longTextScroll() {
    QFETCH(QString, text);
    SideBySide pair;
    QVERIFY(QTest::qWaitForWindowExposed(&pair.Window()));
    pair.SetText(text);
    QList<std::function<void(QWidget*)>> steps;
    auto keys = [&steps](Qt::Key key, Qt::KeyboardModifiers modifiers, int times) {
        for (int i = 0; i < times; ++i)
            steps.append([key, modifiers](QWidget* w) { QTest::keyClick(w, key, modifiers); });
    };
    keys(Qt::Key_Left, Qt::NoModifier, 40);
    keys(Qt::Key_Left, Qt::ControlModifier, 30);
    keys(Qt::Key_Home, Qt::NoModifier, 1);
    keys(Qt::Key_Right, Qt::ControlModifier, 30);
    steps.append([](QWidget* w) { w->setProperty("cursorPosition", w->property("text").toString().size() / 2); });
    keys(Qt::Key_Right, Qt::NoModifier, 30);
    keys(Qt::Key_Right, Qt::ShiftModifier, 20);
    for (char32_t c : text.left(3).toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        steps.append([one](QWidget* w) { TypeAsText(w, one); });
    }
    keys(Qt::Key_Backspace, Qt::ControlModifier, 2);
    keys(Qt::Key_Z, Qt::ControlModifier, 3);
    keys(Qt::Key_Y, Qt::ControlModifier, 1);
    keys(Qt::Key_Backspace, Qt::NoModifier, 5);
    keys(Qt::Key_Delete, Qt::NoModifier, 5);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        steps[i](pair.Stock());
        steps[i](pair.Ours());
        pair.Show();
        const int stock = pair.Stock()->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
        const int ours = pair.Ours()->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
        QVERIFY2(std::abs(stock - ours) <= 1,
                 qPrintable(QStringLiteral("after step %1 at %2: the stock cursor at x %3, ours at %4")
                                .arg(i)
                                .arg(pair.Stock()->cursorPosition())
                                .arg(stock)
                                .arg(ours)));
    }
}

QTEST_MAIN(tst_LineEditor)
#include "tst_lineeditor.moc"
