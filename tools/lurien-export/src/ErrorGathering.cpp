/*
 * Moves error messages from a data set into the compact ErrorList, in batches during the run.
 * ErrorGathering forwards each finished row to the progress it wraps and then checks the record
 * count, so the move happens between rows.
 */
#include "ErrorGathering.h"

#include "db/ClientDataSet.h"

namespace exportcli
{

namespace
{

// Messages the library's list may hold before they are moved.
constexpr int messagesHeld = 4096;

} // namespace

void takeErrors(db::ClientDataSet &errors, ErrorList &list)
{
    if (!errors.active())
        return;
    const db::Field *text = errors.fieldByName(QStringLiteral("TXT_ERRO"));
    for (errors.first(); !errors.eof(); errors.next())
        list.append(text->asString());
    // Without this the next call would append the same messages again.
    errors.emptyDataSet();
}

ErrorGathering::ErrorGathering(std::unique_ptr<IProgresoProceso> progress,
                               db::ClientDataSet &errors, ErrorList &list)
    : m_progress(std::move(progress)), m_errors(errors), m_list(list)
{
}

void ErrorGathering::ItemTerminado()
{
    m_progress->ItemTerminado();
    if (m_errors.active() && m_errors.recordCount() >= messagesHeld)
        takeErrors(m_errors, m_list);
}

} // namespace exportcli
