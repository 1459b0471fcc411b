// Prints how long the event loop waits at most while the workbench's long
// loops run on the main thread, each beside the time the whole operation
// took (the wait a loop that never lets the event loop turn would cause),
// with the designs open in the workbench's window as the user has them, so
// that their views follow every change:
// - the search of Add Design Items below a folder of 50,000 files and the
//   listing of what it found, then adding them all with its OK button,
// - saving that design, and opening it again from its file (File > Open),
// - opening, in that design's table of its nodes, the node of them all
//   with a double click, and removing half of them there with Remove,
// - a build whose Process Generated Files step goes over 50,000 files, and
//   Design > Clean Design over the generated items such a step adds, then
//   the pane's Clean of them (from the design alone) and the pane's list
//   refreshed,
// - a build's Overwrite of a target holding that many files that earlier
//   builds wrote (generated items of the design, added by Process Generated
//   Files), answered at "Target Path Exists",
// - removing that many items of a design with its view's Remove,
// - closing a design of that many items by its menu's Close once it was
//   saved, and by the open designs list's Close (Discard Changes) right
//   after they were added, until the design is gone,
// each also for half as many files, with the ratio of the two whole times
// (the work grows linearly: at most 2.5),
// and, for a second such build, how long after a click on the operation
// window's Stop the step has stopped: the click is posted from another
// thread a second into the step, as the window system hands it over, and
// timed from then. Targets: a wait of at most 200 ms, Stop heard within
// 500 ms. The waits are measured as the workbench's window meets them: a
// chain of posted events, each posting the next once it is delivered, with
// the operations' window installed as the workbench installs it.
// Arguments: the number of files (default 50000), then "closing" to time
// the closings alone, or "cleaning" the Clean pane alone.
#include <testsupport/benchmarksession.h>
#include <testsupport/eventloopturns.h>

#include <additems/designadditemswidget.h>
#include <appcore/designmanagementmode.h>
#include <appcore/tervalonmainwindow.h>
#include <appcore/tervalonmanager.h>
#include <builds/buildconfiguration.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <builds/buildsteppropertymanager.h>
#include <designs/design.h>
#include <items/designfile.h>
#include <views/designitemswidget.h>
#include <views/designwidget.h>
#include <manager/designlistwidget.h>
#include <manager/designmanager.h>
#include <manager/designmanagerhelpers.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/imode.h>
#include <corvexagui/longoperationdialog.h>
#include <corvexagui/modemanager.h>
#include <corvexagui/observerwidget.h>
#include <mimetypes/mimedatabase.h>
#include <projectmanagement/projectmanager.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPluginLoader>
#include <QPointer>
#include <QPushButton>
#include <QAction>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTextStream>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace TervalonCore;
using Core::Interfaces::ITask;

namespace {

const qint64 kWaitTarget = 200;
const qint64 kStopTarget = 500;
// The whole time of a removal of twice as many items, against the smaller.
const double kGrowthTarget = 2.5;

void writeFiles(const QString& folder, int count, const QString& suffix)
{
    for (int i = 0; i < count; ++i) {
        const QString dir = folder + QStringLiteral("/block_%1").arg(i / 1000);
        if (i % 1000 == 0)
            QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/file_%1.%2").arg(i).arg(suffix));
        if (file.open(QIODevice::WriteOnly))
            file.write("bench\n");
    }
}

void writeFlatFiles(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/out_%1.txt").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write("bench\n");
    }
}

// Runs work while the event loop is watched, then checks its result (which
// the wait does not count); prints its line and answers whether the work
// succeeded and the wait met the target.
bool watch(QTextStream& out, const QString& operation, const std::function<bool()>& work,
           const std::function<bool()>& check = {}, qint64* took_ms = nullptr)
{
    TestSupport::EventLoopTurns turns;
    QElapsedTimer took;
    took.start();
    turns.start();
    bool done = work();
    // What the work left for the event loop (a view's count of its items,
    // kept until the work was over) is waited for too.
    QCoreApplication::processEvents();
    turns.stop();
    const qint64 total = took.elapsed();
    if (took_ms)
        *took_ms = total;
    done = done && (!check || check());
    out << operation << ": longest wait of the event loop " << turns.longestWaitMs() << " ms (" << turns.turns()
        << " turns; the operation took " << total << " ms; target " << kWaitTarget << " ms)"
        << (done ? "" : " FAILED") << "\n";
    out.flush();
    return done && turns.longestWaitMs() <= kWaitTarget;
}

