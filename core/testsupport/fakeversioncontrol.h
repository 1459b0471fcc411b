#pragma once

#include <interfaces/iversioncontrolsystem.h>

#include <corvexacore/fileutils.h>

#include <QObject>

namespace TestSupport {

// A version-control system named "FakeVcs" that manages every path below its
// root at one revision; a path whose name ends in "unversioned" lies in the
// working copy without being under version control.
class FakeVersionControl : public QObject, public TervalonCore::Interfaces::IVersionControlSystem
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IVersionControlSystem)

public:
    explicit FakeVersionControl(const QString& root, const QString& revision = QStringLiteral("42"))
        : m_root(root)
        , m_revision(revision)
    {
    }
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QString name() const override { return QStringLiteral("FakeVcs"); }
    bool managesPath(QString path) const override { return Core::FileUtils::pathStartsWith(path, m_root); }
    QString revision(QString path) const override
    {
        return path.endsWith(QLatin1String("unversioned")) ? QStringLiteral("Unversioned") : m_revision;
    }

private:
    QString m_root;
    QString m_revision;
};

} // namespace TestSupport
