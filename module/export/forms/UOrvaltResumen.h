#pragma once
// The control-totals report of the last export run ("Resumen"): the run
// (how it ended, file, company, date, start and end), rows read, lines written, rows
// failed, total debit and credit with their difference and whether the
// posting balances, the table per business unit and account, the rows
// whose nature is neither "D" nor "C" and the rows whose text the lines
// could not hold as it was. Shown in the report engine's preview,
// from which it prints or goes to PDF.

#include "rtl/Variant.h"

#include <QObject>
#include <QString>

#include <memory>

class TDtmOrvalt;
struct TCorridaExportacion;

namespace db
{
class ClientDataSet;
}

namespace report
{
class Report;
}

class TRptResumenOrvalt : public QObject
{
    Q_OBJECT

public:
    // The report of pDtmOrvalt's last run, run by pStUsuario.
    TRptResumenOrvalt(const TDtmOrvalt &pDtmOrvalt, const QString &pStUsuario,
                      QObject *AOwner = nullptr);
    ~TRptResumenOrvalt() override;

    report::Report &Reporte() { return *FRpt; }
    // Prepares it and shows the preview, modal.
    void Mostrar(QWidget *pPadre);

    // How the run ended, for its first line: stopped after how many of the
    // rows selected, or why no file was written.
    static QString TextoEstado(const TCorridaExportacion &pCorrida);

private:
    void Variable(const QString &pStNombre, rtl::Variant &pValor) const;

    const TDtmOrvalt &FDtm;
    const QString FStUsuario;
    std::unique_ptr<db::ClientDataSet> FCdsCuentas;
    std::unique_ptr<db::ClientDataSet> FCdsSinNaturaleza;
    std::unique_ptr<db::ClientDataSet> FCdsTextoAjustado;
    report::Report *FRpt = nullptr;
};
