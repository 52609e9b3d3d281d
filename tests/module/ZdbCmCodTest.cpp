// The data-aware code combo: the field's code selects its item, the chosen
// item's code goes back into the field, nothing changes without edit state,
// keys, leaving the control, owner-drawn items and replica painting.
#include "../db/DataSetFixtures.h"
#include "DialogScreenshot.h"

#include "controls/Zdbcmcod.h"

#include "db/DataSource.h"
#include "rtl/Exception.h"
#include "ui/Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using dbtest::def;
using Estilo = TDBCmbCodigoBox::TComboStyle;

namespace
{

// Three records feed one combo, which sits beside a plain line edit in the same window. Items and
// codes pair by position: "0" is Alta, "1" is Media, "2" is Baja. The first record holds "1", so a
// test begins in Browse state with Media shown at index 1.
class ZdbCmCod : public ::testing::Test
{
protected:
    ZdbCmCod()
        : datos(dbtest::makeDataSet({def("COD_NOTA", db::FieldType::Integer),
                                     def("PRI_ALER", db::FieldType::String, 1),
                                     def("NIV_ALER", db::FieldType::Integer)},
                                    {{1, "1", 5}, {2, "9", 0}, {3, rtl::Variant::null(), 1}})),
          combo(new TDBCmbCodigoBox(&ventana)), otro(new QLineEdit(&ventana))
    {
        // Errors that reach the application are kept as text, so a test can check for an exact
        // message or for none.
        app.setOnException(
            [this](const std::exception &pError) { errores << QString::fromUtf8(pError.what()); });
        auto *lDisposicion = new QHBoxLayout(&ventana);
        lDisposicion->addWidget(combo);
        lDisposicion->addWidget(otro);
        fuente.setDataSet(datos.get());
        combo->setStyle(Estilo::DropDownList);
        combo->setItems({"Alta", "Media", "Baja"});
        combo->setCodigos({"0", "1", "2"});
        combo->setDataField(QStringLiteral("PRI_ALER"));
        // The source is linked last, when the items, codes and field name it needs to find the
        // current item are in place.
        combo->setDataSource(&fuente);
        ventana.show();
        ventana.activateWindow();
        // Qt gives keyboard focus only inside an active window, and the tests on leaving the
        // control depend on real focus changes. This is an EXPECT because gtest's ASSERT macros
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana));
        combo->setFocus();
    }

    // Reads the field and not the combo, which lets a test tell a choice still pending in the
    // control from one already written.
    QString Prioridad() const { return datos->fieldByName(QStringLiteral("PRI_ALER"))->asString(); }
    // Takes the focus away from the combo, the moment at which it writes its pending choice to the
    // field.
    void Salir() { otro->setFocus(Qt::TabFocusReason); }

    ui::Application app;
    QStringList errores;
    std::unique_ptr<db::ClientDataSet> datos;
    db::DataSource fuente;
    // Owns combo and otro as their Qt parent. It is declared after datos and fuente, so it is
    // destroyed first and the combo goes while its source and data set still exist.
    QWidget ventana;
    TDBCmbCodigoBox *combo;
    QLineEdit *otro;
};

TEST_F(ZdbCmCod, TheFieldsCodeSelectsItsItemAndUnknownCodesSelectNothing)
{
    // The rows follow the records in order. "9" matches no code and the third value is null, so
    // both give index -1 and an empty current code instead of an error. The text "(null)" only
    // labels a failure.
    const struct {
        const char *valor;
        int indice;
    } kFilas[] = {{"1", 1}, {"9", -1}, {"(null)", -1}};
    for (const auto &lFila : kFilas) {
        EXPECT_EQ(combo->currentIndex(), lFila.indice) << lFila.valor;
        EXPECT_EQ(combo->CodigoActual(),
                  lFila.indice < 0 ? QString() : QString::fromLatin1(lFila.valor));
        // The test never calls the combo here: moving the data set is enough to make it show the
        // next record.
        datos->next();
    }
    datos->close();
    EXPECT_EQ(combo->currentIndex(), -1) << "a closed data set shows nothing";
}

TEST_F(ZdbCmCod, AnUnknownCodeIsWrittenOverOnlyWhenTheUserPicks)
{
    // The second record holds "9", which has no item. Editing and posting it untouched must not
    // replace it with an empty code.
    datos->next();
    datos->edit();
    datos->post();
    EXPECT_EQ(Prioridad(), "9") << "untouched, the value stays";

    // With nothing selected, Down goes to the first item, index 0, whose code is "0". The same key
    // puts the browsing record into Edit.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "Alta");
    EXPECT_EQ(datos->state(), db::DataSetState::Edit);
    // The focus has not moved, so it is the post that collects the pending choice from the
    // control.
    datos->post();
    EXPECT_EQ(Prioridad(), "0");
}

