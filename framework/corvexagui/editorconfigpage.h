#pragma once

#include "corvexa_global.h"
#include "deferredconfigpage.h"
#include "iconfigpage.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QComboBox;
class QFont;
class QFontComboBox;
QT_END_NAMESPACE

namespace Marrowkit {
class DetailsWidget;
}

namespace CoreGui {

// The common ground of the editors' settings pages in the "Editing"
// category: the page is its own widget, Apply copies what the page shows into
// the editor's settings and writes them (nothing at all while the page found
// no settings), and the pages share how they list font sizes, read a chosen
// font and show a group of settings under an expanded details header.
class CORVEXA_EXPORT EditorConfigPage : public QWidget, public Interfaces::IConfigPage
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IConfigPage)

public:
    explicit EditorConfigPage(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // What the settings window lists of an editor's page titled so before
    // the page is built.
    static DeferredConfigPage::Description describe(const QString& title);

    QIcon configPageIcon() const override;
    QWidget* configPageWidget() override { return this; }
    Core::CorvexaCategory configPageCategory() const override;
    void configPageApply() override;
    bool supportsApply() const override { return true; }

protected:
    virtual bool hasSettings() const = 0;
    virtual void mapDisplayToStorage() = 0;
    virtual void writeSettings() = 0;

    // Lists the standard point sizes of the system's fonts.
    static void addFontSizes(QComboBox* sizes);
    static void selectFontSize(QComboBox* sizes, const QFont& font);
    // The family chosen, at the size chosen when that is a number.
    static QFont chosenFont(const QFontComboBox* family, const QComboBox* size);
    // Puts details into holder (replacing its layout), showing contents
    // under the bold summary, expanded.
    static void holdDetails(QWidget* holder, Marrowkit::DetailsWidget* details, QWidget* contents,
                            const QString& summary);
};

} // namespace CoreGui
