#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Small design files and folders for the repository tests.
namespace RepositoryFixture {

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A design file the standard parser identifies; an empty version leaves the
// identity incomplete.
inline bool writeDesign(const QString& path, const QString& vendor, const QString& library, const QString& name,
                        const QString& version, const QString& type = QString())
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<spirit:component xmlns:spirit=\"http://www.spiritconsortium.org/XMLSchema/SPIRIT/1.4\">\n"
                                 "  <spirit:vendor>%1</spirit:vendor>\n  <spirit:library>%2</spirit:library>\n"
                                 "  <spirit:name>%3</spirit:name>\n")
                      .arg(vendor, library, name);
    if (!version.isEmpty())
        xml += QStringLiteral("  <spirit:version>%1</spirit:version>\n").arg(version);
    xml += QStringLiteral("  <spirit:description>About %1</spirit:description>\n").arg(name);
    if (!type.isEmpty())
        xml += QStringLiteral("  <spirit:vendorExtensions><tervalon:extensions><spirit:parameters><spirit:parameter>"
                              "<spirit:name>DesignType</spirit:name><spirit:value>%1</spirit:value>"
                              "</spirit:parameter></spirit:parameters></tervalon:extensions></spirit:vendorExtensions>\n")
                   .arg(type);
    xml += QStringLiteral("</spirit:component>\n");
    return writeFile(path, xml.toUtf8());
}

} // namespace RepositoryFixture
