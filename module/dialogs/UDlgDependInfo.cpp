/*
 * Fills a client data set with one row for each library that can be loaded and copies the rows to
 * a read-only grid. The constructor builds the data set once, before the first show; showEvent
 * then centres the dialog and refills it under ui::runGuarded. One table of fields drives the data
 * set's structure, the labels and the grid columns, so the three stay in step.
 */
#include "dialogs/UDlgDependInfo.h"

#include "ui_UDlgDependInfo.h"

#include "dialogs/UDlgDependInfoVersion.h"
#include "dialogs/URejillaLectura.h"

#include "db/ClientDataSet.h"
#include "db/Field.h"
#include "rtl/DynLib.h"
#include "ui/Guard.h"

#include <QFileInfo>
#include <QShowEvent>

namespace
{

struct TCampoLibreria {
    const char *Nombre;
    int Tamano;
    const char *Etiqueta;
    int Ancho;
};

// The order here is the column order of the grid, and the names must match the literals in
// MostrarInfoDependencias. Labels are read as UTF-8 because "Versión" is not plain ASCII.
const TCampoLibreria kCamposLibreria[] = {
    {"LIB_NOMB", 255, "Nombre", 140},
    {"LIB_FILE", 1024, "Ruta", 205},
    {"LIB_VERS", 80, "Versión", 78},
    {"LIB_FECH", 80, "Fecha", 147},
};

} // namespace

QStringList TDlgDependInfo::PaquetesDelSistema()
{
    return {QStringLiteral("liblurienRtl.so"),  QStringLiteral("liblurienDb.so"),
            QStringLiteral("liblurienUi.so"),   QStringLiteral("liblurienReport.so"),
            QStringLiteral("liblurienMail.so"), QStringLiteral("liblurienSoap.so"),
            QStringLiteral("libZOrvalt.so")};
}

TDlgDependInfo::TDlgDependInfo(QWidget *AOwner, const QStringList &pArPaquetes)
    : QDialog(AOwner), FUi(std::make_unique<Ui::TDlgDependInfo>()), FArPaquetes(pArPaquetes)
{
    FUi->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    PrepararRejillaLectura(*FUi->DBGrdMain, false);
    FormCreate();
}

// Defined here, where ui_UDlgDependInfo.h completes the type that the unique_ptr deletes; the
// header only declares it.
TDlgDependInfo::~TDlgDependInfo() = default;

void TDlgDependInfo::FormCreate()
{
    cdsMain = new db::ClientDataSet(this);
    cdsMain->setObjectName(QStringLiteral("cdsMain"));
    db::FieldDefs lDefiniciones;
    for (const TCampoLibreria &lCampo : kCamposLibreria)
        lDefiniciones.append(db::FieldDef{QString::fromLatin1(lCampo.Nombre),
                                          db::FieldType::WideString, lCampo.Tamano});
    cdsMain->setFieldDefs(lDefiniciones);
    cdsMain->createDataSet();
    for (const TCampoLibreria &lCampo : kCamposLibreria) {
        db::Field *lField = cdsMain->fieldByName(QString::fromLatin1(lCampo.Nombre));
        lField->setDisplayLabel(QString::fromUtf8(lCampo.Etiqueta));
        lField->setDisplayWidth(lCampo.Ancho);
    }
}

void TDlgDependInfo::FormShow()
{
    MostrarInfoDependencias();
}

void TDlgDependInfo::MostrarInfoDependencias()
{
    // Without this a second show would list the libraries twice.
    cdsMain->emptyDataSet();
    for (const QString &lPaquete : std::as_const(FArPaquetes)) {
        const TDependInfo lInfo = getLibraryInfo(lPaquete);
        // An empty folder is how getLibraryInfo signals a failed load, so the library is skipped
        // before a row is appended.
        if (lInfo.Ruta.trimmed().isEmpty())
            continue;
        cdsMain->cancel();
        cdsMain->append();
        cdsMain->fieldByName(QStringLiteral("LIB_NOMB"))->setAsString(lInfo.FileName);
        cdsMain->fieldByName(QStringLiteral("LIB_FILE"))->setAsString(lInfo.Ruta);
        cdsMain->fieldByName(QStringLiteral("LIB_VERS"))->setAsString(lInfo.Version);
        cdsMain->fieldByName(QStringLiteral("LIB_FECH"))->setAsString(lInfo.Fecha);
        cdsMain->post();
    }
    cdsMain->first();

    QList<TColumnaRejilla> lColumnas;
    for (const TCampoLibreria &lCampo : kCamposLibreria)
        lColumnas.append({QString::fromLatin1(lCampo.Nombre), lCampo.Ancho});
    LlenarRejillaLectura(*FUi->DBGrdMain, *cdsMain, lColumnas);
}

TDependInfo TDlgDependInfo::getLibraryInfo(const QString &FileName) const
{
    TDependInfo lInfo;
    // Declared outside both blocks: the first loads the library, the second asks it where it was
    // found. An error in the second keeps what was already set, so a library without a version
    // note still has its folder and gets a row.
    rtl::DynLib lLibreria;
    try {
        lLibreria =
            rtl::DynLib::load(FileName, reinterpret_cast<const void *>(&LeerVersionArchivo));
    } catch (const std::exception &) {
        return lInfo;
    }
    try {
        lInfo.FileName = FileName;
        lInfo.Ruta = QFileInfo(lLibreria.fileName()).absolutePath() + u'/';
        const TEXEVersionData lVersion = LeerVersionArchivo(lInfo.Ruta + FileName);
        lInfo.Version = lVersion.FileVersion;
        lInfo.Fecha = lVersion.DateModified;
    } catch (const std::exception &) {
        // What could not be read stays empty.
    }
    return lInfo;
}

void TDlgDependInfo::CentrarEnPropietario()
{
    // The dialog shifts by the distance between the two frame centres: with the owner's at (500,
    // 400), its own at (300, 250) and its position (200, 150), it moves to (400, 300). Without a
    // parent it stays put.
    const QWidget *lPropietario = parentWidget() ? parentWidget()->window() : nullptr;
    if (lPropietario)
        move(pos() + lPropietario->frameGeometry().center() - frameGeometry().center());
}

void TDlgDependInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised dialog; they
    // neither move nor reload it.
    if (event->spontaneous())
        return;
    CentrarEnPropietario();
    ui::runGuarded(this, [this] { FormShow(); });
}
