#include "qscicodeeditorsettings.h"

#include <manager/designmanager.h>

#include <QSettings>

namespace Editing {

namespace {

int textToValue(const QStringList& texts, const QString& text)
{
    const int index = texts.indexOf(text);
    return index < 0 ? 0 : index;
}

QString valueToText(const QStringList& texts, int value)
{
    return value >= 0 && value < texts.size() ? texts.at(value) : QString();
}

int readClamped(const QSettings& settings, const QString& key, int fallback, int low, int high)
{
    return qBound(low, settings.value(key, fallback).toInt(), high);
}

void readFont(QSettings& settings, const QString& group, QFont* font)
{
    settings.beginGroup(group);
    font->setFamily(settings.value(QStringLiteral("family"), QStringLiteral("Courier New")).toString());
    font->setPointSize(readClamped(settings, QStringLiteral("point_size"), 8, 1, 200));
    settings.endGroup();
}

void writeFont(QSettings& settings, const QString& group, const QFont& font)
{
    settings.beginGroup(group);
    settings.setValue(QStringLiteral("family"), font.family());
    settings.setValue(QStringLiteral("point_size"), font.pointSize());
    settings.endGroup();
}

} // namespace

QSciCodeEditorSettings::QSciCodeEditorSettings(QObject* parent) : QObject(parent)
{
    readSettings();
}

QSciCodeEditorSettings::~QSciCodeEditorSettings() = default;

template<typename T>
void QSciCodeEditorSettings::change(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    setModificationState(true, 0, false);
}

void QSciCodeEditorSettings::setEolVisibility(bool visible) { change(m_eolVisibility, visible); }
void QSciCodeEditorSettings::setWhitespaceVisibility(int visibility) { change(m_whitespaceVisibility, visibility); }
void QSciCodeEditorSettings::setCaretLineVisible(bool visible) { change(m_caretLineVisible, visible); }
void QSciCodeEditorSettings::setCaretLineBackgroundColor(const QColor& color) { change(m_caretLineColor, color); }
void QSciCodeEditorSettings::setWrapMode(int mode) { change(m_wrapMode, mode); }
void QSciCodeEditorSettings::setWrapVisualFlag(int flag) { change(m_wrapVisualFlag, flag); }
void QSciCodeEditorSettings::setWrapIndentMode(int mode) { change(m_wrapIndentMode, mode); }
void QSciCodeEditorSettings::setFoldStyle(int style) { change(m_foldStyle, style); }
void QSciCodeEditorSettings::setBraceMatching(int matching) { change(m_braceMatching, matching); }
void QSciCodeEditorSettings::setIndentationsUseTabs(bool use_tabs) { change(m_indentationUseTabs, use_tabs); }
void QSciCodeEditorSettings::setIndentationWidth(int width) { change(m_indentationWidth, width); }
void QSciCodeEditorSettings::setZoomFactor(int zoom) { change(m_zoom, qBound(MinimumZoom, zoom, MaximumZoom)); }

void QSciCodeEditorSettings::setEditorFont(const QFont& font)
{
    m_editorFont = font;
    setModificationState(true, 0, false);
}

void QSciCodeEditorSettings::setMarginsFont(const QFont& font)
{
    m_marginsFont = font;
    setModificationState(true, 0, false);
}

void QSciCodeEditorSettings::setModificationState(bool new_state, NotificationTargets notification_targets, bool)
{
    m_modified = new_state;
    if (notification_targets & NotifyListeners)
        emit modificationStateChanged(new_state);
}

void QSciCodeEditorSettings::notifyAfterStorage()
{
    if (m_modified)
        emit modificationStateChanged(true);
    setModificationState(false, NotifyListeners, false);
}

void QSciCodeEditorSettings::readSettings()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Editing"));
    settings.beginGroup(QStringLiteral("TextEditor"));
    m_eolVisibility = settings.value(QStringLiteral("eol_visibility"), false).toBool();
    m_whitespaceVisibility = readClamped(settings, QStringLiteral("whitespace_visibility"), 0, 0, 2);
    readFont(settings, QStringLiteral("EditorFont"), &m_editorFont);
    readFont(settings, QStringLiteral("MarginsFont"), &m_marginsFont);
    m_caretLineVisible = settings.value(QStringLiteral("caret_line_visible"), true).toBool();
    m_caretLineColor = QColor(QStringLiteral("#ffe4e4"));
    m_wrapMode = readClamped(settings, QStringLiteral("wrap_mode"), 0, 0, 2);
    m_wrapVisualFlag = readClamped(settings, QStringLiteral("wrap_visual_flag"), 0, 0, 3);
    m_wrapIndentMode = readClamped(settings, QStringLiteral("wrap_indent_mode"), 0, 0, 2);
    m_foldStyle = readClamped(settings, QStringLiteral("fold_style"), 5, 0, 5);
    m_braceMatching = readClamped(settings, QStringLiteral("brace_matching"), 2, 0, 2);
    m_indentationUseTabs = settings.value(QStringLiteral("indentation_use_tabs"), true).toBool();
    m_indentationWidth = readClamped(settings, QStringLiteral("indentation_width"), 4, 0, 99);
    m_zoom = readClamped(settings, QStringLiteral("zoom"), 0, MinimumZoom, MaximumZoom);
    notifyAfterStorage();
}

