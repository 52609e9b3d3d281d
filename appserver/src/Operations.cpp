/*
 * Maps an operation's name to its table entry, from which a caller can check the argument count
 * and login rule before running it.
 */
#include "Operations.h"

#include <array>

namespace appserver
{

const Operation *findOperation(const QString &name)
{
    // Static, so the returned pointer stays valid after the call. Each row's count must match the
    // arguments its function reads.
    static const std::array<Operation, 9> operations{{
        {"Set_Appserver", 2, true, setAppserver},
        {"ProgramLogin", 3, true, programLogin},
        {"AsignaEmpresa", 1, false, asignaEmpresa},
        {"ActualizarSalidas", 1, false, actualizarSalidas},
        {"BuscarFechaServidor", 0, false, buscarFechaServidor},
        {"EjecutarSQL", 3, false, ejecutarSql},
        {"DiviPol", 3, false, diviPol},
        {"Generic", 2, false, generic},
        {"RegistrarExportacion", 2, false, registrarExportacion},
    }};
    for (const Operation &operation : operations)
        if (name.compare(QLatin1String(operation.name), Qt::CaseInsensitive) == 0)
            return &operation;
    return nullptr;
}

} // namespace appserver