TEST_F(ZdbCmCod, LeavingTheControlWritesTheChosenCode)
{
    int lInCambios = 0, lInClics = 0;
    QObject::connect(combo, &TDBCmbCodigoBox::OnChange, [&] { ++lInCambios; });
    QObject::connect(combo, &TDBCmbCodigoBox::OnClick, [&] { ++lInClics; });
    // Down moves from index 1 to index 2, so the pending code is "2" while the field still holds
    // "1".
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "Baja");
    EXPECT_EQ(Prioridad(), "1") << "nothing is written before the record is updated";
    Salir();
    EXPECT_EQ(Prioridad(), "2");
    // Counted after the focus has left: writing the field and showing it again must not raise
    // either signal a second time.
    EXPECT_EQ(lInCambios, 1);
    EXPECT_EQ(lInClics, 1);
    EXPECT_TRUE(errores.isEmpty());
}

TEST_F(ZdbCmCod, AssigningCodesOrItemsShowsTheFieldAgain)
{
    // The field still holds "1", which is now the code at position 0, so the item shown changes
    // from Media to Alta.
    combo->setCodigos({"1", "0", "2"});
    EXPECT_EQ(combo->currentText(), "Alta");
    // Two items now stand against three codes. The code "1" is still at position 0, so the extra
    // code does no harm.
    combo->setItems({"Urgente", "Normal"});
    EXPECT_EQ(combo->currentText(), "Urgente");
    // No entry equals "1" any more, so nothing is selected.
    combo->setCodigos({"0", "2"});
    EXPECT_EQ(combo->currentIndex(), -1);
}

// Without automatic editing the browsing record cannot be edited: keys and
// choices from the list leave the field's item shown.
TEST_F(ZdbCmCod, WithoutEditStateChoicesAreRefused)
{
    // With this off, the source no longer moves a browsing record into Edit when the control asks
    // for it.
    fuente.setAutoEdit(false);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "Media");

    combo->showPopup();
    // Keys go to the list's view while it is open. Down and Return would choose Baja if the record
    // could be edited.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->currentText(), "Media");
    EXPECT_EQ(datos->state(), db::DataSetState::Browse);
    // The refused choices must leave nothing pending, or losing the focus would write it now.
    Salir();
    EXPECT_EQ(Prioridad(), "1");
    EXPECT_TRUE(errores.isEmpty());
}

TEST_F(ZdbCmCod, AChoiceFromTheListStartsEditing)
{
    combo->showPopup();
    EXPECT_EQ(datos->state(), db::DataSetState::Edit) << "dropping the list down asks for it";
    // The list opens on the field's item, index 1, so Up reaches index 0 and Return takes Alta
    // with code "0".
    QTest::keyClick(combo->view(), Qt::Key_Up);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(combo->currentText(), "Alta");
    datos->post();
    EXPECT_EQ(Prioridad(), "0");
}

TEST_F(ZdbCmCod, ClosingTheListWithoutEditingShowsTheFieldAgain)
{
    fuente.setAutoEdit(false);
    // Setting the index from code moves the item shown without asking for edit state. Closing the
    // list then puts back the field's item, since the record is still only browsed.
    combo->setCurrentIndex(2);
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(combo->currentText(), "Media");
}

TEST_F(ZdbCmCod, EscapeDropsTheChoice)
{
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(combo->currentText(), "Media");
    // Posting shows that Escape dropped the pending choice as well as the text: the field keeps
    // "1" and does not become "2".
    datos->post();
    EXPECT_EQ(Prioridad(), "1");
}

