/*
 * Keeps a selection between uses and rebuilds the data set's SQL from it. Inicializar, or else the
 * first IniciarSeleccion, captures the command text in FSQLOrig; LlamadaSeleccion rebuilds the
 * offered columns and hands them to the dialog; AplicarSeleccion ends in Kquery or KqueryJoin.
 * Both close the data set, start again from FSQLOrig, let the host set its parameters, add the
 * criteria and reopen. The three selection steps must run in that order, as each uses what the one
 * before prepared.
 */
#include "qbe/ZDBQBEConsulta.h"

#include "qbe/ZDBQBEAnalisis.h"
#include "qbe/ZDBQBEJoin.h"

#include "db/ClientDataSet.h"
#include "db/DataSet.h"
#include "db/Field.h"

#include "rtl/Exception.h"

#include <algorithm>

namespace
{

const int kMaxTextoCorto = 255;

bool esElementoEstrella(const QString &pStElemento)
{
    return pStElemento.endsWith(u'*');
}

} // namespace

TConsultaQBE::TConsultaQBE() = default;

TConsultaQBE::~TConsultaQBE() = default;

db::DataSet *TConsultaQBE::Dataset() const
{
    return FDataSet;
}

void TConsultaQBE::setDataset(db::DataSet *pDataSet)
{
    FDataSet = pDataSet;
}

db::ClientDataSet *TConsultaQBE::clientDataSet() const
{
    return qobject_cast<db::ClientDataSet *>(FDataSet.data());
}

QString TConsultaQBE::textoComando() const
{
    const db::ClientDataSet *cds = clientDataSet();
    return cds ? cds->commandText() : QString();
}

void TConsultaQBE::Inicializar(bool Auditor)
{
    FAuditor = Auditor;
    FExJoin = false;
    FExAlias = false;
    capturarSQL();
}

void TConsultaQBE::capturarSQL()
{
    // With Refrescar on, the analysis is left to Kquery and KqueryJoin, which repeat it at every
    // use.
    if (!FRefrescar)
        AnalizarSQL();
    FSQLOrig = textoComando();
    FInicializo = true;
}

void TConsultaQBE::AnalizarSQL()
{
    analizar(textoComando());
}

void TConsultaQBE::analizar(const QString &pStSQL)
{
    const TAnalisisSQL analisis = AnalizarTextoSQL(pStSQL);
    GStTabEmpr = analisis.GStTabEmpr;
    FBoBiEmple = analisis.FBoBiEmple;
    FBoNmContr = analisis.FBoNmContr;
    // The join and alias marks are only ever set here; Inicializar clears them.
    FExJoin = FExJoin || analisis.FExJoin;
    FExAlias = FExAlias || analisis.FExAlias;
    if (FExJoin)
        FCampos = analisis.ElementosSelect;
}

bool TConsultaQBE::esCampoOfrecido(const db::Field &pCampo) const
{
    const QString nombre = pCampo.fieldName().toUpper();
    if (pCampo.isCalculated() || !pCampo.visible())
        return false;
    if (nombre == u"COD_EMPR" && !FRefrescar)
        return false;
    if (nombre == u"ADJ_GUID")
        return false;
    if (FCamposExcluir.contains(pCampo.fieldName().trimmed(), Qt::CaseInsensitive))
        return false;
    if (!FAuditor && (nombre == u"ACT_USUA" || nombre == u"ACT_HORA" || nombre == u"ACT_ESTA"))
        return false;
    return true;
}

QString TConsultaQBE::nombreCampo(const db::Field &pCampo) const
{
    if (FExJoin) {
        // The select-list item of the field's position names it; a list that
        // selects "*" anywhere cannot be matched by position.
        const int indice = pCampo.index();
        const bool porPosicion = indice < FCampos.size() &&
                                 std::none_of(FCampos.begin(), FCampos.end(), esElementoEstrella);
        // With "SELECT A.COD_EMPL, B.NOM_EMPL", the field at index 1 is written as "B.NOM_EMPL". A
        // position past the end of the list falls back to the plain field name.
        return porPosicion ? FCampos[indice] : pCampo.fieldName();
    }
    if (FExAlias)
        return GStTabEmpr + u'.' + pCampo.fieldName();
    return pCampo.fieldName();
}

void TConsultaQBE::CargarCampos()
{
    // CAS_CONT enters or leaves the exclusion list according to its field's visibility at each
    // rebuild, whatever the host put there. The contains test keeps it from being added twice.
    const db::Field *casCont = FDataSet ? FDataSet->findField(QStringLiteral("CAS_CONT")) : nullptr;
    if (casCont && casCont->visible())
        FCamposExcluir.removeIf([](const QString &nombre) {
            return nombre.compare(u"CAS_CONT", Qt::CaseInsensitive) == 0;
        });
    else if (!FCamposExcluir.contains(QStringLiteral("CAS_CONT"), Qt::CaseInsensitive))
        FCamposExcluir.append(QStringLiteral("CAS_CONT"));

    // Entries are saved before the list is cleared, under the bare upper-case name, so one typed
    // for "E.COD_EMPL" survives if the column is now offered as "COD_EMPL".
    TValoresCampos valores;
    for (const TArCampos &campo : std::as_const(gArCampos)) {
        const QString valor = campo.lStValoCampo.trimmed();
        if (!valor.isEmpty())
            valores[ClaveCampoQBE(campo.lStNombCampo)].VAL_CAMP = valor;
    }
    gArCampos.clear();

    if (FDataSet) {
        for (const db::Field *campo : FDataSet->fields()) {
            if (!esCampoOfrecido(*campo))
                continue;
            TArCampos ofrecido;
            ofrecido.lStNombCampo = nombreCampo(*campo);
            ofrecido.lStTipoCampo = TipoCampoQBE(campo->dataType());
            ofrecido.lStValoCampo = valores.value(campo->fieldName().toUpper()).VAL_CAMP;
            ofrecido.lStDescCampo = campo->displayLabel();
            gArCampos.append(ofrecido);
        }
    }
    gSiCantCampos = qint16(gArCampos.size());
}

