/*
 * Shows a project script in an editor, swaps architecture match strings in it and checks the files
 * it names. refreshForFile() loads a script and resets the search to the simulation match string;
 * from there each automatic replacement searches for what the previous one put in. Verification
 * writes the edited text to a preview file in the session folder, has the design manager parse
 * that, and marks the names the resulting design calls invalid. A list of live pages lets
 * shownFilePath() turn a preview path back into the script's own. The options are read in the
 * constructor and written in the destructor.
 */
#include "firmwarescriptpreprocessor.h"
#include "ui_firmwarescriptpreprocessor.h"

#include "architecturehighlighter.h"
#include "firmwaredesignmanager.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <corvexacore/longoperation.h>
#include <corvexacore/memoryrelease.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/safefilewriter.h>
#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/searchboxwidget.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QScopeGuard>
#include <QSettings>

#include <memory>

using TervalonCore::Interfaces::IDesign;

namespace FirmwareBase {

namespace {

const char kOptionsGroup[] = "Plugins/FirmwareManagement/Prj Preprocessor";

// The caller owns the result and should hold it in a unique_ptr, as the callers here do:
// destroying the QSettings also writes pending changes to disk.
QSettings* localSettings()
{
    return new QSettings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
}

// The pages in being: a preview file is named after the script its page shows.
QList<FirmwareScriptPreprocessor*>& livePages()
{
    // Pages add themselves in the constructor and leave in the destructor, so the list holds no
    // dead pointers.
    static QList<FirmwareScriptPreprocessor*> pages;
    return pages;
}

} // namespace

struct FirmwareScriptPreprocessor::Data
{
    Ui::FirmwareScriptPreprocessor ui;
    CoreGui::CodeEditorWidget* editor = nullptr;
    // Filled by a verification; emptied when the next one starts, when one is stopped and when the
    // script is closed.
    QStringList invalidFiles;
    // The match string the script is taken to contain now, and so what the next automatic
    // replacement searches for.
    QString currentMatchString;
    QString fileDescription;
};

// The order matters. The editor must exist before readSettings(), which reaches its search box,
// and the architectures must be listed before the stored one can be selected. refreshForFile()
// comes last because readSettings() may have moved currentMatchString on, and the freshly loaded
// script has to start from the simulation string.
FirmwareScriptPreprocessor::FirmwareScriptPreprocessor(const QString& file_name, QWidget* parent)
    : QWidget(parent)
    , d(new Data)
{
    d->ui.setupUi(this);
    d->editor = new CoreGui::CodeEditorWidget(CoreGui::CodeEditorWidget::AllActions,
                                              CoreGui::CodeEditorWidget::DisplaySearchBox
                                                  | CoreGui::CodeEditorWidget::DisplayFixedWidthFont
                                                  | CoreGui::CodeEditorWidget::DisplayCurrentLineHighlight);
    d->editor->setObjectName(QStringLiteral("codeEditor"));
    d->editor->searchBox()->show();
    d->editor->setSyntaxHighlighter(new ArchitectureHighlighter);
    // A widget takes one layout only: with the form's own still set, Qt would refuse the new grid
    // and the editor would not be placed.
    delete d->ui.widgetCodeEditorHolder->layout();
    auto* layout = new QGridLayout(d->ui.widgetCodeEditorHolder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->editor);
    d->ui.comboArchitectures->addItems(FirmwareDesignManager::instance()->architectureNames());
    connect(d->ui.btnVerifyFile, &QPushButton::clicked, this, &FirmwareScriptPreprocessor::handle_btnVerify);
    readSettings();
    // Connected after readSettings(), which selects the stored architecture and calls the handler
    // itself; connected earlier, the handler would run twice.
    connect(d->ui.comboArchitectures, &QComboBox::currentTextChanged, this,
            &FirmwareScriptPreprocessor::handleArchitectureChanged);
    livePages().append(this);
    refreshForFile(file_name);
}

FirmwareScriptPreprocessor::~FirmwareScriptPreprocessor()
{
    // Leaves the list first, as shownFilePath() reads the widgets behind d. writeSettings() needs
    // them too, so d is deleted last.
    livePages().removeAll(this);
    writeSettings();
    delete d;
}

// The editor stays owned by the page, through the holder widget whose layout took it in; callers
// must not delete it.
CoreGui::CodeEditorWidget* FirmwareScriptPreprocessor::codeEditor() const
{
    return d->editor;
}

// Clears the previous verdict, marks and search state before loading. Loading replaces nothing in
// the text by itself, even with automatic replacement on: that waits for the next change of
// architecture. An empty name counts as success.
bool FirmwareScriptPreprocessor::refreshForFile(const QString& file_name)
{
    d->ui.labelVerifyResult->clear();
    d->ui.labelValidationImage->clear();
    CoreGui::SearchBoxWidget* search = d->editor->searchBox();
    search->clearInfoText();
    search->setMessage(QString());
    search->setWidgetMode(CoreGui::SearchBoxWidget::SearchAndReplace);
    search->setButtonFlags(CoreGui::SearchBoxWidget::NextButtons | CoreGui::SearchBoxWidget::PreviousButtons);
    search->setCurrentSearchString(FirmwareDesignManager::simulationMatchString());
    // With case ignored, a search for "_SIM" also finds "_sim".
    search->setCaseSensitive(false);
    d->currentMatchString = FirmwareDesignManager::simulationMatchString();
    d->editor->removeWordHighlighting();
    // No file yet (a parser builds its preprocessor before any import): an
    // empty editor, not an attempt to open a file without a name.
    if (file_name.isEmpty()) {
        d->editor->closeFile();
        d->ui.txtInputFile->setText(file_name);
        return true;
    }
    Core::LongOperation loading(tr("Loading %1").arg(QFileInfo(file_name).fileName()),
                                Core::LongOperation::StopsWithOuter);
    d->editor->loadFile(file_name);
    // Stopped: the page shows no script, and names none.
    if (loading.stopped()) {
        d->editor->closeFile();
        d->ui.txtInputFile->clear();
        return false;
    }
    // Set only once the load has finished, because inputFilePath() reads this field and
    // shownFilePath() relies on it.
    d->ui.txtInputFile->setText(file_name);
    return true;
}

void FirmwareScriptPreprocessor::setFileDescription(const QString& description)
{
    d->fileDescription = description;
}

void FirmwareScriptPreprocessor::readSettings()
{
    const std::unique_ptr<QSettings> settings(localSettings());
    settings->beginGroup(QLatin1String(kOptionsGroup));
    // Must be set before handleArchitectureChanged() below, which reads it to choose between
    // replacing in the text and merely filling in the replace field. It is off by default, so a
    // script is not altered unasked.
    d->ui.chkTrackSelectedDevice->setChecked(settings->value(QStringLiteral("automatic_replacement"), false).toBool());
    const QString last = settings->value(QStringLiteral("last_architecture_import")).toString();
    // findText() gives -1 for a stored name that is not in the list; that index clears the
    // selection, and the handler then gets an empty name.
    if (!last.isEmpty())
        d->ui.comboArchitectures->setCurrentIndex(d->ui.comboArchitectures->findText(last, Qt::MatchExactly | Qt::MatchCaseSensitive));
    handleArchitectureChanged(d->ui.comboArchitectures->currentText());
    d->ui.chkCaseSensitive->setChecked(settings->value(QStringLiteral("case_sensitive_verification"), true).toBool());
    d->ui.chkSearchForAllArchitectures->setChecked(settings->value(QStringLiteral("add_all_architectures"), true).toBool());
    d->ui.chkAddHdlAuthorHdsFolders->setChecked(settings->value(QStringLiteral("add_hdl_author_hds_folders"), true).toBool());
}

// Uses the same group and key names as readSettings(), so a key has to be changed in both. Pages
// share the group: the last one to write decides what the next page starts with.
void FirmwareScriptPreprocessor::writeSettings()
{
    const std::unique_ptr<QSettings> settings(localSettings());
    settings->beginGroup(QLatin1String(kOptionsGroup));
    settings->setValue(QStringLiteral("last_architecture_import"), d->ui.comboArchitectures->currentText());
    settings->setValue(QStringLiteral("case_sensitive_verification"), d->ui.chkCaseSensitive->isChecked());
    settings->setValue(QStringLiteral("add_all_architectures"), d->ui.chkSearchForAllArchitectures->isChecked());
    settings->setValue(QStringLiteral("add_hdl_author_hds_folders"), d->ui.chkAddHdlAuthorHdsFolders->isChecked());
    settings->setValue(QStringLiteral("automatic_replacement"), d->ui.chkTrackSelectedDevice->isChecked());
}

bool FirmwareScriptPreprocessor::addAllAvailableArchitectures() const
{
    return d->ui.chkSearchForAllArchitectures->isChecked();
}

bool FirmwareScriptPreprocessor::addAllHdlAuthorHdsFolders() const
{
    return d->ui.chkAddHdlAuthorHdsFolders->isChecked();
}

// An empty list does not prove the script valid: it is also empty before a verification, after a
// stopped one and when the preview could not be written or parsed.
QStringList FirmwareScriptPreprocessor::invalidFiles() const
{
    return d->invalidFiles;
}

QString FirmwareScriptPreprocessor::inputFilePath() const
{
    return d->ui.txtInputFile->text();
}

// Compares path with the preview path of each live page's script. If a page shows /work/top.prj,
// the session's FirmwareScriptPreprocessorPreview.prj comes back as /work/top.prj.
QString FirmwareScriptPreprocessor::shownFilePath(const QString& path)
{
    for (const FirmwareScriptPreprocessor* page : std::as_const(livePages())) {
        // A page without a script is skipped, or its empty name would match the preview path of a
        // script that has no suffix.
        const QString shown = page->inputFilePath();
        if (!shown.isEmpty() && previewFilePath(shown) == path)
            return shown;
    }
    return path;
}

// The suffix runs from the first dot of the file name, folders left out: "top.prj" gives "prj",
// "top.v1.prj" gives "v1.prj", and "script" gives an empty one, so the path ends in the dot.
QString FirmwareScriptPreprocessor::previewFilePath(const QString& script_file)
{
    const QString name = QFileInfo(script_file).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
    return CoreGui::CorvexaApplication::applicationSessionPath()
           + QStringLiteral("/session/FirmwareScriptPreprocessorPreview.") + suffix;
}

void FirmwareScriptPreprocessor::handleArchitectureChanged(const QString& architecture)
{
    const QString match_string = FirmwareDesignManager::instance()->matchStringForArchitecture(architecture);
    CoreGui::SearchBoxWidget* search = d->editor->searchBox();
    // Without tracking, the replace field is prefilled for the user to apply. currentMatchString
    // stays, as the text has not been changed here.
    if (!d->ui.chkTrackSelectedDevice->isChecked()) {
        search->setCurrentReplaceString(match_string);
        return;
    }
    // The old string must reach the search field before currentMatchString is overwritten. Say the
    // script has "_SIM" and the user picks an architecture with "_A", then one with "_B": the
    // first change turns "_SIM" into "_A", the second "_A" into "_B".
    search->setCurrentSearchString(d->currentMatchString);
    d->currentMatchString = match_string;
    search->setCurrentReplaceString(match_string);
    search->replaceAll();
}

// Clears the tool tip of the previous result, so a caller with a reason to show must set its own
// after this call.
void FirmwareScriptPreprocessor::showResult(const QString& icon, const QString& text)
{
    d->ui.labelVerifyResult->setToolTip(QString());
    d->ui.labelValidationImage->setPixmap(QIcon(icon).pixmap(16, 16));
    d->ui.labelVerifyResult->setText(text);
}

// Checks the text as it stands in the editor, unsaved edits included, by way of the preview file;
// the user's script is not written. Each way out passes through the scope guards, which restore
// the cursor and release memory.
void FirmwareScriptPreprocessor::handle_btnVerify()
{
    d->invalidFiles.clear();
    // An override cursor needs a QApplication. The answer is kept so that the guard restores
    // exactly when a cursor was set.
    const bool cursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([cursor] {
        if (cursor)
            QApplication::restoreOverrideCursor();
    });
    // Verifying a list of a million names takes a while: the long-operation
    // window names the script the user sees, never the preview file read in
    // its place, and its Stop ends the verifying with nothing marked.
    const QString shown = d->ui.txtInputFile->text();
    Core::LongOperation verifying(tr("Verifying %1").arg(QFileInfo(shown).fileName()), Core::LongOperation::CanStop);
    const QString preview = previewFilePath(shown);
    // What a large verification held goes back to the system once it ends.
    const auto release = qScopeGuard([] { Core::MemoryRelease::giveBackFreedMemory(); });
    // Answers whether the user or the program's end stopped the work and, if so, clears the names
    // and marks. It is asked after each long step, as a stop can come during parsing, checking or
    // marking.
    const auto stopped = [this, &verifying]() {
        if (!verifying.stopped())
            return false;
        d->invalidFiles.clear();
        d->editor->removeWordHighlighting();
        // When the program is ending, the text stays empty: the user did not stop this
        // verification.
        showResult(QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png"),
                   Core::ProgramEnd::isRequested() ? QString()
                                                   : tr("<font color='red'>The verification was stopped: nothing "
                                                        "was marked.</font>"));
        return true;
    };
    QString error;
    // A preview that cannot be written would verify an older text.
    if (!Core::SafeFileWriter::writeFile(preview, d->editor->toPlainText().toLocal8Bit(), &error)) {
        d->editor->removeWordHighlighting();
        // The strip is one line high: the reason goes to the tool tip.
        showResult(QStringLiteral(":/corvexa/coregui/icons/error_16x16.png"),
                   tr("<font color='red'>The script could not be verified: its preview file cannot be "
                      "written.</font>"));
        d->ui.labelVerifyResult->setToolTip(error);
        return;
    }
    TervalonCore::DesignManager* designs = TervalonCore::DesignManager::instance();
    IDesign* design = designs->parseDesignFromFile(preview, d->fileDescription,
        TervalonCore::DesignItems(TervalonCore::ItemFiles),
        TervalonCore::Interfaces::IDesignParser::SilentParsing
            | TervalonCore::Interfaces::IDesignParser::FlatDesignFileStructure,
        nullptr);
    if (!design) {
        // Called for its clean-up alone; with no design there is nothing to go on with, stopped or
        // not.
        stopped();
        return;
    }
    bool all_valid = true;
    if (!verifying.stopped())
        d->invalidFiles = design->invalidFileNames(
            all_valid, d->ui.chkCaseSensitive->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // A parser may hand back a design that is open already: that one stays.
    if (!designs->openDesigns().contains(design))
        delete design->objectBase();
    // Asked only after the design has been dealt with, so a stop does not leak it.
    if (stopped())
        return;
    // Marks from an earlier verification go even when nothing is invalid now.
    d->editor->removeWordHighlighting();
    if (d->invalidFiles.isEmpty()) {
        showResult(QStringLiteral(":/corvexa/coregui/icons/success_16x16.png"),
                   QStringLiteral("<font color='green'>All files are valid.</font>"));
        return;
    }
    const std::unique_ptr<QSettings> settings(localSettings());
    const QColor color = settings->value(QStringLiteral("FirmwareDesigns/ColorConventions/file_color_invalid_file_highlighting"),
                                         QColor(QStringLiteral("#ffaa7f")))
                             .value<QColor>();
    // Marking words is no edit: the text keeps its modified state.
    d->editor->highlightWords(d->invalidFiles, QBrush(color, Qt::SolidPattern));
    // Marking can be stopped halfway; stopped() then takes off the marks already set, so the user
    // never sees a partial result.
    if (stopped())
        return;
    showResult(QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png"),
               QStringLiteral("<font color='red'>Your script contains %1 file(s) that does not exist.</font>")
                   .arg(d->invalidFiles.size()));
}

void FirmwareScriptPreprocessor::saveFile()
{
    d->editor->saveFile();
}

// The page itself stays usable: refreshForFile() can load another script into it.
void FirmwareScriptPreprocessor::closeFile()
{
    // The script is the user's file: an edit (also an automatic replacement)
    // is written back only when the user says so, and the answer that needs
    // no decision keeps the file as it is.
    if (d->editor->isModified() && !d->editor->fileName().isEmpty()) {
        const QMessageBox::StandardButton answer = Core::Questions::question(
            this, tr("Save Changes"),
            tr("%1 has been modified.\nDo you want to save your changes?").arg(d->editor->fileName()),
            QMessageBox::Save | QMessageBox::Discard, QMessageBox::Discard);
        QString error;
        if (answer == QMessageBox::Save && !d->editor->saveFile(QString(), &error))
            Core::Questions::warning(this, tr("Save Changes"), error);
    }
    d->editor->closeFile();
    d->invalidFiles.clear();
    // A script of a million lines and its verification held much memory:
    // it goes back to the system with the script.
    Core::MemoryRelease::giveBackFreedMemory();
}

void FirmwareScriptPreprocessor::changeEvent(QEvent* event)
{
    // The base class handles the event first. Qt sends LanguageChange when a translator is
    // installed or removed, and the form's texts, translated once in setupUi(), have to be set
    // anew.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        d->ui.retranslateUi(this);
}

} // namespace FirmwareBase
