#pragma once
// The progress the export run reports to, in front of the caller's own:
// after each row, once the shared library's error list holds a few thousand
// messages, it moves them into the run's compact ErrorList and empties that
// list, so that a run with many failed rows never holds them all as records.
// What the list holds at the end is the caller's to take (takeErrors).

#include "ErrorList.h"

#include "framework/IProgresoProceso.h"

#include <memory>

namespace db
{
class ClientDataSet;
}

namespace exportcli
{

// Appends the messages of `errors` (field TXT_ERRO) to `list`, in order, and
// empties it.
void takeErrors(db::ClientDataSet &errors, ErrorList &list);

class ErrorGathering : public IProgresoProceso
{
public:
    ErrorGathering(std::unique_ptr<IProgresoProceso> progress, db::ClientDataSet &errors,
                   ErrorList &list);

    void Iniciar(int pInTotal) override { m_progress->Iniciar(pInTotal); }
    void Item(int pInItem, const QString &pStTexto) override
    {
        m_progress->Item(pInItem, pStTexto);
    }
    void ItemTerminado() override;
    void Error(const QString &pStError) override { m_progress->Error(pStError); }
    void Mensaje(const QString &pStMensaje) override { m_progress->Mensaje(pStMensaje); }
    void Finalizar() override { m_progress->Finalizar(); }
    bool Continuar() override { return m_progress->Continuar(); }

private:
    std::unique_ptr<IProgresoProceso> m_progress;
    db::ClientDataSet &m_errors;
    ErrorList &m_list;
};

} // namespace exportcli
