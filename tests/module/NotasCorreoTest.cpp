/*
 * Follows a note on its way to becoming an e-mail, from the settings in Textos.ini through the
 * composed body and message to delivery over SMTP. The first groups call the reading and composing
 * functions directly and compare the results with expected values. The delivery tests run
 * EnviarNotaCorreo against a loopback SmtpTestServer, then check what the server received and
 * which message boxes were recorded, because a refusal after connecting ends in a box while an
 * unreachable server raises an exception. The last group reads real accounts through the
 * application server and runs PEnviarMail from end to end, where the failed connection also
 * becomes a message.
 */
#include "notes/UNotasCorreo.h"

#include "EngineTest.h"
#include "NotasSupport.h"
#include "SmtpTestServer.h"

#include "mail/MimeComposer.h"
#include "rtl/DateTime.h"
#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "ui/MessageScript.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace
{

const QString kRemitente = QStringLiteral("eva@lurien.test");
// The accented letter makes the accepted logins below carry a password outside ASCII.
const QString kClave = QStringLiteral("Buzón-Clave");

// Returns the path of the file written inside pDir. The local QFile flushes and closes when it
// goes out of scope, so the caller can read the whole content, but only while pDir lives, since
// QTemporaryDir removes its folder on destruction. The check is an EXPECT because an ASSERT needs
// a function returning void.
QString EscribirIni(const QTemporaryDir &pDir, const QByteArray &pContenido)
{
    QFile lArchivo(pDir.filePath(QStringLiteral("Textos.ini")));
    EXPECT_TRUE(lArchivo.open(QIODevice::WriteOnly));
    lArchivo.write(pContenido);
    return lArchivo.fileName();
}

TBuzonCorreo Remitente()
{
    return {QStringLiteral("Eva Núñez"), kRemitente, kClave};
}

// Sets only the subject and the first text line. Tests that need a date, priority, free text,
// recipient or attachments add them to the copy they get.
TNotaCorreo NotaMinima()
{
    TNotaCorreo lNota;
    lNota.TEM_NOTA = QStringLiteral("Revisar exportación");
    lNota.DES_NOT[0] = rtl::Variant(QStringLiteral("primera"));
    return lNota;
}

} // namespace

TEST(NotasCorreoConfig, ReadsTheMailSectionWithItsDefaults)
{
    struct Caso {
        QByteArray ini;
        QString servidor;
        int puerto;
        bool ssl, exchange, tls;
        int maxAdjunto;
    };
    // The second row shows that section and key names also match in lower case and that blanks
    // around the equals sign are dropped. In the third, MAXADJUNTO=0 does not mean unlimited: it
    // falls back to 25, as the unreadable number in the last row does.
    const Caso casos[] = {
        {"", QString(), 0, false, false, false, 25},
        {"[correo]\nservidor = smtp.lurien.test\nport=587\nusetls=S\nmaxadjunto=10\n",
         QStringLiteral("smtp.lurien.test"), 587, false, false, true, 10},
        {"[CORREO]\nSERVIDOR=10.0.0.5\nPORT=465\nUSEASSL=S\nUSEAEXCHANGE=S\nUSETLS=N\n"
         "MAXADJUNTO=0\n",
         QStringLiteral("10.0.0.5"), 465, true, true, false, 25},
        // only an upper-case S switches an option on; a limit must be a number
        {"[CORREO]\nPORT=x\nUSEASSL=s\nUSEAEXCHANGE=SI\nUSETLS=1\nMAXADJUNTO=mucho\n", QString(), 0,
         false, false, false, 25},
    };
    for (const Caso &c : casos) {
        QTemporaryDir lDir;
        const TConfigCorreo lConfig = LeerConfigCorreo(EscribirIni(lDir, c.ini));
        SCOPED_TRACE(c.ini.toStdString());
        EXPECT_EQ(lConfig.SERVIDOR, c.servidor);
        EXPECT_EQ(lConfig.PORT, c.puerto);
        EXPECT_EQ(lConfig.USEASSL, c.ssl);
        EXPECT_EQ(lConfig.USEAEXCHANGE, c.exchange);
        EXPECT_EQ(lConfig.USETLS, c.tls);
        EXPECT_EQ(lConfig.MAXADJUNTO, c.maxAdjunto);
        // The limit is kept in MiB and handed to the connection in bytes, so 10 becomes 10485760
        // and the default 25 becomes 26214400. Widening to qint64 before multiplying keeps the
        // product out of int arithmetic, which would overflow from 2048 MiB on.
        EXPECT_EQ(ConexionCorreo(lConfig, Remitente()).maxAttachmentBytes,
                  qint64(c.maxAdjunto) * 1024 * 1024);
    }
}

