#pragma once
// The edit button of the notes navigator follows the notes after the
// navigator has set it: with no note left there is nothing to edit (the
// data set would start a new note instead), so the button is disabled.

#include "db/DataLink.h"

class TNavegadorDatos;

namespace db
{
class DataSource;
}

class TEnlaceBotonEditar : public db::DataLink
{
public:
    // Link it after the navigator's own, so that it has the last word.
    TEnlaceBotonEditar(TNavegadorDatos &pNavegador, db::DataSource &pNotas);

protected:
    void activeChanged() override { Ajustar(); }
    void editingChanged() override { Ajustar(); }
    void recordChanged(db::Field *) override { Ajustar(); }

private:
    void Ajustar();

    TNavegadorDatos &FNavegador;
};
