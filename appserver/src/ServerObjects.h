#pragma once
// The server objects this server hosts, by program and class identifier: the
// module's remote data module for the DCOM mode and its counterpart for the
// other mode, which also requires its public key token.

#include <QList>
#include <QString>
#include <QUuid>

namespace appserver
{

struct ServerObject {
    QString programId;
    QUuid classId;
    QString publicKeyToken; // "" when the object takes none
};

const QList<ServerObject> &serverObjects();

// The object a connect request names (either identifier may be empty, not
// both; when both are given they must name the same object; the token must
// be the object's). NotFound with a message naming what was asked, and
// BadRequest for a malformed class identifier.
const ServerObject &resolveServerObject(const QString &classId, const QString &programId,
                                        const QString &publicKeyToken);

} // namespace appserver