TEST(NotasCorreoConfig, TheSettingsFileIsTheSuiteTextsFileReadOnEverySend)
{
    QTemporaryDir lRaiz;
    // LURIEN_ROOT belongs to the whole process, so the old value is kept here and put back at the
    // end for the tests that follow.
    const QByteArray lRaizAnterior = qgetenv("LURIEN_ROOT");
    qputenv("LURIEN_ROOT", lRaiz.path().toLocal8Bit());
    // QFile creates a file but not its folder, so Version has to exist before the settings are
    // written.
    QDir(lRaiz.path()).mkpath(QStringLiteral("Version"));
    const QString lStArchivo = ArchivoTextosIni();
    EXPECT_TRUE(lStArchivo.startsWith(lRaiz.path())) << lStArchivo.toStdString();
    EXPECT_TRUE(lStArchivo.endsWith(QStringLiteral("/Version/Textos.ini"), Qt::CaseInsensitive));

    QFile lIni(lStArchivo);
    ASSERT_TRUE(lIni.open(QIODevice::WriteOnly));
    lIni.write("[CORREO]\nSERVIDOR=uno\n");
    lIni.close();
    EXPECT_EQ(LeerConfigCorreo().SERVIDOR, QStringLiteral("uno"));
    // Rewriting the same path between two reads shows that LeerConfigCorreo does not keep its
    // first result: with a cached one the second call would still answer uno.
    ASSERT_TRUE(lIni.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lIni.write("[CORREO]\nSERVIDOR=dos\n");
    lIni.close();
    EXPECT_EQ(LeerConfigCorreo().SERVIDOR, QStringLiteral("dos"));
    // qgetenv gives an empty array for an unset variable, so an empty previous value is restored
    // by removing the variable.
    if (lRaizAnterior.isEmpty())
        qunsetenv("LURIEN_ROOT");
    else
        qputenv("LURIEN_ROOT", lRaizAnterior);
}

// DES_NOT[1] stays unset and is left out, yet the number shown follows the slot: index 0 prints as
// 1 and index 2 as 3, with no renumbering. The missing date and priority leave the two leading
// carriage returns.
TEST(NotasCorreoMensaje, BodyWithoutDateOrPriorityStartsWithTwoEmptyLines)
{
    TNotaCorreo lNota = NotaMinima();
    lNota.DES_NOT[2] = rtl::Variant(QStringLiteral("tercera"));
    EXPECT_EQ(CuerpoCorreo(lNota), QStringLiteral("\r\r1: primera\r3: tercera\r"));
}

TEST(NotasCorreoMensaje, BodyCarriesDatePriorityLinesTextAndAttachmentsInOrder)
{
    TNotaCorreo lNota;
    lNota.TEM_NOTA = QStringLiteral("Cierre de diciembre");
    const rtl::DateTime lFecha =
        rtl::DateTime::fromQDateTime(QDateTime(QDate(2026, 12, 22), QTime(9, 30)));
    lNota.FEC_ALER = rtl::Variant(lFecha);
    lNota.Prioridad = QStringLiteral("Alta");
    for (int i = 0; i < 5; ++i)
        lNota.DES_NOT[i] = rtl::Variant(QStringLiteral("línea %1").arg(i + 1));
    lNota.LIT_NOTA = rtl::Variant(QStringLiteral("texto libre"));
    lNota.Archivos = {{QStringLiteral("/datos/a/uno.pdf"), QStringLiteral("Primero")},
                      {QStringLiteral("/datos/b/dos.xls"), QString()},
                      {QStringLiteral("tres.txt"), QStringLiteral("Tercero")}};

    // Parts are separated by a bare carriage return. Of each attachment the body shows only the
    // file name, so /datos/a/uno.pdf appears as uno.pdf, with its description on the next line.
    // The empty description of dos.xls still takes a line of its own, which is why two returns
    // meet there.
    EXPECT_EQ(CuerpoCorreo(lNota),
              QStringLiteral("\rFecha: ") + rtl::dateTimeToStr(lFecha) +
                  QStringLiteral("\rPrioridad: Alta\r"
                                 "\r1: línea 1\r2: línea 2\r3: línea 3\r4: línea 4\r5: línea 5"
                                 "\rTexto: \rtexto libre"
                                 "\r\rArchivo: uno.pdf\rPrimero"
                                 "\rArchivo: dos.xls\r"
                                 "\rArchivo: tres.txt\rTercero"));

    const mail::MailMessage lMensaje = MensajeCorreo(lNota, Remitente(), QStringLiteral("b@x"));
    EXPECT_EQ(lMensaje.subject, QStringLiteral("Cierre de diciembre"));
    EXPECT_EQ(lMensaje.from.name, QStringLiteral("Eva Núñez"));
    EXPECT_EQ(lMensaje.from.address, kRemitente);
    ASSERT_EQ(lMensaje.to.size(), 1);
    EXPECT_EQ(lMensaje.to.first().address, QStringLiteral("b@x"));
    // Unlike the body, the message keeps the full paths, since the files are opened from them when
    // sending.
    EXPECT_EQ(lMensaje.attachments,
              QStringList({QStringLiteral("/datos/a/uno.pdf"), QStringLiteral("/datos/b/dos.xls"),
                           QStringLiteral("tres.txt")}));
    // An empty address yields no recipient at all instead of a blank one. The send error test
    // below uses this state as one of its refusals.
    EXPECT_TRUE(MensajeCorreo(lNota, Remitente(), QString()).to.isEmpty());
}

TEST(NotasCorreoMensaje, ChannelAndLoginFollowTheSettings)
{
    struct Caso {
        bool ssl, exchange, tls;
        mail::Security canal;
        bool login;
    };
    // USEASSL and USETLS choose the channel, while USEAEXCHANGE decides only about the login. The
    // last two rows pair Exchange with each encrypted channel to show that the choices are
    // independent: {false, true, true} still gives StartTls, but no login.
    const Caso casos[] = {
        {false, false, false, mail::Security::None, true},
        {true, false, false, mail::Security::ImplicitTls, true},
        {false, false, true, mail::Security::StartTls, true},
        {false, true, true, mail::Security::StartTls, false},
        {true, true, false, mail::Security::ImplicitTls, false},
    };
    for (const Caso &c : casos) {
        TConfigCorreo lConfig;
        lConfig.SERVIDOR = QStringLiteral("smtp.lurien.test");
        lConfig.PORT = 2525;
        lConfig.USEASSL = c.ssl;
        lConfig.USEAEXCHANGE = c.exchange;
        lConfig.USETLS = c.tls;
        const mail::SmtpSettings lConexion = ConexionCorreo(lConfig, Remitente());
        EXPECT_EQ(lConexion.host, lConfig.SERVIDOR);
        EXPECT_EQ(lConexion.port, 2525);
        EXPECT_EQ(lConexion.security, c.canal);
        EXPECT_EQ(lConexion.login, c.login);
        // Without a login the user and password must be blank even though Remitente supplies both,
        // so credentials do not travel into a connection that has no use for them.
        EXPECT_EQ(lConexion.user, c.login ? kRemitente : QString());
        EXPECT_EQ(lConexion.password, c.login ? kClave : QString());
        // Certificate checking stays on whatever the channel, which is why the delivery tests must
        // name the test server's CA file.
        EXPECT_TRUE(lConexion.verifyCertificate);
    }
}

// Shares a message recorder and a matching configuration among the delivery tests. GoogleTest
// builds a new fixture object for each test, so mensajes starts afresh and a test can count boxes
// from zero.
class NotasCorreoEnvio : public ::testing::Test
{
protected:
    // Points at the loopback server's own port and CA, so the client can verify the test
    // certificate during STARTTLS. Passing true for pBoExchange drops the login, which suits a
    // server built without credentials.
    TConfigCorreo ConfigPara(const SmtpTestServer &pServidor, bool pBoExchange)
    {
        TConfigCorreo lConfig;
        lConfig.SERVIDOR = QStringLiteral("127.0.0.1");
        lConfig.PORT = pServidor.port();
        lConfig.USETLS = true;
        lConfig.USEAEXCHANGE = pBoExchange;
        lConfig.CAFILE = pServidor.caFile();
        return lConfig;
    }
    ui::MessageScript mensajes;
};

TEST_F(NotasCorreoEnvio, NoteWithThreeAttachmentsArrivesWithThreeFilePartsInOrder)
{
    SmtpTestServer lServidor(ServerMode::StartTls, kRemitente, kClave);
    QTemporaryDir lDir;
    TNotaCorreo lNota = NotaMinima();
    // Alphabetical order would give a, b, c, so a send that sorted the files would fail the order
    // check below.
    for (const char *lNombre : {"c.txt", "a.txt", "b.txt"}) {
        // The QFile closes at the end of each pass, which puts its content on disk before the send
        // reads it.
        QFile lArchivo(lDir.filePath(QString::fromLatin1(lNombre)));
        ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
        lArchivo.write(QByteArray("contenido de ") + lNombre);
        lNota.Archivos += {lArchivo.fileName(), QStringLiteral("desc ") + lNombre};
    }

    EnviarNotaCorreo(lNota, Remitente(), QStringLiteral("ana@lurien.test"),
                     ConfigPara(lServidor, false), QStringLiteral("Notas"));

    EXPECT_TRUE(mensajes.messages().isEmpty());
    const QList<QJsonObject> lRecibidos = lServidor.received();
    ASSERT_EQ(lRecibidos.size(), 1);
    const QJsonObject m = lRecibidos.first();
    EXPECT_EQ(m[QStringLiteral("login")].toString(), kRemitente);
    EXPECT_EQ(m[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString(),
              lNota.TEM_NOTA);
    const QJsonArray lPartes = m[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(lPartes.size(), 3);
    const QStringList lOrden{QStringLiteral("c.txt"), QStringLiteral("a.txt"),
                             QStringLiteral("b.txt")};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject lParte = lPartes[i].toObject();
        EXPECT_EQ(lParte[QStringLiteral("filename")].toString(), lOrden[i]);
        // The server reports part contents in Base64, so they are decoded before comparing. Each
        // content names its own file, which would reveal parts whose names and data had been
        // swapped.
        EXPECT_EQ(QByteArray::fromBase64(lParte[QStringLiteral("content")].toString().toLatin1()),
                  "contenido de " + lOrden[i].toLatin1());
    }
    const QString lCuerpo = m[QStringLiteral("body")].toString();
    EXPECT_EQ(lCuerpo.count(QStringLiteral("Archivo: ")), 3);
    EXPECT_LT(lCuerpo.indexOf(QStringLiteral("Archivo: c.txt")),
              lCuerpo.indexOf(QStringLiteral("Archivo: a.txt")));
}

// The sender still carries kClave, so the absent login comes from the setting alone.
TEST_F(NotasCorreoEnvio, ExchangeSettingSendsWithoutCredentialsDespiteAPassword)
{
    SmtpTestServer lServidor(ServerMode::StartTls);
    EnviarNotaCorreo(NotaMinima(), Remitente(), QStringLiteral("ana@lurien.test"),
                     ConfigPara(lServidor, true), QStringLiteral("Notas"));
    const QList<QJsonObject> lRecibidos = lServidor.received();
    ASSERT_EQ(lRecibidos.size(), 1);
    // isNull holds only for an explicit JSON null. A missing key would be undefined and fail here,
    // so the server must have reported that no login took place.
    EXPECT_TRUE(lRecibidos.first()[QStringLiteral("login")].isNull());
}

TEST_F(NotasCorreoEnvio, SenderWithoutAccountSendsNothingAndSaysNothing)
{
    // With the Exchange setting on no login is needed, so what stops the send is the missing
    // mailbox and not a lack of credentials.
    SmtpTestServer lServidor(ServerMode::StartTls);
    EnviarNotaCorreo(NotaMinima(), TBuzonCorreo{QStringLiteral("Sin buzón"), {}, {}},
                     QStringLiteral("ana@lurien.test"), ConfigPara(lServidor, true),
                     QStringLiteral("Notas"));
    EXPECT_TRUE(lServidor.received().isEmpty());
    EXPECT_TRUE(mensajes.messages().isEmpty());
}

// Three different refusals must take the same way out: EnviarNotaCorreo returns normally and shows
// one Error box under the caption it was given. The server expects kRemitente with kClave, so the
// sender with another password is turned away at login.
TEST_F(NotasCorreoEnvio, RefusalsAfterConnectingShowTheSendErrorBox)
{
    SmtpTestServer lServidor(ServerMode::StartTls, kRemitente, kClave);
    TNotaCorreo lSinArchivo = NotaMinima();
    lSinArchivo.Archivos = {{QStringLiteral("/nonexistent/lurien/falta.pdf"), QString()}};
    TBuzonCorreo lClaveMala = Remitente();
    lClaveMala.PAS_MBOX = QStringLiteral("otra");

    struct Caso {
        TNotaCorreo nota;
        TBuzonCorreo remitente;
        QString destinatario;
    };
    const Caso casos[] = {
        {NotaMinima(), Remitente(), QString()},                      // addressee without mailbox
        {NotaMinima(), lClaveMala, QStringLiteral("a@lurien.test")}, // rejected login
        {lSinArchivo, Remitente(), QStringLiteral("a@lurien.test")}, // missing file
    };
    for (const Caso &c : casos)
        EnviarNotaCorreo(c.nota, c.remitente, c.destinatario, ConfigPara(lServidor, false),
                         QStringLiteral("Exportación de movimientos"));

    ASSERT_EQ(mensajes.messages().size(), 3);
    for (const ui::ShownMessage &lMensaje : mensajes.messages()) {
        EXPECT_TRUE(
            lMensaje.text.startsWith(QStringLiteral("Error enviando correo electrónico. \n")))
            << lMensaje.text.toStdString();
        // This is the rejected password; the text shown to the user must not reveal it.
        EXPECT_FALSE(lMensaje.text.contains(QStringLiteral("otra")));
        EXPECT_EQ(lMensaje.kind, ui::MessageKind::Error);
        EXPECT_EQ(lMensaje.caption, QStringLiteral("Exportación de movimientos"));
    }
    // The missing file counts here too: a note must not go out without its attachment.
    EXPECT_TRUE(lServidor.received().isEmpty());
}

// A file larger than several reading blocks arrives whole and in order.
TEST_F(NotasCorreoEnvio, ABigAttachmentIsSentPieceByPieceAndArrivesWhole)
{
    SmtpTestServer lServidor(ServerMode::StartTls, kRemitente, kClave);
    QTemporaryDir lDir;
    QByteArray lContenido;
    // Consecutive numbers make each stretch of the content distinct, so a lost, repeated or
    // swapped block changes the bytes. The loop stops at the first size of at least 3145745 bytes,
    // 3 MiB plus 17, and the last number may carry it slightly past.
    for (int i = 0; lContenido.size() < 3 * 1024 * 1024 + 17; ++i)
        lContenido += QByteArray::number(i) + ' ';
    QFile lArchivo(lDir.filePath(QStringLiteral("grande.bin")));
    ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
    lArchivo.write(lContenido);
    // lArchivo stays in scope during the send, so it must be closed by hand; otherwise bytes still
    // buffered could be absent from the file being read.
    lArchivo.close();
    TNotaCorreo lNota = NotaMinima();
    lNota.Archivos = {{lArchivo.fileName(), QStringLiteral("Grande")}};

    EnviarNotaCorreo(lNota, Remitente(), QStringLiteral("ana@lurien.test"),
                     ConfigPara(lServidor, false), QStringLiteral("Notas"));

    EXPECT_TRUE(mensajes.messages().isEmpty());
    const QList<QJsonObject> lRecibidos = lServidor.received();
    ASSERT_EQ(lRecibidos.size(), 1);
    const QJsonArray lPartes = lRecibidos.first()[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(lPartes.size(), 1);
    EXPECT_EQ(QByteArray::fromBase64(
                  lPartes[0].toObject()[QStringLiteral("content")].toString().toLatin1()),
              lContenido);
}

// Whatever fails on the way (a file over the limit, no memory left while an
// attachment is read, a read error), the send error box says so and nothing
// half-made reaches the server.
TEST_F(NotasCorreoEnvio, AttachmentFailuresShowTheSendErrorBoxAndSendNothing)
{
    SmtpTestServer lServidor(ServerMode::StartTls, kRemitente, kClave);
    QTemporaryDir lDir;
    QFile lGrande(lDir.filePath(QStringLiteral("grande.bin")));
    ASSERT_TRUE(lGrande.open(QIODevice::WriteOnly));
    // One byte over the limit set below: 1048577 against 1048576. This is why the expected message
    // gives the size as 1,0 MiB and still reports it as above 1 MiB.
    lGrande.write(QByteArray(1024 * 1024 + 1, 'x'));
    lGrande.close();
    using F = notastest::AdjuntosQueFallan::Falla;
    // An empty falla reads the real file; a value swaps in a device that fails in that way. The
    // expected mensaje is the text after the common prefix and begins with the name of the error.
    struct Caso {
        const char *nombre;
        std::optional<F> falla;
        QString mensaje;
    };
    const Caso casos[] = {
        {"over the limit", std::nullopt,
         QStringLiteral("ESmtpSendError: El archivo adjunto \"") + lGrande.fileName() +
             QStringLiteral("\" ocupa 1,0 MiB y supera el límite de 1 MiB de los archivos "
                            "adjuntos.")},
        {"out of memory", F::SinMemoria,
         QStringLiteral("EOutOfMemory: Memoria insuficiente para enviar el correo.")},
        {"read error", F::Lectura,
         QStringLiteral("ESmtpSendError: No se puede leer el archivo adjunto \"") +
             lGrande.fileName() + QStringLiteral("\": Error de entrada/salida")},
    };
    TConfigCorreo lConfig = ConfigPara(lServidor, false);
    lConfig.MAXADJUNTO = 1;
    TNotaCorreo lNota = NotaMinima();
    lNota.Archivos = {{lGrande.fileName(), QString()}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The optional lets only the cases with a falla replace the opener. Being declared inside
        // the loop, it is destroyed after each case and puts the earlier opener back before the
        // next one.
        std::optional<notastest::AdjuntosQueFallan> lLector;
        // The failing device claims 4096 bytes, below the 1 MiB limit, so the failure comes from
        // reading and not from the size. The real file under the same path would stop at the
        // limit.
        if (c.falla)
            lLector.emplace(*c.falla, 4 * 1024);
        // Messages pile up across the cases, so each one compares with the count before its own
        // send.
        const qsizetype lAntes = mensajes.messages().size();
        EnviarNotaCorreo(lNota, Remitente(), QStringLiteral("ana@lurien.test"), lConfig,
                         QStringLiteral("Exportación de movimientos"));
        ASSERT_EQ(mensajes.messages().size(), lAntes + 1);
        const ui::ShownMessage &lMensaje = mensajes.messages().last();
        EXPECT_EQ(lMensaje.text,
                  QStringLiteral("Error enviando correo electrónico. \n") + c.mensaje);
        EXPECT_EQ(lMensaje.kind, ui::MessageKind::Error);
        EXPECT_EQ(lMensaje.caption, QStringLiteral("Exportación de movimientos"));
        // A recorded path proves that the send went through the replaced opener, so the error seen
        // is the simulated one.
        if (lLector) {
            EXPECT_FALSE(lLector->abiertos().isEmpty());
        }
    }
    EXPECT_TRUE(lServidor.received().isEmpty());
}

// Here the error leaves EnviarNotaCorreo as an exception and no box appears, so the caller has to
// report it. The PEnviarMail test below expects that same message to be shown.
TEST_F(NotasCorreoEnvio, UnreachableServerRaisesTheConnectionMessage)
{
    TConfigCorreo lConfig;
    lConfig.SERVIDOR = QStringLiteral("127.0.0.1");
    lConfig.PORT = SmtpTestServer::unusedPort();
    try {
        EnviarNotaCorreo(NotaMinima(), Remitente(), QStringLiteral("a@lurien.test"), lConfig,
                         QStringLiteral("Notas"));
        // FAIL records the failure and returns instead of throwing an rtl::Exception, so the
        // handler below cannot hide it.
        FAIL() << "no error";
    } catch (const rtl::Exception &e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Imposible conectar con el servidor \"127.0.0.1\"\r")))
            << e.message().toStdString();
        // Something must follow the fixed first line; a message that ended after the server's name
        // would fail.
        EXPECT_GT(e.message().size(),
                  QStringLiteral("Imposible conectar con el servidor \"127.0.0.1\"\r").size());
    }
    EXPECT_TRUE(mensajes.messages().isEmpty());
}

