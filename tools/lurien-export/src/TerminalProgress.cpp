#include "TerminalProgress.h"

namespace exportcli
{

namespace
{

// Redraws are limited to a few per second; a terminal is slower than the run.
constexpr qint64 redrawIntervalMs = 200;

QString duration(qint64 seconds)
{
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 s = seconds % 60;
    const QString mmss =
        QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return h > 0 ? QStringLiteral("%1:%2").arg(h).arg(mmss) : mmss;
}

} // namespace

// Set from a signal handler, which may only touch lock-free atomics.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> TerminalProgress::s_stopRequested{false};

QString progressLine(int done, int total, qint64 elapsedMs)
{
    const int percent = total > 0 ? int(100.0 * done / total) : 100;
    QString line = QStringLiteral("%1 de %2 filas (%3%)").arg(done).arg(total).arg(percent);
    // A rate needs a second of history; the first rows also wait for the
    // first names of third parties.
    if (done > 0 && elapsedMs >= 1000) {
        const double perSecond = done * 1000.0 / double(elapsedMs);
        const qint64 secondsLeft = qint64(double(total - done) / perSecond + 0.5);
        line += QStringLiteral(", %1 filas/s, faltan %2")
                    .arg(qint64(perSecond + 0.5))
                    .arg(duration(secondsLeft));
    }
    return line;
}

TerminalProgress::TerminalProgress(std::FILE *out, bool visible, ProgressTally &tally)
    : m_out(out), m_visible(visible), m_tally(tally)
{
}

TerminalProgress::~TerminalProgress()
{
    endLine();
}

void TerminalProgress::Iniciar(int pInTotal)
{
    m_tally = ProgressTally{pInTotal, 0, false};
    m_current = 0;
    m_lastDraw = -1;
    m_clock.start();
    draw(true);
}

void TerminalProgress::Item(int pInItem, const QString &)
{
    m_current = pInItem;
}

void TerminalProgress::ItemTerminado()
{
    m_tally.done = m_current;
    draw(false);
}

void TerminalProgress::Error(const QString &)
{
    // The run's errors are listed at its end, not on the progress line.
}

void TerminalProgress::Mensaje(const QString &pStMensaje)
{
    if (!m_visible || pStMensaje.isEmpty())
        return;
    endLine();
    std::fprintf(m_out, "%s\n", pStMensaje.toLocal8Bit().constData());
    std::fflush(m_out);
    draw(true);
}

void TerminalProgress::Finalizar()
{
    draw(true);
    endLine();
}

bool TerminalProgress::Continuar()
{
    if (s_stopRequested.load())
        m_tally.stopped = true;
    return !m_tally.stopped;
}

void TerminalProgress::requestStop()
{
    s_stopRequested.store(true);
}

void TerminalProgress::clearStopRequest()
{
    s_stopRequested.store(false);
}

void TerminalProgress::draw(bool force)
{
    if (!m_visible)
        return;
    const qint64 now = m_clock.elapsed();
    if (!force && m_lastDraw >= 0 && now - m_lastDraw < redrawIntervalMs)
        return;
    m_lastDraw = now;
    // "\r" goes back to the start of the line, "\033[K" clears what is left
    // of a longer earlier line.
    std::fprintf(m_out, "\r%s\033[K",
                 progressLine(m_tally.done, m_tally.total, now).toLocal8Bit().constData());
    std::fflush(m_out);
    m_lineOpen = true;
}

void TerminalProgress::endLine()
{
    if (!m_lineOpen)
        return;
    std::fputc('\n', m_out);
    std::fflush(m_out);
    m_lineOpen = false;
}

} // namespace exportcli
