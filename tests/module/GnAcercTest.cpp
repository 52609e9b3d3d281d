// The about box: its stored layout, the texts it shows for the caller's
// values, the machine's memory and disk figures, closing, and a picture.
#include "dialogs/UGnAcerc.h"

#include "DialogScreenshot.h"

#include "rtl/FormatSettings.h"
#include "rtl/OsInfo.h"
#include "ui/Application.h"
#include "ui/MessageScript.h"
#include "ui/Modal.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// Fills an about box through PGn_Acercade, makes it show the values with FormShow or by opening
// it, and reads the labels back by object name. The caller's values have to be handed over before
// the box is shown. Number formats are state shared by the whole process, so the fixture switches
// to the Spanish ones and puts the former ones back. The texts for memory and disk are checked
// with fixed amounts first, then against the running machine.
class GnAcerc : public ::testing::Test
{
protected:
    // form is declared before m_guardados, so it is built under the former formats; the Spanish
    // ones apply to texts made after this body has run.
    GnAcerc() : m_guardados(rtl::formatSettings())
    {
        rtl::formatSettings() = rtl::FormatSettings::spanish();
    }
    // Without this, later tests in the same process would go on formatting numbers the Spanish
    // way.
    ~GnAcerc() override { rtl::formatSettings() = m_guardados; }

    QString text(const char *label) const
    {
        const auto *lLabel = form.findChild<QLabel *>(QString::fromLatin1(label));
        // A label that is not found gives a text naming it, so a comparison fails readably instead
        // of dereferencing null.
        return lLabel ? lLabel->text() : QStringLiteral("<missing %1>").arg(label);
    }

    TFrmGnAcerc form;

private:
    rtl::FormatSettings m_guardados;
};

TEST_F(GnAcerc, StoredLayout)
{
    EXPECT_EQ(form.windowTitle(), "Acerca de LURIEN HCM");
    EXPECT_EQ(form.size(), QSize(357, 424));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "fixed size";
    const auto *lLogo = form.findChild<QLabel *>("ImgLogo");
    ASSERT_NE(lLogo, nullptr);
    EXPECT_EQ(lLogo->minimumSize(), QSize(353, 86));
    EXPECT_FALSE(lLogo->pixmap().isNull());
    EXPECT_FALSE(text("LblAdvertencia").isEmpty());
    // alignment() also carries the vertical flags, so the horizontal bit is masked out rather than
    // compared for equality.
    EXPECT_TRUE(form.findChild<QLabel *>("LblAdvertencia")->alignment() & Qt::AlignHCenter);

    const std::pair<const char *, const char *> lCaptions[] = {
        {"LblCapTitulo", "Título:"},
        {"LblCapNombreArchivo", "Nombre del Archivo:"},
        {"LblCapFechaCliente", "Fecha Archivo Cliente:"},
        {"LblCapFechaServidor", "Fecha Archivo Servidor:"},
        {"LblCapVersionCliente", "Versión Cliente:"},
        {"LblCapVersionServidor", "Versión Servidor:"},
        {"LblCapMemoria", "Memoria:"},
        {"LblCapMemoriaSistema", "Memoria Sistema"},
        {"LblCapMemoriaUsada", "Memoria Usada"},
    };
    for (const auto &[lName, lCaption] : lCaptions) {
        EXPECT_EQ(text(lName), QString::fromUtf8(lCaption));
        EXPECT_TRUE(form.findChild<QLabel *>(lName)->alignment() & Qt::AlignRight) << lName;
    }
    EXPECT_EQ(form.findChild<QPushButton *>("OKButton")->text(), "&Cerrar");
}

struct TituloCase {
    const char *title;
    const char *shown;
};

TEST_F(GnAcerc, TitleKeepsThePartAfterItsLastDashTrimmed)
{
    // The cut is at the last dash, then blanks go: "Nómina - Contable -Orvalt  " leaves "Orvalt  "
    // and shows "Orvalt". With no dash the whole text is trimmed; with the dash at the end nothing
    // is left.
    const TituloCase lCases[] = {
        {"Exportación - Movimientos", "Movimientos"},
        {"Nómina - Contable -Orvalt  ", "Orvalt"},
        {"  Sin guion  ", "Sin guion"},
        {"Termina en guion -", ""},
        {"", ""},
    };
    for (const TituloCase &lCase : lCases) {
        // The same form serves each case, so an empty result also proves that the previous title
        // was replaced.
        form.PGn_Acercade(QString::fromUtf8(lCase.title), "libZOrvalt.so", "", "", "", "");
        form.FormShow();
        EXPECT_EQ(text("LblTitulo"), QString::fromUtf8(lCase.shown)) << lCase.title;
        EXPECT_EQ(text("LblNombreArchivo"), "libZOrvalt.so");
    }
}

