/*
 * Builds a saved note's e-mail and delivers it. PEnviarMail drives the path: settings first, then
 * the sender's account, and only if that has an address or a password the addressee and
 * EnviarNotaCorreo, which derives the connection and the message and sends them. Both account
 * lookups run through ConsultarUsuario and differ only in statement and reader. No state is kept
 * between sends; each step passes its result on as a value. Failures that reach PEnviarMail end in
 * a message box, so the save that called it goes on.
 */
#include "notes/UNotasCorreo.h"

#include "data/UConsultaTemporal.h"
#include "data/USClientDataSet.h"
#include "db/AppServer.h"
#include "db/Field.h"
#include "db/Params.h"
#include "mail/MailErrors.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/IniFile.h"
#include "rtl/Paths.h"
#include "ui/MessageBox.h"

#include <QFileInfo>

#include <new>

namespace
{

const QString kSeccion = QStringLiteral("CORREO");
const QString kProveedorUsuarios = QStringLiteral("DtsPGnUsuar");
const QChar kCR = QLatin1Char('\r');

// Both sides are upper-cased, so the sender's code matches whatever its case; the addressee's
// statement below compares the code as given.
const QString kSqlRemitente =
    QStringLiteral(" SELECT NOM_USUA, USU_MBOX, PAS_MBOX  FROM GN_USUAR  WHERE (UPPER (COD_USUA) "
                   "= UPPER (:P_COD_USUA)) ");
const QString kSqlDestinatario =
    QStringLiteral(" select usu_mbox  from gn_usuar  where (cod_usua = :P_COD_USUA) ");

bool EsSi(const rtl::IniFile &pIni, const QString &pStClave)
{
    // Only an exact "S" switches an option on; a missing key, "s" or "SI" leaves it off.
    return pIni.readString(kSeccion, pStClave, QStringLiteral("N")) == QLatin1String("S");
}

// Runs the statement on a scratch data set with the user code as P_COD_USUA,
// hands the open data set to pLectura and closes it, also after an error.
template <typename Lectura>
auto ConsultarUsuario(db::AppServer *pConexion, const QString &pStSql, const QString &pStCodigo,
                      Lectura pLectura)
{
    // The data set dies with this call, so pLectura has to return copies of what it read, not
    // references to fields.
    SClientDataSet QryTemporal;
    PrepararConsultaTemporal(QryTemporal, pConexion, kProveedorUsuarios, pStSql);
    QryTemporal.params().paramByName(QStringLiteral("P_COD_USUA")).setAsString(pStCodigo);
    return LeerYCerrar(QryTemporal, pLectura);
}

QString Recortado(SClientDataSet &pQuery, const QString &pStCampo)
{
    // Trimming also turns a column of blanks into an empty text, which SinCuenta relies on to
    // recognise a missing account.
    return pQuery.fieldByName(pStCampo)->asString().trimmed();
}

QString ResumenArchivos(const QList<TArchivoNota> &pArchivos)
{
    // Each file adds two lines, its name without the folder and its description: "docs/a.pdf"
    // described as "Plano" gives CR "Archivo: a.pdf" CR "Plano". Without files the summary is
    // empty.
    QString lStResumen;
    for (const TArchivoNota &lArchivo : pArchivos)
        lStResumen += kCR + QStringLiteral("Archivo: ") + QFileInfo(lArchivo.RUT_FILE).fileName() +
                      kCR + lArchivo.DES_FILE;
    return lStResumen;
}

} // namespace

QString ArchivoTextosIni()
{
    return rtl::suitePath(QStringLiteral("C:\\LURIEN\\Version\\Textos.ini"));
}

