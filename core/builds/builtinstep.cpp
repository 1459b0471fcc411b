#include "builtinstep.h"

#include "buildsteppropertymanager.h"
#include "buildstepproperty.h"
#include <macros/macroexpander.h>

#include <corvexacore/fileutils.h>

namespace TervalonCore {
namespace BuiltInStep {

using Core::Interfaces::ITask;
using Interfaces::BuildStep;

Core::Task* createTask(BuildStep* step, bool can_stop)
{
    auto* task = new Core::Task(step->stepName(), true, step);
    task->setCanStart(true);
    task->setCanStop(can_stop);
    return task;
}

void setContinueOnFailDefaults(BuildStep* step)
{
    for (const char* name : {"Continue With Preperation Steps On Fail", "Continue With Build Steps On Fail",
                             "Continue With Finalization Steps On Fail"}) {
        if (BuildStepProperty* property = step->propertyManager()->containsProperty(QString::fromLatin1(name))) {
            property->setValueString(QStringLiteral("TRUE"));
            property->setDefaultValueString(property->valueString());
        }
    }
}

bool loadDefinitions(BuildStep* step, const QString& class_key, ITask* task, const QString& failure_suffix)
{
    if (step->isInitialized())
        step->propertyManager()->clear();
    BuildConfiguration* configuration = step->parentBuildConfiguration();
    if (!configuration) {
        ITask::logMessageToTask(QStringLiteral("Failed to initialize build step: ") + step->objectName()
                                    + failure_suffix,
                                task, Logging::Logger::Error);
        return false;
    }
    const QString file = configuration->stepPropertyFilePath(step->stepName(), class_key, nullptr);
    const bool complete = step->propertyManager()->loadDefaultProperties(file, task) == 0;
    step->setInitialized(complete);
    return true;
}

void fail(Core::Task* task, const QString& message)
{
    task->completeTask(ITask::TaskFailed, message, Logging::Logger::Error);
}

bool checkDesignAndConfiguration(BuildStep* step, Core::Task* task)
{
    if (!step->design()) {
        fail(task, QStringLiteral("No valid design set on step, this step cannot continue."));
        return false;
    }
    if (!step->parentBuildConfiguration()) {
        fail(task, QStringLiteral("No valid build configuration parent on step, this step cannot continue."));
        return false;
    }
    return true;
}

QString expandedValue(const BuildStep* step, const QString& property_name)
{
    const BuildStepProperty* property = step->propertyManager()->containsProperty(property_name);
    if (!property)
        return QString();
    QString value = property->valueString();
    if (BuildConfiguration* configuration = step->parentBuildConfiguration())
        value = configuration->macroExpanderObject()->expandMacrosInExpression(value);
    return Core::FileUtils::toNativeSeparators(value);
}

QStringList splitArguments(const QString& text)
{
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == QLatin1Char('\\') && quote == QLatin1Char('"') && i + 1 < text.size()
                     && (text.at(i + 1) == QLatin1Char('"') || text.at(i + 1) == QLatin1Char('\\')))
                word += text.at(++i);
            else
                word += c;
            continue;
        }
        if (c.isSpace()) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            inWord = true;
        } else if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            word += text.at(++i);
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

} // namespace BuiltInStep
} // namespace TervalonCore
