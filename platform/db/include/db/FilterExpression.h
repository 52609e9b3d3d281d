#pragma once
// Filter texts of data sets, parsed once and evaluated per record:
// comparisons of fields with literals or other fields (= <> < <= > >=),
// LIKE with % and _, IN (list), IS NULL / IS NOT NULL, AND, OR, NOT and
// parentheses. Field names may be written in brackets ([COD PAIS]); texts in
// single quotes (a doubled quote inside); numbers with a decimal point; TRUE
// and FALSE. A comparison with a null value is false.

#include "db/DataSet.h"
#include "db/RecordStore.h"

#include <QString>

#include <memory>

namespace db
{

class FilterExpression
{
public:
    // Parses `text` against the fields of `dataSet`; rtl::DatabaseError
    // naming the position for a malformed text or an unknown field.
    FilterExpression(const QString &text, const DataSet &dataSet, FilterOptions options = {});
    ~FilterExpression();
    FilterExpression(const FilterExpression &) = delete;
    FilterExpression &operator=(const FilterExpression &) = delete;

    bool matches(RecordId record) const;

    struct Node;
    struct Context;

private:
    std::unique_ptr<Context> m_context;
    std::unique_ptr<Node> m_root;
};

} // namespace db
