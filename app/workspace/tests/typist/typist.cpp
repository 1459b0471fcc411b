// Loaded into the workbench by its tests (QT_QPA_GENERIC_PLUGINS=trvtypist,
// the folder above "generic" on QT_PLUGIN_PATH): once start-up is over and
// the main window shows, it gives the workbench the input a user gives, with
// mouse clicks and key events, step by step. TRV_TEST_STEPS holds the steps,
// one a line:
//   menu File|New|New Design   clicks the menu bar and the menus down the path
//   row TEXT                   clicks the row showing TEXT in a view of the
//                              dialog that shows
//   ok                         clicks the Ok button of that dialog
//   file PATH                  types PATH into the file dialog that shows, and
//                              presses Return
//   console LINE               types LINE into the Tcl Console, and presses Return,
//                              once the console takes typing (no command waits)
//   key KEYS                   presses KEYS ("Escape", "Ctrl+C") in the Tcl
//                              Console while a command waits there
//   made PATH                  waits until the file PATH is there (the test
//                              made it)
// Each step waits for what it needs to show. Just before its last Return or
// click (for a file dialog: as it takes the path) the file
// TRV_TEST_TYPED_MARK is made, so that the test knows the input runs. A step
// that cannot be done is written to standard error.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

QMainWindow* mainWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* main = qobject_cast<QMainWindow*>(window); main && main->isVisible())
            return main;
    }
    return nullptr;
}

QWidget* widgetOf(const char* className)
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (widget->inherits(className))
            return widget;
    }
    return nullptr;
}

// The dialog in front: the one that waits for its answer, or a window of
// its own beside the main window.
QDialog* dialogShown()
{
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        return modal;
    if (auto* active = qobject_cast<QDialog*>(QApplication::activeWindow()))
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

QString plain(const QAction* action)
{
    return action->text().remove(QLatin1Char('&'));
}

QAction* entry(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions) {
        if (plain(action) == text)
            return action;
    }
    return nullptr;
}

void markRunning()
{
    QFile mark(qEnvironmentVariable("TRV_TEST_TYPED_MARK"));
    if (!mark.fileName().isEmpty() && mark.open(QIODevice::WriteOnly))
        mark.close();
}

