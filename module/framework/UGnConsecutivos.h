#pragma once
// Document consecutive numbers: reading the next number of a document type
// for a date, and advancing it once the document is written. Both run their
// statements through a client data set of the application server (the
// process form's CdsTemporal, on a provider that takes statement texts), with
// every value bound as a parameter. A derived process reads the number with
// Leer_Consecutivo before it writes a document and calls
// Actualizar_Consecutivo after it.
//
// A consecutive is permanent ("P", its number in gn_conse), per year ("A",
// a counter of gn_perco with mes_peri 0) or per month ("M"); a period counter
// may have a maximum (max_cons 0: none).

#include "rtl/DateTime.h"

#include <QtGlobal>

namespace db
{
class ClientDataSet;
}

// The next number of document Documento of company Empresa for Fecha, or:
//   0  the document takes no number;
//  -1  the document does not exist, or any failure;
//  -2  the period's maximum is exceeded;
//  -3  there is no counter for the period.
int Leer_Consecutivo(db::ClientDataSet &CdsTemporal, qint16 Empresa, int Documento,
                     rtl::DateTime Fecha);

// Advances the number of the document's consecutive for Fecha (a period
// counter only while it is not above its maximum). 1 when it was advanced or
// the document takes no number; 0 when the document does not exist, its
// period kind is unknown, or any failure occurred.
int Actualizar_Consecutivo(db::ClientDataSet &CdsTemporal, qint16 Empresa, int Documento,
                           rtl::DateTime Fecha);
