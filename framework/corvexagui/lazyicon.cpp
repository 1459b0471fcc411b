#include "lazyicon.h"

#include <QFile>
#include <QFileIconProvider>
#include <QIconEngine>
#include <QPainter>

namespace CoreGui {

namespace {

// Holds the file name until the icon is first needed, then answers from the
// icon read from it as QIcon(fileName) would have.
class LazyIconEngine : public QIconEngine
{
public:
    explicit LazyIconEngine(const QString& fileName)
        : m_fileName(fileName)
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }

    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }

    // Asked when the icon is handed to an item or action: a file that is
    // there is taken to give an image, as it does for the shipped icons.
    bool isNull() override { return m_loaded ? m_icon.isNull() : !QFile::exists(m_fileName); }

    QString key() const override { return QStringLiteral("CoreGui::LazyIconEngine"); }

    QIconEngine* clone() const override
    {
        auto* copy = new LazyIconEngine(m_fileName);
        copy->m_icon = m_icon;
        copy->m_loaded = m_loaded;
        return copy;
    }

private:
    QIcon& icon()
    {
        if (!m_loaded) {
            m_loaded = true;
            m_icon = QIcon(m_fileName);
        }
        return m_icon;
    }

    QString m_fileName;
    QIcon m_icon;
    bool m_loaded = false;
};

} // namespace

QIcon lazyIcon(const QString& fileName)
{
    if (fileName.isEmpty())
        return QIcon();
    return QIcon(new LazyIconEngine(fileName));
}

QIcon folderIcon()
{
    return QFileIconProvider().icon(QFileIconProvider::Folder);
}

} // namespace CoreGui
