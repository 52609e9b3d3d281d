/*
 * Runs a query-by-example round on a data set: it captures and analyses the SQL, lets a dialog
 * collect criteria, and reopens the data set with them. FSQLOrig is the base from which each query
 * is rebuilt, so criteria of an earlier round do not pile up. Inicializar captures it, or the
 * first Click does if that has not happened. Click fills the offered fields, calls the dialog, and
 * passes the accepted text to KqueryJoin when filters are in use and to Kquery otherwise.
 */
#include "qbe/ZDBQBE.h"

#include "qbe/ZDBQBEAnalisis.h"
#include "qbe/ZDBQBEJoin.h"

#include "db/ClientDataSet.h"
#include "db/DataSet.h"
#include "db/Field.h"

#include "rtl/Exception.h"

#include "ui/Guard.h"
#include "ui/Resources.h"

#include <algorithm>

namespace
{

// Limit in characters for the table text and the filter indicator value.
const int kMaxTextoCorto = 255;

bool esElementoEstrella(const QString &pStElemento)
{
    // Covers a bare "*" as well as a qualified one such as "T.*".
    return pStElemento.endsWith(u'*');
}

} // namespace

TZSDBQbe::TZSDBQbe(QWidget *AOwner) : QToolButton(AOwner), FOwner(AOwner)
{
    resize(28, 28);
    setAutoRaise(true);
    setIcon(ui::resourceIcon(QStringLiteral("QBE")));
    setToolTip(QStringLiteral("Query By Example"));
    ui::connectGuarded(this, &QToolButton::clicked, this, [this] { Click(); });
}

TZSDBQbe::~TZSDBQbe() = default;

db::DataSet *TZSDBQbe::Dataset() const
{
    return FDataSet;
}

// Only stores the pointer. FSQLOrig and the analysis still describe the earlier SQL, so a data set
// with another statement needs Inicializar again.
void TZSDBQbe::setDataset(db::DataSet *pDataSet)
{
    FDataSet = pDataSet;
}

QWidget *TZSDBQbe::Owner() const
{
    return FOwner ? FOwner.data() : window();
}

db::ClientDataSet *TZSDBQbe::clientDataSet() const
{
    // Null both when there is no data set and when it is of another kind; callers test for it
    // before touching the command text.
    return qobject_cast<db::ClientDataSet *>(FDataSet.data());
}

QString TZSDBQbe::textoComando() const
{
    const db::ClientDataSet *cds = clientDataSet();
    return cds ? cds->commandText() : QString();
}

void TZSDBQbe::Inicializar(bool Auditor)
{
    FAuditor = Auditor;
    // Cleared before the capture because analizar only adds to these marks; otherwise a join found
    // in an earlier statement would stick.
    FExJoin = false;
    FExAlias = false;
    capturarSQL();
}

void TZSDBQbe::capturarSQL()
{
    // With FRefrescar set, the analysis is put off until Kquery or KqueryJoin, which do it for
    // each query.
    if (!FRefrescar)
        AnalizarSQL();
    FSQLOrig = textoComando();
    FInicializo = true;
}

void TZSDBQbe::AnalizarSQL()
{
    analizar(textoComando());
}

void TZSDBQbe::analizar(const QString &pStSQL)
{
    const TAnalisisSQL analisis = AnalizarTextoSQL(pStSQL);
    GStTabEmpr = analisis.GStTabEmpr;
    FBoBiEmple = analisis.FBoBiEmple;
    FBoNmContr = analisis.FBoNmContr;
    // The join and alias marks are only ever set here; Inicializar clears them.
    FExJoin = FExJoin || analisis.FExJoin;
    FExAlias = FExAlias || analisis.FExAlias;
    // Outside a join FCampos keeps its old content, which does no harm because nombreCampo reads
    // it only when FExJoin is set.
    if (FExJoin)
        FCampos = analisis.ElementosSelect;
}