// A design of the bench structure working in folder, opened in the
// workbench as a new design is: listed and shown in its view.
Design* openNewDesign(const QString& name, const QString& folder, QTextStream& err)
{
    auto* design = new Design(name, QStringLiteral("responsive.bench"));
    design->setWorkingFolderPath(folder, true, Interfaces::IDesign::UseFolderAsIs, false);
    // It holds its top level already, as the user's designs do: its view
    // follows each node of the structure from the start.
    const QString top = folder + QStringLiteral("/top.vhd");
    QFile top_file(top);
    if (!top_file.open(QIODevice::WriteOnly) || top_file.write("-- top\n") < 0 || !design->addDesignFile(top)) {
        err << "design " << name << " could not hold its top level\n";
        delete design;
        return nullptr;
    }
    QString error;
    if (!DesignManager::instance()->addDesign(design, true, &error)) {
        err << "design " << name << " could not be opened: " << error << "\n";
        return nullptr;
    }
    if (!DesignManager::instance()->designWidgetForDesign(design->designId(QStringLiteral("."))))
        err << "design " << name << " has no view\n";
    return design;
}

// The left button pressed and released on the button, as the window system
// hands a click to it.
void click(QPushButton* button)
{
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &release);
}

BuildConfiguration* newBuild(Design* design, const QString& folder, BuildStepProcessGeneratedFiles** step_out)
{
    auto* configuration = new BuildConfiguration(QStringLiteral("Bench"));
    configuration->setDesign(design);
    configuration->setPropertyValueString(QStringLiteral("Deliver Notifications"), QStringLiteral("FALSE"));
    auto* step = new BuildStepProcessGeneratedFiles;
    configuration->buildStepList(Interfaces::BuildStep::StepBuild)->insertStep(0, step);
    step->initialize();
    step->propertyManager()->setPropertyValueString(QStringLiteral("Working Directory"), folder);
    *step_out = step;
    return configuration;
}

// Answers the questions a removal asks with the button a user picks: one of
// its own buttons by its text, or a standard one.
class Answering : public Core::IQuestionScript
{
public:
    explicit Answering(const QString& button)
        : m_button(button)
    {
        m_previous = Core::Questions::script();
        Core::Questions::setScript(this);
    }
    explicit Answering(QMessageBox::StandardButton button)
        : m_standard(button)
    {
        m_previous = Core::Questions::script();
        Core::Questions::setScript(this);
    }
    ~Answering() override { Core::Questions::setScript(m_previous); }
    bool answer(const Core::Question& question, Core::Answer* answer) override
    {
        if (m_standard != QMessageBox::NoButton) {
            if (!(question.buttons & m_standard))
                return false;
            answer->button = m_standard;
            return true;
        }
        const int index = question.customButtons.indexOf(m_button);
        if (index < 0)
            return false;
        answer->customButton = index;
        return true;
    }
    void record(const Core::Question&, const Core::Answer&, Source) override {}

private:
    QString m_button;
    QMessageBox::StandardButton m_standard = QMessageBox::NoButton;
    Core::IQuestionScript* m_previous = nullptr;
};

// A double click of the left button on the row of the view that shows text
// in its first column, as the window system hands it over: answers whether
// the row was there.
bool doubleClickRow(QAbstractItemView* view, const QString& text)
{
    QAbstractItemModel* model = view->model();
    QModelIndex row;
    for (int i = 0; i < model->rowCount() && !row.isValid(); ++i) {
        if (model->index(i, 0).data().toString() == text)
            row = model->index(i, 0);
    }
    if (!row.isValid())
        return false;
    view->scrollTo(row);
    const QPointF at = view->visualRect(row).center();
    const QPointF global = view->viewport()->mapToGlobal(at);
    QWidget* viewport = view->viewport();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
    return true;
}

