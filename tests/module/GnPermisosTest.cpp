// The rights of a user to run a process, read from the company and user-type
// text of the login reply, and the enabled state they give the buttons.
#include "framework/UGnPermisos.h"
#include "framework/UGnSesion.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

struct CasoPermisos {
    const char *usuario;
    const char *empresaTipo;
    bool acceso;
    const char *tipo;
    const char *permConsulta;
    const char *permEjecucion;
    bool todosLosCampos;
    std::optional<bool> botones; // enabled state of accept and selection
};

void PrintTo(const CasoPermisos &c, std::ostream *os)
{
    *os << '"' << c.usuario << "\" / \"" << c.empresaTipo << '"';
}

class PermisosPorTipo : public ::testing::TestWithParam<CasoPermisos>
{
};

TEST_P(PermisosPorTipo, AccesoYBotones)
{
    const CasoPermisos &c = GetParam();
    const TPermisos p =
        PgnVerificarPermisos(QString::fromUtf8(c.usuario), QString::fromUtf8(c.empresaTipo));
    EXPECT_EQ(p.Acceso, c.acceso);
    EXPECT_EQ(p.TipoUsuario, QString::fromUtf8(c.tipo));
    EXPECT_EQ(p.PermConsulta, QString::fromUtf8(c.permConsulta));
    EXPECT_EQ(p.PermEjecucion, QString::fromUtf8(c.permEjecucion));
    EXPECT_EQ(p.TodosLosCampos, c.todosLosCampos);
    if (p.Acceso) {
        EXPECT_EQ(PEjePerm(p.PermEjecucion, p.PermConsulta), c.botones);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PermisosPorTipo,
                         ::testing::Values(
                             // Type "C" acts by its second letter; without one access is refused.
                             CasoPermisos{"ana", "1C", false, "C", "", "N", false, false},
                             CasoPermisos{"ana", "1CS", false, "C", "S", "N", false, false},
                             CasoPermisos{"ana", "1CSS", true, "C", "S", "S", false, true},
                             CasoPermisos{"ana", "1CSN", true, "C", "S", "N", false, false},
                             CasoPermisos{"ana", "12CNSXYZABC", true, "C", "N", "S", false, true},
                             // An execution letter other than S or N leaves the buttons alone.
                             CasoPermisos{"ana", "1CSX", true, "C", "S", "X", false, std::nullopt},
                             // Type "D" may always run; its second letter becomes "S".
                             CasoPermisos{"ana", "12DNN", true, "D", "N", "S", false, true},
                             CasoPermisos{"ana", "12D", true, "D", "", "S", false, std::nullopt},
                             // Type "A" sees every field but may not run the process.
                             CasoPermisos{"ana", "3ASS", true, "A", "S", "N", true, false},
                             // "C" is searched first, then "D", then "A".
                             CasoPermisos{"ana", "3DCSS", true, "C", "S", "S", false, true},
                             CasoPermisos{"ana", "3ADNN", true, "D", "N", "S", false, true},
                             // No type letter, or no user: refused.
                             CasoPermisos{"ana", "12X", false, "", "", "N", false, false},
                             CasoPermisos{"ana", "", false, "", "", "N", false, false},
                             CasoPermisos{"", "1DSS", false, "", "", "N", false, false}));

TEST(Permisos, SesionGuardaLosPermisosDecididos)
{
    gBoTodosLosCampos = false;
    AsignarPermisosSesion(PgnVerificarPermisos(QStringLiteral("ana"), QStringLiteral("7ANS")));
    EXPECT_EQ(gStPermConsulta, "N");
    EXPECT_EQ(gStPermEjecucion, "N");
    EXPECT_TRUE(gBoTodosLosCampos);

    AsignarPermisosSesion(PgnVerificarPermisos(QStringLiteral("ana"), QStringLiteral("7DSN")));
    EXPECT_EQ(gStPermConsulta, "S");
    EXPECT_EQ(gStPermEjecucion, "S");
    EXPECT_FALSE(gBoTodosLosCampos) << "every check starts without all fields";
}

TEST(Permisos, BotonesPorCombinacionDeLetras)
{
    struct Caso {
        const char *ejecucion;
        const char *consulta;
        std::optional<bool> habilitados;
    };
    const Caso casos[] = {
        {"N", "S", false},       {"N", "", false},        {"S", "S", true},
        {"S", "N", true},        {"S", "", std::nullopt}, {"S", "X", std::nullopt},
        {"", "S", std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(PEjePerm(QString::fromUtf8(c.ejecucion), QString::fromUtf8(c.consulta)),
                  c.habilitados)
            << c.ejecucion << "/" << c.consulta;
}

} // namespace
