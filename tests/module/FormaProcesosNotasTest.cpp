// The notes of a process form, written, seen and deleted through the form's
// notes button in the real notes window against the real server.
#include "FormaProcesosFixture.h"
#include "NotasSupport.h"
#include "PersonInput.h"

#include "controls/UZNavegador.h"
#include "data/USClientDataSet.h"
#include "db/Field.h"
#include "notes/UNotas.h"
#include "notes/ZNotas.h"
#include "ui/DBGrid.h"

#include <QLineEdit>
#include <QTableView>

namespace
{

using formaprocesos::FormaProcesosServidorTest;

// Drives the notes button of a process form through a full cycle on each engine: no notes, one
// note inserted, the note deleted. The test clears the form's rows in GN_NOTAS, then opens the
// notes window twice through AbrirNotas, passing a step that works on the shown window. After each
// window closes, the row count read straight from the server's database is compared with the
// picture the button shows. The answers to windows and questions have to be queued in m_guion
// before the click that raises them.
class FormaProcesosNotasTest : public FormaProcesosServidorTest
{
protected:
    // One showing of the notes window from the form's button; pPaso works
    // on the shown window as the user would.
    void AbrirNotas(const std::function<void(TFrmNotas &)> &pPaso)
    {
        // The answer is queued first because the click opens a modal window: pPaso has to run
        // while that window is up, inside the click.
        m_guion->answerModal([pPaso](QDialog &pVentana) {
            auto *lFrm = qobject_cast<TFrmNotas *>(&pVentana);
            EXPECT_NE(lFrm, nullptr);
            // EXPECT_NE does not stop the lambda, so a window of another class must be kept from
            // being dereferenced here.
            if (lFrm)
                pPaso(*lFrm);
            return int(QDialog::Accepted);
        });
        person::click(m_forma->NotasLurien);
    }

    static void Clic(TFrmNotas &pFrm, TBotonNavegador pBoton)
    {
        person::click(pFrm.findChild<TZNavegador *>(QStringLiteral("DBNvgNotas"))->Boton(pBoton));
    }

    int NotasDeLaForma()
    {
        return notastest::Consultar(
                   server(), QStringLiteral("SELECT COUNT(*) FROM GN_NOTAS WHERE FOR_NOTA = ?"),
                   {m_forma->NotasLurien->Forma()})
            .toInt();
    }
};

TEST_P(FormaProcesosNotasTest, TheFormsButtonWritesSeesAndDeletesItsNotes)
{
    Entrada(QStringLiteral("DEMOC"), QStringLiteral("1C"));
    Mostrar();
    RegistrarFrmNotas();
    ASSERT_FALSE(m_forma->NotasLurien->Forma().isEmpty());
    // The rows go behind the button's back, so its picture has to be set again by hand before
    // MuestraNotas is checked.
    notastest::Ejecutar(server(), QStringLiteral("DELETE FROM GN_NOTAS WHERE FOR_NOTA = ?"),
                        {m_forma->NotasLurien->Forma()});
    m_forma->NotasLurien->AsignarImagen(m_forma->NotasLurien->ExistenNotas());
    EXPECT_FALSE(m_forma->NotasLurien->MuestraNotas());

    AbrirNotas([](TFrmNotas &pFrm) {
        EXPECT_EQ(pFrm.QryGnNotas->recordCount(), 0);
        // The form disables its own grids around a modal window, not the window's.
        for (const char *lRejilla : {"DBGrid1", "DBGrid2"})
            EXPECT_TRUE(
                pFrm.findChild<ui::DBGrid *>(QString::fromLatin1(lRejilla))->view()->isEnabled())
                << lRejilla;
        EXPECT_TRUE(pFrm.findChild<QWidget *>(QStringLiteral("DBLkpCmbBxUsuAlte"))->isEnabled());
        Clic(pFrm, TBotonNavegador::Insertar);
        person::type(pFrm.findChild<QLineEdit *>(QStringLiteral("DBEdtTema")),
                     QStringLiteral("Nota del proceso"));
        Clic(pFrm, TBotonNavegador::Aplicar);
    });
    EXPECT_EQ(NotasDeLaForma(), 1);
    EXPECT_TRUE(m_forma->NotasLurien->MuestraNotas());

    AbrirNotas([this](TFrmNotas &pFrm) {
        // ASSERT leaves just this lambda; without a row there is nothing to read or delete below.
        ASSERT_EQ(pFrm.QryGnNotas->recordCount(), 1);
        EXPECT_EQ(pFrm.QryGnNotas->fieldByName("TEM_NOTA")->asString().trimmed(),
                  QStringLiteral("Nota del proceso"));
        // Deleting asks for confirmation, so the Yes must be waiting before Borrar is clicked.
        m_guion->answer(ui::MessageButton::Yes);
        Clic(pFrm, TBotonNavegador::Borrar);
    });
    EXPECT_EQ(NotasDeLaForma(), 0);
    EXPECT_FALSE(m_forma->NotasLurien->MuestraNotas());
    // One modal per AbrirNotas call; the delete question does not count among them.
    ASSERT_EQ(m_guion->modals().size(), 2);
    EXPECT_EQ(m_guion->modals().first().objectName, QStringLiteral("FrmNotas"));
}

INSTANTIATE_TEST_SUITE_P(Engines, FormaProcesosNotasTest,
                         ::testing::Values(suitedb::Dialect::Sqlite, suitedb::Dialect::Postgres),
                         testsupport::engineName);

} // namespace
