#include "editorconfigpage.h"

#include <corvexacore/corvexacategory.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>

namespace CoreGui {

EditorConfigPage::EditorConfigPage(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

DeferredConfigPage::Description EditorConfigPage::describe(const QString& title)
{
    DeferredConfigPage::Description page;
    page.title = title;
    page.category = Core::CorvexaCategory(tr("Editing"));
    page.iconPath = QStringLiteral(":/corvexa/coregui/icons/config_code_editor_48x48.png");
    return page;
}

QIcon EditorConfigPage::configPageIcon() const
{
    return QIcon(describe(QString()).iconPath);
}

Core::CorvexaCategory EditorConfigPage::configPageCategory() const
{
    return describe(QString()).category;
}

void EditorConfigPage::configPageApply()
{
    if (!hasSettings())
        return;
    mapDisplayToStorage();
    writeSettings();
}

void EditorConfigPage::addFontSizes(QComboBox* sizes)
{
    for (int size : QFontDatabase::standardSizes())
        sizes->addItem(QString::number(size));
}

void EditorConfigPage::selectFontSize(QComboBox* sizes, const QFont& font)
{
    sizes->setCurrentIndex(
        sizes->findText(QString::number(font.pointSize()), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QFont EditorConfigPage::chosenFont(const QFontComboBox* family, const QComboBox* size)
{
    QFont font = family->currentFont();
    const int points = size->currentText().toInt();
    if (points > 0)
        font.setPointSize(points);
    return font;
}

void EditorConfigPage::holdDetails(QWidget* holder, Marrowkit::DetailsWidget* details, QWidget* contents,
                                   const QString& summary)
{
    delete holder->layout();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(details);
    details->setWidget(contents);
    details->setSummaryText(summary);
    details->setSummaryFontBold(true);
    details->setState(Marrowkit::DetailsWidget::Expanded);
}

} // namespace CoreGui
