#include "desktopopener.h"

#include <corvexacore/processtree.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace CoreGui {

void DesktopOpener::openPath(const QString& path, QObject* context, Done done)
{
    QPointer<QObject> guard(context);
    auto finish = [guard, done](bool opened, const QString& reason) {
        if (guard && done)
            done(opened, reason);
    };
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        QTimer::singleShot(0, context, [finish, opened]() {
            finish(opened, opened ? QString() : QObject::tr("The desktop has no program to open it with."));
        });
        return;
    }
    // No parent: a file manager that the opener waits for must not end with
    // whatever object asked for it.
    auto* process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    // The program it opens is the user's and outlives this one.
    Core::ProcessTree::release(process);
    QObject::connect(process, &QProcess::finished, process, [process, finish](int code, QProcess::ExitStatus status) {
        const QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        const bool opened = status == QProcess::NormalExit && code == 0;
        QString reason;
        if (!opened)
            reason = said.isEmpty() ? QObject::tr("The desktop's opener ended with exit code %1.").arg(code) : said;
        process->deleteLater();
        finish(opened, reason);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const QString reason = process->errorString();
        process->deleteLater();
        finish(false, reason);
    });
    Core::ProcessTree::start(process, opener, {QFileInfo(path).absoluteFilePath()});
}

} // namespace CoreGui
