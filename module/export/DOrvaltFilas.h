#pragma once
// TFilasOrvalt: the rows of an export run in their order, formatted ahead
// in blocks (TBloqueOrvalt) on a few threads while the run writes the rows
// before them. The rows are those of cdsOrvalt and then of every packet that
// replaces them (IPaquetesOrvalt); a packet is cut into blocks, and the next
// one is loaded into cdsOrvalt once every block of the one before has been
// formatted, so that no thread reads rows that are being replaced. An error
// loading a packet (its fetch, its fields) is raised when the run reaches
// the rows it would have brought, as if it had been loaded then.

#include "export/DOrvaltBloque.h"
#include "export/DOrvaltHilos.h"
#include "export/DOrvaltLinea.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <vector>

class IPaquetesOrvalt;
class SClientDataSet;

// A third of the machine's threads, from one to four: the fetches of the
// packets have threads of their own.
int HilosDeFormatoPorDefecto();

struct TAjustesFormato {
    // 0: every block is formatted when the run asks for it.
    int hilos = HilosDeFormatoPorDefecto();
    int filasPorBloque = 2048;
};

class TFilasOrvalt
{
public:
    // pStCodigoPagina: the file's; pBoCodificar: the lines can be encoded
    // one by one (rtl::TextLineEncoder::encodesLinesApart). pBoCodigos: the
    // codes of the third parties of every packet are wanted (Codigos).
    TFilasOrvalt(SClientDataSet &pCds, IPaquetesOrvalt *pPaquetes, const QString &pStSeparador,
                 const QByteArray &pStCodigoPagina, bool pBoCodificar, bool pBoCodigos,
                 TAjustesFormato pAjustes);
    // Stops the threads; cdsOrvalt may then be closed.
    ~TFilasOrvalt();
    TFilasOrvalt(const TFilasOrvalt &) = delete;
    TFilasOrvalt &operator=(const TFilasOrvalt &) = delete;

    // Starts with the rows now in cdsOrvalt; raises the error of binding
    // their fields.
    void Iniciar();
    // Moves to the next row; false after the last.
    bool Siguiente();
    const TFilaOrvalt &Fila() const { return FBloque->Filas()[FInFila]; }
    const TBloqueOrvalt &Bloque() const { return *FBloque; }
    // The packet of the current row, counted from 1.
    int Paquete() const { return FInPaquete; }
    // The codes of the third parties of the current row's packet, each once
    // (TTercerosOrvalt::Codigos); waits for them.
    QList<double> CodigosDelPaquete();

private:
    struct TPaquete;
    struct TEnCamino {
        std::shared_ptr<TPaquete> paquete;
        std::future<std::unique_ptr<TBloqueOrvalt>> bloque;
    };

    void IniciarPaquete();
    void Alimentar();
    void EnviarBloque();
    void CargarSiguientePaquete();

    SClientDataSet &FCds;
    IPaquetesOrvalt *FPaquetes;
    const QString FStSeparador;
    const QByteArray FStCodigoPagina;
    const bool FBoCodificar;
    const bool FBoCodigos;
    const TAjustesFormato FAjustes;
    std::shared_ptr<TPaquete> FAlimentando; // the packet whose blocks are being sent
    std::shared_ptr<TPaquete> FActual;      // the packet of the current row
    std::deque<TEnCamino> FEnCamino;
    std::unique_ptr<TBloqueOrvalt> FBloque;
    size_t FInFila = 0;
    int FInPaquete = 0;
    bool FBoSinMasPaquetes = false;
    std::exception_ptr FErrorDiferido;
    // Last: its threads stop before anything they use goes.
    THilosOrvalt FHilos;
};
