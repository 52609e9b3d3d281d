// Settings of the database server: the date pattern and the version kept in
// the suite's Textos.ini, and the session settings of the library's own
// connection.
#include "library/UGnLibre.h"
#include "library/UGnLibreSesion.h"

#include "data/USDatabase.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"
#include "rtl/IniFile.h"
#include "rtl/Paths.h"

namespace
{

// Returns a new reader on each call; no settings are kept here between calls.
rtl::IniFile Textos()
{
    return rtl::IniFile(rtl::suitePath(QStringLiteral("c:\\Lurien\\Version\\Textos.ini")));
}

} // namespace

QStringList SentenciasDeSesion(const QString &pStDriver)
{
    // The comparison is made in upper case, so "mssql" and "MSSQL" give the same two statements.
    const QString lStDriver = pStDriver.toUpper();
    if (lStDriver == u"MSSQL")
        return {QStringLiteral("SET NOCOUNT OFF"), QStringLiteral("SET DATEFORMAT dmy")};
    if (lStDriver == u"ORA")
        return {QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'")};
    return {};
}

QString TDtmGnLibre::FechaServidor(rtl::DateTime pDTFecha) const
{
    const QString lStFormato =
        Textos().readString(QStringLiteral("FormatoFechaServidor"), QStringLiteral("Formato"));
    // A missing pattern stops the call, because a guessed order of day and month could turn a date
    // into another valid one.
    if (lStFormato.isEmpty())
        throw rtl::Exception(
            QStringLiteral("No se ha configurado un formato para fecha de servidor"));
    return rtl::formatDateTime(lStFormato, pDTFecha);
}

qint16 TDtmGnLibre::VersionMSSQL() const
{
    const QString lStVersion = Textos().readString(QStringLiteral("VERSION"),
                                                   QStringLiteral("MSSQL"), QStringLiteral("65"));
    // The default "65" above covers a missing key; this check covers a value that is not a whole
    // number in the qint16 range. " 80 " gives 80, while "8.0" gives 65.
    bool lBoNumero = false;
    const qint16 lSmVersion = lStVersion.trimmed().toShort(&lBoNumero);
    return lBoNumero ? lSmVersion : qint16(65);
}

void TDtmGnLibre::DBGnLibreAfterConnect(QObject *Sender)
{
    Q_UNUSED(Sender);
    // These settings belong to the database session, so a new connection needs them sent again.
    for (const QString &lStSentencia : SentenciasDeSesion(DBGnLibre->driverId()))
        DBGnLibre->execSql(lStSentencia);
}
