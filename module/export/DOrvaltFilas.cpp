#include "export/DOrvaltFilas.h"

#include "data/USClientDataSet.h"
#include "export/DOrvaltTerceros.h"
#include "export/IPaquetesOrvalt.h"

#include "db/Field.h"
#include "rtl/TextLineEncoder.h"

#include <QThread>

#include <algorithm>
#include <optional>

namespace
{

// Runs a job of a packet: what pHacer makes (or its error) goes to
// pPromesa once the job has counted itself out of pPendientes.
template <typename T, typename THacer>
void Cumplir(std::promise<T> &pPromesa, std::atomic<int> &pPendientes, THacer pHacer)
{
    std::optional<T> lResultado;
    std::exception_ptr lError;
    try {
        lResultado.emplace(pHacer());
    } catch (...) {
        lError = std::current_exception();
    }
    --pPendientes;
    if (lError)
        pPromesa.set_exception(lError);
    else
        pPromesa.set_value(std::move(*lResultado));
}

} // namespace

int HilosDeFormatoPorDefecto()
{
    return std::clamp(QThread::idealThreadCount() / 3, 1, 4);
}

// The rows of one packet as its blocks are formatted: what the threads read
// of it, and how many of its jobs have not finished reading it.
struct TFilasOrvalt::TPaquete {
    explicit TPaquete(const QString &pStSeparador) : linea(pStSeparador) {}

    const db::DataSet *cds = nullptr;
    TLineaOrvalt linea;
    const db::Field *nit = nullptr;
    std::vector<db::RecordId> orden;     // every record, as Codigos reads them
    std::vector<db::RecordId> registros; // the visible ones, in order
    size_t enviados = 0;                 // registros already sent in blocks
    bool conCodigos = false;
    std::shared_future<QList<double>> codigos;
    // A job counts itself out once it no longer reads the rows, before it
    // hands over what it made.
    std::atomic<int> pendientes{0};
};

TFilasOrvalt::TFilasOrvalt(SClientDataSet &pCds, IPaquetesOrvalt *pPaquetes,
                           const QString &pStSeparador, const QByteArray &pStCodigoPagina,
                           bool pBoCodificar, bool pBoCodigos, TAjustesFormato pAjustes)
    : FCds(pCds), FPaquetes(pPaquetes), FStSeparador(pStSeparador),
      FStCodigoPagina(pStCodigoPagina), FBoCodificar(pBoCodificar),
      FBoCodigos(pBoCodigos), FAjustes{std::max(0, pAjustes.hilos),
                                       std::max(1, pAjustes.filasPorBloque)},
      FHilos(FAjustes.hilos)
{
}

TFilasOrvalt::~TFilasOrvalt()
{
    FHilos.Detener();
}

void TFilasOrvalt::Iniciar()
{
    IniciarPaquete();
    Alimentar();
}

// The rows now in cdsOrvalt become the packet whose blocks are sent next;
// its fields are bound here, once for all of them.
void TFilasOrvalt::IniciarPaquete()
{
    auto lPaquete = std::make_shared<TPaquete>(FStSeparador);
    lPaquete->cds = &FCds;
    lPaquete->nit = FCds.fieldByName(QStringLiteral("NIT_TERC"));
    lPaquete->linea.Enlazar(FCds);
    // The order is copied here: the window may let the user reorder the
    // rows on this thread while others read them.
    lPaquete->orden = FCds.recordOrder();
    lPaquete->registros.reserve(lPaquete->orden.size());
    for (const db::RecordId lRegistro : lPaquete->orden)
        if (FCds.recordVisible(lRegistro))
            lPaquete->registros.push_back(lRegistro);
    FAlimentando = lPaquete;
    if (!FBoCodigos || lPaquete->registros.empty())
        return;
    lPaquete->conCodigos = true;
    auto lPromesa = std::make_shared<std::promise<QList<double>>>();
    lPaquete->codigos = lPromesa->get_future().share();
    ++lPaquete->pendientes;
    FHilos.Encargar([lPaquete, lPromesa] {
        Cumplir(*lPromesa, lPaquete->pendientes,
                [&lPaquete] { return TTercerosOrvalt::Codigos(*lPaquete->cds, lPaquete->orden); });
    });
}

