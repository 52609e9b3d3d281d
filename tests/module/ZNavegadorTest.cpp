// The suite's data navigator: hints, names and pictures of its buttons, the
// fixed 24-pixel steps, the buttons the data set's state allows, the actions
// with and without the delete confirmation, and a picture of it.
#include "../db/DataSetFixtures.h"
#include "DialogScreenshot.h"

#include "controls/UZNavegador.h"

#include "db/DataSource.h"
#include "ui/Application.h"
#include "ui/MessageScript.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <gtest/gtest.h>

using dbtest::def;
using B = TBotonNavegador;

namespace
{

// Each hint is checked in two places, the Hints() list at the position Posicion() gives and the
// tooltip of the button itself, so a list and buttons that drift apart fail here.
TEST(ZNavegador, SpanishHintsAndPicturesNamedAfterTheButtons)
{
    const struct {
        B boton;
        const char *hint;
        const char *nombre;
        // False expects a null icon: the two buttons for pending changes carry no picture, the
        // other ten do.
        bool imagen;
    } kBotones[] = {
        {B::Primero, "Primer Registro", "PRIMERO", true},
        {B::Anterior, "Anterior", "ANTERIOR", true},
        {B::Siguiente, "Siguiente", "PROXIMO", true},
        {B::Ultimo, "Último Registro", "ULTIMO", true},
        {B::Insertar, "Insertar", "INSERTAR", true},
        {B::Borrar, "Borrar", "BORRAR", true},
        {B::Editar, "Editar", "EDITAR", true},
        {B::Aplicar, "Aplicar", "APLICAR", true},
        {B::Cancelar, "Cancelar", "CANCELAR", true},
        {B::Refrescar, "Refrescar", "REFRESCAR", true},
        {B::AplicarCambios, "Aplicar Cambios", "APLICAR CAMBIOS", false},
        {B::CancelarCambios, "Cancelar Cambios", "CANCELAR CAMBIOS", false},
    };
    TZNavegador lNavegador;
    // An assertion and not an expectation, because at() in the loop below must not run past a
    // shorter list.
    ASSERT_EQ(lNavegador.Hints().size(), kInBotonesNavegador);
    for (const auto &lBoton : kBotones) {
        // The source literals are UTF-8, and "Último Registro" has a character outside ASCII.
        const QString lStHint = QString::fromUtf8(lBoton.hint);
        EXPECT_EQ(lNavegador.Hints().at(TNavegadorDatos::Posicion(lBoton.boton)), lStHint);
        EXPECT_EQ(lNavegador.Boton(lBoton.boton)->toolTip(), lStHint);
        EXPECT_EQ(TZNavegador::NombreBoton(lBoton.boton), lBoton.nombre);
        EXPECT_EQ(!lNavegador.Boton(lBoton.boton)->icon().isNull(), lBoton.imagen) << lBoton.nombre;
    }
}

// Neither a narrow nor a wide navigator stretches or squeezes its buttons. Button 11 starts at 24
// * 11 = 264 and stays 18 pixels high, although the control is resized to a height of 30.
TEST(ZNavegador, ButtonsKeepTwentyFourPixelStepsWhateverTheWidth)
{
    TZNavegador lNavegador;
    lNavegador.show();
    // Twelve buttons of 24 pixels need 288, so the widths are one too small, one exact and one
    // with room to spare.
    for (const int lInAncho : {100, 288, 600}) {
        lNavegador.resize(lInAncho, 30);
        for (int i = 0; i < kInBotonesNavegador; ++i)
            EXPECT_EQ(lNavegador.Boton(static_cast<B>(i))->geometry(), QRect(24 * i, 0, 24, 18))
                << "width " << lInAncho << ", button " << i;
    }
}

// Covers the two ways a navigator gets its size without an explicit resize: its own default and
// the one a layout gives it.
TEST(ZNavegador, EveryButtonFitsAtTheDefaultSizeAndInALayout)
{
    QWidget lVentana;
    auto *lDisposicion = new QHBoxLayout(&lVentana);
    lDisposicion->setContentsMargins(0, 0, 0, 0);
    // No delete is needed: adding it to the window's layout makes the window its parent, which
    // destroys it. The other navigator is a local without a parent.
    auto *lEnDisposicion = new TZNavegador;
    lDisposicion->addWidget(lEnDisposicion);
    lDisposicion->addStretch();
    TZNavegador lSuelto;
    lSuelto.show();
    lVentana.show();
    for (const TZNavegador *lNavegador : {&lSuelto, lEnDisposicion})
        for (int i = 0; i < kInBotonesNavegador; ++i)
            EXPECT_TRUE(
                lNavegador->rect().contains(lNavegador->Boton(static_cast<B>(i))->geometry()))
                << "button " << i << " of "
                << (lNavegador == &lSuelto ? "the default" : "the layout");
    // The default width is exactly the twelve buttons, 288 pixels, with no margin.
    EXPECT_EQ(lSuelto.width(), 12 * 24);
}

// Gives each test three records on a data source that the navigator does not use yet. The test
// attaches it, which lets the first one look at the buttons before that.
class ZNavegadorDatos : public ::testing::Test
{
protected:
    ZNavegadorDatos()
        : datos(dbtest::makeDataSet(
              {def("COD_NOTA", db::FieldType::Integer), def("DES_NOT1", db::FieldType::String, 20)},
              {{1, "Uno"}, {2, "Dos"}, {3, "Tres"}}))
    {
        // Errors that reach the application are collected as text, so a test can tell a failed
        // action from one that did nothing.
        app.setOnException(
            [this](const std::exception &pError) { errores << QString::fromUtf8(pError.what()); });
        fuente.setDataSet(datos.get());
    }

