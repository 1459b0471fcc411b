#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

// A scratch folder that lives as long as the object; used as a session folder
// or as a user's working folder.
class TemporaryFolder
{
public:
    TemporaryFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }
    // Writes a file below the folder, creating its parent folders.
    QString writeFile(const QString& relative, const QByteArray& content) const;

private:
    QTemporaryDir m_dir;
};

// The fixtures folder of the test, "fixtures" beside its sources (the macro is
// set for every test target).
inline QString fixturesPath(const QString& relative = QString())
{
#ifdef TRV_TEST_SOURCE_DIR
    const QString base = QStringLiteral(TRV_TEST_SOURCE_DIR "/fixtures");
#else
    const QString base = QStringLiteral("fixtures");
#endif
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}

// Puts an executable shell script named name into a folder that is prepended
// to PATH for the rest of the test process. Returns the script's path.
QString installStandInProgram(const QString& name, const QByteArray& script);

QByteArray readFile(const QString& path);

// Every entry below root with what it holds (a hash of a file's bytes, the
// target of a link, "/" after a folder), sorted: comparing two listings shows
// any entry that was created, changed, moved or removed.
QStringList treeListing(const QString& root);

// The path cleaned and with the platform's separators, as the product shows a
// path to the user.
QString nativePath(const QString& path);

// text with each of its words that tokens names (a placeholder such as "IN")
// replaced by that word's value, in one pass: a value is never looked through
// for the other words, so a path that itself holds one (a temporary folder
// named trv-test-aINb3) stays whole. Where two words start at one place, the
// longer is taken.
QString filledIn(const QString& text, const QList<QPair<QString, QString>>& tokens);

// The child of parent named name. A missing one ends the test program: every
// later step would work on nothing, and the name in the message tells which
// form lost it.
template<typename T>
T* child(const QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("missing widget %s", name);
    return found;
}

} // namespace TestSupport
