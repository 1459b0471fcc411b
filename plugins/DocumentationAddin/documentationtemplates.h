#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace TervalonCore {
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {

// The shipped documentation templates and what generation makes of them:
// the Doxyfile with the design's generated settings in front, and the front
// page with the design's details in place of its placeholders. Kept apart
// from the tab so that the texts can be built and checked without a run.
namespace DocumentationTemplates {

// The text between double quotes, as a Doxyfile value or a name in a message.
QString quoted(const QString& text);

// The "config" folder beside the program, unless set (tests point it elsewhere).
QString configFolder();
void setConfigFolder(const QString& path);
QString doxyfileTemplatePath();
QString frontPageTemplatePath();
QString noDocumentationPagePath();

// The whole file as UTF-8 (the settings page writes it so); empty when it
// cannot be read.
QString readTemplate(const QString& path);

// The design's documentation folder: "docs" below the design-folder path of
// its working folder, cleaned and native. Empty, with the reason, when the
// design has no working folder or no design structure, or when the path
// could not be quoted safely in a Doxyfile.
QString documentationFolder(TervalonCore::Interfaces::IDesign* design, QString* error = nullptr);

// True when path can stand between double quotes on a Doxyfile line: a
// double quote would end the value early and a line break would start a
// setting of its own.
bool isQuotablePath(const QString& path);

// The generated settings followed by the template. Documented files whose
// path cannot be quoted are left out and named in skipped.
QString doxyfileText(TervalonCore::Interfaces::IDesign* design, const QString& docsPath,
                     const QString& templateText, QStringList* skipped = nullptr);

// The template with every placeholder replaced; the design's texts are
// HTML-escaped so that they show as text and never as markup.
QString frontPageText(TervalonCore::Interfaces::IDesign* design, const QString& templateText,
                      const QString& organisationName, int year);

// The local setting "organization_name" of "Designs"/"Environment".
QString organisationName();

} // namespace DocumentationTemplates
} // namespace Plugins
