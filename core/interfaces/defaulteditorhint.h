#pragma once

#include <QList>
#include <QString>

namespace TervalonCore {

// A provider's wish to open files of a mime type (or of any type inheriting
// it) with one of its editors by default. Among all matching hints of all
// providers the highest priority wins.
struct DefaultEditorHint
{
    DefaultEditorHint() = default;
    DefaultEditorHint(const QString& mime_type_name, const QString& editor_name, int hint_priority)
        : mimeTypeName(mime_type_name), editorName(editor_name), priority(hint_priority)
    {
    }

    QString mimeTypeName;
    QString editorName;
    int priority = 0;
};

} // namespace TervalonCore
