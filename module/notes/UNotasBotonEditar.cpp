/*
 * Turns off the navigator's edit button while the open notes data set is empty, checking at
 * construction and on every link notification.
 */
#include "notes/UNotasBotonEditar.h"

#include "controls/NavegadorDatos.h"
#include "db/DataSource.h"

#include <QToolButton>

TEnlaceBotonEditar::TEnlaceBotonEditar(TNavegadorDatos &pNavegador, db::DataSource &pNotas)
    : FNavegador(pNavegador)
{
    setDataSource(&pNotas);
    Ajustar();
}

void TEnlaceBotonEditar::Ajustar()
{
    if (active() && dataSet()->isEmpty())
        FNavegador.Boton(TBotonNavegador::Editar)->setEnabled(false);
}