namespace
{

// Mailbox accounts read through the real application server, on both engines.
class NotasCorreoCuentas : public testserver::EngineTest
{
protected:
    // The first mailbox is registered with blanks around it, and the tests expect the address
    // without them.
    void SetUp() override
    {
        AgregarUsuario(QStringLiteral("CORREO1"), QStringLiteral("  correo1@lurien.test "),
                       QStringLiteral("secreto-uno"));
        AgregarUsuario(QStringLiteral("CORREO2"), QStringLiteral("correo2@lurien.test"),
                       QStringLiteral("secreto-dos"));
    }
    // Feeds both secrets through standard input, one per line: the account's own password first,
    // then the mailbox password. For CORREO1 that is clave-CORREO1 followed by secreto-uno.
    void AgregarUsuario(const QString &pStCodigo, const QString &pStBuzon,
                        const QString &pStClaveBuzon)
    {
        // A second run on the same server finds the user already there.
        server().run({"user", "add", pStCodigo, "--name", "Usuario " + pStCodigo, "--company", "1",
                      "--type", "D", "--rights", "SS", "--password-stdin", "--mailbox", pStBuzon,
                      "--mailbox-password-stdin"},
                     "clave-" + pStCodigo.toUtf8() + "\n" + pStClaveBuzon.toUtf8() + "\n");
    }
};

} // namespace

