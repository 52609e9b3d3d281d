#pragma once
// TZNavegador: the suite's data navigator. Spanish hints, the suite's button
// pictures ("dbn_" and the button's name) and buttons of 24 x 18 in 24-pixel
// steps, whatever the navigator's own width.

#include "controls/NavegadorDatos.h"

#include <QString>

class TZNavegador : public TNavegadorDatos
{
    Q_OBJECT
public:
    explicit TZNavegador(QWidget *AOwner = nullptr);

    // The button's name its picture is named after ("PRIMERO" ...).
    static QString NombreBoton(TBotonNavegador pBoton);

    // Room for the buttons up to the last visible one; the navigator starts
    // at this width, so all twelve buttons show.
    QSize sizeHint() const override;

protected:
    void AcomodarBotones() override;
};
