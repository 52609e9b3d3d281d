#pragma once
// The e-mail of a saved note: the CORREO settings of Textos.ini (read afresh
// on every send), the sender's and addressee's mailboxes from GN_USUAR
// through the application server, the message (subject, body with the
// note's lines, the attachment summary and files) and its delivery.

#include "mail/MailMessage.h"
#include "mail/SmtpClient.h"
#include "rtl/Variant.h"

#include <QList>
#include <QString>
#include <array>

namespace db
{
class AppServer;
}

inline constexpr int kInMaxAdjuntoPorOmision = 25;

// Section CORREO of Textos.ini.
struct TConfigCorreo {
    QString SERVIDOR;
    int PORT = 0;
    bool USEASSL = false;
    bool USEAEXCHANGE = false;
    bool USETLS = false;
    // PEM file of the authorities that sign the mail server's certificate;
    // empty trusts the system's roots.
    QString CAFILE;
    // The largest attachment sent, in MiB ("MAXADJUNTO"); a larger one is
    // refused before sending. Missing or not above 0: the default.
    int MAXADJUNTO = kInMaxAdjuntoPorOmision;
};

// Textos.ini under the suite's root.
QString ArchivoTextosIni();
TConfigCorreo LeerConfigCorreo(const QString &pStArchivo = ArchivoTextosIni());

// A mailbox account of GN_USUAR, values trimmed.
struct TBuzonCorreo {
    QString NOM_USUA;
    QString USU_MBOX;
    QString PAS_MBOX;

    bool SinCuenta() const { return USU_MBOX.isEmpty() && PAS_MBOX.isEmpty(); }
};

struct TArchivoNota {
    QString RUT_FILE;
    QString DES_FILE;
};

// What the e-mail carries of the current note; null variants are columns
// without a value.
struct TNotaCorreo {
    QString TEM_NOTA;
    rtl::Variant FEC_ALER = rtl::Variant::null();
    QString Prioridad; // the text the priority combo shows; empty when none
    std::array<rtl::Variant, 5> DES_NOT{rtl::Variant::null(), rtl::Variant::null(),
                                        rtl::Variant::null(), rtl::Variant::null(),
                                        rtl::Variant::null()};
    rtl::Variant LIT_NOTA = rtl::Variant::null();
    QString USU_ALTE;
    QList<TArchivoNota> Archivos;
};

// The sender: the account of pStUsuario (its mailbox password is served only
// to that user's own session).
TBuzonCorreo LeerRemitente(db::AppServer *pConexion, const QString &pStUsuario);
// The addressee's mailbox, empty when the user has none.
QString LeerDestinatario(db::AppServer *pConexion, const QString &pStUsuAlte);

// The body: date, priority, the note's lines and free text, then the
// attachment summary; every piece begins with a carriage return.
QString CuerpoCorreo(const TNotaCorreo &pNota);
mail::MailMessage MensajeCorreo(const TNotaCorreo &pNota, const TBuzonCorreo &pRemitente,
                                const QString &pStDestinatario);
// Channel and login: USEASSL implicit TLS, USETLS STARTTLS, USEAEXCHANGE
// "S" sends without logging in; otherwise the sender's address and password.
mail::SmtpSettings ConexionCorreo(const TConfigCorreo &pConfig, const TBuzonCorreo &pRemitente);

// Sends the note. A sender without account sends nothing. An unreachable
// server raises "Imposible conectar con el servidor ..."; every other
// failure (a refusal of the server, an attachment unreadable or over the
// limit, no memory left) is shown in the send error box captioned pStTitulo.
void EnviarNotaCorreo(const TNotaCorreo &pNota, const TBuzonCorreo &pRemitente,
                      const QString &pStDestinatario, const TConfigCorreo &pConfig,
                      const QString &pStTitulo);

// "Error enviando correo electrónico. " with the error's class and text, in
// an error box captioned pStTitulo.
void MostrarErrorEnvio(const QString &pStClase, const QString &pStTexto, const QString &pStTitulo);

// The whole send after a note is saved: settings, accounts, message and
// delivery. An error of the platform before the delivery is shown in a plain
// message box, any other error in the send error box; nothing is raised.
void PEnviarMail(db::AppServer *pConexion, const QString &pStUsuario, const TNotaCorreo &pNota,
                 const QString &pStTitulo);
