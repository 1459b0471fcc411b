#pragma once

#include "alteraquartusaddin_global.h"
#include "altera_quartus_manager.h"

#include <interfaces/designitems.h>

#include <QWidget>

namespace Ui {
class Altera_Quartus_InputParserOptionsDialog;
}

namespace Plugins {

// What an import of a Quartus project takes into the new design: its files
// and which kinds of its settings. Remembers the choice when told to.
class ALTERAQUARTUSADDIN_EXPORT Altera_Quartus_InputParserOptionsDialog : public QWidget
{
    Q_OBJECT

public:
    explicit Altera_Quartus_InputParserOptionsDialog(QWidget* parent = nullptr);
    ~Altera_Quartus_InputParserOptionsDialog() override;

    // The setters only tick boxes: what is passed adds to what is shown.
    void setDesignItemFlags(TervalonCore::DesignItems items);
    void setPropertyTypeFlags(Altera_Quartus_Manager::PropertyType types);
    TervalonCore::DesignItems designItemFlags() const;
    Altera_Quartus_Manager::PropertyType propertyTypeFlags() const;
    void writeSettings();

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::Altera_Quartus_InputParserOptionsDialog* ui;
};

} // namespace Plugins
