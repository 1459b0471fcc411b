#pragma once

#include "tervaloncore_global.h"

#include <QWidget>

namespace Ui {
class AboutTervalon;
}

namespace TervalonCore {

// The about box: logo, version with the build date, the tools the product is
// made with and a feedback link. Closing it only hides it, and never ends
// the application.
class TERVALONCORE_EXPORT AboutTervalon : public QWidget
{
    Q_OBJECT

public:
    explicit AboutTervalon(QWidget* parent = nullptr);
    ~AboutTervalon() override;

    // "mailto:" with the subject of the feedback link.
    QString feedbackLink() const;

private:
    Ui::AboutTervalon* ui;
};

} // namespace TervalonCore
