/*
 * Decides what a user may do from the company and type text of the login, then stores the result
 * in the session values and turns it into a button state. PgnVerificarPermisos must run and be
 * stored before PEjePerm is asked with the session values.
 */
#include "framework/UGnPermisos.h"

#include "framework/UGnSesion.h"

qsizetype PosicionTipoUsuario(const QString &pStEmpresaTipo)
{
    // The order of the letters decides, not their place in the text: in "3DC" the result is 2, the
    // "C", although the "D" stands at 1.
    for (QChar tipo : {u'C', u'D', u'A'}) {
        const qsizetype posicion = pStEmpresaTipo.indexOf(tipo);
        if (posicion >= 0)
            return posicion;
    }
    return -1;
}

TPermisos PgnVerificarPermisos(const QString &pStUsuario, const QString &pStEmpresaTipo)
{
    TPermisos permisos;
    // Without a user nobody's rights are read.
    const qsizetype posicion = pStUsuario.isEmpty() ? -1 : PosicionTipoUsuario(pStEmpresaTipo);
    if (posicion >= 0) {
        permisos.TipoUsuario = pStEmpresaTipo.mid(posicion, 1);
        permisos.PermConsulta = pStEmpresaTipo.mid(posicion + 1, 1);
        permisos.PermEjecucion = pStEmpresaTipo.mid(posicion + 2, 1);
    }
    // Types "D" and "A" have access by their letter alone, while "C" needs an execution letter:
    // "1CSS" is accepted, and "1C", where mid runs past the end and gives empty strings, is
    // refused.
    permisos.Acceso = !permisos.PermEjecucion.isEmpty() ||
                      (!permisos.TipoUsuario.isEmpty() && permisos.TipoUsuario != u"C");
    if (!permisos.Acceso) {
        permisos.PermEjecucion = QStringLiteral("N");
        return permisos;
    }

    // Type "C" keeps the execution letter of the text.
    if (permisos.TipoUsuario == u"A") {
        permisos.PermEjecucion = QStringLiteral("N");
        permisos.TodosLosCampos = true;
    } else if (permisos.TipoUsuario == u"D") {
        permisos.PermEjecucion = QStringLiteral("S");
    }
    return permisos;
}

void AsignarPermisosSesion(const TPermisos &pPermisos)
{
    gStPermConsulta = pPermisos.PermConsulta;
    gStPermEjecucion = pPermisos.PermEjecucion;
    gBoTodosLosCampos = pPermisos.TodosLosCampos;
}

std::optional<bool> PEjePerm(const QString &pStPermEjecucion, const QString &pStPermConsulta)
{
    if (pStPermEjecucion == u"N")
        return false;
    if (pStPermEjecucion == u"S" && (pStPermConsulta == u"S" || pStPermConsulta == u"N"))
        return true;
    return std::nullopt;
}
