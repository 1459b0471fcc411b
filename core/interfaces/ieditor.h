#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/icontext.h>
#include <corvexacore/iexportable.h>
#include <corvexacore/imodificationnotifier.h>

#include <QPointer>
#include <QString>

class QWidget;

namespace CoreGui {
class SearchBoxWidget;
}

namespace Marrowkit {
class InfoBar;
}

namespace TervalonCore {
namespace Interfaces {

class IDocument;

// An editor hosted by the workbench: a widget with its own action context, an
// info bar, an optional search box and extension widget, showing one document.
// The host reaches editors only through this interface.
class TERVALONCORE_EXPORT IEditor : virtual public Core::Interfaces::IModificationNotifier,
                                    virtual public Core::Interfaces::IContext,
                                    virtual public Core::Interfaces::IExportable
{
public:
    // Registers the editor's own context, "trv.editor" followed by the first
    // number the context manager does not know yet.
    IEditor();
    // The search box belongs to whoever handed it over (a view, a mode): it
    // is never deleted here.
    ~IEditor() override;

    QString contextString() const override { return m_contextString; }
    QString contextHelpId() const override { return QString(); }

    virtual QString editorName() const = 0;
    virtual bool createNew(const QString& contents) = 0;
    virtual bool open(const QString& file_path, QString* error_msg = nullptr) = 0;
    virtual IDocument* document() = 0;
    virtual bool isTemporary() const = 0;
    virtual QWidget* editorWidget() = 0;
    virtual QWidget* extensionWidget() { return nullptr; }
    virtual int currentLine() const { return 0; }
    virtual int currentColumn() const { return 0; }
    virtual void gotoLine(int line, int column = 0)
    {
        Q_UNUSED(line)
        Q_UNUSED(column)
    }
    virtual void currentPositionChanged(int line, int column) = 0;
    virtual QString displayName() const = 0;
    virtual void setDisplayName(const QString& name) = 0;
    virtual void displayNameChanged(const QString& name) = 0;
    virtual void print() const { }
    virtual bool supportsPrinting() const { return false; }
    virtual bool supportsSearching() const { return false; }
    // Drops every connection from the current box to the editor; an editor
    // that searches overrides this and connects the box itself.
    virtual void setSearchBoxWidget(CoreGui::SearchBoxWidget* search_box);
    virtual CoreGui::SearchBoxWidget* searchBoxWidget() const;
    virtual void toggleSearchActive(bool active) { m_searchActive = active; }
    virtual bool searchActive() const { return m_searchActive; }
    virtual void editorWatcherEnable() { }
    virtual void editorWatcherDisable() { }
    virtual bool editorWatcherEnabled() const { return false; }

    // Shown by the editor's view; entries get the ids "id_<counter>".
    Marrowkit::InfoBar* infoBar;
    int infoBarEntryCounter = 0;
    // What the editor watcher does when the file is removed or changed by
    // another program (0: ask, respectively offer a reload).
    int outsideRemovalPolicy = 0;
    int outsideModificationPolicy = 0;

    // The next info bar entry id; increments the counter.
    QString nextInfoBarEntryId();

private:
    QPointer<CoreGui::SearchBoxWidget> m_searchBox;
    bool m_searchActive = false;
    QString m_contextString;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IEditor, "com.Core.Interfaces.IEditor/1.0")
