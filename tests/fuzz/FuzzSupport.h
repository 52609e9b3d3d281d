#pragma once
// What the fuzz targets share: the input as text, the input cut into lines
// for targets that take several values, and the Qt application some parsers
// need.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fuzz
{

// A property every input must keep; a broken one ends the run as a crash
// does, so the fuzzer saves the input.
[[noreturn]] void propertyBroken(const char *what, const QString &detail);
#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::fuzz::propertyBroken(#condition, detail);                                            \
    } while (false)

// The bytes as UTF-8 (malformed sequences become replacement characters).
QString text(const std::uint8_t *data, std::size_t size);

// The input's lines ("\n" separates them; a missing line reads as "").
class Lines
{
public:
    Lines(const std::uint8_t *data, std::size_t size);
    QString at(int index) const { return m_lines.value(index); }
    int count() const { return int(m_lines.size()); }

private:
    QStringList m_lines;
};

// A folder for the files a target writes, made once for the run and removed
// at exit: in memory (/dev/shm) where there is one, since saving a settings
// file syncs it to disk.
QString scratchFolder();

// A QCoreApplication (or QApplication on the offscreen platform with gui),
// created by the first call and kept for the whole run.
void ensureApplication(bool gui = false);

} // namespace fuzz

// The libFuzzer entry point each target defines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
