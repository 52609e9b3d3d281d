// DiviPol: the names of a country and its political divisions.
#include "Operations.h"
#include "ServerSql.h"
#include "VariantArgs.h"
#include "WorkerDatabase.h"

#include "rtl/Exception.h"

#include <QStringList>

namespace appserver
{

namespace
{

// The name given for a code without a row; a code of 0 gives an empty name instead.
const QString missing = QStringLiteral("NO EXISTE");

// The name at one level: 0 country, 1 department, 2 municipality, 3 locality.
QString nameAt(db::Connection &connection, int level, const QList<int> &codes)
{
    if (codes.at(level) == 0)
        return QString();
    QVariant name;
    if (level == 0) {
        name = sql::scalar(connection,
                           QStringLiteral("SELECT NOM_PAIS FROM GN_PAISE WHERE COD_PAIS = ?"),
                           {codes.at(0)});
    } else {
        // A division's own row has zeros at the levels below it. For the codes 57, 5, 1 at level 1
        // the key is 57, 5, 0, 0.
        QList<int> key = codes.mid(0, level + 1);
        while (key.size() < 4)
            key << 0;
        name = sql::scalar(connection,
                           QStringLiteral("SELECT NOM_MPIO FROM GN_DIVIP WHERE COD_PAIS = ? AND "
                                          "COD_DPTO = ? AND COD_MPIO = ? AND COD_LOCA = ?"),
                           {key[0], key[1], key[2], key[3]});
    }
    return name.isValid() ? sql::text(name).trimmed() : missing;
}

} // namespace

// Reads the codes from args[0], puts one name per code in args[1] and a message in args[2]. It
// returns 0 on success and 1 on a refused request, in which case args[1] stays untouched.
rtl::Variant diviPol(CallContext &context, QList<rtl::Variant> &args)
{
    const rtl::Variant request = args[0];
    const int count = elementCount(request);
    if (count < 1 || count > 4) {
        args[2] = QStringLiteral("DiviPol recibe de uno a cuatro códigos (país, departamento, "
                                 "municipio, localidad)");
        return rtl::Variant(1);
    }
    QList<int> codes;
    try {
        // A null or empty code counts as 0, meaning that the level isn't given. Only the
        // conversion is inside the try: an error from the queries goes on to the caller.
        for (int i = 0; i < count; ++i) {
            const rtl::Variant code = element(request, i);
            codes << (code.isNull() || code.isEmpty() ? 0 : code.toInt());
        }
    } catch (const rtl::Exception &) {
        args[2] = QStringLiteral("DiviPol: los códigos deben ser números");
        return rtl::Variant(1);
    }
    QList<rtl::Variant> names;
    for (int level = 0; level < count; ++level)
        names << nameAt(context.database.connection(), level, codes);
    args[1] = arrayOf(names);
    args[2] = QString();
    return rtl::Variant(0);
}

} // namespace appserver
