#pragma once

#include <QMap>
#include <QPointer>

class QAction;
class QLineEdit;
class QWizardPage;

namespace Plugins {

// The private record of the standard view extensions: the two tool-bar
// actions (created on first request, kept for the process's life) and the
// configuration wizard pages with the line edits of the environment page.
struct StandardDesignViewExtensionsData
{
    QAction* actionDiffFiles = nullptr;
    QAction* actionSelectTopLevel = nullptr;

    QPointer<QLineEdit> designsFolderEdit;
    QPointer<QLineEdit> backupsFolderEdit;
    QPointer<QLineEdit> userNameEdit;
    QPointer<QLineEdit> organizationNameEdit;

    QMap<int, QWizardPage*> pages;
};

} // namespace Plugins