TEST_F(GnAcerc, WithoutAFileNameTheProgramPathIsShownInLowerCaseAndNoTitle)
{
    // This title alone would give "Exportación"; the empty file name is what suppresses it.
    form.PGn_Acercade("Contabilidad - Exportación", "", "", "", "", "");
    form.FormShow();
    EXPECT_EQ(text("LblNombreArchivo"), ui::Application::exeName().toLower());
    EXPECT_EQ(text("LblTitulo"), "");
}

TEST_F(GnAcerc, VersionsAndDatesAreShownAsGiven)
{
    // Order of the last four arguments: server version, server date, client version, client date.
    // The values differ so that a swap would show.
    form.PGn_Acercade("P", "libZOrvalt.so", "7.2.0.15", "15/03/2024 08:00:00", "7.2.0.9",
                      "01/02/2024");
    form.FormShow();
    EXPECT_EQ(text("LblVersionServidor"), "7.2.0.15");
    EXPECT_EQ(text("LblFechaServidor"), "15/03/2024 08:00:00");
    EXPECT_EQ(text("LblVersionCliente"), "7.2.0.9");
    EXPECT_EQ(text("LblFechaCliente"), "01/02/2024");
}

TEST(GnAcercTextos, MemoryAndDiskFigures)
{
    // No fixture here, so the formats are saved and restored by hand; the EXPECT checks do not
    // leave the function, so the last line is reached.
    const rtl::FormatSettings lGuardados = rtl::formatSettings();
    rtl::formatSettings() = rtl::FormatSettings::spanish();
    constexpr qint64 kMega = 1024 * 1024;
    // 16 × 1024 megabytes are 17179869184 bytes, and divided by 1024 that is 16777216 KB, grouped
    // with dots.
    EXPECT_EQ(TFrmGnAcerc::TextoMemoriaTotal(16ULL * 1024 * kMega), "16.777.216 KB");
    // 1023 bytes hold no whole kilobyte, and a zero is shown as no digits at all.
    EXPECT_EQ(TFrmGnAcerc::TextoMemoriaTotal(1023), " KB") << "less than one kilobyte";
    EXPECT_EQ(TFrmGnAcerc::TextoEspacioLibre(1536 * kMega), "1.536 MB libres");
    // Exactly 2.5 MB, so this pins the half going up.
    EXPECT_EQ(TFrmGnAcerc::TextoEspacioLibre(5 * kMega / 2), "3 MB libres") << "rounded";
    EXPECT_EQ(TFrmGnAcerc::TextoEspacioLibre(-1), "") << "unknown free space";
    EXPECT_EQ(TFrmGnAcerc::TextoMemoriaUsada(42), "42 %");
    rtl::formatSettings() = lGuardados;
}

TEST_F(GnAcerc, ShowingFillsTheMachineFiguresAndCerrarClosesTheBox)
{
    form.PGn_Acercade("Contabilidad - Exportación", "libZOrvalt.so", "", "", "", "");
    ui::MessageScript lScript;
    QString lMemoriaSistema, lMemoriaUsada, lMemoria;
    // Stands in for the user while the modal box is up: the labels are copied out before the click
    // on the button closes it, and the dialog's own result is returned.
    lScript.answerModal([&](QDialog &pDialog) {
        pDialog.show();
        lMemoriaSistema = text("LblMemoriaSistema");
        lMemoriaUsada = text("LblMemoriaUsada");
        lMemoria = text("LblMemoria");
        pDialog.findChild<QPushButton *>("OKButton")->click();
        return pDialog.result();
    });

    EXPECT_EQ(ui::execModal(form), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    // Installed memory stays the same between two calls and can be compared exactly; used memory
    // and free disk may change, so only their endings are checked.
    EXPECT_EQ(lMemoriaSistema, TFrmGnAcerc::TextoMemoriaTotal(rtl::totalPhysicalMemory()));
    EXPECT_TRUE(lMemoriaSistema.endsWith(" KB"));
    EXPECT_TRUE(lMemoriaUsada.endsWith(" %"));
    EXPECT_TRUE(lMemoria.endsWith(" MB libres")) << lMemoria.toStdString();
    EXPECT_EQ(text("LblTitulo"), "Exportación");
}

TEST_F(GnAcerc, Screenshot)
{
    form.PGn_Acercade("Contabilidad - Exportación de Movimientos Contables", "libZOrvalt.so",
                      "7.2.0.15", "15/03/2024 08:00:00", "7.2.0.9", "01/02/2024 17:45:10");
    form.show();
    EXPECT_TRUE(SaveDialogScreenshot(form, QStringLiteral("TFrmGnAcerc.png")));
}

} // namespace