bool TZSDBQbe::esCampoOfrecido(const db::Field &pCampo) const
{
    const QString nombre = pCampo.fieldName().toUpper();
    if (pCampo.isCalculated() || !pCampo.visible())
        return false;
    // The company column is offered only in refresh mode.
    if (nombre == u"COD_EMPR" && !FRefrescar)
        return false;
    if (nombre == u"ADJ_GUID")
        return false;
    if (FCamposExcluir.contains(pCampo.fieldName().trimmed(), Qt::CaseInsensitive))
        return false;
    // These three columns are shown only when Inicializar was called for an auditor.
    if (!FAuditor && (nombre == u"ACT_USUA" || nombre == u"ACT_HORA" || nombre == u"ACT_ESTA"))
        return false;
    return true;
}

QString TZSDBQbe::nombreCampo(const db::Field &pCampo) const
{
    if (FExJoin) {
        // The select-list item of the field's position names it; a list that
        // selects "*" anywhere cannot be matched by position.
        const int indice = pCampo.index();
        // One "*" can stand for several fields and shifts every position after it: in "A.*, B.NOM"
        // item 1 need not be field 1. The field's own name is used then, and also when the list is
        // shorter than the index.
        const bool porPosicion = indice < FCampos.size() &&
                                 std::none_of(FCampos.begin(), FCampos.end(), esElementoEstrella);
        return porPosicion ? FCampos[indice] : pCampo.fieldName();
    }
    if (FExAlias)
        return GStTabEmpr + u'.' + pCampo.fieldName();
    return pCampo.fieldName();
}

void TZSDBQbe::CargarCampos()
{
    // The exclusion follows the field's current visibility on every load: a visible CAS_CONT drops
    // out of the list, and a hidden or absent one is added once.
    const db::Field *casCont = FDataSet ? FDataSet->findField(QStringLiteral("CAS_CONT")) : nullptr;
    if (casCont && casCont->visible())
        FCamposExcluir.removeIf([](const QString &nombre) {
            return nombre.compare(u"CAS_CONT", Qt::CaseInsensitive) == 0;
        });
    else if (!FCamposExcluir.contains(QStringLiteral("CAS_CONT"), Qt::CaseInsensitive))
        FCamposExcluir.append(QStringLiteral("CAS_CONT"));

    // Entries of the previous round are saved before the list is cleared, so the user finds them
    // again in the dialog. Blank ones are not kept.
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
            // The lookup uses the upper-case field name, so ClaveCampoQBE must yield that same key
            // from a stored name, including one qualified by a table; otherwise the earlier entry
            // is lost.
            ofrecido.lStValoCampo = valores.value(campo->fieldName().toUpper()).VAL_CAMP;
            ofrecido.lStDescCampo = campo->displayLabel();
            gArCampos.append(ofrecido);
        }
    }
    gSiCantCampos = qint16(gArCampos.size());
}

bool TZSDBQbe::tieneNroCont() const
{
    // Searches within the name so that a qualified one such as "T.NRO_CONT" counts. It reads the
    // list left by the last CargarCampos.
    return std::any_of(gArCampos.begin(), gArCampos.end(), [](const TArCampos &campo) {
        return campo.lStNombCampo.contains(u"NRO_CONT", Qt::CaseInsensitive);
    });
}

void TZSDBQbe::dispararSetupParametros()
{
    if (OnSetupParametros)
        OnSetupParametros();
}

// Needs a data set that is not null. A database error is rethrown as a general exception with the
// SQL that failed, and the same text stays in FMensajeError.
void TZSDBQbe::abrirDataSet()
{
    try {
        FDataSet->open();
    } catch (const rtl::DatabaseError &error) {
        FMensajeError =
            error.message() + QStringLiteral("\rCriterio de Busqueda :\r") + textoComando();
        throw rtl::Exception(FMensajeError);
    }
}

