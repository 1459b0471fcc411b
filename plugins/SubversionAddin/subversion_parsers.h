#pragma once

#include "subversionaddin_global.h"

#include <interfaces/idesignparser.h>

#include <corvexacore/itaskcontainer.h>

#include <QObject>

class QAction;
class QWizard;

namespace Plugins {

// The plug-in's design-parser object. It parses no files; it carries the
// action "Checkout Subversion Repository", whose wizard has no pages yet, so
// the action is offered to nobody.
class SUBVERSIONADDIN_EXPORT Subversion_Parsers : public QObject,
                                                  public TervalonCore::Interfaces::IDesignParser,
                                                  public Core::Interfaces::ITaskContainer
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser Core::Interfaces::ITaskContainer)

public:
    explicit Subversion_Parsers(QObject* parent = nullptr);
    ~Subversion_Parsers() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QMap<QString, QString> supportedNonFileParsers(Core::CorvexaCategory category,
                                                   TervalonCore::DesignIdParameters parameters) const override;
    QAction* nonFileParserAction(Core::CorvexaCategory category, const QString& name) const override;

    QAction* checkoutAction() const { return m_action; }
    QWizard* checkoutWizard() const { return m_wizard; }

private slots:
    void handle_actionCheckoutRepository();

private:
    QAction* m_action = nullptr;
    QWizard* m_wizard = nullptr;
};

} // namespace Plugins
