/*
 * Turns an operation's name into its row of a fixed table, scanned in order with case ignored.
 */
#include "Operations.h"

#include <array>

namespace appserver
{

const Operation *findOperation(const QString &name)
{
    // Built on the first call and kept for the life of the process, so the returned pointers stay
    // valid. A new row also needs the array's size, 10, raised.
    static const std::array<Operation, 10> operations{{
        {"Set_Appserver", 2, true, false, setAppserver},
        {"ProgramLogin", 3, true, false, programLogin},
        {"AsignaEmpresa", 1, false, false, asignaEmpresa},
        {"ActualizarSalidas", 1, false, false, actualizarSalidas},
        {"BuscarFechaServidor", 0, false, true, buscarFechaServidor},
        {"EjecutarSQL", 3, false, false, ejecutarSql},
        {"DiviPol", 3, false, true, diviPol},
        {"Generic", 2, false, true, generic},
        {"RegistrarExportacion", 2, false, false, registrarExportacion},
        {"ConsultarExportaciones", 3, false, true, consultarExportaciones},
    }};
    for (const Operation &operation : operations)
        if (name.compare(QLatin1String(operation.name), Qt::CaseInsensitive) == 0)
            return &operation;
    return nullptr;
}

} // namespace appserver
