#pragma once
// TTercerosOrvalt: the names of the third parties of one export run, by
// company and code, so that a run asks the server once per third party and
// not once per row. Precargar brings the names of many codes in a few
// requests through the provider of CdsTerce (all at once when the rows come
// from a source that can; without one, codes that need more than one request
// bring the names of the whole company in one instead), after taking the names of the company that
// the source fetched beside the movement, if it did; a code it did not bring is looked up alone
// through CdsTerce when a row asks for it, and a failure of that lookup is the row's error.

#include "db/RecordStore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

namespace db
{
class DataSet;
}

class IPaquetesOrvalt;
class SClientDataSet;

namespace db
{
class DataPacket;
struct ProviderRequest;
} // namespace db

class TTercerosOrvalt
{
public:
    // pVarios, when given, answers the requests of Precargar all at once.
    explicit TTercerosOrvalt(SClientDataSet &pCdsTerce, IPaquetesOrvalt *pVarios = nullptr);

    // The request of the names of every third party of company pSmCodEmpr
    // through the provider pStProveedor, which the source of the rows may
    // fetch beside them (IPaquetesOrvalt::AnticiparTerceros).
    static db::ProviderRequest SolicitudDeEmpresa(const QString &pStProveedor, qint16 pSmCodEmpr);

    // The codes of a packet's rows (Codigos) whose names are not known yet
    // are fetched together. A failed request only leaves its codes unknown.
    void Precargar(qint16 pSmCodEmpr, const QList<double> &pLstCodigos);
    // The codes of records pRegistros of pCdsOrvalt (NIT_TERC as numbers;
    // rows whose text is no number are left for their own row), each once,
    // in their order. Reads the rows only, so any thread may ask.
    static QList<double> Codigos(const db::DataSet &pCdsOrvalt,
                                 const std::vector<db::RecordId> &pRegistros);

    // The name of the third party: first name, a blank and last name, each
    // trimmed; only the blank when there is none. Raises the error of the
    // lookup, which is then not remembered.
    QString Nombre(qint16 pSmCodEmpr, double pFlCodTerc);

    // Requests made to the server since the run started.
    int Consultas() const { return FInConsultas; }

private:
    using TClave = std::pair<qint16, quint64>;
    static TClave Clave(qint16 pSmCodEmpr, double pFlCodTerc);
    QList<QList<double>> Lotes(qint16 pSmCodEmpr, const QList<double> &pLstCodigos) const;
    bool TraerEmpresa(qint16 pSmCodEmpr, const QList<double> &pLstCodigos);
    db::ProviderRequest SolicitudDeLote(qint16 pSmCodEmpr, const QList<double> &pLstCodigos) const;
    void GuardarLote(qint16 pSmCodEmpr, const QList<double> &pLstCodigos,
                     const db::DataPacket &pPaquete);
    void GuardarNombres(qint16 pSmCodEmpr, const db::DataPacket &pPaquete);
    void TomarAnticipados(qint16 pSmCodEmpr);
    QString BuscarUno(qint16 pSmCodEmpr, double pFlCodTerc);

    SClientDataSet &FCdsTerce;
    IPaquetesOrvalt *FVarios;
    QHash<TClave, QString> FNombres;
    QSet<qint16> FEmpresasAnticipadas; // companies whose anticipated names were taken
    QSet<qint16> FEmpresasTraidas;     // companies whose names were fetched whole
    int FInConsultas = 0;
};
