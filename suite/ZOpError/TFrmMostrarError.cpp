/*
 * Fills the error window once, in the constructor: labels take the heading and the message, and a
 * plain-text box takes the full details. No separate copy of that text is kept, so Detalles reads
 * it back from the box and CopiarDetalles puts what Detalles returns on the clipboard.
 */
#include "TFrmMostrarError.h"

#include "ui_TFrmMostrarError.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QStyle>

TFrmMostrarError::TFrmMostrarError(QWidget *AOwner, const QString &pStTitulo, QChar pChTipo,
                                   const QString &pStClase, const QString &pStMensaje)
    : QDialog(AOwner), FUi(std::make_unique<Ui::TFrmMostrarError>())
{
    FUi->setupUi(this);
    setWindowTitle(pStTitulo);
    const int lInIcono = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    FUi->ImgIcono->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(lInIcono));
    FUi->LblEncabezado->setText(Encabezado(pChTipo));
    FUi->LblMensaje->setText(pStMensaje);
    // All values go in through one arg call, which replaces the markers in a single pass, so a
    // "%1" inside the message or the title stays as it is.
    const QString lStDetalles =
        QStringLiteral("Tipo: %1 - %2\nClase: %3\nVentana: %4\nMomento: %5\nMensaje:\n%6")
            .arg(QString(pChTipo), Encabezado(pChTipo), pStClase, pStTitulo,
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 pStMensaje);
    FUi->MemDetalles->setPlainText(lStDetalles);
    connect(FUi->BtnCopiar, &QPushButton::clicked, this, &TFrmMostrarError::CopiarDetalles);
    connect(FUi->BtnAceptar, &QPushButton::clicked, this, &QDialog::accept);
}

// Defaulted here and not in the header because deleting FUi needs the complete Ui class, which the
// header only forward-declares.
TFrmMostrarError::~TFrmMostrarError() = default;

QString TFrmMostrarError::Encabezado(QChar pChTipo)
{
    switch (pChTipo.unicode()) {
    case u'R':
        return QStringLiteral("Recursos del sistema insuficientes");
    case u'D':
        return QStringLiteral("Error de base de datos");
    case u'C':
        return QStringLiteral("Error de conversión de datos");
    case u'X':
        return QStringLiteral("Error en la aplicación");
    case u'G':
        return QStringLiteral("Error general");
    default:
        return QStringLiteral("Error");
    }
}

QString TFrmMostrarError::Detalles() const
{
    return FUi->MemDetalles->toPlainText();
}

void TFrmMostrarError::CopiarDetalles()
{
    QApplication::clipboard()->setText(Detalles());
}
