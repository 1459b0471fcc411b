#pragma once

#include "texteditoraddin_global.h"

#include <corvexacore/imodificationnotifier.h>

#include <QColor>
#include <QFont>
#include <QObject>

namespace Editing {

// The display and behaviour settings shared by every code editor, kept in the
// local settings file under "Editing/TextEditor". Setters only mark the object
// modified; reading or writing the settings tells every code editor to apply
// them (modificationStateChanged). Values read from the file are clamped to
// the ranges the editor widget accepts.
class TEXTEDITORADDIN_EXPORT QSciCodeEditorSettings : public QObject, public Core::Interfaces::IModificationNotifier
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IModificationNotifier)

public:
    explicit QSciCodeEditorSettings(QObject* parent = nullptr);
    ~QSciCodeEditorSettings() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    bool eolVisibility() const { return m_eolVisibility; }
    void setEolVisibility(bool visible);
    int whitespaceVisibility() const { return m_whitespaceVisibility; }
    void setWhitespaceVisibility(int visibility);
    QFont editorFont() const { return m_editorFont; }
    void setEditorFont(const QFont& font);
    QFont marginsFont() const { return m_marginsFont; }
    void setMarginsFont(const QFont& font);
    bool caretLineVisible() const { return m_caretLineVisible; }
    void setCaretLineVisible(bool visible);
    QColor caretLineBackgroundColor() const { return m_caretLineColor; }
    void setCaretLineBackgroundColor(const QColor& color);
    int wrapMode() const { return m_wrapMode; }
    void setWrapMode(int mode);
    int wrapVisualFlag() const { return m_wrapVisualFlag; }
    void setWrapVisualFlag(int flag);
    int wrapIndentMode() const { return m_wrapIndentMode; }
    void setWrapIndentMode(int mode);
    int foldStyle() const { return m_foldStyle; }
    void setFoldStyle(int style);
    int braceMatching() const { return m_braceMatching; }
    void setBraceMatching(int matching);
    bool indentationUseTabs() const { return m_indentationUseTabs; }
    void setIndentationsUseTabs(bool use_tabs);
    int indentationWidth() const { return m_indentationWidth; }
    void setIndentationWidth(int width);
    int zoomFactor() const { return m_zoom; }
    void setZoomFactor(int zoom);

    bool isModified() const override { return m_modified; }

    static QString whitespaceVisibilityToString(int value);
    static QString wrapModeToString(int value);
    static QString wrapVisualFlagToString(int value);
    static QString wrapIndentModeToString(int value);
    static QString foldStyleToString(int value);
    static QString braceMatchingToString(int value);
    static int stringToWhitespaceVisibility(const QString& text);
    static int stringToWrapMode(const QString& text);
    static int stringToWrapVisualFlag(const QString& text);
    static int stringToWrapIndentMode(const QString& text);
    static int stringToFoldStyle(const QString& text);
    static int stringToBraceMatching(const QString& text);

    // The display texts of an enumeration, in value order.
    static QStringList whitespaceVisibilityTexts();
    static QStringList wrapModeTexts();
    static QStringList wrapVisualFlagTexts();
    static QStringList wrapIndentModeTexts();
    static QStringList foldStyleTexts();
    static QStringList braceMatchingTexts();

    static constexpr int MinimumZoom = -10;
    static constexpr int MaximumZoom = 20;

public slots:
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;
    void writeSettings();
    void readSettings();

signals:
    void modificationStateChanged(bool is_modified) override;

private:
    template<typename T>
    void change(T& field, const T& value);
    void notifyAfterStorage();

    bool m_eolVisibility = false;
    int m_whitespaceVisibility = 0;
    QFont m_editorFont;
    QFont m_marginsFont;
    bool m_caretLineVisible = true;
    QColor m_caretLineColor;
    int m_wrapMode = 0;
    int m_wrapVisualFlag = 0;
    int m_wrapIndentMode = 0;
    int m_foldStyle = 5;
    int m_braceMatching = 2;
    bool m_indentationUseTabs = true;
    int m_indentationWidth = 4;
    int m_zoom = 0;
    bool m_modified = false;
};

} // namespace Editing
