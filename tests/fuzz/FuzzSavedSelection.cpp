// A saved selection file of the selection dialog (an INI file in the suite's
// folder of saved selections, which users copy between workstations). The
// dialog lists it, loads it into its criteria grid and ordering list, and
// composes the criterion text on accept.

#include "FuzzSupport.h"

#include "qbe/forms/UGNDLG.h"

#include "rtl/Exception.h"
#include "rtl/FormatSettings.h"
#include "ui/MessageScript.h"

#include <QDir>
#include <QFile>
#include <QListWidget>

namespace
{

struct Dialog {
    Dialog()
    {
        const QString root = fuzz::scratchFolder();
        qputenv("LURIEN_ROOT", root.toUtf8());
        rtl::setFormatsFollowSystem(false);
        rtl::formatSettings() = rtl::FormatSettings::spanish();
        folder = root + QStringLiteral("/Consultas/QWidget");
        QDir().mkpath(folder);
    }

    QString folder;
    QWidget owner;
    TZQBE dialog{&owner};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::ensureApplication(true);
    static Dialog state;
    {
        QFile file(state.folder + QStringLiteral("/SQL001.zqb"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    TListaCampos campos = {{"NOM_EMPL", "Nombres", "S", ""},
                           {"FEC_INGR", "Fecha de Ingreso", "D", ""},
                           {"VAL_TRAN", "Valor Transacción", "I", ""}};
    TFiltrosAdicionales filtros;
    TLlamadaQBE llamada;
    llamada.FormatoFecha = QStringLiteral("dd/mm/yyyy");
    llamada.Campos = &campos;
    llamada.CantCampos = qint16(campos.size());
    llamada.Filtros = &filtros;
    llamada.Tabla = QStringLiteral("NM_SAPMC");

    ui::MessageScript script;
    script.answerModal([](QDialog &shown) {
        auto &dialog = static_cast<TZQBE &>(shown);
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("LstVwConsulta"));
        FUZZ_CHECK(list && list->count() == 1, QStringLiteral("the saved selection is listed"));
        list->setCurrentRow(0);
        dialog.LstVwConsultaClick();
        return int(QDialog::Accepted);
    });
    try {
        state.dialog.FboGn_LlamarQBE(llamada);
    } catch (const rtl::Exception &) {
    }
    return 0;
}