void TZSDBQbe::Kquery(const QString &pStConsulta)
{
    if (!FDataSet)
        return;
    FDataSet->close();
    db::ClientDataSet *cds = clientDataSet();
    if (cds) {
        cds->setCommandText(QString());
        // Back to the captured SQL before the analysis below, which reads the command text and
        // would otherwise see the previous round's criteria.
        cds->setCommandText(FSQLOrig);
    }
    if (FRefrescar)
        AnalizarSQL();
    if (cds) {
        const QString clausula = ClausulaEmpresa(FCodEmpr, FTag, GStTabEmpr, FExJoin || FExAlias);
        if (!clausula.isEmpty())
            cds->setCommandText(cds->commandText().trimmed() + clausula);
    }
    // The host is called once the company clause is in place but before the criteria are added, so
    // it sees the statement without them.
    dispararSetupParametros();
    // Without a command text of its own the data set is left closed.
    if (!cds)
        return;
    // The text is trimmed before the criteria are joined on; AsignarSQL starts its non-empty text
    // with a blank, which keeps the two apart.
    cds->setCommandText(cds->commandText().trimmed() + pStConsulta);
    abrirDataSet();
}

void TZSDBQbe::KqueryJoin(const QString &pStConsulta)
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
    datos.ConNroCont = tieneNroCont();
    datos.ConCodEmpr = FDataSet->findField(QStringLiteral("COD_EMPR")) != nullptr;
    datos.Filtros = FFiltros;

    // Set before the host is called and read back afterwards, so changes the host makes to the
    // command text reach the final statement.
    if (cds)
        cds->setCommandText(SentenciaJoin(datos));
    dispararSetupParametros();
    if (cds)
        cds->setCommandText(SentenciaJoinFinal(datos, cds->commandText(), pStConsulta));
    // Unlike Kquery, this also reopens a data set that has no command text.
    abrirDataSet();
}

void TZSDBQbe::Click()
{
    // First of all, so the host can still change the company, tag or filters that are read below.
    if (OnClick)
        OnClick();
    if (!FInicializo)
        capturarSQL();

    // With 1 the criteria begin with " where "; with 0 they begin with " and " and rely on a
    // condition already in the statement. Only a missing company together with tag 0 asks for 1.
    const qint16 clauswhere = !HayEmpresa(FCodEmpr) && FTag == 0 ? 1 : 0;
    FStTabla = GStTabEmpr.left(kMaxTextoCorto);

    // The button's own factory takes precedence over the shared one.
    const TFabricaDialogoQBE &fabrica = FFabricaDialogo ? FFabricaDialogo : FabricaDialogoQBE();
    // The dialog is freed when this function ends, also on an error.
    const std::unique_ptr<IDialogoQBE> dialogo = fabrica ? fabrica(Owner()) : nullptr;
    if (!dialogo)
        throw rtl::Exception(QStringLiteral("No hay un diálogo de selección disponible"));

    // Must come before the call data is filled, because gSiCantCampos is copied by value there.
    CargarCampos();
    TLlamadaQBE llamada;
    llamada.FBoBiEmple = FBoBiEmple;
    llamada.FBoNmContr = FBoNmContr;
    llamada.FormatoFecha = FFormatoFecha;
    llamada.PregTodo = FPregTodo;
    llamada.Restringir = FRestringir;
    llamada.clauswhere = clauswhere;
    llamada.CantCampos = gSiCantCampos;
    // Fields and filters are passed by address, so what the dialog writes to them stays in this
    // object for the next round.
    llamada.Campos = &gArCampos;
    llamada.MaxLongitudIndicador = kMaxTextoCorto;
    llamada.Filtros = &FFiltros;
    llamada.Tabla = FStTabla;
    llamada.PermiteFiltro = FPermiteFiltro;

    const bool acepto = dialogo->FboGn_LlamarQBE(llamada);
    // Cut before the answer is looked at, since the dialog can have changed the filters even when
    // it was cancelled.
    FFiltros.FStValorIndicador.truncate(kMaxTextoCorto);
    // On cancel the data set is neither closed nor given a new statement.
    if (!acepto)
        return;
    if (FFiltros.EnUso())
        KqueryJoin(llamada.SQL);
    else
        Kquery(llamada.SQL);
}