// The Clean pane, wherever the workbench placed it.
QWidget* cleanPane()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (widget->inherits("TervalonCore::CleanerWidget"))
            return widget;
    }
    return nullptr;
}

CoreGui::Command* command(const char* id)
{
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    return actions ? actions->command(QLatin1String(id)) : nullptr;
}

// Selects, in the design's view, every row below the nodes that hold many
// items, as a user's click on the first and Shift+click on the last does.
bool selectItems(Design* design)
{
    DesignWidget* widget = DesignManager::instance()->designWidgetForDesign(design->designId(QStringLiteral(".")));
    DesignItemsWidget* items = widget ? widget->designItemsWidget() : nullptr;
    QTreeView* view = items ? items->treeView() : nullptr;
    if (!view)
        return false;
    QAbstractItemModel* model = view->model();
    QItemSelection selection;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int rows = model->rowCount(parent);
        if (rows > 100 && parent.isValid())
            selection.select(model->index(0, 0, parent), model->index(rows - 1, 0, parent));
        for (int row = 0; row < rows && row < 100; ++row)
            walk(model->index(row, 0, parent));
    };
    walk(QModelIndex());
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    return !items->selectedObjects().isEmpty();
}

QAction* removeAction(Design* design)
{
    DesignWidget* widget = DesignManager::instance()->designWidgetForDesign(design->designId(QStringLiteral(".")));
    return widget ? widget->designItemsWidget()->commandAction(QStringLiteral("SelectedDesignItem.Remove")) : nullptr;
}

// The design menu's Close, which closes the active design.
QAction* designCloseAction()
{
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    CoreGui::Command* command = actions ? actions->command(QStringLiteral("Design.Close")) : nullptr;
    return command ? command->action() : nullptr;
}

