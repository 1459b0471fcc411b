#include <corvexacore/contextmanager.h>

#include <QSignalSpy>
#include <QTest>
#include <testsupport/testmain.h>

using namespace Core;

class tst_ContextManager : public QObject
{
    Q_OBJECT

private slots:
    void standardContextIsAlwaysActive();
    void idsByName();
    void appendAndRemove();
};

void tst_ContextManager::standardContextIsAlwaysActive()
{
    ContextManager manager;
    const int standard = manager.contextID("cvx.def.Context.Standard");
    QCOMPARE(manager.standardContext(), standard);
    QCOMPARE(manager.activeContexts(), QList<int>({standard}));

    const int editor = manager.registerContext("Context.Editor");
    manager.setNewContext(editor);
    QCOMPARE(manager.activeContexts(), QList<int>({standard, editor}));
    manager.removeContext(standard);
    QVERIFY(manager.isContextActive(standard));
    manager.setNewContext(standard);
    QCOMPARE(manager.activeContexts(), QList<int>({standard}));
    QVERIFY(!manager.unregisterContext("cvx.def.Context.Standard"));
}

void tst_ContextManager::idsByName()
{
    ContextManager manager;
    QVERIFY(!manager.hasContext("trv.context.QuickEditor0"));
    const int first = manager.registerContext("trv.context.QuickEditor0", "help/editor.html");
    QVERIFY(manager.hasContext("trv.context.QuickEditor0"));
    QCOMPARE(manager.registerContext("trv.context.QuickEditor0"), first);
    QCOMPARE(manager.contextID("trv.context.QuickEditor0"), first);
    QCOMPARE(manager.contextString(first), QString("trv.context.QuickEditor0"));
    QCOMPARE(manager.contextHelpId("trv.context.QuickEditor0"), QString("help/editor.html"));

    // Asking for the id of an unknown name registers it with a new id.
    const int second = manager.contextID("Context.EditingMode");
    QVERIFY(second != first);
    QVERIFY(manager.hasContext("Context.EditingMode"));

    // An unregistered name no longer counts as known; its id is not reused.
    QVERIFY(manager.unregisterContext("trv.context.QuickEditor0"));
    QVERIFY(!manager.hasContext("trv.context.QuickEditor0"));
    QVERIFY(manager.registerContext("trv.context.QuickEditor0") != first);
}

void tst_ContextManager::appendAndRemove()
{
    ContextManager manager;
    const int standard = manager.standardContext();
    const int mode = manager.registerContext("Context.EditingMode");
    const int editor = manager.registerContext("Context.Editor1");
    QSignalSpy appended(&manager, &ContextManager::finishedAppendContext);
    QSignalSpy changed(&manager, &ContextManager::activeContextsChanged);

    manager.setNewContext(mode);
    manager.appendContext(editor);
    manager.appendContext(editor);
    QCOMPARE(manager.activeContexts(), QList<int>({standard, mode, editor}));
    QCOMPARE(appended.count(), 2);
    QCOMPARE(appended.last().first().toInt(), editor);

    manager.removeContext(mode);
    QCOMPARE(manager.activeContexts(), QList<int>({standard, editor}));

    const int before = changed.count();
    manager.appendContext(mode, false);
    QCOMPARE(changed.count(), before); // silent change
    QVERIFY(manager.isContextActive("Context.EditingMode"));

    manager.appendContext(999); // unknown ids are ignored
    QVERIFY(!manager.isContextActive(999));
}

TRV_TEST_MAIN(tst_ContextManager)
#include "tst_contextmanager.moc"