TConfigCorreo LeerConfigCorreo(const QString &pStArchivo)
{
    const rtl::IniFile lIni(pStArchivo);
    TConfigCorreo lConfig;
    lConfig.SERVIDOR = lIni.readString(kSeccion, QStringLiteral("SERVIDOR"));
    lConfig.PORT = lIni.readInteger(kSeccion, QStringLiteral("PORT"), 0);
    lConfig.USEASSL = EsSi(lIni, QStringLiteral("USEASSL"));
    lConfig.USEAEXCHANGE = EsSi(lIni, QStringLiteral("USEAEXCHANGE"));
    lConfig.USETLS = EsSi(lIni, QStringLiteral("USETLS"));
    lConfig.CAFILE = lIni.readString(kSeccion, QStringLiteral("CAFILE"));
    const int lInMaximo =
        lIni.readInteger(kSeccion, QStringLiteral("MAXADJUNTO"), kInMaxAdjuntoPorOmision);
    // The default given to the read covers a missing key; this covers a stored 0 or negative
    // number, so -5 also ends as 25.
    lConfig.MAXADJUNTO = lInMaximo > 0 ? lInMaximo : kInMaxAdjuntoPorOmision;
    return lConfig;
}

TBuzonCorreo LeerRemitente(db::AppServer *pConexion, const QString &pStUsuario)
{
    return ConsultarUsuario(pConexion, kSqlRemitente, pStUsuario, [](SClientDataSet &pQuery) {
        TBuzonCorreo lBuzon;
        // An unknown user yields an account with all texts empty, for which SinCuenta is true and
        // nothing is sent.
        if (pQuery.isEmpty())
            return lBuzon;
        lBuzon.NOM_USUA = Recortado(pQuery, QStringLiteral("NOM_USUA"));
        lBuzon.USU_MBOX = Recortado(pQuery, QStringLiteral("USU_MBOX"));
        lBuzon.PAS_MBOX = Recortado(pQuery, QStringLiteral("PAS_MBOX"));
        return lBuzon;
    });
}

QString LeerDestinatario(db::AppServer *pConexion, const QString &pStUsuAlte)
{
    return ConsultarUsuario(pConexion, kSqlDestinatario, pStUsuAlte, [](SClientDataSet &pQuery) {
        // The field is taken by position, so the mailbox must stay the first column of
        // kSqlDestinatario.
        return pQuery.isEmpty() ? QString() : pQuery.fields().at(0)->asString().trimmed();
    });
}

QString CuerpoCorreo(const TNotaCorreo &pNota)
{
    QString lStCuerpo;
    if (!pNota.FEC_ALER.isNull())
        lStCuerpo +=
            kCR + QStringLiteral("Fecha: ") + rtl::dateTimeToStr(pNota.FEC_ALER.toDateTime());
    if (!pNota.Prioridad.isEmpty())
        lStCuerpo += kCR + QStringLiteral("Prioridad: ") + pNota.Prioridad;
    lStCuerpo += kCR;
    // The number is the line's position in the note, not a running count: with only the first and
    // third lines filled the body shows "1: " and "3: ". A null line is skipped, but an empty text
    // that is not null still prints its number.
    for (std::size_t i = 0; i < pNota.DES_NOT.size(); ++i)
        if (!pNota.DES_NOT[i].isNull())
            lStCuerpo +=
                kCR + QString::number(i + 1) + QStringLiteral(": ") + pNota.DES_NOT[i].toString();
    if (!pNota.LIT_NOTA.isNull())
        lStCuerpo += kCR + QStringLiteral("Texto: ") + kCR + pNota.LIT_NOTA.toString();
    return lStCuerpo + kCR + ResumenArchivos(pNota.Archivos);
}

mail::MailMessage MensajeCorreo(const TNotaCorreo &pNota, const TBuzonCorreo &pRemitente,
                                const QString &pStDestinatario)
{
    mail::MailMessage lMensaje;
    lMensaje.subject = pNota.TEM_NOTA;
    lMensaje.from = {pRemitente.NOM_USUA, pRemitente.USU_MBOX};
    lMensaje.body = CuerpoCorreo(pNota);
    for (const TArchivoNota &lArchivo : pNota.Archivos)
        lMensaje.attachments += lArchivo.RUT_FILE;
    // Without an address no recipient entry is made, rather than one with an empty address.
    if (!pStDestinatario.isEmpty())
        lMensaje.to = {{QString(), pStDestinatario}};
    return lMensaje;
}

