#pragma once
// TZsFecha: the flat date button. A click opens the calendar form on the
// button's date (or on the linked field's), keeps the picked date as text in
// Fecha (kFechaDesconocida when the pick was cancelled), writes it into the
// linked field when the data source lets it, and then signals OnClick, where
// the host form reads Fecha.

#include <QString>
#include <QToolButton>

#include <memory>

namespace db
{
class DataSource;
class FieldDataLink;
} // namespace db

class TZsFecha : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString Fecha READ Fecha WRITE setFecha)
    Q_PROPERTY(QString DatField READ DatField WRITE setDatField)

public:
    explicit TZsFecha(QWidget *AOwner = nullptr);
    ~TZsFecha() override;

    // The last date picked, or a date the host proposes for the next pick.
    const QString &Fecha() const { return FFecha; }
    void setFecha(const QString &pStFecha) { FFecha = pStFecha; }
    // The optional linked field. The link drops a data source when the
    // source is destroyed.
    QString DatField() const;
    void setDatField(const QString &pStCampo);
    db::DataSource *DataSource() const;
    void setDataSource(db::DataSource *pDataSource);

    // The pick, then OnClick. A button click runs it; an error it raises
    // goes to the application and OnClick is not signalled.
    void Click();

signals:
    void OnClick();

private:
    QString TextoInicial() const;
    void EscribirEnCampo(const QString &pStFecha);

    QString FFecha;
    std::unique_ptr<db::FieldDataLink> FDataLink;
};
