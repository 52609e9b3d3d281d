/*
 * Builds the notes report and the texts it prints for each note. CrearRptNotas lays out the bands
 * and binds the data set; the memos name fields, report variables or two computed values,
 * LineaFecha and Cuerpo. Those two are answered by a callback that calls LineaFechaNota and
 * CuerpoNota, which read whatever record the data set stands on at that moment. CuerpoNota in turn
 * puts the line from LineaAlertaNota first.
 */
#include "RptNotas.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "report/Report.h"
#include "rtl/Format.h"

#include <QFont>

namespace
{

// The printable width of letter paper with 10 mm margins.
constexpr double kAncho = 215.9 - 2 * 10.0;
// Light grey behind the subject line of every note.
const QColor kColorTema(235, 235, 235);

QFont Arial(int pInPixeles, bool pBoNegrita = false)
{
    return report::pixelFont(QStringLiteral("Arial"), pInPixeles, pBoNegrita);
}

// A field that the statement does not return and a field that is null both give an empty string,
// so callers need no check of their own.
QString Valor(const db::DataSet &pNotas, const char *pNombre)
{
    const db::Field *lCampo = pNotas.findField(QString::fromLatin1(pNombre));
    return lCampo && !lCampo->isNull() ? lCampo->asString().trimmed() : QString();
}

QString Prioridad(const QString &pStCodigo)
{
    if (pStCodigo == QLatin1String("0"))
        return QStringLiteral("Alta");
    if (pStCodigo == QLatin1String("1"))
        return QStringLiteral("Media");
    if (pStCodigo == QLatin1String("2"))
        return QStringLiteral("Baja");
    // An unknown code is printed as it came, and an empty one leaves the label without a value.
    return pStCodigo;
}

} // namespace

QString LineaFechaNota(const db::DataSet &pNotas)
{
    const db::Field *lFecha = pNotas.findField(QStringLiteral("FEC_NOTA"));
    QString lStLinea = QStringLiteral("Fecha Nota: ");
    if (lFecha && !lFecha->isNull())
        lStLinea += rtl::dateTimeToStr(lFecha->asDateTime());
    lStLinea += QStringLiteral("    Usuario: ") + Valor(pNotas, "USU_NOTA");
    // Anything but "G" prints as "Usuario", including a missing or null TIP_ALER.
    lStLinea += QStringLiteral("    Tipo: ") + (Valor(pNotas, "TIP_ALER") == QLatin1String("G")
                                                    ? QStringLiteral("Genérica")
                                                    : QStringLiteral("Usuario"));
    return lStLinea;
}

QString LineaAlertaNota(const db::DataSet &pNotas)
{
    // The empty result tells CuerpoNota to leave the alert line out altogether.
    if (Valor(pNotas, "ALE_NOTA") != QLatin1String("S"))
        return QString();
    const db::Field *lFecha = pNotas.findField(QStringLiteral("FEC_ALER"));
    QString lStLinea = QStringLiteral("Alerta: ");
    if (lFecha && !lFecha->isNull())
        lStLinea += rtl::dateTimeToStr(lFecha->asDateTime());
    lStLinea += QStringLiteral("    Prioridad: ") + Prioridad(Valor(pNotas, "PRI_ALER"));
    lStLinea += QStringLiteral("    Cumplida: ") + (Valor(pNotas, "CUM_ALER") == QLatin1String("S")
                                                        ? QStringLiteral("Sí")
                                                        : QStringLiteral("No"));
    return lStLinea;
}

QString CuerpoNota(const db::DataSet &pNotas)
{
    QStringList lLineas;
    const QString lStAlerta = LineaAlertaNota(pNotas);
    if (!lStAlerta.isEmpty())
        lLineas << lStAlerta;
    // Empty lines are skipped, so with only DES_NOT1 and DES_NOT4 filled the two print one under
    // the other without a gap.
    for (const char *lNombre : {"DES_NOT1", "DES_NOT2", "DES_NOT3", "DES_NOT4", "DES_NOT5"}) {
        const QString lStLinea = Valor(pNotas, lNombre);
        if (!lStLinea.isEmpty())
            lLineas << lStLinea;
    }
    // The free text is tested trimmed but added untrimmed, which keeps its own indentation and
    // line breaks. The empty string put before it becomes a blank line: "a" in DES_NOT1 and "b"
    // here give "a\n\nb\n".
    const db::Field *lTexto = pNotas.findField(QStringLiteral("LIT_NOTA"));
    if (lTexto && !lTexto->isNull() && !lTexto->asString().trimmed().isEmpty())
        lLineas << QString() << lTexto->asString();
    // A blank line sets the next note apart.
    return lLineas.isEmpty() ? QString() : lLineas.join(u'\n') + u'\n';
}

