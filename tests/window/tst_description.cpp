// The window's stored description against the classes it names. The
// description wires the handlers by their names and sets the controls' own
// properties by name, which Qt resolves only at run time: a misspelt handler
// is a warning on the console and a misspelt property quietly becomes a
// property of its own that nothing reads. Here every name the description
// uses must be one its class declares.
#include <QFile>
#include <QMetaMethod>
#include <QXmlStreamReader>
#include <QtTest>

#include "common/window.h"

namespace {

struct Connection {
    QString sender, signal, receiver, slot;
};

struct Property {
    QString widget, name;
};

struct Description {
    QList<std::pair<QString, QString>> widgets; // name, class
    QList<Property> properties;
    QList<Connection> connections;
};

// The parts of the description that name something in the code: the
// widgets with their classes, the properties set on each, the connections.
Description Read(const QString& path) {
    Description d;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QXmlStreamReader xml(&file);
    QStringList open; // the widgets the reader is inside of, innermost last
    Connection connection;
    QString* field = nullptr;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"widget") {
                open << xml.attributes().value(QLatin1String("name")).toString();
                d.widgets.append({open.last(), xml.attributes().value(QLatin1String("class")).toString()});
            } else if (xml.name() == u"property" && !open.isEmpty()) {
                d.properties.append({open.last(), xml.attributes().value(QLatin1String("name")).toString()});
            } else if (xml.name() == u"connection") {
                connection = {};
            } else if (xml.name() == u"sender") {
                field = &connection.sender;
            } else if (xml.name() == u"signal") {
                field = &connection.signal;
            } else if (xml.name() == u"receiver") {
                field = &connection.receiver;
            } else if (xml.name() == u"slot") {
                field = &connection.slot;
            }
            break;
        case QXmlStreamReader::Characters:
            if (field)
                *field += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            field = nullptr;
            if (xml.name() == u"widget")
                open.removeLast();
            else if (xml.name() == u"connection")
                d.connections << connection;
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return d;
}

const Description& Stored() {
    static const Description d = Read(QStringLiteral(QUENDLE_WINDOW_DESCRIPTION));
    return d;
}

} // namespace

class tst_Description : public QObject {
    Q_OBJECT

private:
    quendle::tests::MainWindow form;

    QObject* Named(const QString& name) const { return form.Control<QObject>(name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(form.Open(false)); }
    void cleanupTestCase() {
        form.Close();
    }

    void widgetsAreOfTheirClass_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("className");
        for (const auto& [name, class_name] : Stored().widgets)
            QTest::newRow(qPrintable(name)) << name << class_name;
    }
    void widgetsAreOfTheirClass() {
        QFETCH(QString, widget);
        QFETCH(QString, className);
        const QObject* object = Named(widget);
        QVERIFY2(object, qPrintable(widget + " is not built"));
        // The window itself is built as the class derived from the one named.
        QVERIFY2(object->inherits(qPrintable(className)),
                 qPrintable(QStringLiteral("%1 is a %2").arg(widget, object->metaObject()->className())));
    }

    // Each property the description sets is one its class declares; none is
    // left behind as a dynamic property.
    void propertiesAreDeclared_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("property");
        for (const Property& p : Stored().properties)
            QTest::newRow(qPrintable(p.widget + "." + p.name)) << p.widget << p.name;
    }
    void propertiesAreDeclared() {
        QFETCH(QString, widget);
        QFETCH(QString, property);
        const QObject* object = Named(widget);
        QVERIFY(object);
        const QByteArray name = property.toLatin1();
        QVERIFY2(object->metaObject()->indexOfProperty(name) >= 0,
                 qPrintable(QStringLiteral("%1 has no property %2").arg(object->metaObject()->className(), property)));
        QVERIFY(object->metaObject()->property(object->metaObject()->indexOfProperty(name)).isWritable());
        QVERIFY(!object->dynamicPropertyNames().contains(name));
    }

    // Each connection names a signal of its sender and a slot of its
    // receiver that take the same arguments.
    void connectionsResolve_data() {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("receiver");
        QTest::addColumn<QString>("slot");
        for (const Connection& c : Stored().connections)
            QTest::newRow(qPrintable(c.sender + " " + c.signal + " -> " + c.slot))
                << c.sender << c.signal << c.receiver << c.slot;
    }
    void connectionsResolve() {
        QFETCH(QString, sender);
        QFETCH(QString, signal);
        QFETCH(QString, receiver);
        QFETCH(QString, slot);
        const QObject* from = Named(sender);
        const QObject* to = Named(receiver);
        QVERIFY2(from, qPrintable(sender + " is not built"));
        QVERIFY2(to, qPrintable(receiver + " is not built"));
        const QByteArray signal_signature = QMetaObject::normalizedSignature(qPrintable(signal));
        const QByteArray slot_signature = QMetaObject::normalizedSignature(qPrintable(slot));
        QVERIFY2(from->metaObject()->indexOfSignal(signal_signature) >= 0,
                 qPrintable(QStringLiteral("%1 has no signal %2").arg(from->metaObject()->className(), signal)));
        QVERIFY2(to->metaObject()->indexOfSlot(slot_signature) >= 0,
                 qPrintable(QStringLiteral("%1 has no slot %2").arg(to->metaObject()->className(), slot)));
        QVERIFY(QMetaObject::checkConnectArgs(signal_signature, slot_signature));
    }

    // And every handler the window declares is wired by the description:
    // one left out would never run.
    void everyHandlerIsConnected() {
        const QMetaObject* window = &TForm1::staticMetaObject;
        QStringList wired;
        for (const Connection& c : Stored().connections)
            if (c.receiver == form->objectName())
                wired << QString::fromLatin1(QMetaObject::normalizedSignature(qPrintable(c.slot)));
        int handlers = 0;
        for (int i = window->methodOffset(); i < window->methodCount(); ++i) {
            const QMetaMethod method = window->method(i);
            if (method.methodType() != QMetaMethod::Slot)
                continue;
            ++handlers;
            QVERIFY2(wired.contains(QString::fromLatin1(method.methodSignature())),
                     qPrintable(method.methodSignature() + " is connected to nothing"));
        }
        QVERIFY(handlers > 0);
    }
};

QTEST_MAIN(tst_Description)
#include "tst_description.moc"
