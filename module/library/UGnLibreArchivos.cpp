// Free names for output files that must not overwrite a file in use: the
// next numbered name (name_001.ext, name_002.ext ...) and a randomly
// numbered one.
#include "library/UGnLibre.h"

#include "rtl/Exception.h"
#include "rtl/Format.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

// The random search gives up after this many names that exist and cannot
// be written.
constexpr int kMaxIntentosAleatorios = 1000;

struct PartesArchivo {
    QString carpeta;   // with its trailing separator, empty when none
    QString base;      // the file name without its extension
    QString extension; // with the dot, empty when none
};

PartesArchivo SepararArchivo(const QString &pStFileName)
{
    PartesArchivo lPartes;
    const qsizetype lInSeparador = pStFileName.lastIndexOf(u'/');
    lPartes.carpeta = pStFileName.left(lInSeparador + 1);
    const QString lStNombre = pStFileName.mid(lInSeparador + 1);
    const qsizetype lInPunto = lStNombre.lastIndexOf(u'.');
    lPartes.extension = lInPunto < 0 ? QString() : lStNombre.mid(lInPunto);
    // The base ends where the extension first occurs in the name, so that
    // out.txt.txt numbers as out_001.txt.
    lPartes.base = lInPunto < 0 ? lStNombre : lStNombre.left(lStNombre.indexOf(lPartes.extension));
    return lPartes;
}

QString NombreNumerado(const PartesArchivo &pPartes, int pInSecuencia)
{
    return rtl::format(QStringLiteral("%s%s_%s%s"),
                       {pPartes.carpeta, pPartes.base,
                        rtl::format(QStringLiteral("%.3d"), {pInSecuencia}), pPartes.extension});
}

// An existing file that can be opened for writing without losing its content.
bool SePuedeEscribir(const QString &pStArchivo)
{
    QFile lArchivo(pStArchivo);
    if (!lArchivo.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    lArchivo.close();
    return true;
}

} // namespace

QString TDtmGnLibre::GenerarSecuenciaArchivo(const QString &pStFileName, bool pBoUseExist)
{
    const PartesArchivo lPartes = SepararArchivo(pStFileName);
    int lInSecuencia = 1;
    QString lStCandidato = NombreNumerado(lPartes, lInSecuencia);
    while (QFile::exists(lStCandidato)) {
        if (pBoUseExist && !ArchivoenUso(lStCandidato))
            return lStCandidato;
        lStCandidato = NombreNumerado(lPartes, ++lInSecuencia);
    }
    return lStCandidato;
}

void TDtmGnLibre::GenerarSecuenciaArchivo(const QString &pStFileName, const QString &pStFileExt,
                                          QString &pStArchivoError)
{
    QRandomGenerator lAzar{quint32(QDateTime::currentMSecsSinceEpoch())};
    const auto Candidato = [&] {
        return pStFileName + rtl::formatFloat(QStringLiteral("00#"), lAzar.bounded(100)) +
               QStringLiteral(".") + pStFileExt;
    };
    QString lStCandidato = Candidato();
    int lInIntentos = 0;
    while (QFile::exists(lStCandidato) && !SePuedeEscribir(lStCandidato)) {
        if (++lInIntentos >= kMaxIntentosAleatorios)
            throw rtl::InOutError(
                QStringLiteral("No se encontró un nombre libre para el archivo %1")
                    .arg(pStFileName));
        lStCandidato = Candidato();
    }
    pStArchivoError = lStCandidato;
}

bool TDtmGnLibre::ArchivoenUso(const QString &pStFileName) const
{
    if (!QFile::exists(pStFileName))
        return false;
    // Exclusive use: open for reading and writing, and no other process may
    // hold a lock on it.
    const int lInArchivo = ::open(QFile::encodeName(pStFileName).constData(), O_RDWR | O_CLOEXEC);
    if (lInArchivo < 0)
        return true;
    const bool lBoBloqueado = ::flock(lInArchivo, LOCK_EX | LOCK_NB) != 0;
    ::close(lInArchivo);
    return lBoBloqueado;
}