// The report keeps a pointer to pNotas, both as its data set and inside the callback, so the data
// set must outlive the report. With a null pDueno the caller has to delete the result.
report::Report *CrearRptNotas(QObject *pDueno, db::DataSet &pNotas, const QString &pStContexto,
                              const QString &pStUsuario)
{
    auto *lRpt = new report::Report(pDueno);
    lRpt->setObjectName(QStringLiteral("RptNotas"));
    lRpt->setTitle(QStringLiteral("Notas"));
    lRpt->pageSettings() = report::PageSettings::letter();
    lRpt->setDataSet(QStringLiteral("QryGnNotas"), &pNotas);
    // The variable names must match the bracketed names in the memos below, [gStContexto] in the
    // heading and [gStCodUsua] in the footer.
    lRpt->variables().addVariable(QStringLiteral(" Notas"), QStringLiteral("gStContexto"),
                                  rtl::Variant(pStContexto));
    lRpt->variables().addVariable(QStringLiteral(" Notas"), QStringLiteral("gStCodUsua"),
                                  rtl::Variant(pStUsuario));
    // The texts of the note come from its current record as the band walks.
    db::DataSet *lNotas = &pNotas;
    // Names are compared without regard to case, and for any other name pValor is left untouched.
    lRpt->onGetValue = [lNotas](const QString &pStNombre, rtl::Variant &pValor) {
        if (pStNombre.compare(QLatin1String("LineaFecha"), Qt::CaseInsensitive) == 0)
            pValor = rtl::Variant(LineaFechaNota(*lNotas));
        else if (pStNombre.compare(QLatin1String("Cuerpo"), Qt::CaseInsensitive) == 0)
            pValor = rtl::Variant(CuerpoNota(*lNotas));
    };

    report::Band &lCabecera =
        lRpt->addBand(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 18.0);
    lCabecera.addMemo(QStringLiteral("MemTitulo"), QRectF(0, 0, 140, 7), QStringLiteral("Notas"),
                      Arial(18, true));
    lCabecera.addMemo(QStringLiteral("MemContexto"), QRectF(0, 8, 140, 5),
                      QStringLiteral("[gStContexto]"), Arial(12));
    const Qt::Alignment lDerecha = Qt::AlignRight | Qt::AlignTop;
    lCabecera.addPageStamp(kAncho, Arial(10));

    report::Band &lNota =
        lRpt->addBand(report::BandKind::MasterData, QStringLiteral("MasterData1"), 20.0);
    // Must be the name given to setDataSet above, which the field expressions of this band also
    // use.
    lNota.setDataSetName(QStringLiteral("QryGnNotas"));
    // Subject and number share one grey strip: with kAncho at 195.9 the subject ends at 165.9,
    // where the number's 30 begin, and both are 6 high.
    lNota
        .addMemo(QStringLiteral("MemTema"), QRectF(0, 0, kAncho - 30, 6),
                 QStringLiteral("[QryGnNotas.\"TEM_NOTA\"]"), Arial(14, true))
        .fillColor = kColorTema;
    lNota
        .addMemo(QStringLiteral("MemNumero"), QRectF(kAncho - 30, 0, 30, 6),
                 QStringLiteral("Nota [QryGnNotas.\"RMT_NOTA\"]"), Arial(12), lDerecha)
        .fillColor = kColorTema;
    lNota.addMemo(QStringLiteral("MemFechaNota"), QRectF(0, 7, kAncho, 5),
                  QStringLiteral("[LineaFecha]"), Arial(11));
    // The body starts at 12, right where the date line ends (7 + 5). Its number of lines varies
    // from note to note, hence stretch on this memo alone.
    report::Memo &lCuerpo = lNota.addMemo(QStringLiteral("MemCuerpo"), QRectF(0, 12, kAncho, 6),
                                          QStringLiteral("[Cuerpo]"), Arial(12));
    lCuerpo.stretch = true;

    report::Band &lPie =
        lRpt->addBand(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 6.0);
    // The three footer texts must not overlap across the 195.9 width: they take 0 to 70, 72 to 122
    // and 125.9 to 195.9.
    lPie.addMemo(QStringLiteral("MemUsuario"), QRectF(0, 0, 70, 5),
                 QStringLiteral("Usuario: [gStCodUsua]"), Arial(11));
    lPie.addMemo(QStringLiteral("MemFabricante"), QRectF(72, 0, 50, 5),
                 QStringLiteral("Norvane S.A."), Arial(11), Qt::AlignHCenter | Qt::AlignTop);
    lPie.addMemo(QStringLiteral("MemPrograma"), QRectF(kAncho - 70, 0, 70, 5),
                 QStringLiteral("Notas Lurien HCM"), Arial(11), lDerecha);
    return lRpt;
}
