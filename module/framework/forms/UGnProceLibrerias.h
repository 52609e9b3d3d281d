#pragma once
// The suite libraries the process form loads by name: the launch marker of
// "ZOpParams.dll" (and its current-user registry counterpart), and the error
// window of "ZOpError.dll".

#include <QChar>
#include <QString>
#include <QWidget>

#include <exception>

namespace rtl
{
class DynLib;
}

// The suite names of the libraries; a test may point them elsewhere.
struct TLibreriasSuite {
    QString Params = QStringLiteral("ZOpParams.dll");
    QString Errores = QStringLiteral("ZOpError.dll");
};

// Takes the launch text the menu host left and clears it there. Empty when
// the library cannot be loaded or lacks GetParams or SetParams.
QString TomarParametrosLanzamiento(const QString &pStLibreria);

// The registry marker: when the current user's key "RoRorEdedEde" exists,
// its value "CusVerK" is read and written back empty. Returns what was read.
QString TomarMarcaRegistro();

// The kind letter of an error for the error window: "R" out of resources,
// "D" database, "C" conversion, "X" any other, "G" none.
QChar TipoError(const std::exception *pError);

// Shows the error in the suite's error window, loading the library into
// pLibreria on first use. Raises "No se ha sido posible cargar la librería de
// Errores: ZOpError.dll." when it cannot be loaded; a library without
// PGnMostrarError shows nothing.
void MostrarErrorSuite(rtl::DynLib &pLibreria, const QString &pStLibreria, WId pHandle,
                       const QString &pStTitulo, const std::exception *pError);
