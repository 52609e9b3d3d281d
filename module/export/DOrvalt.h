#pragma once
// TDtmOrvalt: the export data module. cdsOrvalt holds the accounting
// movement rows of the selected process date, CdsTerce the name of the third
// party of the current row; generarlinea turns the current row into the line
// of the export file. The components come from DOrvalt.dfm.json.

#include <QObject>
#include <QString>

namespace db
{
class DataSet;
}

class IFrmOrvalt;
class SClientDataSet;

class TDtmOrvalt : public QObject
{
    Q_OBJECT

public:
    // The new instance becomes the module-wide DtmOrvalt.
    explicit TDtmOrvalt(QObject *AOwner = nullptr);
    ~TDtmOrvalt() override;

    SClientDataSet *cdsOrvalt = nullptr;
    SClientDataSet *CdsTerce = nullptr;

    // The form whose record counter follows cdsOrvalt; nullptr for none.
    void AsignarForma(IFrmOrvalt *pForma) { FForma = pForma; }
    IFrmOrvalt *Forma() const { return FForma; }

    // The export line of the current row of cdsOrvalt with the name of its
    // third party from CdsTerce (empty when CdsTerce is closed or found
    // nothing), fields separated by pStSeparador. Neither data set moves.
    // Needs the shared process library (DtmGnLibre).
    QString generarlinea(const QString &pStSeparador) const;

    // Record counter of the form.
    void cdsOrvaltAfterOpen(db::DataSet &DataSet);
    void cdsOrvaltAfterClose(db::DataSet &DataSet);

private:
    IFrmOrvalt *FForma = nullptr;
};

// The module's export data module, set while an instance exists.
extern TDtmOrvalt *DtmOrvalt;
