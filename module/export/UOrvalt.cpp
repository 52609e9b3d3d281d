/*
 * Carries what the export data module asks of its form to a small embedded window and to the
 * application. The form registers itself with the module when built and withdraws when destroyed,
 * so the module holds no pointer to a dead form. The host's frame size arrives separately and
 * becomes maximum sizes.
 */
#include "export/UOrvalt.h"

#include "ui_UOrvalt.h"

#include "entry/COrvalt.h"
#include "export/DOrvalt.h"
#include "framework/UINFOP50.h"

#include "ui/Application.h"
#include "ui/MessageBox.h"

TFrmOrvalt::TFrmOrvalt(TDtmOrvalt *pDtmOrvalt, QWidget *AOwner)
    : QWidget(AOwner), FUi(std::make_unique<Ui::TFrmOrvalt>()), FDtmOrvalt(pDtmOrvalt)
{
    FUi->setupUi(this);
    if (FDtmOrvalt)
        FDtmOrvalt->AsignarForma(this);
}

TFrmOrvalt::~TFrmOrvalt()
{
    // Clears the registration only if it is still this form's, as another form may have registered
    // since. The QPointer is null if the module died first.
    if (FDtmOrvalt && FDtmOrvalt->Forma() == this)
        FDtmOrvalt->AsignarForma(nullptr);
}

namespace
{

// A maximum size of zero or less sets no limit.
int LimiteMaximo(int pInLimite)
{
    return pInLimite > 0 ? pInLimite : QWIDGETSIZE_MAX;
}

} // namespace

void TFrmOrvalt::CambiarAltura(int Alto)
{
    // An Alto of 600 allows 582 pixels; 18 or less leaves zero or below, hence no limit.
    setMaximumHeight(LimiteMaximo(Alto - 18));
}

void TFrmOrvalt::CambiarTamano(int Alto, int Ancho)
{
    CambiarAltura(Alto);
    setMaximumWidth(LimiteMaximo(Ancho - 2));
}

void TFrmOrvalt::AsignarCaptionGrbDatos(const QString &pStCaption)
{
    FUi->GrbDatos->setTitle(pStCaption);
}

void TFrmOrvalt::HabilitarBitBtnErrores(bool pBoHabilitado)
{
    FUi->BitBtnErrores->setEnabled(pBoHabilitado);
}

qint16 TFrmOrvalt::codEmpr() const
{
    return moduleApplication().tag();
}

std::unique_ptr<IProgresoProceso> TFrmOrvalt::CrearVentanaProgreso()
{
    return std::make_unique<TFrmInfoP50>(this);
}

void TFrmOrvalt::MostrarMensajeFinal(const QString &pStMensaje)
{
    ui::messageBox(pStMensaje, ui::MessageKind::Information, ui::MessageButton::Ok, windowTitle());
}