void closeDesign(Design* design)
{
    DesignManager::instance()->closeOpenDesign(design->designId());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Design > Clean Design over a design of that many generated items, and the
// pane's Clean of them all from the design alone (they lie where the build's
// tool wrote them, outside its working folder), after which the pane lists
// what is left.
bool cleanFromThePane(Design* design, int count, QTextStream& out, QTextStream& err, qint64* opening_ms,
                      qint64* cleaning_ms)
{
    CoreGui::Command* clean = command("Design.Clean");
    if (!clean || !clean->action() || !DesignManager::instance()->setActiveDesign(design->designId())) {
        err << "there is no Clean Design for the design\n";
        return false;
    }
    QCoreApplication::processEvents();
    bool met = watch(
        out, QStringLiteral("opening the Clean pane over %1 generated items (Design > Clean Design)").arg(count),
        [&] {
            clean->action()->trigger();
            return true;
        },
        [&] { return cleanPane() != nullptr; }, opening_ms);
    QWidget* pane = cleanPane();
    auto* only = pane ? pane->findChild<QRadioButton*>(QStringLiteral("radioRemoveFromDesignOnly")) : nullptr;
    auto* button = pane ? pane->findChild<QPushButton*>(QStringLiteral("btnClean")) : nullptr;
    if (!only || !button) {
        err << "the Clean pane has no Clean\n";
        return false;
    }
    only->setChecked(true);
    QCoreApplication::processEvents();
    Answering answers(QMessageBox::Yes);
    met = watch(
              out, QStringLiteral("cleaning %1 generated items from the Clean pane (Clean), the pane refreshed").arg(count),
              [&] {
                  click(button);
                  return true;
              },
              [&] {
                  const bool gone = design->designFileCount() == 1;
                  if (!gone)
                      err << design->designFileCount() - 1 << " items stay in the design\n";
                  return gone;
              },
              cleaning_ms)
          && met;
    if (QPushButton* close = pane->findChild<QPushButton*>(QStringLiteral("btnClose")))
        click(close);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return met;
}

// The Clean pane opened and cleaned, as above, over the generated items a
// build's Process Generated Files step added, for the count and for half of
// it, with the ratio of the whole times.
bool cleanLargeDesigns(int files, const QTemporaryDir& work, QTextStream& out, QTextStream& err)
{
    bool met = true;
    qint64 opening[2] = {0, 0};
    qint64 cleaning[2] = {0, 0};
    for (int half = 1; half >= 0; --half) {
        const int count = half ? files / 2 : files;
        const QString tag = QStringLiteral("clean_%1").arg(count);
        // Where the build's tool wrote them, outside the design's working
        // folder.
        const QString generated = work.filePath(tag + QStringLiteral("_generated"));
        writeFlatFiles(generated, count);
        Design* target = openNewDesign(tag, work.filePath(tag), err);
        if (!target)
            return false;
        BuildStepProcessGeneratedFiles* step = nullptr;
        std::unique_ptr<BuildConfiguration> build(newBuild(target, generated, &step));
        build->startBuild(BuildConfiguration::RunAll, true);
        build.reset();
        QCoreApplication::processEvents();
        if (target->designFileCount() != count + 1) {
            err << "the build added " << target->designFileCount() - 1 << " of " << count << " generated items\n";
            return false;
        }
        met = cleanFromThePane(target, count, out, err, &opening[half], &cleaning[half]) && met;
        DesignManager::instance()->closeOpenDesign(target->designId());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (const bool open : {true, false}) {
        const qint64* whole = open ? opening : cleaning;
        const double growth = whole[1] > 0 ? double(whole[0]) / double(whole[1]) : 0.0;
        out << (open ? "opening the Clean pane" : "cleaning from the Clean pane") << ": " << files << " against "
            << files / 2 << " items took " << QString::number(growth, 'f', 2) << " times as long (target at most "
            << kGrowthTarget << ")\n";
        out.flush();
        met = growth <= kGrowthTarget && met;
    }
    return met;
}

// Closing a design that holds that many items, with its view open, for the
// count and for half of it: by its menu's Close once it was saved, and by the
// open designs list's Close (Discard Changes) right after the items were
// added. The closed design goes once the event loop turns, which is timed
// too.
bool closeLargeDesigns(int files, const QTemporaryDir& work, QWidget* window, QTextStream& out, QTextStream& err)
{
    bool met = true;
    for (const bool discard : {false, true}) {
        qint64 whole[2] = {0, 0};
        for (int half = 1; half >= 0; --half) {
            const int count = half ? files / 2 : files;
            const QString tag = (discard ? QStringLiteral("discard_%1") : QStringLiteral("close_%1")).arg(count);
            Design* target = openNewDesign(tag, work.filePath(tag), err);
            if (!target)
                return false;
            const QString folder = work.filePath(tag + QStringLiteral("_files"));
            writeFlatFiles(folder, count);
            QStringList paths;
            for (int i = 0; i < count; ++i)
                paths << folder + QStringLiteral("/out_%1.txt").arg(i);
            target->addDesignFiles(paths);
            if (!discard)
                target->saveDesign();
            QCoreApplication::processEvents();
            const QPointer<Design> closing(target);
            const QString id = target->designId(QStringLiteral("."));
            const QString lock = Core::FileLocker(QLatin1String(Constants::DESIGN_LOCK_FILE_SUFFIX))
                                     .lockFilePath(target->designFilePath());
            const auto closed = [&] {
                const bool gone = !closing && DesignManager::instance()->openDesigns().isEmpty()
                    && !DesignManager::instance()->designWidgetForDesign(id) && (discard || !QFile::exists(lock));
                if (!gone)
                    err << "the design " << tag << " is still " << (closing ? "there" : "open or locked") << "\n";
                return gone;
            };
            if (!discard) {
                QAction* close = designCloseAction();
                if (!close) {
                    err << "there is no Close in the design's menu\n";
                    return false;
                }
                met = watch(
                          out, QStringLiteral("closing a design of %1 items (its menu's Close)").arg(count),
                          [&] {
                              close->trigger();
                              QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                              return true;
                          },
                          closed, &whole[half])
                      && met;
                continue;
            }
            auto* list = window->findChild<DesignListWidget*>();
            if (!list) {
                err << "there is no open designs list\n";
                return false;
            }
            Answering answers(QStringLiteral(" Close (Discard Changes)"));
            met = watch(
                      out, QStringLiteral("Close (Discard Changes) of a design of %1 items just added").arg(count),
                      [&] {
                          list->selectionDeleteAll();
                          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                          return true;
                      },
                      closed, &whole[half])
                  && met;
        }
        const double growth = whole[1] > 0 ? double(whole[0]) / double(whole[1]) : 0.0;
        out << (discard ? "Close (Discard Changes)" : "closing by the menu's Close") << ": " << files << " against "
            << files / 2 << " items took " << QString::number(growth, 'f', 2) << " times as long (target at most "
            << kGrowthTarget << ")\n";
        out.flush();
        met = growth <= kGrowthTarget && met;
    }
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    const int files = argc > 1 && QByteArray(argv[1]).toInt() > 0 ? QByteArray(argv[1]).toInt() : 50000;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTemporaryDir session;
    QTemporaryDir work;
    TestSupport::startBenchmarkSession(session);
    // As the workbench: its window with the Designs mode, and the long
    // operations show their window.
    TervalonManager::setInitialDataPath(QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_app_data"));
    auto* window = new TervalonMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(window);
    ProjectManagement::ProjectManager::instance()->initialize();
    TervalonManager::instance()->initialize();
    TervalonManager::instance()->initMenuBarsIDE();
    QString mime_error;
    if (!DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(
            QStringLiteral(TRV_BINARY_DIR "/bin/config/tervalon_mime_types.xml"), &mime_error))
        err << mime_error << "\n";
    CoreGui::LongOperationDialog::install();

    const QString properties = session.filePath(QStringLiteral("session/builds/properties"));
    QDir().mkpath(properties);
    QFile::copy(QStringLiteral(TRV_SOURCE_DIR "/resources/config/tervalon_app_data/session/builds/properties/"
                               "BuildStepProcessGeneratedFiles.csv"),
                properties + QStringLiteral("/BuildStepProcessGeneratedFiles.csv"));
    QPluginLoader loader(QStringLiteral(TRV_PLUGIN_OUTPUT_DIR "/libCommonParsers.so"));
    QObject* parsers = loader.instance();
    if (!parsers) {
        err << loader.errorString() << "\n";
        return 1;
    }
    Core::CorvexaCoreApplication::objectManager()->registerObject(parsers);
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        new DesignManagementMode, Core::CorvexaCategory(QStringLiteral("GUI::Application Modes (IMode)")));
    DesignStructureManager::instance()->initialize();
    auto* structure = new DesignStructure(QStringLiteral("Responsive Bench"));
    structure->setIdentifier(QStringLiteral("responsive.bench"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    structure->addDesignNode(QStringLiteral("Other"))->setWorkingFolderSpecification(QStringLiteral("other"));
    DesignStructureManager::instance()->registerDesignStructure(structure, QStringLiteral("responsive.bench"));
    CoreGui::ModeManager* modes = window->modeManager();
    modes->refreshModeList();
    modes->initialize();
    modes->setActiveMode(Constants::DESIGNS_MODE_ID, false);
    window->show();
    QCoreApplication::processEvents();

    bool met = true;
    if (only == "closing" || only == "cleaning") {
        met = only == "closing" ? closeLargeDesigns(files, work, window, out, err)
                                : cleanLargeDesigns(files, work, out, err);
        out << (met ? "all targets met\n" : "a target was missed\n");
        return met ? 0 : 1;
    }
    const QString incoming = work.filePath(QStringLiteral("incoming"));
    writeFiles(incoming, files, QStringLiteral("txt"));
    out << files << " files\n";
    Design* design = openNewDesign(QStringLiteral("bench"), work.filePath(QStringLiteral("wf")), err);
    if (!design)
        return 1;
    {
        // Once its items are added the window may close itself.
        const QPointer<DesignAddItemsWidget> widget =
            new DesignAddItemsWidget(design, DesignAddItemsWidget::AddFilesAndFolders);
        widget->setSearchPath(incoming);
        widget->setWidgetMode(DesignAddItemsWidget::AddFilesUnderPath);
        widget->show();
        widget->enableUpdating();
        // The search and the listing of what it found, as the user's search
        // button starts them.
        met = watch(
                  out, QStringLiteral("searching and listing %1 files (Add Design Items)").arg(files),
                  [&] {
                      widget->fileUtils()->searchTask()->start();
                      return true;
                  },
                  [&] { return widget->filesList()->subjectCount() == files; })
              && met;
        widget->setAllFilesActive();
        // As after the user's click on "All Active": what it asked of the
        // window is done before OK.
        QCoreApplication::processEvents();
        QPushButton* ok = widget->findChild<QWidget*>(QStringLiteral("widgetButtons"))
                              ->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                              ->button(QDialogButtonBox::Ok);
        met = watch(
                  out, QStringLiteral("adding %1 files (Add Design Items, OK)").arg(files),
                  [&] {
                      click(ok);
                      return true;
                  },
                  [&] { return design->designFileCount() == files + 1; })
              && met;
        delete widget.data();
    }
    met = watch(out, QStringLiteral("saving that design"), [&] { return design->saveDesign(); }) && met;
    const QString copy = work.filePath(QStringLiteral("read/bench.tvd.xml"));
    QDir().mkpath(QFileInfo(copy).path());
    QFile::copy(design->designFilePath(), copy);
    DesignManager::instance()->closeOpenDesign(design->designId());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Interfaces::IDesign* read = nullptr;
    met = watch(
              out, QStringLiteral("opening that design (File > Open)"),
              [&] {
                  read = DesignManager::instance()->addDesignFromFile(copy);
                  return read != nullptr;
              },
              [&] { return read->designFiles().count() == files + 1; })
          && met;
    if (read) {
        // A design that large shows as a table of its nodes: a double click
        // on a node's row opens its items.
        DesignWidget* widget = DesignManager::instance()->designWidgetForDesign(read->designId(QStringLiteral(".")));
        CoreGui::ObserverWidget* items = widget ? widget->designItemsWidget() : nullptr;
        QTableView* table = items && items->displayMode() == CoreGui::ObserverWidget::TableView ? items->tableView()
                                                                                                   : nullptr;
        QCoreApplication::processEvents();
        if (!table) {
            err << "that design shows no table of its nodes\n";
            return 1;
        }
        met = watch(
                  out, QStringLiteral("opening the node of %1 items of that design's table (a double click)").arg(files),
                  [&] { return doubleClickRow(table, QStringLiteral("Other")); },
                  [&] {
                      const bool opened = table->model()->rowCount() == files + 1;
                      if (!opened)
                          err << "the table shows " << table->model()->rowCount() << " rows\n";
                      return opened;
                  })
              && met;
        // Half of its rows selected, as a click on the first and a
        // Shift+click further down select them, leave the design by the
        // view's Remove: the table shows the other half anew, sorted.
        QAction* remove = widget->designItemsWidget()->commandAction(QStringLiteral("SelectedDesignItem.Remove"));
        const int half = files / 2;
        QAbstractItemModel* model = table->model();
        table->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(half - 1, 0)),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCoreApplication::processEvents();
        if (!remove || items->selectedObjects().size() != half) {
            err << "the table holds no " << half << " selected items to remove\n";
            return 1;
        }
        Answering answers(QStringLiteral(" Remove From This Design Only "));
        met = watch(
                  out, QStringLiteral("removing %1 of the %2 items of that node in its table (Remove)").arg(half).arg(files),
                  [&] {
                      remove->trigger();
                      return true;
                  },
                  [&] {
                      const bool left = read->designFiles().count() == files + 1 - half
                          && model->rowCount() == files + 1 - half;
                      if (!left)
                          err << read->designFiles().count() << " items stay, the table shows " << model->rowCount()
                              << "\n";
                      return left;
                  })
              && met;
    }
    if (read)
        DesignManager::instance()->closeOpenDesign(read->designId());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The generated files lie in one folder, as a tool writes them.
    const QString generated = work.filePath(QStringLiteral("generated"));
    writeFlatFiles(generated, files);
    for (bool stop : {false, true}) {
        Design* target = openNewDesign(stop ? QStringLiteral("built2") : QStringLiteral("built"),
                                       work.filePath(stop ? QStringLiteral("built2") : QStringLiteral("built")), err);
        if (!target)
            return 1;
        BuildStepProcessGeneratedFiles* step = nullptr;
        std::unique_ptr<BuildConfiguration> build(newBuild(target, generated, &step));
        auto* step_task = qobject_cast<Core::Task*>(step->stepTask()->objectBase());
        if (!stop) {
            met = watch(
                      out, QStringLiteral("Process Generated Files step over %1 files").arg(files),
                      [&] {
                          build->startBuild(BuildConfiguration::RunAll, true);
                          return true;
                      },
                      [&] { return step_task->state() != ITask::TaskStopped && target->designFileCount() >= files + 1; })
                  && met;
            build.reset();
            DesignManager::instance()->closeOpenDesign(target->designId());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        // A second into the step, another thread posts a click on the
        // operation window's Stop, as the window system hands the user's
        // click over; it is timed from the moment it was posted until the
        // step's task has stopped.
        using Clock = std::chrono::steady_clock;
        std::atomic<Clock::rep> posted{0};
        Clock::time_point stopped_at;
        bool stopped = false;
        bool clicked = false;
        std::thread poster;
        QObject::connect(step_task, &Core::Task::taskStarted, [&] {
            poster = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                posted = Clock::now().time_since_epoch().count();
                QMetaObject::invokeMethod(
                    &app,
                    [&clicked] {
                        auto* shown = qobject_cast<CoreGui::LongOperationDialog*>(QApplication::activeModalWidget());
                        auto* stop_button = shown ? shown->findChild<QPushButton*>(QStringLiteral("btnStop")) : nullptr;
                        if (stop_button && stop_button->isVisible() && stop_button->isEnabled()) {
                            click(stop_button);
                            clicked = true;
                        }
                    },
                    Qt::QueuedConnection);
            });
        });
        QObject::connect(step_task, &Core::Task::taskStopped, [&] {
            stopped_at = Clock::now();
            stopped = true;
        });
        build->startBuild(BuildConfiguration::RunAll, true);
        if (poster.joinable())
            poster.join();
        const qint64 heard = stopped && clicked
            ? qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                         stopped_at - Clock::time_point(Clock::duration(posted.load())))
                         .count())
            : -1;
        out << "Process Generated Files step over " << files << " files: Stop heard after " << heard
            << " ms (a click on the window's Stop" << (clicked ? "" : " NOT MADE") << "; "
            << target->designFileCount() << " files added before; target " << kStopTarget << " ms)\n";
        out.flush();
        met = heard >= 0 && heard <= kStopTarget && met;
        build.reset();
        DesignManager::instance()->closeOpenDesign(target->designId());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    met = cleanLargeDesigns(files, work, out, err) && met;
    met = closeLargeDesigns(files, work, window, out, err) && met;
    for (const bool overwrite : {true, false}) {
        qint64 whole[2] = {0, 0};
        for (int half = 1; half >= 0; --half) {
            const int count = half ? files / 2 : files;
            const QString tag = QStringLiteral("%1_%2").arg(overwrite ? QStringLiteral("over") : QStringLiteral("rm")).arg(count);
            Design* target = openNewDesign(tag, work.filePath(tag), err);
            if (!target)
                return 1;
            // The build's own target (the working folder's build/<name>), where
            // its tool writes.
            const QString folder = overwrite ? work.filePath(tag + QStringLiteral("/build/bench"))
                                             : work.filePath(tag + QStringLiteral("_files"));
            if (!overwrite)
                writeFlatFiles(folder, count);
            if (overwrite) {
                // What earlier builds wrote: the generated items a build's
                // Process Generated Files step added.
                BuildStepProcessGeneratedFiles* step = nullptr;
                std::unique_ptr<BuildConfiguration> build(newBuild(target, folder, &step));
                // Left where the tool wrote them, as the user's step has it.
                step->propertyManager()->setPropertyValueString(QStringLiteral("Make Copies Of Files"),
                                                                QStringLiteral("FALSE"));
                build->setPropertyValueString(QStringLiteral("Use Existing Target Path As Is"), QStringLiteral("FALSE"));
                // Written while the build runs, as its tool's step writes them.
                const QMetaObject::Connection writing = QObject::connect(
                    qobject_cast<Core::Task*>(step->stepTask()->objectBase()), &Core::Task::taskStarted,
                    [&] { writeFlatFiles(folder, count); });
                build->startBuild(BuildConfiguration::RunAll, true);
                QObject::disconnect(writing);
                build->buildStepList(Interfaces::BuildStep::StepBuild)->removeStep(0);
                QCoreApplication::processEvents();
                if (target->designFileCount() < count + 1 || build->getTargetPath() != folder) {
                    err << "the build added " << target->designFileCount() - 1 << " of " << count << " files to "
                        << build->getTargetPath() << "\n";
                    QFile log(build->buildLogFilePath());
                    if (log.open(QIODevice::ReadOnly))
                        err << log.readAll().right(3000);
                    return 1;
                }
                Answering answers(QStringLiteral("Overwrite"));
                const DesignManager::ExecStyle style = DesignManager::instance()->executionStyle();
                DesignManager::instance()->setExecutionStyle(DesignManager::GraphicalExecution);
                met = watch(
                          out, QStringLiteral("Overwrite of a target holding %1 files builds wrote").arg(count),
                          [&] { return build->startBuild(BuildConfiguration::RunAll, false) != ITask::TaskFailed; },
                          [&] {
                              // The build's log of this run may stay.
                              const bool gone = target->designFileCount() <= 2
                                  && !QFile::exists(folder + QStringLiteral("/out_0.txt"))
                                  && !QFile::exists(folder + QStringLiteral("/out_%1.txt").arg(count - 1));
                              if (!gone)
                                  err << target->designFileCount() - 1 << " items stay in the design, "
                                      << QDir(folder).entryList(QDir::Files).size() << " files on disk\n";
                              return gone;
                          },
                          &whole[half])
                      && met;
                DesignManager::instance()->setExecutionStyle(style);
            } else {
                QStringList paths;
                for (int i = 0; i < count; ++i)
                    paths << folder + QStringLiteral("/out_%1.txt").arg(i);
                target->addDesignFiles(paths);
                QCoreApplication::processEvents();
                QAction* remove = removeAction(target);
                if (target->designFileCount() != count + 1 || !remove || !selectItems(target)) {
                    err << "the design's view holds no " << count << " items to remove\n";
                    return 1;
                }
                Answering answers(QStringLiteral(" Remove From This Design Only "));
                met = watch(
                          out, QStringLiteral("removing %1 items (Remove, the selected items)").arg(count),
                          [&] {
                              remove->trigger();
                              return true;
                          },
                          [&] {
                              // The top level lies beside them, in the same node.
                              const bool gone = target->designFileCount() <= 1 && QFile::exists(paths.last());
                              if (!gone)
                                  err << target->designFileCount() - 1 << " items stay in the design ("
                                      << target->designFiles().size() << " listed)\n";
                              return gone;
                          },
                          &whole[half])
                      && met;
            }
            closeDesign(target);
        }
        const double growth = whole[1] > 0 ? double(whole[0]) / double(whole[1]) : 0.0;
        out << (overwrite ? "Overwrite" : "removing items") << ": " << files << " against " << files / 2
            << " files took " << QString::number(growth, 'f', 2) << " times as long (target at most " << kGrowthTarget
            << ")\n";
        out.flush();
        met = growth <= kGrowthTarget && met;
    }
    out << (met ? "all targets met\n" : "a target was missed\n");
    return met ? 0 : 1;
}
