/*
 * Holds the fixed table of hosted objects and matches a connect request against it. The
 * identifiers select the entry and the public key token is checked afterwards, so a wrong token
 * gets a message of its own instead of "unknown object".
 */
#include "ServerObjects.h"

#include "ServerErrors.h"

namespace appserver
{

const QList<ServerObject> &serverObjects()
{
    static const QList<ServerObject> objects{
        {QStringLiteral("ZOrvalt.ZOrvaltDmr"),
         QUuid::fromString(QStringLiteral("{CFDF2C56-AB9C-477D-91A2-2DCFB5388D98}")), QString()},
        {QStringLiteral("ZOrvaltBD.ZOrvalt"),
         QUuid::fromString(QStringLiteral("{EAF46695-FA22-4612-BA90-F218CBD6FE59}")),
         QStringLiteral("f41e0b2957cd6e08")},
    };
    return objects;
}

const ServerObject &resolveServerObject(const QString &classId, const QString &programId,
                                        const QString &publicKeyToken)
{
    const QString classText = classId.trimmed();
    const QString programText = programId.trimmed();
    if (classText.isEmpty() && programText.isEmpty())
        throw BadRequest(QStringLiteral("La conexión no indica el objeto de servidor"));
    QUuid id;
    if (!classText.isEmpty()) {
        // fromString gives a null QUuid for text it cannot parse, which is refused here rather
        // than compared with the table.
        id = QUuid::fromString(classText);
        if (id.isNull())
            throw BadRequest(QStringLiteral("Identificador de clase no válido: %1").arg(classText));
    }
    const QString asked = QStringLiteral("%1 %2").arg(programText, classText).trimmed();
    for (const ServerObject &object : serverObjects()) {
        // An identifier left out matches any entry, so the one given decides; with both given,
        // both must match the same entry.
        const bool classMatches = classText.isEmpty() || id == object.classId;
        const bool programMatches = programText.isEmpty() ||
                                    programText.compare(object.programId, Qt::CaseInsensitive) == 0;
        if (!classMatches || !programMatches)
            continue;
        // An object with an empty token accepts only an empty or blank one; a request that sends
        // some other token is refused.
        if (publicKeyToken.trimmed().compare(object.publicKeyToken, Qt::CaseInsensitive) != 0)
            throw NotFound(QStringLiteral("El objeto de servidor %1 no acepta el token de clave "
                                          "pública \"%2\"")
                               .arg(object.programId, publicKeyToken));
        return object;
    }
    // The message indexes the first two entries, so the table must keep at least two.
    throw NotFound(
        QStringLiteral("Objeto de servidor desconocido: %1. Este servidor atiende %2 y %3")
            .arg(asked, serverObjects()[0].programId, serverObjects()[1].programId));
}

} // namespace appserver
