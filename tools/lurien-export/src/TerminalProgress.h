#pragma once
// The progress of an export run on a terminal: one line, rewritten in place,
// with the rows done and the total, the rate and the time left. The run
// reports to it as it does to the progress window; a stop request (the
// first interrupt from the keyboard or a termination request) ends the run
// before its next row.

#include "framework/IProgresoProceso.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <cstdio>

namespace exportcli
{

// What a run's progress leaves behind once the run has freed it.
struct ProgressTally {
    int total = 0;
    int done = 0;         // rows finished
    bool stopped = false; // the run was told to stop before its end
};

// The progress line for `done` of `total` rows after `elapsedMs` milliseconds
// (the rate and the time left from the first second on).
QString progressLine(int done, int total, qint64 elapsedMs);

class TerminalProgress : public IProgresoProceso
{
public:
    // Draws on `out` when `visible`; otherwise it only keeps count and
    // answers stop requests. The counts go to `tally`.
    TerminalProgress(std::FILE *out, bool visible, ProgressTally &tally);
    ~TerminalProgress() override;

    void Iniciar(int pInTotal) override;
    void Item(int pInItem, const QString &pStTexto) override;
    void ItemTerminado() override;
    void Error(const QString &pStError) override;
    void Mensaje(const QString &pStMensaje) override;
    void Finalizar() override;
    bool Continuar() override;

    // Asks the run to stop before its next row; safe from a signal handler.
    static void requestStop();
    static void clearStopRequest();

private:
    void draw(bool force);
    void endLine();

    std::FILE *m_out;
    bool m_visible;
    ProgressTally &m_tally;
    int m_current = 0;
    bool m_lineOpen = false;
    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1;
    static std::atomic<bool> s_stopRequested;
};

} // namespace exportcli