bool TConsultaQBE::tieneNroCont() const
{
    return std::any_of(gArCampos.begin(), gArCampos.end(), [](const TArCampos &campo) {
        return campo.lStNombCampo.contains(u"NRO_CONT", Qt::CaseInsensitive);
    });
}

void TConsultaQBE::dispararSetupParametros()
{
    if (OnSetupParametros)
        OnSetupParametros();
}

void TConsultaQBE::abrirDataSet()
{
    try {
        FDataSet->open();
    } catch (const rtl::DatabaseError &error) {
        // The message is stored before the throw, so MensajeError still returns it after the
        // exception is handled. Errors of other types pass through unchanged.
        FMensajeError =
            error.message() + QStringLiteral("\rCriterio de Busqueda :\r") + textoComando();
        throw rtl::Exception(FMensajeError);
    }
}

void TConsultaQBE::Kquery(const QString &pStConsulta)
{
    if (!FDataSet)
        return;
    FDataSet->close();
    db::ClientDataSet *cds = clientDataSet();
    if (cds) {
        cds->setCommandText(QString());
        cds->setCommandText(FSQLOrig);
    }
    // Has to follow the reset above: AnalizarSQL reads the command text, which until then may
    // still hold the criteria of the previous use.
    if (FRefrescar)
        AnalizarSQL();
    if (cds) {
        const QString clausula = ClausulaEmpresa(FCodEmpr, FTag, GStTabEmpr, FExJoin || FExAlias);
        if (!clausula.isEmpty())
            cds->setCommandText(cds->commandText().trimmed() + clausula);
    }
    dispararSetupParametros();
    // Without a command text of its own the data set is left closed.
    if (!cds)
        return;
    // The text is read back from the data set instead of from a local copy, so a change made to it
    // by the host's handler is kept.
    cds->setCommandText(cds->commandText().trimmed() + pStConsulta);
    abrirDataSet();
}

void TConsultaQBE::KqueryJoin(const QString &pStConsulta)
{
    if (!FDataSet)
        return;
    gStDriver = QStringLiteral("MSSQL");
    FDataSet->close();
    db::ClientDataSet *cds = clientDataSet();
    if (cds)
        cds->setCommandText(QString());
    // The command text was just emptied: the analysis reads the captured SQL.
    if (FRefrescar)
        analizar(FSQLOrig);

    TDatosJoin datos;
    datos.Tabla = GStTabEmpr;
    datos.SQLOrig = FSQLOrig;
    datos.CodEmpr = FCodEmpr;
    datos.Tag = FTag;
    // Looks through the offered columns, so CargarCampos must have run before; with an empty list
    // the answer is false.
    datos.ConNroCont = tieneNroCont();
    datos.ConCodEmpr = FDataSet->findField(QStringLiteral("COD_EMPR")) != nullptr;
    datos.Filtros = FFiltros;

    if (cds)
        cds->setCommandText(SentenciaJoin(datos));
    dispararSetupParametros();
    // The same datos serve both stages. This one starts from the command text as the host's
    // handler left it and brings in the criteria.
    if (cds)
        cds->setCommandText(SentenciaJoinFinal(datos, cds->commandText(), pStConsulta));
    abrirDataSet();
}

void TConsultaQBE::IniciarSeleccion()
{
    if (!FInicializo)
        capturarSQL();
    FStTabla = GStTabEmpr.left(kMaxTextoCorto);
}

TLlamadaQBE TConsultaQBE::LlamadaSeleccion()
{
    CargarCampos();
    TLlamadaQBE llamada;
    llamada.FBoBiEmple = FBoBiEmple;
    llamada.FBoNmContr = FBoNmContr;
    llamada.FormatoFecha = FFormatoFecha;
    llamada.PregTodo = FPregTodo;
    llamada.Restringir = FRestringir;
    // With company "0" and Tag 0 this is 1 and the criteria open with " where "; with company "5",
    // or with Tag 1, it is 0 and they continue an existing condition with " and ".
    llamada.clauswhere = !HayEmpresa(FCodEmpr) && FTag == 0 ? 1 : 0;
    llamada.CantCampos = gSiCantCampos;
    // Campos and Filtros point at members of this object: what the dialog writes there stays for
    // the next use, and the call must not outlive the object.
    llamada.Campos = &gArCampos;
    llamada.MaxLongitudIndicador = kMaxTextoCorto;
    llamada.Filtros = &FFiltros;
    llamada.Tabla = FStTabla;
    llamada.PermiteFiltro = FPermiteFiltro;
    return llamada;
}

void TConsultaQBE::AplicarSeleccion(const TLlamadaQBE &pLlamada, bool pBoAcepto)
{
    // Done before the acceptance test because the filters come back updated even when the user
    // cancels.
    FFiltros.FStValorIndicador.truncate(kMaxTextoCorto);
    if (!pBoAcepto)
        return;
    if (FFiltros.EnUso())
        KqueryJoin(pLlamada.SQL);
    else
        Kquery(pLlamada.SQL);
}
