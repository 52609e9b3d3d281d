#include "db/DataSetWalk.h"

namespace db
{

DataSetWalk::DataSetWalk(DataSet &dataSet) : m_dataSet(dataSet), m_mark(dataSet.bookmark())
{
    m_dataSet.disableControls();
}

DataSetWalk::~DataSetWalk()
{
    try {
        if (m_dataSet.active() && m_dataSet.bookmarkValid(m_mark))
            m_dataSet.gotoBookmark(m_mark);
    } catch (...) {
        // The position is a courtesy; what the walk did is what counts.
    }
    m_dataSet.enableControls();
}

} // namespace db
