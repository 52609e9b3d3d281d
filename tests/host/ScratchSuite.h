#pragma once
// The suite's root and the registry store in a scratch folder while a test
// runs, with the folder the export form's default path names.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

class ScratchSuite
{
public:
    ScratchSuite()
    {
        m_saved = {{"LURIEN_ROOT", qgetenv("LURIEN_ROOT")},
                   {"LURIEN_REGISTRY_FILE", qgetenv("LURIEN_REGISTRY_FILE")}};
        qputenv("LURIEN_ROOT", root().toLocal8Bit());
        qputenv("LURIEN_REGISTRY_FILE",
                m_folder.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
        QDir().mkpath(root() + QStringLiteral("/dozu/nm/wrk"));
    }
    ~ScratchSuite()
    {
        for (const auto &[name, value] : m_saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ScratchSuite(const ScratchSuite &) = delete;
    ScratchSuite &operator=(const ScratchSuite &) = delete;

    QString root() const { return m_folder.filePath(QStringLiteral("Lurien")); }
    QString file(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    std::vector<std::pair<const char *, QByteArray>> m_saved;
};
