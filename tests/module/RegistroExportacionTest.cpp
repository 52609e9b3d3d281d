// The SHA-256 that the record of a run carries for its file.

#include "export/RegistroExportacion.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(RegistroExportacionTest, Sha256IsThatOfTheFileBytesWhateverTheirLength)
{
    QTemporaryDir lCarpeta;
    // Empty, one byte, and lengths at and around the size the file is read in.
    for (const qsizetype lInTamano : {0, 1, 1 << 20, (1 << 20) + 1, 3 * (1 << 20) - 7}) {
        QByteArray lBytes(lInTamano, Qt::Uninitialized);
        QRandomGenerator lAzar{quint32(lInTamano)};
        for (char &lByte : lBytes)
            lByte = char(lAzar.bounded(256));
        const QString lStRuta = lCarpeta.filePath(QStringLiteral("f%1").arg(lInTamano));
        QFile lArchivo(lStRuta);
        ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
        lArchivo.write(lBytes);
        lArchivo.close();
        EXPECT_EQ(Sha256DelArchivo(lStRuta),
                  QString::fromLatin1(
                      QCryptographicHash::hash(lBytes, QCryptographicHash::Sha256).toHex()))
            << lInTamano;
    }
    EXPECT_TRUE(Sha256DelArchivo(lCarpeta.filePath(QStringLiteral("falta"))).isEmpty());
}

} // namespace
