// An input method for tests that commits as the desktop's do. Asked to
// commit (as a line edit asks before a click moves its cursor), ibus and
// fcitx send the pre-edit they show as committed text to the widget at once;
// Qt's offscreen platform has no input method and drops the pre-edit
// instead, so what follows a commit could not be compared there.
//
// Loaded with QT_IM_MODULE=quendle-committing. It learns each widget's
// pre-edit from the input method events the test sends, and commits the
// pre-edit of the widget that last took input, as a desktop's input method
// serves the widget the user is at.
//
// QUENDLE_INPUT_METHOD_BEHAVES, read each time it acts, picks how it answers,
// so that a test can set it row by row:
// - unset or "once": commits once when asked; a click on the pre-edit
//   resets it, as Qt's default for an input context does.
// - "again-on-reset": as ibus Hangul under Qt's ibus plug-in. The plug-in
//   commits the pre-edit it shows when asked, and on a click on it, and
//   then resets the engine, which commits the syllable it still holds a
//   second time, a moment later (here: once the event loop runs).
// - "fcitx": as fcitx5 under its Qt plug-in. A click on the pre-edit, with
//   its offset, moves the input method's caret in the pre-edit, and typed
//   letters go in there; Return commits the pre-edit. Asked to commit, it
//   keeps the pre-edit, which the widget stops showing, and commits it with
//   the next key.
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>

namespace {

enum class Behaviour { Once, AgainOnReset, Fcitx };

Behaviour Behaves() {
    const QString name = qEnvironmentVariable("QUENDLE_INPUT_METHOD_BEHAVES");
    if (name == QLatin1String("again-on-reset"))
        return Behaviour::AgainOnReset;
    if (name == QLatin1String("fcitx"))
        return Behaviour::Fcitx;
    return Behaviour::Once;
}

void SendCommit(QObject* target, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(target, &event);
}

class CommittingInputMethod : public QPlatformInputContext {
public:
    CommittingInputMethod() { QCoreApplication::instance()->installEventFilter(this); }

    bool isValid() const override { return true; }

    void commit() override {
        QObject* target = target_;
        if (!target)
            return;
        if (Behaves() == Behaviour::Fcitx) {
            // Kept, for the next key; the widget shows it no more.
            if (preedits_.contains(target))
                kept_.insert(target, preedits_.take(target).text);
            return;
        }
        const QString preedit = preedits_.take(target).text;
        if (preedit.isEmpty())
            return;
        SendCommit(target, preedit);
        if (Behaves() == Behaviour::AgainOnReset) {
            // The engine, reset after the plug-in's commit, still holds the
            // syllable: through the bus, later, it clears its pre-edit and
            // commits the syllable itself.
            QPointer<QObject> later = target;
            QMetaObject::invokeMethod(
                this,
                [later, preedit] {
                    if (!later)
                        return;
                    QInputMethodEvent cleared;
                    QCoreApplication::sendEvent(later, &cleared);
                    SendCommit(later, preedit);
                },
                Qt::QueuedConnection);
        }
    }

    void reset() override {
        if (target_) {
            preedits_.remove(target_);
            kept_.remove(target_);
        }
    }

    void invokeAction(QInputMethod::Action action, int offset) override {
        if (action != QInputMethod::Click)
            return;
        switch (Behaves()) {
        case Behaviour::Once:
            reset();
            break;
        case Behaviour::AgainOnReset:
            commit();
            break;
        case Behaviour::Fcitx:
            if (target_ && preedits_.contains(target_)) {
                Preedit& preedit = preedits_[target_];
                preedit.cursor = std::clamp(offset, 0, int(preedit.text.size()));
                Show(target_, preedit);
            }
            break;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::InputMethod: {
            const auto* im = static_cast<QInputMethodEvent*>(event);
            Preedit preedit{im->preeditString(), int(im->preeditString().size())};
            for (const QInputMethodEvent::Attribute& a : im->attributes())
                if (a.type == QInputMethodEvent::Cursor)
                    preedit.cursor = a.start;
            if (preedit.text.isEmpty())
                preedits_.remove(watched);
            else
                preedits_.insert(watched, preedit);
            target_ = watched;
            break;
        }
        case QEvent::KeyPress:
            if (watched->isWidgetType()) {
                target_ = watched;
                if (Behaves() == Behaviour::Fcitx)
                    return FcitxKey(watched, static_cast<QKeyEvent*>(event));
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            if (watched->isWidgetType())
                target_ = watched;
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Preedit {
        QString text;
        int cursor = 0;
    };

    void Show(QObject* target, const Preedit& preedit) {
        QInputMethodEvent event(preedit.text,
                                {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, preedit.cursor, 1, QVariant())});
        QCoreApplication::sendEvent(target, &event);
    }

    // A key under fcitx: the pre-edit kept after a commit was asked for goes
    // in first; a letter with a pre-edit shown goes into it at the input
    // method's caret, and Return commits it. Whether the key was taken.
    bool FcitxKey(QObject* target, const QKeyEvent* key) {
        if (kept_.contains(target))
            SendCommit(target, kept_.take(target));
        if (!preedits_.contains(target))
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SendCommit(target, preedits_.take(target).text);
            return true;
        }
        if (key->text().isEmpty() || !key->text().at(0).isLetter())
            return false;
        Preedit& preedit = preedits_[target];
        preedit.text.insert(preedit.cursor, key->text());
        preedit.cursor += int(key->text().size());
        const Preedit shown = preedit;
        Show(target, shown);
        return true;
    }

    QHash<QObject*, Preedit> preedits_;
    QHash<QObject*, QString> kept_;
    QPointer<QObject> target_;
};

class CommittingInputMethodPlugin : public QPlatformInputContextPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE "committing_input_method.json")

public:
    QPlatformInputContext* create(const QString& key, const QStringList&) override {
        return key == QLatin1String("quendle-committing") ? new CommittingInputMethod : nullptr;
    }
};

} // namespace

#include "committing_input_method.moc"
