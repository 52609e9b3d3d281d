/*
 * Gives the base navigator Spanish hints and icons from one table and lays its buttons out at a
 * fixed size. The table is indexed by the button's enum value, so its rows must stay in the order
 * of TBotonNavegador.
 */
#include "controls/UZNavegador.h"

#include "rtl/Format.h"
#include "ui/Resources.h"

#include <QToolButton>

#include <array>

namespace
{

struct TDatosBoton {
    const char *FHint;
    const char *FNombre;
};

// UTF-8 texts, in the navigator's order.
const std::array<TDatosBoton, kInBotonesNavegador> kBotones = {{
    {"Primer Registro", "PRIMERO"},
    {"Anterior", "ANTERIOR"},
    {"Siguiente", "PROXIMO"},
    {"Último Registro", "ULTIMO"},
    {"Insertar", "INSERTAR"},
    {"Borrar", "BORRAR"},
    {"Editar", "EDITAR"},
    {"Aplicar", "APLICAR"},
    {"Cancelar", "CANCELAR"},
    {"Refrescar", "REFRESCAR"},
    {"Aplicar Cambios", "APLICAR CAMBIOS"},
    {"Cancelar Cambios", "CANCELAR CAMBIOS"},
}};

constexpr int kInAnchoBoton = 24;
constexpr int kInAltoBoton = 18;

} // namespace

TZNavegador::TZNavegador(QWidget *AOwner) : TNavegadorDatos(AOwner)
{
    QStringList lArHints;
    for (const TDatosBoton &lDatos : kBotones)
        lArHints << QString::fromUtf8(lDatos.FHint);
    setHints(lArHints);
    for (int i = 0; i < kInBotonesNavegador; ++i) {
        const auto lBoton = static_cast<TBotonNavegador>(i);
        // The icon gives the disabled look itself; the two update buttons
        // have no picture.
        Boton(lBoton)->setIcon(
            ui::resourceIcon(rtl::format(QStringLiteral("dbn_%s"), {NombreBoton(lBoton)})));
    }
    // A virtual call made while the base is being constructed cannot reach this override, so the
    // layout has to run here.
    AcomodarBotones();
    ActualizarBotones();
    resize(sizeHint().width(), height());
}

QSize TZNavegador::sizeHint() const
{
    // The last visible position plus one, not a count: with only buttons 0 and 3 visible the width
    // is 24 * 4 = 96.
    int lInBotones = 0;
    for (int i = 0; i < kInBotonesNavegador; ++i)
        if (BotonVisible(static_cast<TBotonNavegador>(i)))
            lInBotones = i + 1;
    return {kInAnchoBoton * lInBotones, kInAltoBoton};
}

QString TZNavegador::NombreBoton(TBotonNavegador pBoton)
{
    return QString::fromLatin1(kBotones[size_t(Posicion(pBoton))].FNombre);
}

void TZNavegador::AcomodarBotones()
{
    // The shown buttons side by side; a hidden one takes no step.
    int lInPaso = 0;
    for (int i = 0; i < kInBotonesNavegador; ++i) {
        const auto lBoton = static_cast<TBotonNavegador>(i);
        // A hidden button is placed too, on the spot the next visible one takes. With only 0 and 3
        // visible, button 3 lands at x = 24.
        Boton(lBoton)->setGeometry(kInAnchoBoton * lInPaso, 0, kInAnchoBoton, kInAltoBoton);
        if (BotonVisible(lBoton))
            ++lInPaso;
    }
}