TEST_P(NotasCorreoCuentas, SenderGetsOnlyItsOwnPasswordAndAddresseeOnlyItsMailbox)
{
    auto lSesion = testserver::loggedIn(server(), QStringLiteral("CORREO1"), 1,
                                        QStringLiteral("clave-CORREO1"));
    // The session belongs to CORREO1 and asks for its own account in lower case. The code matches
    // anyway, and the mailbox password comes with the answer.
    const TBuzonCorreo lPropio = LeerRemitente(lSesion.get(), QStringLiteral("correo1"));
    EXPECT_EQ(lPropio.NOM_USUA, QStringLiteral("Usuario CORREO1"));
    EXPECT_EQ(lPropio.USU_MBOX, QStringLiteral("correo1@lurien.test"));
    EXPECT_EQ(lPropio.PAS_MBOX, QStringLiteral("secreto-uno"));

    // For another user's account the mailbox address is still readable, but its password comes
    // back empty.
    const TBuzonCorreo lAjeno = LeerRemitente(lSesion.get(), QStringLiteral("CORREO2"));
    EXPECT_EQ(lAjeno.USU_MBOX, QStringLiteral("correo2@lurien.test"));
    EXPECT_TRUE(lAjeno.PAS_MBOX.isEmpty());
    EXPECT_TRUE(LeerRemitente(lSesion.get(), QStringLiteral("NADIE")).SinCuenta());

    EXPECT_EQ(LeerDestinatario(lSesion.get(), QStringLiteral("CORREO2")),
              QStringLiteral("correo2@lurien.test"));
    // An unknown user gives an empty address, the state that EnviarNotaCorreo answers with the
    // send error box.
    EXPECT_TRUE(LeerDestinatario(lSesion.get(), QStringLiteral("NADIE")).isEmpty());
}