mail::SmtpSettings ConexionCorreo(const TConfigCorreo &pConfig, const TBuzonCorreo &pRemitente)
{
    mail::SmtpSettings lConexion;
    lConexion.host = pConfig.SERVIDOR;
    lConexion.port = pConfig.PORT;
    // USEASSL is tested first, so it wins when both options are "S".
    lConexion.security = pConfig.USEASSL  ? mail::Security::ImplicitTls
                         : pConfig.USETLS ? mail::Security::StartTls
                                          : mail::Security::None;
    lConexion.login = !pConfig.USEAEXCHANGE;
    if (lConexion.login) {
        lConexion.user = pRemitente.USU_MBOX;
        lConexion.password = pRemitente.PAS_MBOX;
    }
    lConexion.caFile = pConfig.CAFILE;
    // Widening to 64 bits before multiplying matters: 25 gives 26214400, but 2048 would already
    // overflow a 32-bit int.
    lConexion.maxAttachmentBytes = qint64(pConfig.MAXADJUNTO) * 1024 * 1024;
    return lConexion;
}

void MostrarErrorEnvio(const QString &pStClase, const QString &pStTexto, const QString &pStTitulo)
{
    ui::messageBox(QStringLiteral("Error enviando correo electrónico. \n") + pStClase +
                       QStringLiteral(": ") + pStTexto,
                   ui::MessageKind::Error, ui::MessageButton::Ok, pStTitulo);
}

namespace
{

// The error being handled, in the send error box: the platform's with its
// class, no memory left, the standard library's and any other.
void MostrarErrorEnvioActual(const QString &pStTitulo)
{
    try {
        // Rethrows the error in course to sort it by type, so this may only be called from inside
        // a catch block; with no active exception the program would terminate. The bad_alloc
        // handler must stay ahead of std::exception, its base class, or it would never be reached.
        throw;
    } catch (const rtl::Exception &e) {
        MostrarErrorEnvio(e.className(), e.message(), pStTitulo);
    } catch (const std::bad_alloc &) {
        MostrarErrorEnvio(QStringLiteral("EOutOfMemory"),
                          QStringLiteral("Memoria insuficiente para enviar el correo."), pStTitulo);
    } catch (const std::exception &e) {
        MostrarErrorEnvio(QStringLiteral("Exception"), QString::fromUtf8(e.what()), pStTitulo);
    } catch (...) {
        MostrarErrorEnvio(QStringLiteral("Exception"), QStringLiteral("Error desconocido."),
                          pStTitulo);
    }
}

} // namespace

void EnviarNotaCorreo(const TNotaCorreo &pNota, const TBuzonCorreo &pRemitente,
                      const QString &pStDestinatario, const TConfigCorreo &pConfig,
                      const QString &pStTitulo)
{
    if (pRemitente.SinCuenta())
        return;
    try {
        const mail::SmtpClient lCliente(ConexionCorreo(pConfig, pRemitente));
        lCliente.send(MensajeCorreo(pNota, pRemitente, pStDestinatario));
    } catch (const mail::SmtpConnectError &e) {
        // An exception thrown from a handler is not caught by the catch (...) beside it, so this
        // one leaves the function and PEnviarMail shows it in the plain box.
        throw rtl::Exception(QStringLiteral("Imposible conectar con el servidor \"") +
                             pConfig.SERVIDOR + QLatin1Char('"') + kCR + e.message());
    } catch (...) {
        MostrarErrorEnvioActual(pStTitulo);
    }
}

void PEnviarMail(db::AppServer *pConexion, const QString &pStUsuario, const TNotaCorreo &pNota,
                 const QString &pStTitulo)
{
    try {
        const TConfigCorreo lConfig = LeerConfigCorreo();
        const TBuzonCorreo lRemitente = LeerRemitente(pConexion, pStUsuario);
        if (lRemitente.SinCuenta())
            return;
        EnviarNotaCorreo(pNota, lRemitente, LeerDestinatario(pConexion, pNota.USU_ALTE), lConfig,
                         pStTitulo);
    } catch (const rtl::Exception &e) {
        // Settings and account errors arrive here together with the connection failure raised by
        // EnviarNotaCorreo; other delivery errors were already shown there.
        ui::messageBox(e.message(), ui::MessageKind::None, ui::MessageButton::Ok, pStTitulo);
    } catch (...) {
        MostrarErrorEnvioActual(pStTitulo);
    }
}
