#pragma once
// Small in-memory data sets for the data layer's tests.

#include "db/ClientDataSet.h"

#include "rtl/FormatSettings.h"
#include "rtl/Variant.h"

#include <QList>

#include <memory>
#include <ostream>

// Readable texts in test failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace dbtest
{

// Spanish formats (dd/mm/yyyy, decimal comma) while it lives.
class SpanishFormats
{
public:
    SpanishFormats() : m_saved(rtl::formatSettings())
    {
        rtl::formatSettings() = rtl::FormatSettings::spanish();
    }
    ~SpanishFormats() { rtl::formatSettings() = m_saved; }
    SpanishFormats(const SpanishFormats &) = delete;
    SpanishFormats &operator=(const SpanishFormats &) = delete;

private:
    rtl::FormatSettings m_saved;
};

using Row = QList<rtl::Variant>;

inline db::FieldDef def(const char *name, db::FieldType type, int size = 0)
{
    db::FieldDef d;
    d.name = QString::fromUtf8(name);
    d.type = type;
    d.size = size;
    return d;
}

// A client data set created from the definitions, holding the rows as
// unmodified records (no pending changes).
inline std::unique_ptr<db::ClientDataSet> makeDataSet(const db::FieldDefs &defs,
                                                      const QList<Row> &rows = {})
{
    auto dataSet = std::make_unique<db::ClientDataSet>();
    dataSet->setFieldDefs(defs);
    dataSet->createDataSet();
    for (const Row &row : rows)
        dataSet->appendRecord(row);
    dataSet->mergeChangeLog();
    dataSet->first();
    return dataSet;
}

// Countries and divisions as the political-division look-ups hold them.
inline std::unique_ptr<db::ClientDataSet> makeDivisions()
{
    using db::FieldType;
    return makeDataSet({def("cod_pais", FieldType::SmallInt), def("cod_dpto", FieldType::SmallInt),
                        def("cod_mpio", FieldType::SmallInt),
                        def("nom_mpio", FieldType::String, 30)},
                       {
                           {qint16(0), qint16(0), qint16(0), "SIN PAIS"},
                           {qint16(169), qint16(5), qint16(0), "ANTIOQUIA"},
                           {qint16(169), qint16(5), qint16(1), "MEDELLIN"},
                           {qint16(169), qint16(11), qint16(0), "BOGOTA D.C."},
                           {qint16(169), qint16(11), qint16(1), "Bogota"},
                           {qint16(170), qint16(5), qint16(1), rtl::Variant::null()},
                       });
}

} // namespace dbtest
