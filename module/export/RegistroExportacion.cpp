#include "export/RegistroExportacion.h"

#include "db/RemoteConnection.h"
#include "rtl/Exception.h"
#include "rtl/Variant.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

QString Sha256DelArchivo(const QString &pStRuta)
{
    QFile lArchivo(pStRuta);
    if (!lArchivo.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash lHash(QCryptographicHash::Sha256);
    if (!lHash.addData(&lArchivo))
        return {};
    return QString::fromLatin1(lHash.result().toHex());
}

void LeerArchivoExportado(TCorridaExportacion &pCorrida)
{
    const QFileInfo lInfo(pCorrida.archivo);
    pCorrida.archivoEnSitio = lInfo.isFile();
    pCorrida.tamano = pCorrida.archivoEnSitio ? lInfo.size() : 0;
    pCorrida.sha256 = pCorrida.archivoEnSitio ? Sha256DelArchivo(pCorrida.archivo) : QString();
}

void RegistrarExportacion(db::RemoteConnection &pConexion, const TCorridaExportacion &pCorrida,
                          const TTotalesControl &pTotales)
{
    // Amounts travel as exact decimal texts with a point, moments as UTC
    // texts: nothing is left to a floating-point value or a time zone.
    const auto lImporte = [](const TImporteExacto &pImporte) { return pImporte.Texto(u'.'); };
    const QList<rtl::Variant> lValores{
        rtl::Variant(pCorrida.empresa),
        pCorrida.fechaProceso.toString(Qt::ISODate),
        pCorrida.inicio.toUTC().toString(Qt::ISODateWithMs),
        pCorrida.fin.toUTC().toString(Qt::ISODateWithMs),
        pCorrida.archivo,
        pCorrida.sha256,
        rtl::Variant(pCorrida.tamano),
        rtl::Variant(qint32(pTotales.LineasEscritas())),
        rtl::Variant(qint32(pTotales.FilasLeidas())),
        rtl::Variant(qint32(pTotales.FilasFallidas())),
        rtl::Variant(qint32(pTotales.FilasSinNaturaleza().size())),
        lImporte(pTotales.TotalDebito()),
        lImporte(pTotales.TotalCredito()),
        lImporte(pTotales.Diferencia()),
    };
    rtl::Variant lVaSolicitud = rtl::Variant::array(0, int(lValores.size()) - 1);
    for (int i = 0; i < lValores.size(); ++i)
        lVaSolicitud[i] = lValores.at(i);
    QList<rtl::Variant> lArgumentos{lVaSolicitud, rtl::Variant(QString())};
    const rtl::Variant lVaResultado =
        pConexion.call(QStringLiteral("RegistrarExportacion"), lArgumentos);
    if (lVaResultado.isEmpty() || lVaResultado.isNull() || lVaResultado.toInt() != 1)
        throw rtl::Exception(
            QStringLiteral("No se pudo registrar la exportación en el servidor: ") +
            rtl::varToStr(lArgumentos.at(1)));
}
