#pragma once
// The history of the company's export runs ("Historial"): one line a run
// as the server keeps its record (when, who, process date, how it ended,
// which earlier run it repeats) and what the client reported of it (lines,
// debit, credit, whether they balance, the file and its SHA-256), titled
// as the client's. Shown in the report engine's preview, from which it
// prints or goes to PDF.

#include "export/HistorialExportacion.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace db
{
class ClientDataSet;
}

namespace report
{
class Report;
}

class TRptHistorialOrvalt : public QObject
{
    Q_OBJECT

public:
    // The report of pRegistros (oldest first) of company pInEmpresa, asked
    // for by pStUsuario.
    TRptHistorialOrvalt(const QList<TExportacionRegistrada> &pRegistros, qint16 pInEmpresa,
                        const QString &pStUsuario, QObject *AOwner = nullptr);
    ~TRptHistorialOrvalt() override;

    report::Report &Reporte() { return *FRpt; }
    // Prepares it and shows the preview, modal.
    void Mostrar(QWidget *pPadre);

private:
    std::unique_ptr<db::ClientDataSet> FCdsCorridas;
    report::Report *FRpt = nullptr;
};
