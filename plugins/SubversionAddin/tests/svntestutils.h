#pragma once

// Shorthands of the Subversion tests: running svn in a working copy, writing
// files into it, and finding the widgets and context-menu entries of the
// status views they drive.

#include <vcswidgets/vcsstatuswidget.h>

#include <testsupport/testsupport.h>
#include <testsupport/toolrunner.h>

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace SvnTests {

inline bool run(const QString& folder, const QString& program, const QStringList& arguments)
{
    return TestSupport::runTool(folder, program, arguments);
}

inline bool svn(const QString& folder, const QStringList& arguments)
{
    return TestSupport::runSvn(folder, arguments);
}

// svn's standard output; ok, when given, tells whether svn succeeded.
inline QString runText(const QString& folder, const QStringList& arguments, bool* ok = nullptr)
{
    QString output;
    const bool done = TestSupport::runSvn(folder, arguments, &output);
    if (ok)
        *ok = done;
    return output;
}

inline bool write(const QString& path, const QByteArray& content)
{
    return TestSupport::writeFileAt(path, content);
}

// The status letters of svn's plain listing, by path.
inline QMap<QString, QString> status(const QString& folder)
{
    QMap<QString, QString> states;
    const QStringList lines = runText(folder, {QStringLiteral("status")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines)
        states.insert(line.mid(8).trimmed(), line.left(1));
    return states;
}

using TestSupport::child;

inline QAction* action(TervalonCore::VcsStatusWidget* dialog, const char* text)
{
    for (QAction* candidate : dialog->contextMenu()->actions()) {
        if (candidate->text() == QLatin1String(text))
            return candidate;
    }
    qFatal("missing action %s", text);
    return nullptr;
}

inline QStringList visibleActions(TervalonCore::VcsStatusWidget* dialog)
{
    QStringList texts;
    for (QAction* candidate : dialog->contextMenu()->actions()) {
        if (!candidate->isSeparator() && candidate->isVisible())
            texts << candidate->text();
    }
    return texts;
}

} // namespace SvnTests