// The whole send after a save: Textos.ini under the suite's root, accounts
// through the server, delivery to the loopback SMTP server.
TEST_P(NotasCorreoCuentas, SavedNoteGoesFromTheUsersMailboxToTheAlternateUsers)
{
    // Built with CORREO1's mailbox credentials, so the delivery depends on the password read
    // through the session.
    SmtpTestServer lSmtp(ServerMode::StartTls, QStringLiteral("correo1@lurien.test"),
                         QStringLiteral("secreto-uno"));
    QTemporaryDir lRaiz;
    QDir(lRaiz.path()).mkpath(QStringLiteral("Version"));
    const QByteArray lRaizAnterior = qgetenv("LURIEN_ROOT");
    qputenv("LURIEN_ROOT", lRaiz.path().toLocal8Bit());
    auto lSesion = testserver::loggedIn(server(), QStringLiteral("CORREO1"), 1,
                                        QStringLiteral("clave-CORREO1"));
    TNotaCorreo lNota = NotaMinima();
    lNota.USU_ALTE = QStringLiteral("CORREO2");
    ui::MessageScript lMensajes;

    struct Caso {
        QString servidor;
        int puerto;
        int recibidos;
        QString aviso; // start of the message shown, empty for none
    };
    // The recibidos value is the running total on the server, not a count per case: the first case
    // delivers one message, and the second, aimed at an unused port, must leave the total at one.
    const Caso casos[] = {
        {QStringLiteral("127.0.0.1"), lSmtp.port(), 1, QString()},
        {QStringLiteral("127.0.0.1"), SmtpTestServer::unusedPort(), 1,
         QStringLiteral("Imposible conectar con el servidor \"127.0.0.1\"\r")},
    };
    for (const Caso &c : casos) {
        QFile lIni(QDir(lRaiz.path()).filePath(QStringLiteral("Version/Textos.ini")));
        // Each case rewrites the file, and PEnviarMail finds it through LURIEN_ROOT, as no
        // settings are passed to it.
        ASSERT_TRUE(lIni.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lIni.write(QStringLiteral("[CORREO]\nSERVIDOR=%1\nPORT=%2\nUSETLS=S\nCAFILE=%3\n")
                       .arg(c.servidor)
                       .arg(c.puerto)
                       .arg(lSmtp.caFile())
                       .toUtf8());
        lIni.close();
        const qsizetype lAntes = lMensajes.messages().size();
        PEnviarMail(lSesion.get(), QStringLiteral("CORREO1"), lNota, QStringLiteral("Notas"));
        EXPECT_EQ(lSmtp.received().size(), c.recibidos);
        if (c.aviso.isEmpty()) {
            EXPECT_EQ(lMensajes.messages().size(), lAntes);
        } else {
            ASSERT_EQ(lMensajes.messages().size(), lAntes + 1);
            EXPECT_TRUE(lMensajes.messages().last().text.startsWith(c.aviso));
        }
    }
    if (lRaizAnterior.isEmpty())
        qunsetenv("LURIEN_ROOT");
    else
        qputenv("LURIEN_ROOT", lRaizAnterior);

    // The single delivery comes from the first case. Its login, envelope sender and From name
    // belong to CORREO1's account, while the recipient was looked up from the code in USU_ALTE.
    const QJsonObject m = lSmtp.received().first();
    EXPECT_EQ(m[QStringLiteral("login")].toString(), QStringLiteral("correo1@lurien.test"));
    EXPECT_EQ(m[QStringLiteral("mail_from")].toString(), QStringLiteral("correo1@lurien.test"));
    EXPECT_EQ(m[QStringLiteral("rcpt_tos")].toArray().first().toString(),
              QStringLiteral("correo2@lurien.test"));
    EXPECT_EQ(m[QStringLiteral("headers")].toObject()[QStringLiteral("From")].toString(),
              QStringLiteral("Usuario CORREO1 <correo1@lurien.test>"));
}

// Runs each NotasCorreoCuentas test once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, NotasCorreoCuentas,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres));
