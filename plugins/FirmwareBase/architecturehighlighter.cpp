#include "architecturehighlighter.h"

#include "firmwaredesignmanager.h"

#include <manager/designmanager.h>

#include <QFont>
#include <QSettings>

namespace FirmwareBase {

namespace {

QTextCharFormat boldFormat(const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(QBrush(color, Qt::SolidPattern));
    format.setFontWeight(QFont::Bold);
    return format;
}

} // namespace

ArchitectureHighlighter::ArchitectureHighlighter(QTextDocument* document)
    : CoreGui::ShownBlocksHighlighter(document)
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("FirmwareDesigns/ColorConventions"));
    const auto color = [&settings](const char* key, const char* fallback) {
        return settings.value(QLatin1String(key), QColor(QLatin1String(fallback))).value<QColor>();
    };
    const QTextCharFormat device = boldFormat(color("file_color_arch_xilinx_devices", "#00aa00"));
    const QTextCharFormat rtl = boldFormat(color("file_color_arch_rtl", "#0000ff"));
    const QTextCharFormat sim = boldFormat(color("file_color_arch_sim", "#ff0000"));
    for (const QString& name : FirmwareDesignManager::instance()->architectureNames())
        m_rules.append({QRegularExpression(name), device});
    m_rules.append({QRegularExpression(QStringLiteral("rtl")), rtl});
    m_rules.append({QRegularExpression(QStringLiteral("sim")), sim});
    // The rules match without regard to case: their copies that do are made
    // and compiled once here, not for every line (a pattern whose options
    // change is compiled anew at its next match).
    for (const HighlightingRule& rule : std::as_const(m_rules)) {
        QRegularExpression matcher = rule.pattern;
        matcher.setPatternOptions(matcher.patternOptions() | QRegularExpression::CaseInsensitiveOption);
        matcher.optimize();
        m_matchers.append(matcher);
    }
}

ArchitectureHighlighter::~ArchitectureHighlighter() = default;

void ArchitectureHighlighter::highlightShownBlock(const QString& text)
{
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        const QRegularExpression& pattern = m_matchers.at(i);
        // An invalid pattern colours nothing; an empty match colours
        // nothing and the search moves on past it, so no pattern stalls.
        if (!pattern.isValid())
            continue;
        QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (match.capturedLength() > 0)
                setFormat(int(match.capturedStart()), int(match.capturedLength()), m_rules.at(i).format);
        }
    }
}

} // namespace FirmwareBase
