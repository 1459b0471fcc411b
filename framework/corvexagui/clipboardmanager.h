#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QMimeData>
#include <QObject>
#include <QPointer>

namespace CoreGui {

// What a drag out of an observer view carries: the dragged objects, held
// through guarded pointers so that an object destroyed during the drag
// simply drops out of the list.
class CORVEXA_EXPORT ObserverMimeData : public QMimeData
{
    Q_OBJECT

public:
    static const char* const MimeType;

    explicit ObserverMimeData(const QList<QObject*>& subjects = QList<QObject*>());

    QList<QObject*> subjectList() const;
    void setSubjectList(const QList<QObject*>& subjects);

private:
    QList<QPointer<QObject>> m_subjects;
};

// Holds the objects of the drag in progress. Qt hands a drop its own mime
// data, which can only carry bytes; the views keep the objects here instead
// and the model that takes the drop reads them back.
class CORVEXA_EXPORT ClipboardManager : public QObject
{
    Q_OBJECT

public:
    explicit ClipboardManager(QObject* parent = nullptr);
    ~ClipboardManager() override;

    // Takes ownership; replaces (and frees) what was held before.
    void setMimeData(ObserverMimeData* mime_data);
    // The data of the drag in progress, or null.
    ObserverMimeData* mimeData() const;
    // A drop has consumed the data: it is released.
    void acceptMimeData();
    void clearMimeData();

signals:
    void mimeDataChanged();

private:
    QPointer<ObserverMimeData> m_mimeData;
};

} // namespace CoreGui
