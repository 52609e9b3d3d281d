// A settings file as it lies on disk (the suite's Textos.ini and help.ini,
// the saved selections). Every section and key is read; then one key is
// written, and it must read back as written while every other key keeps its
// value.

#include "FuzzSupport.h"

#include "rtl/Exception.h"
#include "rtl/IniFile.h"

#include <QFile>
#include <QHash>

namespace
{

using Values = QHash<QPair<QString, QString>, QString>;

Values readEverything(const rtl::IniFile &file)
{
    Values values;
    for (const QString &section : file.sections()) {
        file.sectionExists(section);
        file.readSectionValues(section);
        for (const QString &key : file.readSection(section)) {
            file.valueExists(section, key);
            file.readInteger(section, key, -1);
            file.readBool(section, key);
            const auto name = qMakePair(section.toLower(), key.toLower());
            if (!values.contains(name))
                values.insert(name, file.readString(section, key));
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = fuzz::scratchFolder() + QStringLiteral("/fuzz.ini");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    rtl::IniFile file(path);
    const Values before = readEverything(file);

    const QStringList sections = file.sections();
    const QString section = sections.isEmpty() ? QStringLiteral("FUZZ") : sections.first();
    const QString key = QStringLiteral("Fuzz_Key");
    // The whole first line: decoded UTF-8 never holds half a surrogate pair,
    // which is no text a user can enter.
    const QString value = fuzz::Lines(data, size).at(0);
    try {
        file.writeString(section, key, value);
    } catch (const rtl::InOutError &) {
        return 0; // a name or value the file cannot hold
    }
    FUZZ_CHECK(file.readString(section, key) == value, section + u'\n' + value);
    Values after = readEverything(file);
    after.remove(qMakePair(section.toLower(), key.toLower()));
    Values expected = before;
    expected.remove(qMakePair(section.toLower(), key.toLower()));
    FUZZ_CHECK(after == expected, section);
    return 0;
}
