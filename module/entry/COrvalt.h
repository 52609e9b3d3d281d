#pragma once
// The module's entry: the session values the host hands over and the
// identity of the server objects (both assigned in COrvaltSesion.h), and the
// creation and release of the module's objects. The C functions the host calls
// (COrvaltExports.cpp) convert their arguments and come here.

#include "entry/COrvaltSesion.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace ui
{
class Application;
}

class TDtmGnLibre;
class TDtmOrvalt;
class TFrmOrvalt;

// The process form of the last entry call; null once it is freed.
extern QPointer<TFrmOrvalt> gFrmProceso;

// --- Entry, sizing and release ----------------------------------------------

// The module's application object, created on first use.
ui::Application &moduleApplication();

// Fills the session values from the host's arguments, creates the export data
// module, the shared process library and the process form (shown), and
// returns the form's window id. An error while the objects are built leaves
// this function.
WId IniciarModulo(const TArgumentosEntrada &pArArgumentos);

// Closes and frees the process form, then frees the export data module, then
// the shared process library; each only when it still exists.
void TerminarModulo();

// Sizing of the process form (nothing happens while there is none).
void CambiarAlturaProceso(int Alto);
void CambiarTamanoProceso(int Alto, int Ancho);
// As CambiarTamanoProceso from decimal texts; rtl::ConversionError when one
// of them is no integer (the form is then left as it was).
void CambiarTamanoProceso(const QString &Alto, const QString &Ancho);
