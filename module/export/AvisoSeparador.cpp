#include "export/AvisoSeparador.h"

#include "rtl/FormatSettings.h"

QString AvisoSeparadorEnImportes(const QString &pStSeparador)
{
    // The comma under a comma decimal separator is the layout's own (the
    // form's first separator under the suite's Spanish formats): not warned.
    if (pStSeparador != u"." || rtl::formatSettings().decimalSeparator != u'.')
        return {};
    return QStringLiteral("El separador \".\" es también el separador decimal de los valores: "
                          "un valor con decimales tendrá una columna más en su línea");
}
