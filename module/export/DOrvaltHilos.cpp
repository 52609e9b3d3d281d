/*
 * Workers share one queue guarded by the mutex: Encargar adds at the back, and Trabajar takes from
 * the front until Detener raises its flag.
 */
#include "export/DOrvaltHilos.h"

THilosOrvalt::THilosOrvalt(int pInHilos)
{
    for (int i = 0; i < pInHilos; ++i)
        FHilos.emplace_back([this] { Trabajar(); });
}

THilosOrvalt::~THilosOrvalt()
{
    Detener();
}

void THilosOrvalt::Encargar(std::function<void()> pTrabajo)
{
    if (FHilos.empty()) {
        pTrabajo();
        return;
    }
    {
        std::lock_guard lLock(FMutex);
        FPendientes.push_back(std::move(pTrabajo));
    }
    FHayTrabajo.notify_one();
}

void THilosOrvalt::Detener()
{
    {
        std::lock_guard lLock(FMutex);
        FDeteniendo = true;
        FPendientes.clear();
    }
    FHayTrabajo.notify_all();
    for (std::thread &lHilo : FHilos)
        lHilo.join();
    // With the list empty, the destructor's second call joins nothing, and a job given later runs
    // on its giver's thread.
    FHilos.clear();
}

void THilosOrvalt::Trabajar()
{
    for (;;) {
        std::function<void()> lTrabajo;
        {
            std::unique_lock lLock(FMutex);
            FHayTrabajo.wait(lLock, [this] { return FDeteniendo || !FPendientes.empty(); });
            if (FDeteniendo)
                return;
            lTrabajo = std::move(FPendientes.front());
            FPendientes.pop_front();
        }
        // Run outside the lock, so jobs can be queued and taken meanwhile.
        lTrabajo();
    }
}
