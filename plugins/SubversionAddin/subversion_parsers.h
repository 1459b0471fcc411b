#pragma once

#include "subversionaddin_global.h"

#include <interfaces/idesignparser.h>

#include <corvexacore/itaskcontainer.h>

#include <QObject>

class QAction;
class QWizard;

namespace Plugins {

class SubversionCheckoutPage;
class SubversionVcs;

// The plug-in's design-parser object. It parses no files; it offers the
// input parser "Checkout Subversion Repository", whose wizard checks a
// repository out into a new folder through the back-end and opens the
// designs found there.
class SUBVERSIONADDIN_EXPORT Subversion_Parsers : public QObject,
                                                  public TervalonCore::Interfaces::IDesignParser,
                                                  public Core::Interfaces::ITaskContainer
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser Core::Interfaces::ITaskContainer)

public:
    // Without a back-end the action stays disabled.
    explicit Subversion_Parsers(SubversionVcs* vcs = nullptr, QObject* parent = nullptr);
    ~Subversion_Parsers() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QMap<QString, QString> supportedNonFileParsers(Core::CorvexaCategory category,
                                                   TervalonCore::DesignIdParameters parameters) const override;
    QAction* nonFileParserAction(Core::CorvexaCategory category, const QString& name) const override;

    QAction* checkoutAction() const { return m_action; }
    QWizard* checkoutWizard() const { return m_wizard; }
    SubversionCheckoutPage* checkoutPage() const { return m_page; }

private slots:
    void handle_actionCheckoutRepository();

private:
    QAction* m_action = nullptr;
    QWizard* m_wizard = nullptr;
    SubversionCheckoutPage* m_page = nullptr;
    SubversionVcs* m_vcs = nullptr;
};

} // namespace Plugins
