#pragma once
// TZSDBQbe: the selection button a form places next to a data set to offer
// query by example on it. The selection itself (kept between uses, composed
// and applied to the data set) is TConsultaQBE's; the button shows the
// selection dialog when clicked and applies what the user accepted.

#include "qbe/ZDBQBEConsulta.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include <functional>

class TZSDBQbe : public QToolButton, public TConsultaQBE
{
    Q_OBJECT
    Q_PROPERTY(bool PermiteFiltro READ PermiteFiltro WRITE setPermiteFiltro)
    Q_PROPERTY(QString FormatoFecha READ FormatoFecha WRITE setFormatoFecha)
    Q_PROPERTY(bool Refrescar READ Refrescar WRITE setRefrescar)
    Q_PROPERTY(bool Restingir READ Restingir WRITE setRestingir)
    Q_PROPERTY(bool PregTodo READ PregTodo WRITE setPregTodo)
    Q_PROPERTY(bool SQLUpperCase READ SQLUpperCase WRITE setSQLUpperCase)
    Q_PROPERTY(QStringList ExcluirCampos READ ExcluirCampos WRITE setExcluirCampos)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    using TNotifyEvent = std::function<void()>;

    // Flat, 28 x 28, with the "QBE" picture; AOwner is the form holding it.
    explicit TZSDBQbe(QWidget *AOwner = nullptr);
    ~TZSDBQbe() override;

    // The selection flow of a click: the host's OnClick (an error it raises
    // ends the click), the dialog, then Kquery or KqueryJoin when accepted.
    // Errors leave this function; a click on the button hands them to the
    // application's error handling.
    void Click();

    // Runs at the very start of every click.
    TNotifyEvent OnClick;

    // The form the dialog is created for (the owner given at construction,
    // else the button's window).
    QWidget *Owner() const;
    void setOwner(QWidget *AOwner) { FOwner = AOwner; }
    // The dialog factory of this button; without one the module-wide one.
    void setFabricaDialogo(TFabricaDialogoQBE pFabrica) { FFabricaDialogo = std::move(pFabrica); }

private:
    QPointer<QWidget> FOwner;
    TFabricaDialogoQBE FFabricaDialogo;
};
