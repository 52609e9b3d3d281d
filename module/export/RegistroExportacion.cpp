#include "export/RegistroExportacion.h"

#include "rtl/Exception.h"
#include "rtl/Variant.h"
#include "wire/RemoteConnection.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <memory>

namespace
{

using TContextoHash = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// How the run ended, as its record keeps it: "A" the file could not take
// every line, "D" stopped on request, "C" every row went through.
QString EstadoDeCorrida(const TCorridaExportacion &pCorrida, const TTotalesControl &pTotales)
{
    if (pTotales.ArchivoIncompleto())
        return QStringLiteral("A");
    return pCorrida.detenida ? QStringLiteral("D") : QStringLiteral("C");
}

} // namespace

// Through OpenSSL, which uses the processor's SHA instructions where it has
// them: the file of a large run is read back in a fraction of the time.
QString Sha256DelArchivo(const QString &pStRuta)
{
    QFile lArchivo(pStRuta);
    if (!lArchivo.open(QIODevice::ReadOnly))
        return {};
    TContextoHash lContexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!lContexto || EVP_DigestInit_ex(lContexto.get(), EVP_sha256(), nullptr) != 1)
        return {};
    // Blocks of 1 MiB keep memory use independent of the file's size; the buffer needs no initial
    // contents because only the lInLeidos bytes just read are hashed.
    QByteArray lBloque(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 lInLeidos = lArchivo.read(lBloque.data(), lBloque.size());
        // A read error must not end the loop as end of file does, or the hash of a partial content
        // would pass for the file's.
        if (lInLeidos < 0)
            return {};
        if (lInLeidos == 0)
            break;
        if (EVP_DigestUpdate(lContexto.get(), lBloque.constData(), size_t(lInLeidos)) != 1)
            return {};
    }
    unsigned char lResumen[EVP_MAX_MD_SIZE];
    unsigned int lInLongitud = 0;
    if (EVP_DigestFinal_ex(lContexto.get(), lResumen, &lInLongitud) != 1)
        return {};
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(lResumen), int(lInLongitud)).toHex());
}

QString TextoIncompleto(const TCorridaExportacion &pCorrida)
{
    return QStringLiteral("Proceso incompleto tras %1 de %2 filas: el archivo no se reemplazó (%3)")
        .arg(pCorrida.filasRecorridas)
        .arg(pCorrida.filasSeleccionadas)
        .arg(pCorrida.incompleta);
}

void LeerArchivoExportado(TCorridaExportacion &pCorrida)
{
    const QFileInfo lInfo(pCorrida.archivo);
    // A missing file or a directory resets size and hash, so values of an earlier reading do not
    // linger.
    pCorrida.archivoEnSitio = lInfo.isFile();
    pCorrida.tamano = pCorrida.archivoEnSitio ? lInfo.size() : 0;
    pCorrida.sha256 = pCorrida.archivoEnSitio ? Sha256DelArchivo(pCorrida.archivo) : QString();
}

void RegistrarExportacion(wire::RemoteConnection &pConexion, const TCorridaExportacion &pCorrida,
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
        EstadoDeCorrida(pCorrida, pTotales),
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