void QSciCodeEditorSettings::writeSettings()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Editing"));
    settings.beginGroup(QStringLiteral("TextEditor"));
    settings.setValue(QStringLiteral("eol_visibility"), m_eolVisibility);
    settings.setValue(QStringLiteral("whitespace_visibility"), m_whitespaceVisibility);
    writeFont(settings, QStringLiteral("EditorFont"), m_editorFont);
    writeFont(settings, QStringLiteral("MarginsFont"), m_marginsFont);
    settings.setValue(QStringLiteral("caret_line_visible"), m_caretLineVisible);
    settings.setValue(QStringLiteral("wrap_mode"), m_wrapMode);
    settings.setValue(QStringLiteral("wrap_visual_flag"), m_wrapVisualFlag);
    settings.setValue(QStringLiteral("wrap_indent_mode"), m_wrapIndentMode);
    settings.setValue(QStringLiteral("fold_style"), m_foldStyle);
    settings.setValue(QStringLiteral("brace_matching"), m_braceMatching);
    settings.setValue(QStringLiteral("indentation_use_tabs"), m_indentationUseTabs);
    settings.setValue(QStringLiteral("indentation_width"), m_indentationWidth);
    settings.setValue(QStringLiteral("zoom"), m_zoom);
    settings.sync();
    notifyAfterStorage();
}

QStringList QSciCodeEditorSettings::whitespaceVisibilityTexts()
{
    return {tr("Invisible"), tr("Visible"), tr("Visible (After Indentation)")};
}

QStringList QSciCodeEditorSettings::wrapModeTexts()
{
    return {tr("None"), tr("Word Boundaries"), tr("Character Boundaries")};
}

QStringList QSciCodeEditorSettings::wrapVisualFlagTexts()
{
    return {tr("Invisible"), tr("Display By Text"), tr("Display By Border"), tr("Display In Margin")};
}

QStringList QSciCodeEditorSettings::wrapIndentModeTexts()
{
    return {tr("Fixed"), tr("Track Sub-Lines"), tr("Track Sub-Lines + Offset")};
}

QStringList QSciCodeEditorSettings::foldStyleTexts()
{
    return {tr("No Folding"),   tr("Plus and Minus"), tr("Circled Plus and Minus"),
            tr("Boxed Plus and Minus"), tr("Circled Tree"), tr("Boxed Tree")};
}

QStringList QSciCodeEditorSettings::braceMatchingTexts()
{
    return {tr("None"), tr("Strict"), tr("Sloppy")};
}

QString QSciCodeEditorSettings::whitespaceVisibilityToString(int value) { return valueToText(whitespaceVisibilityTexts(), value); }
QString QSciCodeEditorSettings::wrapModeToString(int value) { return valueToText(wrapModeTexts(), value); }
QString QSciCodeEditorSettings::wrapVisualFlagToString(int value) { return valueToText(wrapVisualFlagTexts(), value); }
QString QSciCodeEditorSettings::wrapIndentModeToString(int value) { return valueToText(wrapIndentModeTexts(), value); }
QString QSciCodeEditorSettings::foldStyleToString(int value) { return valueToText(foldStyleTexts(), value); }
QString QSciCodeEditorSettings::braceMatchingToString(int value) { return valueToText(braceMatchingTexts(), value); }
int QSciCodeEditorSettings::stringToWhitespaceVisibility(const QString& text) { return textToValue(whitespaceVisibilityTexts(), text); }
int QSciCodeEditorSettings::stringToWrapMode(const QString& text) { return textToValue(wrapModeTexts(), text); }
int QSciCodeEditorSettings::stringToWrapVisualFlag(const QString& text) { return textToValue(wrapVisualFlagTexts(), text); }
int QSciCodeEditorSettings::stringToWrapIndentMode(const QString& text) { return textToValue(wrapIndentModeTexts(), text); }
int QSciCodeEditorSettings::stringToFoldStyle(const QString& text) { return textToValue(foldStyleTexts(), text); }
int QSciCodeEditorSettings::stringToBraceMatching(const QString& text) { return textToValue(braceMatchingTexts(), text); }

} // namespace Editing
