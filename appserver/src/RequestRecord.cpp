/*
 * Finds the record by thread: its own, unless a scope has pointed it at another.
 */
#include "RequestRecord.h"

namespace appserver
{

namespace
{

thread_local RequestRecord t_own;
thread_local RequestRecord *t_current = nullptr;

} // namespace

RequestRecord &currentRequest()
{
    return t_current ? *t_current : t_own;
}

void beginRequest()
{
    t_own = RequestRecord();
    t_own.started.start();
}

void endRequest()
{
    t_own = RequestRecord();
}

RequestRecordScope::RequestRecordScope(RequestRecord &record) : m_previous(t_current)
{
    t_current = &record;
}

RequestRecordScope::~RequestRecordScope()
{
    // Restoring the earlier pointer lets scopes nest; the record must outlive its scope.
    t_current = m_previous;
}

} // namespace appserver
