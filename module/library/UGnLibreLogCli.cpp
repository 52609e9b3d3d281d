// The client side of the error log: the in-memory list the error report
// prints, error lists received as data packets, and the plain-text log file.
#include "library/UGnLibre.h"
#include "library/UGnLibreLogSentencias.h"

#include "db/ClientDataSet.h"

namespace
{
// The list's text field holds this many characters.
constexpr int kLongitudLista = 1024;
} // namespace

void TDtmGnLibre::GrabarLogCli(const rtl::Variant &pVaCodigo, const QString &pStMenErro)
{
    const QString lStMensaje = LimpiarTextoError(pStMenErro);
    gBoIndErro = true;
    GrabarLogMemoria(LineaMensajeLog(TextoCodigoLog(pVaCodigo), lStMensaje.trimmed()));
}

void TDtmGnLibre::GrabarLogQ2Cli(const QString &pStMenErro)
{
    const QString lStMensaje = LimpiarTextoError(pStMenErro);
    gBoIndErro = true;
    GrabarLogMemoria(lStMensaje.trimmed());
}

void TDtmGnLibre::GrabarLogMemoria(const QString &pStTexto)
{
    // A message written before any InicLog still reaches the list.
    if (!CdsRptErrores->active())
        CdsRptErrores->createDataSet();
    CdsRptErrores->append();
    CdsRptErrores->fieldByName(QStringLiteral("TXT_ERRO"))
        ->setAsString(pStTexto.left(kLongitudLista));
    CdsRptErrores->post();
}

void TDtmGnLibre::CopiarErrores(const QString &pStErrores)
{
    if (CdsRptErrorAux->active())
        CdsRptErrorAux->emptyDataSet();
    CdsRptErrorAux->setXmlData(pStErrores);
    if (!CdsRptErrores->active())
        CdsRptErrores->createDataSet();
    db::Field *lFldTexto = CdsRptErrorAux->fieldByName(QStringLiteral("TEX_EROR"));
    for (CdsRptErrorAux->first(); !CdsRptErrorAux->eof(); CdsRptErrorAux->next()) {
        CdsRptErrores->append();
        CdsRptErrores->fieldByName(QStringLiteral("TXT_ERRO"))->setAsString(lFldTexto->asString());
        CdsRptErrores->post();
    }
}

void TDtmGnLibre::GrabarTitulo(const QString &pStMenErro)
{
    gTxArcErro.writeLine(pStMenErro + u' ');
    gTxArcErro.flush();
}
