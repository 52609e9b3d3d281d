#pragma once
// THilosOrvalt: a few threads that run the jobs of an export run in the
// order they were given, so that the rows of a packet are formatted while
// the run writes the ones before. Without threads a job runs at once, on the
// thread that gives it. Detener drops the jobs not started and waits for the
// running ones; the destructor does the same.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class THilosOrvalt
{
public:
    explicit THilosOrvalt(int pInHilos);
    ~THilosOrvalt();
    THilosOrvalt(const THilosOrvalt &) = delete;
    THilosOrvalt &operator=(const THilosOrvalt &) = delete;

    // The job must not raise: what it brings is left where its giver looks.
    void Encargar(std::function<void()> pTrabajo);
    void Detener();

private:
    void Trabajar();

    std::mutex FMutex;
    std::condition_variable FHayTrabajo;
    std::deque<std::function<void()>> FPendientes;
    bool FDeteniendo = false;
    std::vector<std::thread> FHilos;
};
