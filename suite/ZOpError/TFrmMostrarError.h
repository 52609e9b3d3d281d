#pragma once
// TFrmMostrarError: the suite's error window: a heading for the kind of error,
// the message, and the details (kind, class, window, moment, message) in a
// box the user can select and copy from.

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui
{
class TFrmMostrarError;
}

class TFrmMostrarError : public QDialog
{
    Q_OBJECT
public:
    TFrmMostrarError(QWidget *AOwner, const QString &pStTitulo, QChar pChTipo,
                     const QString &pStClase, const QString &pStMensaje);
    ~TFrmMostrarError() override;

    // The heading of a kind letter.
    static QString Encabezado(QChar pChTipo);
    QString Detalles() const;
    // Puts the details on the clipboard.
    void CopiarDetalles();

private:
    std::unique_ptr<Ui::TFrmMostrarError> FUi;
};
