// The code combo: codes paired with items by position, as the export form's
// separator combo is designed, and items without a code.
#include "controls/ZsCmCod.h"

#include "rtl/Exception.h"

#include <gtest/gtest.h>

namespace
{

const QStringList kSeparadores = {"Coma(,)", "Tabulador(Tab)", "Punto y Coma(;)", "Pipe(|)",
                                  "Punto(.)"};
// Runs in parallel with the list above: entry i is the code of item i, so both need the same
// length and order. Position 2 pairs "Punto y Coma(;)" with ";".
const QStringList kCodigosSeparadores = {",", "#9", ";", "|", "."};

TEST(ZsCmCod, TheCodeOfAChoiceIsTheEntryAtItsPosition)
{
    TZsCmbCodigo lCombo;
    lCombo.addItems(kSeparadores);
    QStringList lArCodigos = kCodigosSeparadores;
    lCombo.setCodigos(lArCodigos);
    lArCodigos.clear();
    ASSERT_EQ(lCombo.Codigos(), kCodigosSeparadores) << "the combo keeps its own copy";
    for (int i = 0; i < kSeparadores.size(); ++i) {
        lCombo.setCurrentIndex(i);
        EXPECT_EQ(lCombo.CodigoActual(), kCodigosSeparadores.at(i))
            << lCombo.currentText().toStdString();
    }
    lCombo.setCurrentIndex(1);
    EXPECT_EQ(lCombo.CodigoActual().size(), 2) << "codes are not interpreted: \"#9\" is no tab";
}

TEST(ZsCmCod, ItemsWithoutACodeRaiseInsteadOfReadingPastTheList)
{
    TZsCmbCodigo lCombo;
    lCombo.addItems({"Alta", "Media", "Baja"});
    // Three items but two codes: positions 0 and 1 have a code, while position 2 can be chosen and
    // has none.
    lCombo.setCodigos({"0", "1"});
    EXPECT_EQ(lCombo.Codigo(1), "1");
    // Position 2 is one past the last code and -1 is a combo with nothing selected; both must
    // raise with the position in the message.
    for (const int lInIndice : {2, -1}) {
        try {
            lCombo.setCurrentIndex(lInIndice);
            lCombo.CodigoActual();
            ADD_FAILURE() << "no error for position " << lInIndice;
        } catch (const rtl::Exception &lError) {
            EXPECT_EQ(lError.message(),
                      QStringLiteral("Índice de lista fuera de los límites (%1)").arg(lInIndice));
        }
    }
}

} // namespace
