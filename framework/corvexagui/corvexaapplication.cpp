#include "corvexaapplication.h"
#include "clipboardmanager.h"

#include "actionmanager.h"
#include "helpmanager.h"

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/sessionfolder.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace CoreGui {
namespace {

struct GuiState
{
    QString sessionPath;
    QPointer<QWidget> mainWindow;
    QPointer<QWidget> configWidget;
    QPointer<QWidget> about;
    ActionManager* actionManager = nullptr;
    ClipboardManager* clipboardManager = nullptr;
    HelpManager* helpManager = nullptr;
    quint32 exportVersion = 0;
};

GuiState& state()
{
    static GuiState s;
    return s;
}

thread_local int handlingEvents = 0;

} // namespace

CorvexaApplication::CorvexaApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

CorvexaApplication::~CorvexaApplication() = default;

int CorvexaApplication::eventDepth()
{
    return handlingEvents;
}

bool CorvexaApplication::notify(QObject* receiver, QEvent* event)
{
    ++handlingEvents;
    const bool handled = QApplication::notify(receiver, event);
    --handlingEvents;
    return handled;
}

QString CorvexaApplication::applicationSessionPath()
{
    if (!state().sessionPath.isEmpty())
        return state().sessionPath;
    return Core::defaultApplicationSessionPath();
}

void CorvexaApplication::setApplicationSessionPath(const QString& path)
{
    state().sessionPath = QDir::cleanPath(path);
}

QWidget* CorvexaApplication::mainWindow()
{
    return state().mainWindow;
}

void CorvexaApplication::setMainWindow(QWidget* window)
{
    state().mainWindow = window;
    actionManager()->setShortcutHost(window);
}

ActionManager* CorvexaApplication::actionManager()
{
    // Lives until the process ends, like the commands that plug-ins keep.
    if (!state().actionManager)
        state().actionManager = new ActionManager(Core::CorvexaCoreApplication::contextManager());
    return state().actionManager;
}

ClipboardManager* CorvexaApplication::clipboardManager()
{
    if (!state().clipboardManager)
        state().clipboardManager = new ClipboardManager;
    return state().clipboardManager;
}

HelpManager* CorvexaApplication::helpManager()
{
    if (!state().helpManager)
        state().helpManager = new HelpManager;
    return state().helpManager;
}

QWidget* CorvexaApplication::configWidget()
{
    return state().configWidget;
}

void CorvexaApplication::setConfigWidget(QWidget* widget)
{
    state().configWidget = widget;
}

void CorvexaApplication::setApplicationExportVersion(quint32 version)
{
    state().exportVersion = version;
}

quint32 CorvexaApplication::applicationExportVersion()
{
    return state().exportVersion;
}

QWidget* CorvexaApplication::aboutCorvexa(bool show)
{
    if (!state().about) {
        auto* dialog = new QDialog;
        dialog->setObjectName(QStringLiteral("aboutCorvexa"));
        dialog->setWindowTitle(tr("About Corvexa"));
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(new QLabel(tr("<b>Corvexa</b> application framework<br>"
                                        "Main window with modes, object pool, plug-ins, "
                                        "actions, settings pages, logging and tasks."),
                                     dialog));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::hide);
        layout->addWidget(buttons);
        state().about = dialog;
    }
    if (show)
        state().about->show();
    return state().about;
}

} // namespace CoreGui
