/*
 * Turns a click into one selection pass: the host's hook, a dialog built by a factory, then its
 * result handed to the inherited query code.
 */
#include "qbe/forms/ZDBQBE.h"

#include "rtl/Exception.h"

#include "ui/Guard.h"
#include "ui/Resources.h"

TZSDBQbe::TZSDBQbe(QWidget *AOwner) : QToolButton(AOwner), FOwner(AOwner)
{
    resize(28, 28);
    setAutoRaise(true);
    setIcon(ui::resourceIcon(QStringLiteral("QBE")));
    setToolTip(QStringLiteral("Query By Example"));
    ui::connectGuarded(this, &QToolButton::clicked, this, [this] { Click(); });
}

TZSDBQbe::~TZSDBQbe() = default;

QWidget *TZSDBQbe::Owner() const
{
    // FOwner is a QPointer, so an owner already destroyed reads as null and the button's window
    // takes its place.
    return FOwner ? FOwner.data() : window();
}

void TZSDBQbe::Click()
{
    if (OnClick)
        OnClick();
    IniciarSeleccion();

    const TFabricaDialogoQBE &fabrica = FFabricaDialogo ? FFabricaDialogo : FabricaDialogoQBE();
    // The dialog is freed when this function ends, also on an error.
    const std::unique_ptr<IDialogoQBE> dialogo = fabrica ? fabrica(Owner()) : nullptr;
    if (!dialogo)
        throw rtl::Exception(QStringLiteral("No hay un diálogo de selección disponible"));

    TLlamadaQBE llamada = LlamadaSeleccion();
    const bool acepto = dialogo->FboGn_LlamarQBE(llamada);
    // Reached after a cancel too, with acepto false; only an exception skips it.
    AplicarSeleccion(llamada, acepto);
}
