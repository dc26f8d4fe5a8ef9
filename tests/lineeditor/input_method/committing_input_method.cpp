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
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QInputMethodEvent>
#include <QPointer>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>

namespace {

class CommittingInputMethod : public QPlatformInputContext {
public:
    CommittingInputMethod() { QCoreApplication::instance()->installEventFilter(this); }

    bool isValid() const override { return true; }

    void commit() override {
        QObject* target = target_;
        if (!target)
            return;
        const QString preedit = preedits_.take(target);
        if (preedit.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(preedit);
        QCoreApplication::sendEvent(target, &event);
    }

    void reset() override {
        if (target_)
            preedits_.remove(target_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::InputMethod:
            preedits_.insert(watched, static_cast<QInputMethodEvent*>(event)->preeditString());
            target_ = watched;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
            if (watched->isWidgetType())
                target_ = watched;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QHash<QObject*, QString> preedits_;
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
