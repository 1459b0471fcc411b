#include <tervaloncore.h>
#include <tclscriptingbase.h>

#include <QApplication>
#include <QMainWindow>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("Quellin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    QCoreApplication::setApplicationVersion(TervalonCore::applicationVersion());

    QMainWindow window;
    window.setWindowTitle(QCoreApplication::applicationName());
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