    // The names of the enabled buttons, in order.
    std::string Habilitados() const
    {
        QStringList lArNombres;
        for (int i = 0; i < kInBotonesNavegador; ++i)
            if (navegador.Boton(static_cast<B>(i))->isEnabled())
                lArNombres << TZNavegador::NombreBoton(static_cast<B>(i));
        return lArNombres.join(u',').toStdString();
    }
    // Qt ignores click() on a disabled button, so a press also depends on the state the data set
    // has left the buttons in.
    void Pulsar(B pBoton) { navegador.Boton(pBoton)->click(); }
    QString Descripcion() const
    {
        return datos->fieldByName(QStringLiteral("DES_NOT1"))->asString();
    }

    // Members are destroyed in reverse order: the navigator goes before the data source it points
    // to, the source before the data set, and the application last.
    ui::Application app;
    QStringList errores;
    std::unique_ptr<db::ClientDataSet> datos;
    db::DataSource fuente;
    TZNavegador navegador;
};

// One walk through the states, where each step starts from the record and mode the previous one
// left. Inserting a step changes the lists expected after it.
TEST_F(ZNavegadorDatos, ButtonsFollowTheDataSetsState)
{
    EXPECT_EQ(Habilitados(), "") << "no data source";
    navegador.setDataSource(&fuente);
    EXPECT_EQ(Habilitados(), "PROXIMO,ULTIMO,INSERTAR,BORRAR,EDITAR,REFRESCAR");
    datos->last();
    EXPECT_EQ(Habilitados(), "PRIMERO,ANTERIOR,INSERTAR,BORRAR,EDITAR,REFRESCAR");
    // Editing swaps EDITAR and REFRESCAR for APLICAR and CANCELAR, while moving, inserting and
    // deleting stay allowed.
    datos->edit();
    EXPECT_EQ(Habilitados(), "PRIMERO,ANTERIOR,INSERTAR,BORRAR,APLICAR,CANCELAR");
    datos->fieldByName(QStringLiteral("DES_NOT1"))->setAsString(QStringLiteral("Otra"));
    // The record is still the third, yet all four moves are enabled, so the buttons do not go by
    // the record number alone. The posted change is now pending, which enables the last two
    // buttons.
    datos->post();
    EXPECT_EQ(Habilitados(), "PRIMERO,ANTERIOR,PROXIMO,ULTIMO,INSERTAR,BORRAR,EDITAR,REFRESCAR,"
                             "APLICAR CAMBIOS,CANCELAR CAMBIOS");
    // Read-only takes away inserting, deleting and editing, but the change already pending can
    // still be applied or cancelled.
    datos->setReadOnly(true);
    datos->first();
    EXPECT_EQ(Habilitados(), "PROXIMO,ULTIMO,REFRESCAR,APLICAR CAMBIOS,CANCELAR CAMBIOS");
    datos->close();
    EXPECT_EQ(Habilitados(), "");
}

TEST_F(ZNavegadorDatos, ButtonsMoveAndEdit)
{
    navegador.setDataSource(&fuente);
    QList<B> lArPulsados;
    // Records the presses in the order they are reported, to be compared as a whole at the end.
    QObject::connect(&navegador, &TNavegadorDatos::OnClick,
                     [&](B pBoton) { lArPulsados << pBoton; });
    Pulsar(B::Ultimo);
    EXPECT_EQ(Descripcion(), "Tres");
    Pulsar(B::Anterior);
    EXPECT_EQ(Descripcion(), "Dos");
    Pulsar(B::Editar);
    datos->fieldByName(QStringLiteral("DES_NOT1"))->setAsString(QStringLiteral("Cambio"));
    // Cancelling drops the text "Cambio" typed above, so the second record reads "Dos" again.
    Pulsar(B::Cancelar);
    EXPECT_EQ(Descripcion(), "Dos");
    Pulsar(B::Insertar);
    EXPECT_EQ(datos->state(), db::DataSetState::Insert);
    datos->fieldByName(QStringLiteral("COD_NOTA"))->setAsInteger(4);
    Pulsar(B::Aplicar);
    EXPECT_EQ(datos->recordCount(), 4);
    // The posted record was only a pending change: cancelling takes the count from 4 back to 3.
    Pulsar(B::CancelarCambios);
    EXPECT_EQ(datos->recordCount(), 3);
    Pulsar(B::Primero);
    EXPECT_EQ(Descripcion(), "Uno");
    EXPECT_EQ(lArPulsados, (QList<B>{B::Ultimo, B::Anterior, B::Editar, B::Cancelar, B::Insertar,
                                     B::Aplicar, B::CancelarCambios, B::Primero}));
    EXPECT_TRUE(errores.isEmpty());
}

// The count goes 3, 3, 2, 1: refused, confirmed, then deleted without asking.
TEST_F(ZNavegadorDatos, DeleteAsksUnlessTheConfirmationIsOff)
{
    navegador.setDataSource(&fuente);
    ui::MessageScript lGuion;
    // Answers are queued before the presses and used in order, No for the first question and Yes
    // for the second.
    lGuion.answer(ui::MessageButton::No);
    lGuion.answer(ui::MessageButton::Yes);
    Pulsar(B::Borrar);
    EXPECT_EQ(datos->recordCount(), 3);
    Pulsar(B::Borrar);
    EXPECT_EQ(datos->recordCount(), 2);
    ASSERT_EQ(lGuion.messages().size(), 2);
    EXPECT_EQ(lGuion.messages().at(0).text, "Delete record?");

    navegador.setConfirmDelete(false);
    Pulsar(B::Borrar);
    EXPECT_EQ(datos->recordCount(), 1);
    // Still the two earlier questions, so the third delete asked nothing.
    EXPECT_EQ(lGuion.messages().size(), 2) << "no question";
}

TEST_F(ZNavegadorDatos, AFailingActionGoesToTheApplication)
{
    navegador.setDataSource(&fuente);
    // The insert leaves COD_NOTA empty, which makes the later post fail on a required field.
    datos->fieldByName(QStringLiteral("COD_NOTA"))->setRequired(true);
    int lInClics = 0;
    QObject::connect(&navegador, &TNavegadorDatos::OnClick, [&] { ++lInClics; });
    Pulsar(B::Insertar);
    Pulsar(B::Aplicar);
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(errores.at(0).contains("COD_NOTA")) << errores.at(0).toStdString();
    // The failed post keeps the new record open for correction, and OnClick is not reported for an
    // action that threw.
    EXPECT_EQ(datos->state(), db::DataSetState::Insert);
    EXPECT_EQ(lInClics, 1) << "only the insert ended";
}

// As on the notes form: first to cancel, on the second of three records.
TEST_F(ZNavegadorDatos, PictureOfTheNavigator)
{
    navegador.setBotonesVisibles({B::Primero, B::Anterior, B::Siguiente, B::Ultimo, B::Insertar,
                                  B::Borrar, B::Editar, B::Aplicar, B::Cancelar});
    navegador.setDataSource(&fuente);
    // On the middle record both directions are possible, so the picture shows all four move
    // buttons enabled.
    datos->next();
    // Nine visible buttons of 24 pixels, 216 in all, with no empty strip at the right.
    navegador.resize(9 * 24, 18);
    EXPECT_FALSE(navegador.Boton(B::Refrescar)->isVisible());
    EXPECT_TRUE(SaveDialogScreenshot(navegador, QStringLiteral("TZNavegador.png")));
}

} // namespace
