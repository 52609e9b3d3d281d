#pragma once
// Components read from stored definitions: while a definition sets their
// properties they are "loading"; when it is done, loaded() completes them
// (for example a data set marked active opens only then).

#include "db/DbExport.h"

namespace db
{

class LURIEN_DB_EXPORT Loadable
{
public:
    virtual ~Loadable() = default;

    bool isLoading() const { return m_loading; }
    void beginLoading() { m_loading = true; }
    // Ends loading and calls loaded().
    void endLoading()
    {
        m_loading = false;
        loaded();
    }

protected:
    virtual void loaded() {}

private:
    bool m_loading = false;
};

} // namespace db
