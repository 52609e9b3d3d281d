/*
 * Hands each requested progress a tally reset to its initial state, through the factory given at
 * construction.
 */
#include "BatchForm.h"

namespace exportcli
{

BatchForm::BatchForm(qint16 company, ProgressFactory progressFactory)
    : m_company(company), m_progressFactory(std::move(progressFactory))
{
}

std::unique_ptr<IProgresoProceso> BatchForm::CrearVentanaProgreso()
{
    // Reset first, because the factory receives this same member by reference.
    m_tally = ProgressTally{};
    return m_progressFactory(m_tally);
}

} // namespace exportcli