TEST_F(ZdbCmCod, TheEditPartIsReadOnlyUnlessTheRecordIsEdited)
{
    combo->setStyle(Estilo::DropDown);
    ASSERT_NE(combo->lineEdit(), nullptr);
    EXPECT_TRUE(combo->lineEdit()->isReadOnly());
    EXPECT_EQ(combo->currentText(), "Media");
    // Nothing is called on the combo between these checks; the edit part follows the state of the
    // data set in both directions.
    datos->edit();
    EXPECT_FALSE(combo->lineEdit()->isReadOnly());
    datos->cancel();
    EXPECT_TRUE(combo->lineEdit()->isReadOnly());

    // Typing asks for edit state first, so the text goes in.
    combo->lineEdit()->selectAll();
    // The whole text is selected, so the typed letters replace Media. "Baja" equals the text of
    // item 2, and leaving writes its code "2", not the typed word.
    QTest::keyClicks(combo, QStringLiteral("Baja"));
    EXPECT_EQ(combo->currentText(), "Baja");
    Salir();
    EXPECT_EQ(Prioridad(), "2") << "a typed description counts as its item";

    fuente.setAutoEdit(false);
    // The typing left the record in Edit. Posting returns it to Browse with automatic editing
    // already off, so the "x" below has to ask for edit state and is refused.
    datos->post();
    combo->setFocus();
    QTest::keyClicks(combo, QStringLiteral("x"));
    EXPECT_EQ(combo->currentText(), "Baja") << "no edit state, no typing";
}

TEST_F(ZdbCmCod, CharactersANumericFieldRefusesAreDropped)
{
    combo->setStyle(Estilo::DropDown);
    combo->setDataField(QStringLiteral("NIV_ALER"));
    // The first record's NIV_ALER is 5, and "5" is now the code at position 0, which gives Alta.
    combo->setCodigos({"5", "0", "1"});
    EXPECT_EQ(combo->currentText(), "Alta");
    combo->lineEdit()->selectAll();
    // The letter is dropped before edit state is asked for, so the record stays in Browse. Had it
    // been accepted, it would have replaced the selected text.
    QTest::keyClick(combo, Qt::Key_A);
    EXPECT_EQ(datos->state(), db::DataSetState::Browse);
    EXPECT_EQ(combo->currentText(), "Alta");
    QTest::keyClick(combo, Qt::Key_7);
    EXPECT_EQ(datos->state(), db::DataSetState::Edit);
    EXPECT_EQ(combo->currentText(), "7");
}

// The field refuses the code: the error goes to the application and the
// control keeps the focus.
TEST_F(ZdbCmCod, ALeavingThatFailsKeepsTheFocus)
{
    // Only "2" is refused, so one test can cover a failed leaving and then a successful one.
    datos->fieldByName(QStringLiteral("PRI_ALER"))->onValidate = [](db::Field &pCampo) {
        if (pCampo.asString() == QStringLiteral("2"))
            throw rtl::DatabaseError(QStringLiteral("Prioridad no permitida"));
    };
    QTest::keyClick(combo, Qt::Key_Down);
    Salir();
    EXPECT_EQ(errores, QStringList{"Prioridad no permitida"});
    EXPECT_TRUE(combo->hasFocus());
    EXPECT_EQ(Prioridad(), "1");

    // Up returns from Baja to Media. Its code "1" passes the check, so this time the focus may
    // move on.
    QTest::keyClick(combo, Qt::Key_Up);
    Salir();
    EXPECT_EQ(Prioridad(), "1");
    EXPECT_TRUE(otro->hasFocus());
}

TEST_F(ZdbCmCod, TheSimpleStyleIsRefusedWhileTheDataSourceIsFixed)
{
    combo->setDataSourceFixed(true);
    try {
        combo->setStyle(Estilo::Simple);
        ADD_FAILURE() << "no error";
    } catch (const rtl::DatabaseError &lError) {
        EXPECT_EQ(lError.message(), "Valor no asignado");
    }
    // The refusal has to come before the style changes: after the error the combo still reports
    // its old style.
    EXPECT_EQ(combo->Style(), Estilo::DropDownList);
}

