// libZOpParams.so and libZOpError.so loaded by their suite names: the launch
// text kept between a menu and the program it starts, and the error window
// with its heading, message and details that can be copied.

#include "ZOpError.h"
#include "ZOpParams.h"

#include "rtl/BStr.h"
#include "rtl/DynLib.h"
#include "rtl/Exception.h"
#include "ui/Guard.h"
#include "ui/MessageScript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <QtTest/QTest>

#include <memory>
#include <ostream>
#include <stdexcept>

// Lets GoogleTest print a QString as quoted text in failure messages. It is found by the namespace
// of its argument, and QString is a global type, so this must stay outside the unnamed namespace
// below.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace
{

using Texto = std::unique_ptr<char16_t, rtl::BStrDeleter>;

// Reads the kept text through GetParams, which takes the address of a string and may replace it.
// The string starts with other text, so a library that left it alone would be noticed in the
// result.
QString Leer(const rtl::DynLib &pLibreria)
{
    rtl::BSTR lStTexto = rtl::bstrAlloc(QStringLiteral("lo que había"));
    pLibreria.resolveAs<TGetParams>("GetParams")(&lStTexto);
    // Ownership is taken only after the call, because GetParams may have put a different pointer
    // in the variable.
    const Texto lLiberar(lStTexto);
    return rtl::bstrToQString(lStTexto);
}

// The string passed is freed on return, so a later Leer can find the text only if the library kept
// its own copy.
void Escribir(const rtl::DynLib &pLibreria, const QString &pStTexto)
{
    const Texto lTexto(rtl::bstrAlloc(pStTexto));
    pLibreria.resolveAs<TSetParams>("SetParams")(lTexto.get());
}

TEST(ZOpParams, KeepsTheLaunchTextUntilItIsReplacedEvenWhenReleased)
{
    {
        // The inner block destroys this handle before the second load, as when a menu releases the
        // library before the program asks for the text.
        rtl::DynLib lMenu = rtl::DynLib::load(QStringLiteral("ZOpParams.dll"));
        EXPECT_TRUE(lMenu.fileName().endsWith(QStringLiteral("/libZOpParams.so")));
        Escribir(lMenu, QStringLiteral("ZOrvalt.dll;Exportación"));
    }
    rtl::DynLib lPrograma = rtl::DynLib::load(QStringLiteral("ZOpParams.dll"));
    EXPECT_EQ(Leer(lPrograma), "ZOrvalt.dll;Exportación");
    EXPECT_EQ(Leer(lPrograma), "ZOrvalt.dll;Exportación"); // reading does not clear
    // A null text clears what was kept, and the next read gives an empty string.
    lPrograma.resolveAs<TSetParams>("SetParams")(nullptr);
    EXPECT_EQ(Leer(lPrograma), QString());
}

// What the error window showed, read while it is open.
struct Ventana {
    QString objeto, titulo, encabezado, mensaje, detalles, portapapeles;
    // Compared only by address; the window belongs to the test.
    QWidget *dueno = nullptr;
};

// Calls the library's error function and returns what its window showed. The handler must be
// registered before the call, because it runs while the dialog is open and fills lVentana by
// reference. It copies the details, optionally saves a picture, and closes the dialog with its own
// button.
Ventana Mostrar(QWidget *pForma, QChar pChTipo, const std::exception *pError,
                const QString &pStCaptura = {})
{
    ui::MessageScript lGuion;
    Ventana lVentana;
    lGuion.answerModal([&](QDialog &pDialogo) {
        lVentana.objeto = pDialogo.objectName();
        lVentana.titulo = pDialogo.windowTitle();
        lVentana.dueno = pDialogo.parentWidget();
        lVentana.encabezado = pDialogo.findChild<QLabel *>("LblEncabezado")->text();
        lVentana.mensaje = pDialogo.findChild<QLabel *>("LblMensaje")->text();
        lVentana.detalles = pDialogo.findChild<QPlainTextEdit *>("MemDetalles")->toPlainText();
        pDialogo.show();
        QApplication::processEvents();
        QTest::mouseClick(pDialogo.findChild<QPushButton *>("BtnCopiar"), Qt::LeftButton);
        // Read only after the click on the copy button, so it holds what that button put there.
        lVentana.portapapeles = QApplication::clipboard()->text();
        if (!pStCaptura.isEmpty()) {
            // Pictures go to a screenshots folder under LURIEN_BINARY_DIR, or beside the program's
            // own folder when the variable is not set.
            const QString lStCarpeta =
                QDir(qEnvironmentVariable("LURIEN_BINARY_DIR",
                                          QCoreApplication::applicationDirPath() + "/.."))
                    .filePath(QStringLiteral("screenshots"));
            QDir().mkpath(lStCarpeta);
            EXPECT_TRUE(pDialogo.grab().save(QDir(lStCarpeta).filePath(pStCaptura)));
        }
        QTest::mouseClick(pDialogo.findChild<QPushButton *>("BtnAceptar"), Qt::LeftButton);
        return pDialogo.result();
    });
    rtl::DynLib lLibreria = rtl::DynLib::load(QStringLiteral("ZOpError.dll"));
    const auto lMostrar = lLibreria.resolveAs<TPGnMostrarError>("PGnMostrarError");
    EXPECT_NE(lMostrar, nullptr);
    const Texto lTitulo(rtl::bstrAlloc(QStringLiteral("Exportación de movimientos")));
    // The library gets plain values: a native window id or 0 for no owner, the kind as one UTF-16
    // unit, and an error pointer that may be null.
    lMostrar(pForma ? quintptr(pForma->winId()) : 0, lTitulo.get(), pChTipo.unicode(), pError);
    // Exactly one modal dialog proves that the handler ran; otherwise lVentana would be returned
    // with its empty defaults.
    EXPECT_EQ(lGuion.modals().size(), 1);
    return lVentana;
}

TEST(ZOpError, TheWindowShowsTheKindTheMessageAndDetailsThatCanBeCopied)
{
    QWidget lForma;
    lForma.resize(300, 200);
    lForma.show();
    // One kind of error with the heading and class name expected for it. An empty captura takes no
    // picture, and the shared pointer lets one table hold different exception types.
    struct Caso {
        QChar tipo;
        std::shared_ptr<std::exception> error;
        QString encabezado, clase, captura;
    };
    const Caso casos[] = {
        {u'D', std::make_shared<rtl::DatabaseError>("No se pudo abrir CdsGnEmpre:\nsin conexión"),
         "Error de base de datos", "EDatabaseError", "ZOpError-TFrmMostrarError.png"},
        {u'C', std::make_shared<rtl::ConversionError>("'3D' is not a valid integer value"),
         "Error de conversión de datos", "EConvertError", ""},
        {u'R', std::make_shared<rtl::OutOfResources>("Sin recursos"),
         "Recursos del sistema insuficientes", "EOutOfResources", ""},
        {u'X', std::make_shared<std::runtime_error>("otra falla"), "Error en la aplicación", "",
         ""},
    };
    for (const Caso &c : casos) {
        const Ventana v = Mostrar(&lForma, c.tipo, c.error.get(), c.captura);
        EXPECT_EQ(v.objeto, "FrmMostrarError");
        EXPECT_EQ(v.titulo, "Exportación de movimientos");
        // Only the window id was passed, so a match shows that the library found the widget again
        // from it.
        EXPECT_EQ(v.dueno, &lForma);
        EXPECT_EQ(v.encabezado, c.encabezado);
        EXPECT_EQ(v.mensaje, ui::exceptionMessage(*c.error));
        // For the first case the details must begin with "Tipo: D - Error de base de datos" and a
        // line feed.
        EXPECT_TRUE(
            v.detalles.startsWith(QStringLiteral("Tipo: %1 - %2\n").arg(c.tipo, c.encabezado)))
            << v.detalles.toStdString();
        // The runtime_error case has an empty clase, so there only the label itself is checked.
        EXPECT_TRUE(v.detalles.contains("Clase: " + c.clase));
        EXPECT_TRUE(v.detalles.contains("Ventana: Exportación de movimientos"));
        EXPECT_TRUE(v.detalles.endsWith("Mensaje:\n" + v.mensaje));
        EXPECT_EQ(v.portapapeles, v.detalles);
    }
    // The loop takes the expected message from ui::exceptionMessage; this literal pins the actual
    // text, including its line break.
    EXPECT_EQ(Mostrar(&lForma, u'D', casos[0].error.get()).mensaje,
              "No se pudo abrir CdsGnEmpre:\nsin conexión");
}

// A message the program raised for the user is a notice, not a failure of
// the application: a warning box captioned with the form's title.
TEST(ZOpError, AProgramsOwnMessageIsShownAsANotice)
{
    ui::MessageScript lGuion;
    rtl::DynLib lLibreria = rtl::DynLib::load(QStringLiteral("ZOpError.dll"));
    const auto lMostrar = lLibreria.resolveAs<TPGnMostrarError>("PGnMostrarError");
    ASSERT_NE(lMostrar, nullptr);
    const Texto lTitulo(rtl::bstrAlloc(QStringLiteral("Exportación de movimientos")));
    const rtl::UserNotice lAviso(QStringLiteral("Por favor asigne una fecha inicial"));
    // The kind is the same X that gave the application error heading above, so it is the type of
    // the exception that turns this into a notice.
    lMostrar(0, lTitulo.get(), u'X', &lAviso);

    EXPECT_TRUE(lGuion.modals().isEmpty()) << "shown in the error window";
    ASSERT_EQ(lGuion.messages().size(), 1);
    EXPECT_EQ(lGuion.messages().first().text, "Por favor asigne una fecha inicial");
    EXPECT_EQ(lGuion.messages().first().kind, ui::MessageKind::Warning);
    EXPECT_EQ(lGuion.messages().first().caption, "Exportación de movimientos");
}

// A null form becomes window id 0 and the dialog has no parent. With no exception the message
// stays empty, while the kind G still gives a heading.
TEST(ZOpError, WithoutAnErrorTheKindIsGeneralAndWithoutAWindowItHasNoOwner)
{
    const Ventana v = Mostrar(nullptr, u'G', nullptr);
    EXPECT_EQ(v.encabezado, "Error general");
    EXPECT_EQ(v.dueno, nullptr);
    EXPECT_TRUE(v.mensaje.isEmpty());
}

} // namespace
