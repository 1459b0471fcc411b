#pragma once

#include "corvexa_global.h"

#include <QWidget>

namespace Ui {
class ProjectsBrowser;
}

namespace ProjectManagement {

// Lists the recent projects of the project manager and opens or creates
// projects.
class CORVEXA_EXPORT ProjectsBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectsBrowser(QWidget* parent = nullptr);
    ~ProjectsBrowser() override;

public slots:
    void refresh();

private:
    void openSelected();

    Ui::ProjectsBrowser* m_ui;
};

} // namespace ProjectManagement
