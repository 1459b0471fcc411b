#pragma once

#include <builds/buildstep.h>

#include <corvexacore/factoryitem.h>
#include <corvexacore/task.h>

#include <QStringList>

// A build step of the tests' own: it loads the definition file the test
// names, depends on the files the test lists and runs a task the test ends.
class TestStep : public TervalonCore::Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit TestStep(QObject* parent = nullptr)
        : BuildStep(parent)
        , m_task(QStringLiteral("Test Step"), true, this)
    {
    }

    static inline QString definitionFile;
    // Makes the step creatable by its factory tag (files name steps by it).
    static void registerFactory();
    static inline Core::FactoryItem<QObject, TestStep> factory;
    static QString factoryTag() { return QStringLiteral("trv.def.FactoryTag.BuildStep.Test"); }

    QStringList files;
    QString name = QStringLiteral("Test Step");

    void initialize(Core::Interfaces::ITask* task = nullptr) override
    {
        BuildStep::initialize(task);
        if (!definitionFile.isEmpty())
            propertyManager()->loadDefaultProperties(definitionFile, task);
        setInitialized(true);
    }
    // The files listed by the test and those of the "Inputs" property, which
    // travels with the step through files.
    QStringList getDependentFiles() const override
    {
        QStringList all = files;
        if (const TervalonCore::BuildStepProperty* inputs = propertyManager()->containsProperty(QStringLiteral("Inputs")))
            all += inputs->fileList();
        return all;
    }
    QString stepName() const override { return objectName().isEmpty() ? name : objectName(); }
    QIcon stepIcon() const override { return QIcon(); }
    Core::CorvexaCategory stepCategory() const override { return Core::CorvexaCategory(QStringLiteral("Tests")); }
    QString stepDescription() const override { return QStringLiteral("A step of the tests"); }
    Core::Interfaces::ITask* stepTask() const override { return const_cast<Core::Task*>(&m_task); }
    Core::Task* task() { return &m_task; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override
    {
        return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), factoryTag(), objectName());
    }

    // Runs the step's task to the given result, as a build does.
    void run(Core::Interfaces::ITask::TaskResult result)
    {
        m_task.startTask();
        m_task.completeTask(result);
    }

private:
    Core::Task m_task;
};

// One line of a definition file from its 23 columns (a few may be given).
inline QString definitionLine(QStringList columns, int count = 23)
{
    while (columns.size() < count)
        columns.append(QString());
    return columns.mid(0, count).join(QLatin1Char(','));
}

// The definition file the tests' step loads.
inline QByteArray testDefinitions()
{
    const QStringList lines{
        QStringLiteral("name,aliases,type,separator,default,level,category,editable,visible,switch,help,max,min,"
                       "step,shown,command line,pattern,syntax,case,description,filter,state,design"),
        definitionLine({"Effort", "Test::-Quick|Other::Level", "Int", "", "5", "Standard", "Options", "true", "true",
                        "-effort", "", "10", "0", "1"}),
        definitionLine({"Mode", "", "Enum", "", "", "Standard", "Options", "true", "true", "-mode", "", "0", "0",
                        "0", "fast|slow", "F|S"}),
        definitionLine({"Optimize", "", "Bool", "", "TRUE", "Advanced", "Options", "true", "true", "-opt"}),
        definitionLine({"Sources", "", "FileList", ";", "", "Standard", "Files", "true", "true", "-src"}),
        definitionLine({"Label", "", "String", "", "", "Standard", "Options", "true", "true", "-label"}),
        definitionLine({"Inputs", "", "FileList", ";", "", "Standard", "Files", "true", "true", ""}),
        definitionLine({"Verbose", "", "Bool", "", "FALSE", "Standard", "Options", "true", "true", "-v", "", "0",
                        "0", "0", "", "", "", "0", "false", "Chatty output", "", "false"}),
    };
    return lines.join(QLatin1Char('\n')).toUtf8() + '\n';
}
