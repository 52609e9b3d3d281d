#pragma once
// What the export run asks of its form, answered without a window: the
// company of the session, a progress that reports to the terminal (or any
// other the caller chooses), and the final message and errors-button state
// kept for the summary the runner prints.

#include "TerminalProgress.h"

#include "export/IFrmOrvalt.h"

#include <functional>

namespace exportcli
{

class BatchForm : public IFrmOrvalt
{
public:
    using ProgressFactory = std::function<std::unique_ptr<IProgresoProceso>(ProgressTally &)>;

    BatchForm(qint16 company, ProgressFactory progressFactory);

    void AsignarCaptionGrbDatos(const QString &pStCaption) override { m_caption = pStCaption; }
    void HabilitarBitBtnErrores(bool pBoHabilitado) override { m_errorsEnabled = pBoHabilitado; }
    qint16 codEmpr() const override { return m_company; }
    std::unique_ptr<IProgresoProceso> CrearVentanaProgreso() override;
    void MostrarMensajeFinal(const QString &pStMensaje) override { m_finalMessage = pStMensaje; }

    const QString &caption() const { return m_caption; }
    bool errorsEnabled() const { return m_errorsEnabled; }
    const QString &finalMessage() const { return m_finalMessage; }
    const ProgressTally &tally() const { return m_tally; }

private:
    qint16 m_company;
    ProgressFactory m_progressFactory;
    ProgressTally m_tally;
    QString m_caption = QStringLiteral("Nro. Reg(0)");
    bool m_errorsEnabled = false;
    QString m_finalMessage;
};

} // namespace exportcli
