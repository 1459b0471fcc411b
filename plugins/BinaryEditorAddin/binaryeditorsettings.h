#pragma once

#include "binaryeditoraddin_global.h"

#include <corvexacore/imodificationnotifier.h>

#include <QFont>
#include <QObject>

namespace Editing {

// What every binary editor's hex view shows, kept in the local settings file
// under "Editing/BinaryEditor". Setters only mark the object modified;
// reading or writing tells the editors to apply the values. Widths read from
// the file are clamped to the range the hex view accepts.
class BINARYEDITORADDIN_EXPORT BinaryEditorSettings : public QObject, public Core::Interfaces::IModificationNotifier
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IModificationNotifier)

public:
    explicit BinaryEditorSettings(QObject* parent = nullptr);
    ~BinaryEditorSettings() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    bool showAddress() const { return m_showAddress; }
    bool showAsciiDump() const { return m_showAscii; }
    bool showHexDump() const { return m_showHex; }
    int widthWord() const { return m_widthWord; }
    int widthRow() const { return m_widthRow; }
    QFont editorFont() const { return m_font; }
    void setShowAddress(bool show);
    void setShowAsciiDump(bool show);
    void setShowHexDump(bool show);
    void setWidthWord(int width);
    void setWidthRow(int width);
    void setEditorFont(const QFont& font);

    bool isModified() const override { return m_modified; }

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;
    void readSettings();
    void writeSettings();

signals:
    void modificationStateChanged(bool is_modified) override;
    void settingsChanged();

private:
    template<typename T>
    void change(T& field, const T& value);
    void notifyAfterStorage();

    bool m_showAddress = true;
    bool m_showAscii = true;
    bool m_showHex = true;
    int m_widthWord = 4;
    int m_widthRow = 4;
    QFont m_font;
    bool m_modified = false;
};

} // namespace Editing
