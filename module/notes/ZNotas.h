#pragma once
// TZNotas: the notes button of the process forms. It opens the notes of the
// form (or of the current record of its data set) and shows by its picture,
// "NOTAS" or "NOTASB", whether notes are in scope; bound to a data set it
// refreshes the picture after every scroll and post.

#include "db/DataSet.h"

#include <QPointer>
#include <QString>
#include <QToolButton>

#include <functional>

class IFrmNotas;
class SDCOMConnection;

class TZNotas : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString TituloForma READ TituloForma WRITE SetTituloForma)
    Q_PROPERTY(QString Forma READ Forma WRITE SetForma)
    Q_PROPERTY(QString Campo READ Campo WRITE SetCampo)
    Q_PROPERTY(QString Usuario READ Usuario WRITE SetUsuario)

public:
    explicit TZNotas(QWidget *AOwner = nullptr);
    ~TZNotas() override;

    db::DataSet *DataSet() const { return FDataSet; }
    // Chains the data set's after-scroll and after-post handlers; they are
    // not given back when the data set changes or the button goes.
    void SetDataSet(db::DataSet *Value);
    const QString &TituloForma() const { return FTituloForma; }
    void SetTituloForma(const QString &Value) { FTituloForma = Value; }
    const QString &Forma() const { return FForma; }
    void SetForma(const QString &Value) { FForma = Value; }
    const QString &Campo() const { return FCampo; }
    void SetCampo(const QString &Value) { FCampo = Value; }
    const QString &Usuario() const { return FUsuario; }
    void SetUsuario(const QString &Value) { FUsuario = Value; }
    SDCOMConnection *Servidor() const { return FSERVIDOR; }
    void SetServidor(SDCOMConnection *Value) { FSERVIDOR = Value; }

    // Whether form-level notes are in scope for Usuario and Forma.
    bool ExistenNotas();
    // The host's click event, then the notes of the current context and the
    // picture refreshed after the window closes.
    void Click();
    // Whether the picture shows notes in scope ("NOTASB").
    bool MuestraNotas() const { return FBoConNotas; }
    // Shows "NOTASB" when true, "NOTAS" otherwise.
    void AsignarImagen(bool pBoExisten);

    // The host's click event.
    std::function<void(TZNotas &)> OnClick;

private:
    // The form the button is on: it owns the notes windows, which stay
    // usable while the form's own controls are disabled around them.
    QWidget *Dueno() const;
    void DataSetAfterScroll(db::DataSet &pDataSet);
    void DataSetAfterPost(db::DataSet &pDataSet);
    // The picture for the record the data set is on (unchanged on a null value).
    void RefrescarRegistro();
    // Runs pAccion with a fresh notes window owned by pOwner, kept in the
    // module-wide reference and freed afterwards, also after an error.
    void ConVentana(QObject *pOwner, const std::function<void(IFrmNotas &)> &pAccion);

    QPointer<db::DataSet> FDataSet;
    QString FTituloForma;
    QString FForma;
    QString FCampo;
    QString FUsuario;
    SDCOMConnection *FSERVIDOR = nullptr;
    bool FBoConNotas = false;
};
