#pragma once
// A walk over a data set's records that puts the data set back on the record
// it was on, also when the walk ends by an error. The data set's controls do
// not follow the walk.
//
//   db::DataSetWalk walk(dataSet);
//   for (dataSet.first(); !dataSet.eof(); dataSet.next()) ...

#include "db/DataSet.h"
#include "db/DbExport.h"

namespace db
{

class LURIEN_DB_EXPORT DataSetWalk
{
public:
    explicit DataSetWalk(DataSet &dataSet);
    // Goes back to the record (when it still exists) and enables the controls.
    ~DataSetWalk();
    DataSetWalk(const DataSetWalk &) = delete;
    DataSetWalk &operator=(const DataSetWalk &) = delete;

private:
    DataSet &m_dataSet;
    Bookmark m_mark;
};

} // namespace db
