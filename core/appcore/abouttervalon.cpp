#include "abouttervalon.h"
#include "ui_abouttervalon.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

namespace TervalonCore {

namespace {

const char* const WebSite = "https://www.ostrel.example/tervalon";
const char* const FeedbackAddress = "tervalon-feedback@ostrel.example";

QString link(const QString& url, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url, text.toHtmlEscaped());
}

} // namespace

AboutTervalon::AboutTervalon(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::AboutTervalon)
{
    ui->setupUi(this);
    const QString application = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    setWindowTitle(tr("About ") + application);
    ui->lblApplicationVersion->setText(QStringLiteral("v%1 (Built on %2 at %3)")
                                           .arg(version, QStringLiteral(__DATE__), QStringLiteral(__TIME__)));
    ui->lblWebsite->setText(link(QString::fromLatin1(WebSite), QString::fromLatin1(WebSite)));
    ui->lblApplicationLogo->setPixmap(QPixmap(QStringLiteral(":/images/about.png")));
    ui->lblLogoOstrel->setPixmap(QPixmap(QStringLiteral(":/icons/ostrel.png")));
    ui->label_2->setText(tr("Made by Ostrel"));
    ui->lblNotice->setText(tr("Copyright %1. All rights reserved.")
                               .arg(link(QStringLiteral("https://www.ostrel.example"),
                                         QCoreApplication::organizationName())));
    ui->lblWrittenBy->setText(tr("Written by the Tervalon Workspace team."));
    ui->lblMadeUsingLabel->setText(application + tr(" was made using the following tools:"));
    ui->lblMadeUsing4->setText(link(QStringLiteral("https://www.7-zip.org"), QStringLiteral("7-Zip"))
                               + tr(" for design archiving by ") + QStringLiteral("Igor Pavlov"));
    ui->lblMadeUsing7->setText(tr("Design structure icons provided by the ")
                               + link(QStringLiteral("https://www.ostrel.example/icons"), QStringLiteral("Ostrel icon set")));
    ui->lblMadeUsing1->setText(tr("Qt SDK (Open Source Edition) from ")
                               + link(QStringLiteral("https://www.qt.io"), QStringLiteral("The Qt Company")));
    ui->lblMadeUsing3->setText(link(QStringLiteral("https://www.doxygen.nl"), QStringLiteral("Doxygen"))
                               + tr(" for tool and design documentation by ") + QStringLiteral("Dimitri van Heesch"));
    ui->lblMadeUsing5->setText(tr("Tcl integration based on ")
                               + link(QStringLiteral("https://www.tcl.tk"), QStringLiteral("QConsole")) + tr(" by ")
                               + QStringLiteral("the QConsole authors"));
    ui->lblMadeUsing6->setText(tr("Components from the ")
                               + link(QStringLiteral("https://www.ostrel.example/marrowkit"), QStringLiteral("Marrowkit"))
                               + tr(" utility widgets project"));
    ui->lblMadeUsing2->setText(link(QStringLiteral("https://www.ostrel.example/corvexa"), QStringLiteral("Corvexa"))
                               + tr(" open source library by ") + QStringLiteral("the Corvexa authors"));
    ui->lblFeedback->setText(link(feedbackLink(), tr("Feedback")));

    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAttribute(Qt::WA_QuitOnClose, false);
    // Closing hides the box; it is shown again, unchanged, on the next use.
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
    new QShortcut(QKeySequence::Cancel, this, this, &QWidget::close);
}

AboutTervalon::~AboutTervalon()
{
    delete ui;
}

QString AboutTervalon::feedbackLink() const
{
    const QString subject = QCoreApplication::applicationName() + QStringLiteral(" v")
        + QCoreApplication::applicationVersion() + QStringLiteral(" Feedback");
    return QStringLiteral("mailto:%1?subject=%2")
        .arg(QString::fromLatin1(FeedbackAddress), QString::fromUtf8(QUrl::toPercentEncoding(subject)));
}

} // namespace TervalonCore
