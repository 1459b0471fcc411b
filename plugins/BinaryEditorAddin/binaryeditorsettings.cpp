#include "binaryeditorsettings.h"

#include "qhexview.h"

#include <manager/designmanager.h>

#include <QSettings>

namespace Editing {

BinaryEditorSettings::BinaryEditorSettings(QObject* parent) : QObject(parent)
{
    readSettings();
}

BinaryEditorSettings::~BinaryEditorSettings() = default;

template<typename T>
void BinaryEditorSettings::change(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    setModificationState(true, 0, false);
}

void BinaryEditorSettings::setShowAddress(bool show) { change(m_showAddress, show); }
void BinaryEditorSettings::setShowAsciiDump(bool show) { change(m_showAscii, show); }
void BinaryEditorSettings::setShowHexDump(bool show) { change(m_showHex, show); }
void BinaryEditorSettings::setWidthWord(int width) { change(m_widthWord, width); }
void BinaryEditorSettings::setWidthRow(int width) { change(m_widthRow, width); }

void BinaryEditorSettings::setEditorFont(const QFont& font)
{
    m_font = font;
    setModificationState(true, 0, false);
}

void BinaryEditorSettings::setModificationState(bool new_state, NotificationTargets notification_targets, bool)
{
    m_modified = new_state;
    if (notification_targets & NotifyListeners)
        emit modificationStateChanged(new_state);
}

void BinaryEditorSettings::notifyAfterStorage()
{
    if (m_modified)
        emit modificationStateChanged(true);
    setModificationState(false, NotifyListeners, false);
}

void BinaryEditorSettings::readSettings()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Editing"));
    settings.beginGroup(QStringLiteral("BinaryEditor"));
    m_showAddress = settings.value(QStringLiteral("show_address"), true).toBool();
    m_showAscii = settings.value(QStringLiteral("show_ascii_dump"), true).toBool();
    m_showHex = settings.value(QStringLiteral("show_hex_dump"), true).toBool();
    m_widthWord = qBound(1, settings.value(QStringLiteral("width_word"), 4).toInt(), QHexView::MaximumWordWidth);
    m_widthRow = qBound(1, settings.value(QStringLiteral("width_row"), 4).toInt(), QHexView::MaximumRowWidth);
    settings.beginGroup(QStringLiteral("EditorFont"));
    m_font.setFamily(settings.value(QStringLiteral("family"), QStringLiteral("Courier")).toString());
    m_font.setPointSize(qBound(1, settings.value(QStringLiteral("point_size"), 8).toInt(), 200));
    settings.endGroup();
    notifyAfterStorage();
}

void BinaryEditorSettings::writeSettings()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Editing"));
    settings.beginGroup(QStringLiteral("BinaryEditor"));
    settings.setValue(QStringLiteral("show_address"), m_showAddress);
    settings.setValue(QStringLiteral("show_ascii_dump"), m_showAscii);
    settings.setValue(QStringLiteral("show_hex_dump"), m_showHex);
    settings.setValue(QStringLiteral("width_word"), m_widthWord);
    settings.setValue(QStringLiteral("width_row"), m_widthRow);
    settings.beginGroup(QStringLiteral("EditorFont"));
    settings.setValue(QStringLiteral("family"), m_font.family());
    settings.setValue(QStringLiteral("point_size"), m_font.pointSize());
    settings.endGroup();
    settings.sync();
    notifyAfterStorage();
}

} // namespace Editing
