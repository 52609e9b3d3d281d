#pragma once
// TNavegadorDatos: the data navigator, a row of buttons that move through a
// data source's data set and edit it (first, prior, next, last, insert,
// delete, edit, post, cancel, refresh, apply and cancel pending updates). The
// buttons are enabled as the data set's state allows; an error of an action
// goes to the application.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QToolButton;

namespace db
{
class DataSource;
}

// In the navigator's order.
enum class TBotonNavegador {
    Primero,
    Anterior,
    Siguiente,
    Ultimo,
    Insertar,
    Borrar,
    Editar,
    Aplicar,
    Cancelar,
    Refrescar,
    AplicarCambios,
    CancelarCambios,
};
inline constexpr int kInBotonesNavegador = 12;

class TNavegadorDatos : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList Hints READ Hints WRITE setHints)
    Q_PROPERTY(bool ConfirmDelete READ ConfirmDelete WRITE setConfirmDelete)

public:
    explicit TNavegadorDatos(QWidget *AOwner = nullptr);
    ~TNavegadorDatos() override;

    // The link drops a data source when the source is destroyed.
    db::DataSource *DataSource() const;
    void setDataSource(db::DataSource *pDataSource);

    QToolButton *Boton(TBotonNavegador pBoton) const;
    static int Posicion(TBotonNavegador pBoton) { return static_cast<int>(pBoton); }

    // The platform's twelve standard hints, in the navigator's order.
    static QStringList HintsEstandar();
    // One hint per button in order; a button without one (or with an empty
    // one) shows its standard hint.
    const QStringList &Hints() const { return FHints; }
    void setHints(const QStringList &pArHints);
    // Delete asks "Delete record?" first.
    bool ConfirmDelete() const { return FConfirmDelete; }
    void setConfirmDelete(bool pBoConfirmar) { FConfirmDelete = pBoConfirmar; }
    // The buttons shown, in the navigator's order whatever the list's.
    void setBotonesVisibles(const QList<TBotonNavegador> &pArBotones);
    bool BotonVisible(TBotonNavegador pBoton) const;

    // The action of a button, as a click on it does (nothing when the
    // button is disabled).
    void BtnClick(TBotonNavegador pBoton);

    // Runs before an action; may raise to stop it.
    std::function<void(TNavegadorDatos &, TBotonNavegador)> BeforeAction;

signals:
    // After an action.
    void OnClick(TBotonNavegador pBoton);

protected:
    // Places the visible buttons side by side over the whole width.
    virtual void AcomodarBotones();
    // Enables the buttons as the data set's state allows.
    void ActualizarBotones();
    void resizeEvent(QResizeEvent *event) override;

private:
    class TEnlace;

    void EjecutarAccion(TBotonNavegador pBoton);
    QString HintDe(TBotonNavegador pBoton) const;

    std::unique_ptr<TEnlace> FDataLink;
    std::array<QToolButton *, kInBotonesNavegador> FBotones{};
    std::array<bool, kInBotonesNavegador> FVisibles{};
    QStringList FHints;
    bool FConfirmDelete = true;
};