bool TFilasOrvalt::Siguiente()
{
    if (FBloque)
        ++FInFila;
    while (!FBloque || FInFila >= FBloque->Filas().size()) {
        Alimentar();
        if (FEnCamino.empty()) {
            if (FErrorDiferido)
                std::rethrow_exception(std::exchange(FErrorDiferido, nullptr));
            return false;
        }
        TEnCamino lSiguiente = std::move(FEnCamino.front());
        FEnCamino.pop_front();
        FBloque = lSiguiente.bloque.get();
        FInFila = 0;
        if (lSiguiente.paquete != FActual) {
            FActual = std::move(lSiguiente.paquete);
            ++FInPaquete;
        }
    }
    Alimentar();
    return true;
}

QList<double> TFilasOrvalt::CodigosDelPaquete()
{
    if (!FActual || !FActual->conCodigos)
        return {};
    return FActual->codigos.get();
}

// Keeps a few blocks on their way, and loads the next packet as soon as no
// job reads the rows of the one in cdsOrvalt.
void TFilasOrvalt::Alimentar()
{
    const size_t lInAdelante = size_t(2 * FAjustes.hilos + 2);
    for (;;) {
        TPaquete &lPaquete = *FAlimentando;
        if (lPaquete.enviados < lPaquete.registros.size()) {
            if (FEnCamino.size() >= lInAdelante)
                return;
            EnviarBloque();
            continue;
        }
        if (FBoSinMasPaquetes || FErrorDiferido)
            return;
        if (lPaquete.pendientes.load() > 0) {
            // With rows left to write, the packet is loaded later; without,
            // only the codes can still be on their way.
            if (!FEnCamino.empty() || !lPaquete.conCodigos)
                return;
            lPaquete.codigos.wait();
        }
        CargarSiguientePaquete();
    }
}

void TFilasOrvalt::EnviarBloque()
{
    TPaquete &lPaquete = *FAlimentando;
    const size_t lDesde = lPaquete.enviados;
    const size_t lHasta =
        std::min(lPaquete.registros.size(), lDesde + size_t(FAjustes.filasPorBloque));
    std::vector<db::RecordId> lRegistros(lPaquete.registros.begin() + qsizetype(lDesde),
                                         lPaquete.registros.begin() + qsizetype(lHasta));
    lPaquete.enviados = lHasta;
    auto lPromesa = std::make_shared<std::promise<std::unique_ptr<TBloqueOrvalt>>>();
    FEnCamino.push_back({FAlimentando, lPromesa->get_future()});
    ++lPaquete.pendientes;
    FHilos.Encargar([lPaqueteEnCamino = FAlimentando, lRegistros = std::move(lRegistros), lPromesa,
                     lStCodigoPagina = FStCodigoPagina, lBoCodificar = FBoCodificar] {
        Cumplir(*lPromesa, lPaqueteEnCamino->pendientes, [&] {
            // Every block has its own line and encoder: none is shared by
            // two threads.
            auto lBloque = std::make_unique<TBloqueOrvalt>();
            TLineaOrvalt lLinea = lPaqueteEnCamino->linea;
            rtl::TextLineEncoder lCodificador(lStCodigoPagina);
            lBloque->Formatear(lLinea, *lPaqueteEnCamino->nit, lRegistros, lCodificador,
                               lBoCodificar);
            return lBloque;
        });
    });
}

void TFilasOrvalt::CargarSiguientePaquete()
{
    try {
        if (!FPaquetes || !FPaquetes->CargarSiguiente(FCds)) {
            FBoSinMasPaquetes = true;
            return;
        }
        FCds.first();
        IniciarPaquete();
    } catch (...) {
        FErrorDiferido = std::current_exception();
    }
}