TEST_F(ZdbCmCod, TheSimpleStyleAlwaysShowsItsListPart)
{
    combo->setStyle(Estilo::Simple);
    // Lets pending layout work run, so that the geometry measured below is that of the new style.
    QApplication::processEvents();
    QAbstractItemView *lista = combo->ListaSimple();
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->isVisible());
    const QRect parteLista = lista->geometry();
    EXPECT_TRUE(combo->rect().contains(parteLista)) << "inside the control";
    EXPECT_GE(parteLista.height(), 3 * lista->sizeHintForRow(0)) << "room for the three items";
    EXPECT_LE(combo->lineEdit()->geometry().bottom(), parteLista.top()) << "edit part above it";
    EXPECT_EQ(lista->model()->rowCount(), 3);
    EXPECT_EQ(lista->currentIndex().row(), 1) << "the field's item";
    EXPECT_TRUE(SaveDialogScreenshot(ventana, QStringLiteral("TDBCmbCodigoBox_Simple.png")));

    // A click in the list part chooses the item when the record can be edited.
    const QPoint baja = lista->visualRect(lista->model()->index(2, 0)).center();
    // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
    // view.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, baja);
    EXPECT_EQ(combo->currentText(), "Baja");
    Salir();
    EXPECT_EQ(Prioridad(), "2");
    // Ends the Edit state left by the first click. Otherwise the next click would find a record
    // already being edited and would be accepted.
    datos->post();

    // Without edit state the click is ignored.
    fuente.setAutoEdit(false);
    const QPoint alta = lista->visualRect(lista->model()->index(0, 0)).center();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, alta);
    EXPECT_EQ(combo->currentText(), "Baja");
    EXPECT_EQ(datos->state(), db::DataSetState::Browse);

    combo->setStyle(Estilo::DropDownList);
    EXPECT_EQ(combo->ListaSimple(), nullptr);
    // The pointer fetched earlier is used again here, so leaving the simple style may hide the
    // list but must not delete it at once.
    EXPECT_FALSE(lista->isVisible());
    EXPECT_TRUE(errores.isEmpty());
}

TEST_F(ZdbCmCod, ADestroyedDataSourceClearsTheLink)
{
    auto lOtra = std::make_unique<db::DataSource>();
    lOtra->setDataSet(datos.get());
    combo->setDataSource(lOtra.get());
    // The source dies while the combo is linked to it. The combo has to drop its pointer, its
    // field and its item by itself.
    lOtra.reset();
    EXPECT_EQ(combo->DataSource(), nullptr);
    EXPECT_EQ(combo->Field(), nullptr);
    EXPECT_EQ(combo->currentIndex(), -1);
}

// The notes form's priority box: OnDrawItem paints the items of the list and
// the one in the closed box.
TEST_F(ZdbCmCod, OwnerDrawnItemsArePaintedByTheHandler)
{
    const QList<QColor> kColores = {Qt::red, Qt::yellow, Qt::green};
    QList<int> lPintados;
    combo->setStyle(Estilo::OwnerDrawFixed);
    combo->setItemHeight(20);
    combo->OnDrawItem = [&](TDBCmbCodigoBox &, int pInIndice, QPainter &pPintor, const QRect &pArea,
                            QStyle::State) {
        lPintados << pInIndice;
        pPintor.fillRect(pArea, kColores.at(pInIndice));
    };
    const QImage lCerrado = combo->grab().toImage();
    // Grabbing the closed box paints it at once, and the handler must run exactly once, for the
    // field's item at index 1, which kColores makes yellow.
    EXPECT_EQ(lPintados, QList<int>{1});
    EXPECT_EQ(lCerrado.pixelColor(combo->rect().center() - QPoint(10, 0)), QColor(Qt::yellow));

    lPintados.clear();
    combo->showPopup();
    // Forces the list to paint now, without waiting for a paint event.
    combo->view()->grab();
    EXPECT_TRUE(lPintados.contains(0) && lPintados.contains(2));
    EXPECT_EQ(combo->view()->sizeHintForRow(0), 20);
    combo->hidePopup();
}

TEST_F(ZdbCmCod, ReplicasShowTheFieldsItemThroughAHiddenBoxMadeOnDemand)
{
    EXPECT_EQ(combo->ReplicaBox(), nullptr);
    QImage lImagen(combo->size(), QImage::Format_ARGB32);
    {
        // The inner scope ends this painter before another one opens on the same image, as Qt
        // allows one active painter for a device.
        QPainter lPintor(&lImagen);
        combo->PintarReplica(lPintor);
    }
    ASSERT_NE(combo->ReplicaBox(), nullptr);
    EXPECT_EQ(combo->ReplicaBox()->currentText(), "Media");
    EXPECT_FALSE(combo->ReplicaBox()->isVisible());

    combo->move(combo->pos() + QPoint(5, 0));
    EXPECT_EQ(combo->ReplicaBox(), nullptr) << "moved";
    {
        QPainter lPintor(&lImagen);
        // Painting again makes a new hidden box. Without it the font check below would pass on the
        // null left by the move.
        combo->PintarReplica(lPintor);
    }
    ASSERT_NE(combo->ReplicaBox(), nullptr);
    QFont lFuente = combo->font();
    lFuente.setPointSize(lFuente.pointSize() + 2);
    combo->setFont(lFuente);
    EXPECT_EQ(combo->ReplicaBox(), nullptr) << "new font";
}

} // namespace
