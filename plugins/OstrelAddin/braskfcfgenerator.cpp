#include "braskfcfgenerator.h"
#include "ui_braskfcfgenerator.h"

#include "bfcfformat.h"

#include <manager/designmanager.h>

#include <corvexacore/questions.h>
#include <logging/logger.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QVBoxLayout>

#include <limits>

namespace OstrelAddin {

namespace {

constexpr int DescriptionLimit = 1000;

void tell(const QString& text)
{
    Core::Questions::information(nullptr, QString(), text);
}

QString red(const QString& text)
{
    return QStringLiteral("<font color='red'>") + text + QStringLiteral("</font>");
}

QString green(const QString& text)
{
    return QStringLiteral("<font color='green'>") + text + QStringLiteral("</font>");
}

qint32 numberOf(const QString& text)
{
    return text.toInt(); // 0 when the text is not a number
}

} // namespace

BraskFcfGenerator::BraskFcfGenerator(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::BraskFcfGenerator)
{
    ui->setupUi(this);
    updateComboBoxFPGA();

    connect(ui->ModuleComboBox, &QComboBox::currentIndexChanged, this, &BraskFcfGenerator::updateComboBoxFPGA);
    connect(ui->btnLoad, &QPushButton::clicked, this, &BraskFcfGenerator::openFileDialog);
    connect(ui->GenerateButton, &QPushButton::clicked, this, &BraskFcfGenerator::generateButtonClick);
    connect(ui->btnRemove, &QPushButton::clicked, this, &BraskFcfGenerator::btnRemove_clicked);
    connect(ui->AddNewFunction, &QPushButton::clicked, this, &BraskFcfGenerator::addNewFuction);
    connect(ui->actionNew, &QAction::triggered, this, &BraskFcfGenerator::addNew);
    connect(ui->ModifyFunctionCheckBox, &QCheckBox::clicked, this,
            &BraskFcfGenerator::modifyFunctionsCheckBoxClick);
    connect(ui->DescriptionMemo, &QTextEdit::textChanged, this, &BraskFcfGenerator::DescriptionMemoExit);
    connect(ui->UploadFunctionButton, &QPushButton::clicked, this,
            &BraskFcfGenerator::uploadFunctionButtonClick);
    connect(ui->actionLoad, &QAction::triggered, this, &BraskFcfGenerator::fileOpenAccept);
    connect(ui->FunctionComboBox, &QComboBox::currentIndexChanged, this,
            &BraskFcfGenerator::displayFunctionInfo);

    installPanel(ui->widgetFunctionDetailsHolder, ui->widgetFunctions,
                 tr("<b>Functions In Build:</b>"), &functionsPanel);
    installPanel(ui->widgetTargetDetailsHolder, ui->widgetTargetSettings,
                 tr("<b>Target Flash Location:</b>"), &targetPanel);
    targetPanel->setState(Marrowkit::DetailsWidget::Expanded);
}

BraskFcfGenerator::~BraskFcfGenerator()
{
    delete ui;
}

void BraskFcfGenerator::installPanel(QWidget* holder, QWidget* body, const QString& summary,
                                     Marrowkit::DetailsWidget** panel)
{
    delete holder->layout();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    *panel = new Marrowkit::DetailsWidget;
    layout->addWidget(*panel);
    (*panel)->setWidget(body);
    (*panel)->setSummaryText(summary);
}

// Setters and getters --------------------------------------------------------

void BraskFcfGenerator::setModule(const QString& module)
{
    const int index = ui->ModuleComboBox->findText(module, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->ModuleComboBox->setCurrentIndex(index);
}

void BraskFcfGenerator::setDevice(const QString& device)
{
    const int index = ui->FpgaComboBox->findText(device, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->FpgaComboBox->setCurrentIndex(index);
}

void BraskFcfGenerator::setConfigNum(int number)
{
    const int index = ui->ConfigComboBox->findText(QString::number(number),
                                                   Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->ConfigComboBox->setCurrentIndex(index);
}

void BraskFcfGenerator::setVersion(int major, int minor)
{
    ui->MajorVerEditBox->clear();
    ui->MinorVerEditBox->clear();
    ui->MajorVerEditBox->setText(QString::number(major));
    ui->MinorVerEditBox->setText(QString::number(minor));
}

void BraskFcfGenerator::setAuthor(const QString& author)
{
    ui->AuthoEditBox->setText(author);
}

void BraskFcfGenerator::setCINumber(const QString& ci_number)
{
    ui->CiNumEditBox->setText(ci_number);
}

void BraskFcfGenerator::setDescription(const QString& description)
{
    // A description is plain text, also where it looks like markup.
    ui->DescriptionMemo->setPlainText(description);
}

void BraskFcfGenerator::setBinFile(const QString& path)
{
    ui->txtInputFile->setText(path);
    displayBinFileSizeInfo(path);
}

void BraskFcfGenerator::setTxtFile(const QString& path)
{
    emptyFunctionList();
    clearScreen();
    ui->txtInputFile->setText(path);
    readConfigFile(path);
    displayConfigFileInfo(path);
    clearFunctionFields();
}

QString BraskFcfGenerator::getModule() const
{
    return ui->ModuleComboBox->currentText();
}

QString BraskFcfGenerator::getDevice() const
{
    return ui->FpgaComboBox->currentText();
}

int BraskFcfGenerator::getConfigNum() const
{
    return ui->ConfigComboBox->currentText().toInt();
}

// The programming file -------------------------------------------------------

void BraskFcfGenerator::updateComboBoxFPGA()
{
    ui->FpgaComboBox->clear();
    ui->FpgaComboBox->addItems(Fcf::devices(ui->ModuleComboBox->currentText()));
}

void BraskFcfGenerator::showSizes(qint64 bytes)
{
    // Sizes beyond the format's 32-bit fields are refused when writing.
    binSize = qint32(qMin<qint64>(bytes, std::numeric_limits<qint32>::max() - Fcf::HeaderSize));
    binPages = BraskFcfGeneratorFileInfo::pages(binSize);
    binBlocks = BraskFcfGeneratorFileInfo::blocks(binSize);
    fcfSize = binSize + Fcf::HeaderSize;
    fcfPages = BraskFcfGeneratorFileInfo::pages(fcfSize);
    fcfBlocks = BraskFcfGeneratorFileInfo::blocks(fcfSize);
    ui->BinFileSize->setText(QString::number(bytes) + QStringLiteral("  Bytes"));
    ui->BinFilePages->setText(QString::number(binPages) + QStringLiteral(" Pages"));
    ui->BinFileBlocks->setText(QString::number(binBlocks) + QStringLiteral(" blocks"));
}

void BraskFcfGenerator::displayBinFileSizeInfo(const QString& path)
{
    showSizes(BraskFcfGeneratorFileInfo::getFileSize(path));
}

void BraskFcfGenerator::openFileDialog()
{
    const QString path = Core::Questions::getOpenFileName(
        this, tr("Select Bin File"), ui->txtInputFile->text(),
        tr("Xilinx Binary Configuration Files (*.bin)"));
    if (path.isEmpty()) {
        ui->StatusBar->setText(tr("Failed to load *.bin file"));
        return;
    }
    ui->txtInputFile->setText(path);
    ui->StatusBar->setText(tr("Loaded ") + path + tr(" successfully."));
    displayBinFileSizeInfo(path);
}

// Clearing -------------------------------------------------------------------

void BraskFcfGenerator::clearFunctionFields()
{
    ui->EditFunctionName->clear();
    ui->AuthorFunctions->clear();
    ui->DescriptionMemoFunctions->clear();
    ui->CiNumberEditBoxFunctions->clear();
}

void BraskFcfGenerator::clearScreen()
{
    ui->txtInputFile->clear();
    ui->AuthoEditBox->clear();
    ui->CiNumEditBox->clear();
    ui->MajorVerEditBox->clear();
    ui->MinorVerEditBox->clear();
    ui->DescriptionMemo->clear();
    ui->FunctionComboBox->clear();
    clearFunctionFields();
    for (QLabel* label : {ui->StatusBar, ui->BinFileSize, ui->BinFilePages, ui->BinFileBlocks,
                          ui->finalPages, ui->finalBlocks, ui->finalSize})
        label->clear();
}

void BraskFcfGenerator::emptyFunctionList()
{
    ui->FunctionComboBox->clear();
    functions.clear();
    ui->btnRemove->setEnabled(false);
}

void BraskFcfGenerator::addNew()
{
    clearScreen();
    functionsFieldSetEditable();
    ui->finalPages->clear();
    ui->finalBlocks->clear();
    ui->finalSize->clear();
    functions.clear();
}

// The build description ------------------------------------------------------

void BraskFcfGenerator::DescriptionMemoExit()
{
    const QString text = ui->DescriptionMemo->toPlainText();
    if (text.size() <= DescriptionLimit)
        return;
    ui->DescriptionMemo->setPlainText(text.left(DescriptionLimit));
    ui->DescriptionMemo->setFocus();
    tell(tr("The Description can not be more 1000 characters long The description is too long"));
}

// The function list ----------------------------------------------------------

void BraskFcfGenerator::setFunctionsFieldsEnabled(bool enabled)
{
    for (QWidget* widget : {static_cast<QWidget*>(ui->EditFunctionName),
                            static_cast<QWidget*>(ui->AuthorFunctions),
                            static_cast<QWidget*>(ui->DescriptionMemoFunctions),
                            static_cast<QWidget*>(ui->CiNumberEditBoxFunctions),
                            static_cast<QWidget*>(ui->AddNewFunction),
                            static_cast<QWidget*>(ui->UploadFunctionButton),
                            static_cast<QWidget*>(ui->btnItsMe)})
        widget->setEnabled(enabled);
}

void BraskFcfGenerator::functionsFieldSetEditable()
{
    setFunctionsFieldsEnabled(true);
}

void BraskFcfGenerator::functionsFieldSetNotEditable()
{
    setFunctionsFieldsEnabled(false);
}

void BraskFcfGenerator::modifyFunctionsCheckBoxClick()
{
    setFunctionsFieldsEnabled(ui->ModifyFunctionCheckBox->isChecked());
}

void BraskFcfGenerator::addNewFuction()
{
    clearFunctionFields();
    functionsFieldSetEditable();
}

void BraskFcfGenerator::on_btnItsMe_clicked()
{
    ui->AuthorFunctions->setText(TervalonCore::DesignManager::instance()->defaultAuthor());
}

void BraskFcfGenerator::on_btnCancel_clicked()
{
    close();
}

void BraskFcfGenerator::addFunction()
{
    functions << ui->EditFunctionName->text() << ui->AuthorFunctions->text()
              << ui->DescriptionMemoFunctions->toPlainText() << ui->CiNumberEditBoxFunctions->text();
}

void BraskFcfGenerator::displayFunctionInfo(int new_selection)
{
    clearFunctionFields();
    if (new_selection < 0)
        return;
    const int first = 4 * new_selection;
    if (first + 3 < functions.size()) {
        ui->EditFunctionName->setText(functions.at(first));
        ui->AuthorFunctions->setText(functions.at(first + 1));
        ui->DescriptionMemoFunctions->setPlainText(functions.at(first + 2));
        ui->CiNumberEditBoxFunctions->setText(functions.at(first + 3));
    }
    ui->btnRemove->setEnabled(ui->FunctionComboBox->count() >= 1);
}

bool BraskFcfGenerator::checkFunction()
{
    if (ui->EditFunctionName->text().isEmpty()) {
        tell(tr("Please enter a Function Name before uploading Function field is empty"));
        ui->EditFunctionName->setFocus();
        return true;
    }
    const QString none = QStringLiteral("0000");
    if (ui->CiNumberEditBoxFunctions->text().isEmpty())
        ui->CiNumberEditBoxFunctions->setText(none);
    if (ui->AuthorFunctions->text().isEmpty())
        ui->AuthorFunctions->setText(none);
    if (ui->DescriptionMemoFunctions->toPlainText().isEmpty())
        ui->DescriptionMemoFunctions->setPlainText(none);

    const int count = ui->FunctionComboBox->count();
    ui->btnRemove->setEnabled(count >= 1);
    const int index = ui->FunctionComboBox->findText(ui->EditFunctionName->text(),
                                                     Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    const QMessageBox::StandardButton answer = Core::Questions::question(
        nullptr, QString(), tr("The Function already exists, click Yes to override it and No to cancel"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes && 4 * index + 3 < functions.size()) {
        functions[4 * index] = ui->EditFunctionName->text();
        functions[4 * index + 1] = ui->AuthorFunctions->text();
        functions[4 * index + 2] = ui->DescriptionMemoFunctions->toPlainText();
        functions[4 * index + 3] = ui->CiNumberEditBoxFunctions->text();
    }
    return true;
}

void BraskFcfGenerator::uploadFunctionButtonClick()
{
    if (checkFunction())
        return;
    addFunction();
    ui->FunctionComboBox->addItem(ui->EditFunctionName->text());
    ui->EditFunctionName->clear();
    ui->AuthorFunctions->clear();
    ui->CiNumberEditBoxFunctions->clear();
    ui->DescriptionMemoFunctions->clear();
    ui->btnRemove->setEnabled(true);
}

void BraskFcfGenerator::btnRemove_clicked()
{
    const int index = ui->FunctionComboBox->currentIndex();
    if (ui->FunctionComboBox->count() == 0 || index < 0)
        return;
    const QMessageBox::StandardButton answer = Core::Questions::question(
        nullptr, QString(),
        tr("Are you sure you want to remove the function?, click Yes to remove it and No to cancel"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The values go first, so that the item that becomes current finds its own.
    if (4 * index + 3 < functions.size())
        functions.remove(4 * index, 4);
    ui->FunctionComboBox->removeItem(index);
    clearFunctionFields();
}

// Loading a text companion ---------------------------------------------------

void BraskFcfGenerator::fileOpenAccept()
{
    emptyFunctionList();
    clearScreen();
    const QString path = Core::Questions::getOpenFileName(this, tr("Open Document"), QDir::currentPath(),
                                                          tr("Document files (*.txt)"));
    ui->txtInputFile->setText(path);
    readConfigFile(path);
    displayConfigFileInfo(path);
}

// The programming file that belongs to a text companion: only the file's own
// ".txt" suffix changes, a folder named like "x.txt" stays as it is.
void BraskFcfGenerator::displayConfigFileInfo(const QString& file)
{
    if (file.endsWith(QLatin1String(".txt")) && QFileInfo(file).fileName() != QLatin1String(".txt"))
        ui->txtInputFile->setText(file.left(file.size() - 4) + QStringLiteral(".bin"));
    else
        ui->txtInputFile->setText(file);
}

bool BraskFcfGenerator::readConfigFile(const QString& filename)
{
    functionsFieldSetNotEditable();
    const QString shown = ui->txtInputFile->text();
    QFile file(filename);
    if (filename.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        ui->StatusBar->setText(red(tr("Loading ") + shown + tr(" failed.")));
        return false;
    }
    FcfHeader h;
    QString error;
    // Nothing of a broken or foreign file reaches the window.
    if (!Fcf::parseHeader(file.read(Fcf::HeaderSize), &h, &error)) {
        tell(error);
        ui->StatusBar->setText(red(tr("Loading ") + shown + tr(" failed.")));
        return false;
    }
    functions.clear();
    ui->ModifyFunctionCheckBox->setEnabled(true);

    ui->finalPages->setText(QString::number(h.fcfPages) + QStringLiteral(" Pages"));
    ui->finalBlocks->setText(QString::number(h.fcfBlocks) + QStringLiteral(" Blocks"));
    ui->finalSize->setText(QString::number(h.fcfSize) + QStringLiteral(" bytes"));
    ui->BinFilePages->setText(QString::number(h.binPages) + QStringLiteral(" Pages"));
    ui->BinFileBlocks->setText(QString::number(h.binBlocks) + QStringLiteral(" Blocks"));
    ui->BinFileSize->setText(QString::number(h.binSize) + QStringLiteral(" bytes"));

    const QString module = Fcf::moduleName(h.moduleCode);
    if (!module.isEmpty()) {
        setModule(module);
        const QString device = Fcf::deviceName(module, h.deviceCode);
        if (!device.isEmpty())
            setDevice(device);
    }
    ui->ConfigComboBox->setCurrentIndex(h.configNumber >= 1 && h.configNumber <= 10 ? h.configNumber - 1 : -1);
    ui->MajorVerEditBox->setText(QString::number(h.majorVersion));
    ui->MinorVerEditBox->setText(QString::number(h.minorVersion));
    ui->CiNumEditBox->setText(h.ciNumber);
    ui->AuthoEditBox->setText(h.author);
    // Each line a paragraph of its own, taken as the plain text it is.
    QTextCursor cursor(ui->DescriptionMemo->document());
    cursor.movePosition(QTextCursor::End);
    bool first = ui->DescriptionMemo->document()->isEmpty();
    for (const QString& line : h.description.split(QLatin1Char('\n'))) {
        if (!first)
            cursor.insertBlock();
        cursor.insertText(line);
        first = false;
    }

    for (const FcfFunction& f : std::as_const(h.functions)) {
        functions << f.name << f.author << f.description << f.ciNumber;
        ui->FunctionComboBox->addItem(f.name);
        ui->btnRemove->setEnabled(true);
        ui->EditFunctionName->setText(f.name);
        ui->AuthorFunctions->setText(f.author);
        ui->CiNumberEditBoxFunctions->setText(f.ciNumber);
        ui->DescriptionMemoFunctions->setPlainText(f.description);
    }
    ui->StatusBar->setText(green(tr("Loaded ") + shown + tr(" successfully.")));
    return true;
}

// Writing --------------------------------------------------------------------

void BraskFcfGenerator::failed()
{
    ui->StatusBar->setText(red(tr("Failed to generate output file.")));
}

bool BraskFcfGenerator::saveTofile(const QString& path)
{
    const QString fcf = Fcf::fcfPath(path);
    if (fcf.isEmpty()) {
        tell(tr("The programming file must end in \".bin\": ") + path);
        failed();
        return false;
    }
    if (QFileInfo::exists(fcf)) {
        const QMessageBox::StandardButton answer = Core::Questions::question(
            nullptr, QString(),
            tr("A fcf file already exists at path:<br><br>") + fcf + tr("<br><br>Do you want to overwrite it?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            failed();
            return false;
        }
    }

    FcfHeader header;
    header.moduleCode = moduleCode;
    header.deviceCode = deviceCode;
    header.configNumber = ui->ConfigComboBox->currentIndex() + 1;
    header.majorVersion = numberOf(ui->MajorVerEditBox->text());
    header.minorVersion = numberOf(ui->MinorVerEditBox->text());
    header.ciNumber = ui->CiNumEditBox->text();
    header.author = ui->AuthoEditBox->text();
    header.description = ui->DescriptionMemo->toPlainText();
    const int count = qMin(ui->FunctionComboBox->count(), int(functions.size() / 4));
    for (int i = 0; i < count; ++i)
        header.functions.append({functions.at(4 * i), functions.at(4 * i + 1), functions.at(4 * i + 2),
                                 functions.at(4 * i + 3)});

    QString error;
    QStringList written;
    FcfHeader result;
    if (!Fcf::writeFiles(path, header, true, &error, &written, &result)) {
        tell(error);
        failed();
        return false;
    }
    // The header carries the sizes measured while writing; the window shows them.
    showSizes(result.binSize);
    ui->finalSize->setText(QString::number(result.fcfSize) + QStringLiteral(" bytes"));
    ui->finalPages->setText(QString::number(result.fcfPages) + QStringLiteral(" pages"));
    ui->finalBlocks->setText(QString::number(result.fcfBlocks) + QStringLiteral(" blocks"));

    emit newFilesCreated(written);
    ui->StatusBar->setText(green(tr("Successfully generated output files.")));
    Logging::Logger::instance()->logPriorityMessage(
        QString(), Logging::Logger::Info, tr("Brask FCF Generator: Successfully generated output files."));
    return true;
}

bool BraskFcfGenerator::updateConfigData()
{
    const QString module = ui->ModuleComboBox->currentText();
    moduleCode = Fcf::moduleCode(module);
    deviceCode = Fcf::deviceCode(module, ui->FpgaComboBox->currentText());
    if (ui->txtInputFile->text().isEmpty()) {
        tell(tr("Please select a bin file first"));
        return false;
    }
    if (ui->AuthoEditBox->text().isEmpty()) {
        tell(tr("Please enter the author 's name"));
        return false;
    }
    if (ui->CiNumEditBox->text().isEmpty()) {
        tell(tr("Please enter a CI number"));
        return false;
    }
    return saveTofile(ui->txtInputFile->text());
}

void BraskFcfGenerator::generateButtonClick()
{
    if (updateConfigData())
        close();
}

} // namespace OstrelAddin