class Typist : public QObject
{
public:
    Typist()
        : m_steps(qEnvironmentVariable("TRV_TEST_STEPS").split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    {
        later();
    }

private:
    // Each step runs from a timer of its own: a click may open a dialog
    // that waits in an event loop of its own, where the next step runs.
    void later() { QTimer::singleShot(200, this, [this] { next(); }); }

    void next()
    {
        if (m_step >= m_steps.size())
            return;
        if (m_step == 0 && (mainWindow() == nullptr || QApplication::activeModalWidget() != nullptr)) {
            later();
            return;
        }
        const int index = m_step;
        const QString step = m_steps.at(index);
        const QString kind = step.section(QLatin1Char(' '), 0, 0);
        const QString argument = step.section(QLatin1Char(' '), 1);
        const bool last = index == m_steps.size() - 1;
        bool done = false;
        // The next step is due before this one is done: a click may not
        // return until a dialog it opened has its answer.
        m_step = index + 1;
        later();
        if (kind == QLatin1String("menu"))
            done = menu(argument.split(QLatin1Char('|')));
        else if (kind == QLatin1String("row"))
            done = row(argument);
        else if (kind == QLatin1String("ok"))
            done = ok(last);
        else if (kind == QLatin1String("file"))
            done = typePath(argument, last);
        else if (kind == QLatin1String("console"))
            done = typeInto(widgetOf("TclScripting::QtclConsole"), argument, last);
        else if (kind == QLatin1String("key"))
            done = press(widgetOf("TclScripting::QtclConsole"), argument, last);
        else if (kind == QLatin1String("made"))
            done = QFileInfo::exists(argument);
        if (done) {
            m_tries = 0;
        } else if (m_step == index + 1) {
            // What it needs has not shown yet: tried again, for up to a minute.
            if (++m_tries < 300) {
                m_step = index;
                return;
            }
            std::fprintf(stderr, "trvtypist: cannot do \"%s\"\n", qPrintable(step));
            m_step = int(m_steps.size());
        }
    }

    bool menu(const QStringList& path)
    {
        QMainWindow* window = mainWindow();
        QMenuBar* bar = window ? window->menuBar() : nullptr;
        QAction* top = bar ? entry(bar->actions(), path.first()) : nullptr;
        if (!top || !top->menu())
            return false;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu* menu = top->menu();
        for (qsizetype i = 1; i < path.size(); ++i) {
            // A menu opens once the event loop has run.
            if (!QTest::qWaitFor([menu] { return menu && menu->isVisible(); }, 5000))
                menu = nullptr;
            QAction* action = menu && menu->isVisible() ? entry(menu->actions(), path.at(i)) : nullptr;
            if (!action || !action->isEnabled()) {
                QStringList entries;
                for (const QAction* shown : menu ? menu->actions() : QList<QAction*>())
                    entries << plain(shown);
                std::fprintf(stderr, "trvtypist: no menu entry \"%s\" among \"%s\"\n", qPrintable(path.at(i)),
                             qPrintable(entries.join(QLatin1String("\", \""))));
                m_tries = 300;
                return false;
            }
            QMenu* current = menu;
            menu = action->menu();
            QTest::mouseClick(current, Qt::LeftButton, {}, current->actionGeometry(action).center());
        }
        return true;
    }

    static bool row(const QString& text)
    {
        QDialog* window = dialogShown();
        if (!window)
            return false;
        const QList<QAbstractItemView*> views = window->findChildren<QAbstractItemView*>();
        for (QAbstractItemView* view : views) {
            if (!view->isVisible())
                continue;
            const QModelIndexList found =
                view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
            if (!found.isEmpty()) {
                view->scrollTo(found.first());
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found.first()).center());
                return true;
            }
        }
        return false;
    }

    static bool ok(bool last)
    {
        QDialog* window = dialogShown();
        auto* box = window ? window->findChild<QDialogButtonBox*>() : nullptr;
        QPushButton* button = box ? box->button(QDialogButtonBox::Ok) : nullptr;
        if (!button || !button->isEnabled())
            return false;
        if (last)
            markRunning();
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    static QWidget* fileNameEdit()
    {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        return files ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    }

    // A completion the dialog offers meanwhile, or a listing it is still
    // making, can take a Return, as it does a user's: Return again, a step
    // later, until the dialog has its answer. The last step's mark is made
    // as the dialog takes its answer, so that the input runs once it is there.
    static bool typePath(const QString& path, bool last)
    {
        QPointer<QWidget> edit = fileNameEdit();
        if (!edit)
            return false;
        auto* files = qobject_cast<QDialog*>(edit->window());
        if (last && files && !files->property("trvTypistMarks").toBool()) {
            files->setProperty("trvTypistMarks", true);
            QObject::connect(files, &QDialog::accepted, [] { markRunning(); });
        }
        auto* line = qobject_cast<QLineEdit*>(edit.data());
        if (line && line->text() != path) {
            line->clear();
            QTest::keyClicks(edit, path);
        }
        const QPointer<QDialog> shown = files;
        QTest::keyClick(edit, Qt::Key_Return);
        return !shown || !shown->isVisible();
    }

    static bool typeInto(QWidget* widget, const QString& text, bool last)
    {
        if (!widget || widget->property("readOnly").toBool())
            return false;
        QTest::keyClicks(widget, text);
        if (last)
            markRunning();
        QTest::keyClick(widget, Qt::Key_Return);
        return true;
    }

    static bool press(QWidget* widget, const QString& keys, bool last)
    {
        const QKeySequence sequence = QKeySequence::fromString(keys);
        if (!widget || !widget->property("readOnly").toBool() || sequence.isEmpty())
            return false;
        if (last)
            markRunning();
        QTest::keyClick(widget, sequence[0].key(), sequence[0].keyboardModifiers());
        return true;
    }

    QStringList m_steps;
    int m_step = 0;
    int m_tries = 0;
};

} // namespace

class TypistPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "typist.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        return key.compare(QLatin1String("trvtypist"), Qt::CaseInsensitive) == 0 ? new Typist : nullptr;
    }
};

#include "typist.moc"
