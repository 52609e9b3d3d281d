// A data set's filter text (the selection dialog and the look-ups hand the
// user's text to it) over a small data set with a field of each kind that
// filters compare. The first byte holds the filter options.

#include "FuzzSupport.h"

#include "DataSetFixtures.h"

#include "rtl/Exception.h"

namespace
{

db::ClientDataSet &countries()
{
    using db::FieldType;
    using dbtest::def;
    static const dbtest::SpanishFormats formats;
    static const auto dataSet = dbtest::makeDataSet(
        {def("cod_pais", FieldType::SmallInt), def("nom_pais", FieldType::String, 40),
         def("ind_pais", FieldType::Float), def("act_hora", FieldType::DateTime),
         def("activo", FieldType::Boolean), def("num_habi", FieldType::LargeInt)},
        {
            {qint16(0), "NINGUNO", rtl::Variant::null(), rtl::Variant::null(), false, qint64(0)},
            {qint16(57), "Colombia", 1.5, rtl::DateTime::encodeDate(2024, 1, 31), true,
             qint64(52000000)},
            {qint16(-58), "COSTA 'RICA'", -2.0, rtl::DateTime::encodeDate(1899, 12, 30), true,
             rtl::Variant::null()},
            {qint16(593), "Ecuador%_", 1e300, rtl::DateTime::encodeDate(9999, 12, 31), false,
             qint64(-9223372036854775807LL - 1)},
            {qint16(34), "España", 0.5, rtl::Variant::null(), rtl::Variant::null(),
             qint64(48000000)},
        });
    return *dataSet;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzz::ensureApplication();
    db::ClientDataSet &dataSet = countries();
    dataSet.setFiltered(false);
    dataSet.setFilterOptions(db::FilterOptions::fromInt(data[0] & 0x3));
    try {
        dataSet.setFilter(fuzz::text(data + 1, size - 1));
        dataSet.setFiltered(true);
        int visible = 0;
        for (dataSet.first(); !dataSet.eof(); dataSet.next())
            ++visible;
        FUZZ_CHECK(visible <= 5 && visible == dataSet.recordCount(), dataSet.filter());
    } catch (const rtl::Exception &) {
    }
    return 0;
}
