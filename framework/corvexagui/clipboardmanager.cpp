#include "clipboardmanager.h"

namespace CoreGui {

const char* const ObserverMimeData::MimeType = "application/x-corvexa-observer-subjects";

ObserverMimeData::ObserverMimeData(const QList<QObject*>& subjects)
{
    setSubjectList(subjects);
}

QList<QObject*> ObserverMimeData::subjectList() const
{
    QList<QObject*> subjects;
    for (const QPointer<QObject>& subject : m_subjects) {
        if (subject)
            subjects.append(subject.data());
    }
    return subjects;
}

void ObserverMimeData::setSubjectList(const QList<QObject*>& subjects)
{
    m_subjects.clear();
    for (QObject* subject : subjects)
        m_subjects.append(subject);
    setData(QLatin1String(MimeType), QByteArray::number(subjects.size()));
}

ClipboardManager::ClipboardManager(QObject* parent)
    : QObject(parent)
{
}

ClipboardManager::~ClipboardManager()
{
    delete m_mimeData.data();
}

void ClipboardManager::setMimeData(ObserverMimeData* mime_data)
{
    if (m_mimeData == mime_data)
        return;
    delete m_mimeData.data();
    m_mimeData = mime_data;
    emit mimeDataChanged();
}

ObserverMimeData* ClipboardManager::mimeData() const
{
    return m_mimeData;
}

void ClipboardManager::acceptMimeData()
{
    clearMimeData();
}

void ClipboardManager::clearMimeData()
{
    setMimeData(nullptr);
}

} // namespace CoreGui
