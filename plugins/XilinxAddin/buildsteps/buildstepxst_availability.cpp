// Which synthesis options the target architecture offers: each option is
// made editable or read-only with a note that says why. Read-only options
// are left out of the XST script.

#include "buildstepxst.h"

#include "../xilinxmanager.h"

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>

namespace Plugins {

using TervalonCore::BuildStepProperty;
using TervalonCore::Interfaces::BuildStep;

namespace {

// Shown on options that the rules below make read-only because isCPLD() accepted the architecture;
// families that merely lack an option get the note with the architecture's name instead.
const QString kCpldNote = QStringLiteral("Not available for CPLDs.");

// The options made read-only while no architecture is set. The lettered blocks in
// initializeDependencies() look options up by these same names, so a renamed property has to
// change in both places. An option missing here is left as it is by the early return.
const QStringList kGoverned { QStringLiteral("Multiplier Style"), QStringLiteral("USE DSP48"),
    QStringLiteral("DSP Utilization Ratio"), QStringLiteral("BRAM Utilization Ratio"),
    QStringLiteral("Core Search Directories"), QStringLiteral("FSM Style"),
    QStringLiteral("LUT Combining"), QStringLiteral("Move First Stage"),
    QStringLiteral("Move Last Stage"), QStringLiteral("Number of Global Clock Buffers"),
    QStringLiteral("Optimize Instantiated Primitives"), QStringLiteral("Power Reduction"),
    QStringLiteral("RAM Extraction"), QStringLiteral("RAM Style"), QStringLiteral("Read Cores"),
    QStringLiteral("Reduce Control Sets"), QStringLiteral("Register Balancing"),
    QStringLiteral("Register Duplication"), QStringLiteral("ROM Extraction"),
    QStringLiteral("ROM Style"), QStringLiteral("Slice (LUT-FF Pairs) Utilization Ratio"),
    QStringLiteral("Use Clock Enable"), QStringLiteral("Use Synchronous Set"),
    QStringLiteral("Use Synchronous Reset"), QStringLiteral("XOR Collapsing"),
    QStringLiteral("Cross Clock Analysis"), QStringLiteral("Mux Extraction"),
    QStringLiteral("Slice Packing"), QStringLiteral("Decoder Extraction"),
    QStringLiteral("Logical Shifter Extraction"), QStringLiteral("Priority Encoder Extraction") };

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// Reapplies the whole rule set from the current architecture and the current values of this step's
// options. Nothing is remembered between calls, so it can run again after any change; the two
// handlers below do just that.
void BuildStepXst::initializeDependencies()
{
    // Calls BuildStep directly and so bypasses IseBuildStep::initializeDependencies() with its
    // followArchitecture hook; the rules for this step are the blocks below.
    BuildStep::initializeDependencies();
    // Enabling options and setting defaults changes properties of this same step. While the flag
    // is false, handleStepPropertyChanged() ignores such changes, which would otherwise start this
    // function again from within itself.
    frame().dependenciesReady = false;
    TervalonCore::BuildConfiguration* parent = parentBuildConfiguration();
    const BuildStepProperty* architecture = parent
        ? parent->findConfigurationWideProperty(
            QStringLiteral("targetXilinxArchitecture"), false, QString())
        : nullptr;
    // Yields null when the step has no property of that name, which is why the blocks that
    // dereference the result test it first.
    const auto find = [this](const QString& name) {
        return propertyManager()->containsProperty(name, false, QString());
    };
    // A property still at its default counts as no choice made, the same as a missing property or
    // a missing parent configuration.
    if (!architecture || architecture->matchesDefault()) {
        for (const QString& name : kGoverned)
            disableProperty(find(name), IseStepFrame::kArchitectureUnsetNote);
        // The early return has to set the flag as well, or later edits of the step's options would
        // no longer be handled.
        frame().dependenciesReady = true;
        return;
    }
    const QString value = architecture->valueString();
    const QString na = QStringLiteral("Not available for architecture type \"%1\".").arg(value);
    XilinxManager* xilinx = XilinxManager::instance();
    const bool cpld = xilinx->isCPLD(value);
    const bool fpga = xilinx->isFPGA(value);
    // Matches when the architecture contains one of the names, ignoring case, so "spartan3" also
    // accepts "Spartan3E" and "spartan3adsp". Empty pieces are kept by the split and an empty
    // piece is contained in every string, so the names must be separated by exactly one space,
    // with none at either end.
    const auto has = [&value](const char* families) {
        return IseStepFrame::containsAny(value, IseStepFrame::splitWords(QLatin1String(families), true));
    };
    const auto offer = [this](BuildStepProperty* property, bool available, const QString& note) {
        if (available)
            enableProperty(property, QString());
        else
            disableProperty(property, note);
    };

    // a: the stages that register balancing may move.
    BuildStepProperty* first = find(QStringLiteral("Move First Stage"));
    BuildStepProperty* last = find(QStringLiteral("Move Last Stage"));
    // The cases run from the strongest reason to the weakest, so the note names the first
    // obstacle: a CPLD, then no balancing option, then balancing set to "No". In that last case
    // the first stage's note reads: "Register Balancing" must be set to something other than "No"
    // in order to use "Move First Stage". Changing the balancing value brings control back here
    // through handleStepPropertyChanged().
    if (first && last) {
        const BuildStepProperty* balancing = find(QStringLiteral("Register Balancing"));
        const QString balancing_name = quoted(QStringLiteral("Register Balancing"));
        if (cpld) {
            disableProperty(first, kCpldNote);
            disableProperty(last, kCpldNote);
        } else if (!balancing) {
            for (BuildStepProperty* stage : { first, last })
                disableProperty(stage,
                    balancing_name + QStringLiteral(" required in order to use ")
                        + quoted(stage->propertyName()) + QLatin1Char('.'));
        } else if (balancing->valueString() == QLatin1String("No")) {
            for (BuildStepProperty* stage : { first, last })
                disableProperty(stage,
                    balancing_name
                        + QStringLiteral(
                            " must be set to something other than \"No\" in order to use ")
                        + quoted(stage->propertyName()) + QLatin1Char('.'));
        } else {
            enableProperty(first, QString());
            enableProperty(last, QString());
        }
    }
    // b: the ROM style needs ROM extraction.
    if (BuildStepProperty* rom_style = find(QStringLiteral("ROM Style"))) {
        const BuildStepProperty* extraction = find(QStringLiteral("ROM Extraction"));
        // As with the stages, the CPLD test comes first. The style becomes editable only when the
        // extraction option exists and is true, so switching extraction off makes it read-only on
        // the next pass.
        if (cpld)
            disableProperty(rom_style, kCpldNote);
        else if (!extraction)
            disableProperty(rom_style,
                QStringLiteral("\"ROM Extraction\" required in order to use \"ROM Style\"."));
        else if (!extraction->boolValue())
            disableProperty(rom_style,
                QStringLiteral(
                    "\"ROM Extraction\" must be set to \"True\" in order to use \"ROM Style\"."));
        else
            enableProperty(rom_style, QString());
    }
    // c
    if (BuildStepProperty* dsp = find(QStringLiteral("DSP Utilization Ratio")))
        offer(dsp, has("virtex5 virtex4 spartan3adsp spartan6 virtex6 virtex7 kintex artix"), na);
    // d
    if (BuildStepProperty* fanout = find(QStringLiteral("Max Fanout"))) {
        // Sets a default as well as the editable state. "spartan3" covers the whole Spartan-3 line
        // by substring, so "spartan3e" gets 500, while "virtex5" falls through to 100000.
        if (has("spartan3 virtex4")) {
            enableProperty(fanout, QString());
            fanout->setDefaultValueString(QStringLiteral("500"));
        } else if (has("virtex5 spartan6 virtex6 virtex7 kintex artix")) {
            enableProperty(fanout, QString());
            fanout->setDefaultValueString(QStringLiteral("100000"));
        } else {
            disableProperty(fanout, na);
        }
    }
    // e
    if (BuildStepProperty* buffers = find(QStringLiteral("Number of Global Clock Buffers"))) {
        int count = 0;
        // Compared as a whole because has("spartan3") would also accept the spartan3a, spartan3e
        // and spartan3adsp values, which have a count of their own. "Spartan3" gives 8;
        // "spartan3e" fails this comparison and the Virtex test, then gives 24.
        if (value.compare(QLatin1String("spartan3"), Qt::CaseInsensitive) == 0)
            count = 8;
        else if (has("virtex4 virtex5"))
            count = 32;
        else if (has("spartan3a spartan3e spartan3adsp"))
            count = 24;
        else if (has("spartan6"))
            count = 16;
        else if (has("virtex6 virtex7 kintex artix"))
            count = 32;
        // Zero means that no family matched. Otherwise the count serves as both the upper limit
        // and the default: for "spartan6" both become 16.
        if (count > 0) {
            enableProperty(buffers, QString());
            buffers->setIntMax(count);
            buffers->setDefaultValueString(QString::number(count));
        } else {
            disableProperty(buffers, na);
        }
    }
    // f
    const bool newer = has("virtex5 spartan6 virtex6 virtex7 kintex artix");
    for (const char* name : { "LUT Combining", "Reduce Control Sets", "Register Balancing" })
        offer(find(QLatin1String(name)), newer, na);
    // g
    offer(find(QStringLiteral("Power Reduction")),
        has("virtex5 virtex4 spartan6 virtex6 virtex7 kintex artix"), na);
    // h
    BuildStepProperty* dsp48 = find(QStringLiteral("USE DSP48"));
    BuildStepProperty* multiplier = find(QStringLiteral("Multiplier Style"));
    // The two multiplier options exclude each other: newer families get "USE DSP48", other FPGAs
    // get "Multiplier Style". The newer families are tested first, so they take this branch
    // whatever isFPGA() answers for them.
    if (newer) {
        enableProperty(dsp48, QString());
        disableProperty(multiplier, na);
    } else if (fpga) {
        enableProperty(multiplier, QString());
        disableProperty(dsp48, na);
    }
    // i
    const QStringList extractions { QStringLiteral("Decoder Extraction"),
        QStringLiteral("Logical Shifter Extraction"), QStringLiteral("Mux Extraction"),
        QStringLiteral("Priority Encoder Extraction"), QStringLiteral("Slice Packing"),
        QStringLiteral("XOR Collapsing") };
    // This list is the one in newer without virtex5. A virtex5 value therefore goes on to the FPGA
    // test, where these options are made editable.
    if (has("spartan6 virtex6 virtex7 kintex artix")) {
        for (const QString& name : extractions)
            disableProperty(find(name), na);
    } else if (fpga) {
        for (const QString& name : extractions)
            enableProperty(find(name), QString());
    }
    // j
    const QStringList general { QStringLiteral("BRAM Utilization Ratio"),
        QStringLiteral("Core Search Directories"), QStringLiteral("FSM Style"),
        QStringLiteral("Optimize Instantiated Primitives"), QStringLiteral("RAM Extraction"),
        QStringLiteral("RAM Style"), QStringLiteral("Read Cores"),
        QStringLiteral("Register Duplication"), QStringLiteral("ROM Extraction"),
        QStringLiteral("Slice (LUT-FF Pairs) Utilization Ratio"),
        QStringLiteral("Use Clock Enable"), QStringLiteral("Use Synchronous Set"),
        QStringLiteral("Use Synchronous Reset"), QStringLiteral("Cross Clock Analysis") };
    // These options depend on the kind of device alone, not on its family.
    if (fpga) {
        for (const QString& name : general)
            enableProperty(find(name), QString());
    } else if (cpld) {
        for (const QString& name : general)
            disableProperty(find(name), kCpldNote);
    }
    // From here on, edits of the step's options are handled again.
    frame().dependenciesReady = true;
}

// Reruns the rules after an edit because some options depend on others, such as "ROM Style" on
// "ROM Extraction". Changes of other steps, changes made while the rules are being applied and
// properties of the "Internal" category are ignored.
void BuildStepXst::handleStepPropertyChanged(BuildStep* step, BuildStepProperty* property)
{
    if (step == this && frame().dependenciesReady && property
        && !IseStepFrame::isInternal(property))
        initializeDependencies();
}

// Replaces the IseBuildStep reaction: the rules are rerun for any new architecture value, without
// a comparison against the step's families and without a refresh notice. It does not consult
// dependenciesReady, since the property belongs to the configuration and not to this step.
void BuildStepXst::handleConfigurationPropertyChanged(BuildStepProperty* property)
{
    if (property && property->propertyName() == QLatin1String("targetXilinxArchitecture"))
        initializeDependencies();
}

} // namespace Plugins
