#pragma once
// The data model of record notes: the columns of GN_NOTAS, the value text that
// ties a note to a record, the rule of which notes a user sees (form key,
// field, value, own or generic notes) and the numbering of new notes. Every
// value reaches the server as a statement parameter.

#include <QString>
#include <QStringList>

class SClientDataSet;
class SDCOMConnection;

namespace db
{
class Field;
class Params;
} // namespace db

namespace rtl
{
class Variant;
}

// The columns of GN_NOTAS the notes window lists, in table order.
const QStringList &ColumnasGnNotas();

// The text of a field's value that identifies a record: strings as they are,
// small and plain integers as decimal digits, floating point and date-time
// values in the process-wide default formats, every other type empty.
QString TextoValorCampo(const db::Field &pField);

// Which notes a user sees: notes of the form key F (and, for record-level
// notes, of field C with value text V) that are the user's own or generic.
struct TAlcanceNotas {
    QString Usuario;
    QString Forma;
    QString Campo; // empty: form-level notes
    QString Valor;

    bool ConCampo() const { return !Campo.trimmed().isEmpty(); }
};

// The condition of the notes in scope, with the parameters
// <prefix>FOR_NOTA, <prefix>USU_NOTA, <prefix>TIP_ALER and, with a field,
// <prefix>CAM_NOTA and <prefix>CON_CAMP.
QString CondicionAlcanceNotas(bool pBoConCampo, const QString &pStPrefijo);
// Fills those parameters from the scope, upper-cased and taken literally.
void AsignarAlcanceNotas(db::Params &pParams, const QString &pStPrefijo,
                         const TAlcanceNotas &pAlcance);

// The columns of GN_NOTAS of the notes in scope, parameters PST_*.
QString SentenciaNotasEnAlcance(bool pBoConCampo);
// Prepares pQuery (provider "DtsPGnNotas") on the connection for the notes in
// scope; opening it lists them.
void PrepararNotasEnAlcance(SClientDataSet &pQuery, SDCOMConnection *pConexion,
                            const TAlcanceNotas &pAlcance);

// One note of the caller's own: upper-cased FOR_NOTA and USU_NOTA compared
// with LIKE to P_FOR_NOTA and P_USU_NOTA, and RMT_NOTA = P_RMT_NOTA.
QString SentenciaNotaUnica();
void PrepararNotaUnica(SClientDataSet &pQuery, SDCOMConnection *pConexion,
                       const QString &pStUsuario, const QString &pStForma, int pInRmtNota);
// One note of a form key, whoever wrote it: upper-cased FOR_NOTA equal to
// FOR_NOTA (taken as given) and RMT_NOTA = RMT_NOTA.
QString SentenciaVerNota();
void PrepararVerNota(SClientDataSet &pQuery, SDCOMConnection *pConexion, const QString &pStForma,
                     int pInRmtNota);

// "SELECT COUNT(FOR_NOTA) AS EXISTE FROM GN_NOTAS WHERE <scope>", parameters P_*.
QString SentenciaExistenNotas(bool pBoConCampo);
// Prepares pQuery (provider "DtsPExiste") on the connection for the count of
// the notes in scope.
void PrepararExistenNotas(SClientDataSet &pQuery, SDCOMConnection *pConexion,
                          const TAlcanceNotas &pAlcance);
// Whether notes are in scope, read through the server; the query is closed
// afterwards, also after an error.
bool ExistenNotasEnAlcance(SDCOMConnection *pConexion, const TAlcanceNotas &pAlcance);

// The largest note number of a form key, parameter P_FOR_NOTA (the key
// unchanged); column MAXIMO.
QString SentenciaMaximoNota();
// The number of a new note from that maximum: one more, or 1 when null.
int SiguienteNumeroNota(const rtl::Variant &pVrMaximo);
// The number a note of the form key gets when first saved, read through the
// server ("DtsPTemporal"); nothing reserves it.
int SiguienteNumeroNota(SDCOMConnection *pConexion, const QString &pStForma);
