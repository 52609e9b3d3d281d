#pragma once
// How the selection button reaches its dialog: the values it hands over and
// gets back in one call, the dialog's interface, and the factory that makes a
// dialog for one use. The dialog unit registers its factory; a button may be
// given a factory of its own (tests answer the dialog that way).

#include "qbe/ZDBQBECampos.h"
#include "qbe/ZDBQBEFiltros.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The arguments of one showing of the dialog.
struct TLlamadaQBE {
    bool FBoBiEmple = false; // the data set already joins BI_EMPLE
    bool FBoNmContr = false; // the data set already joins NM_CONTR
    QString FormatoFecha;
    bool PregTodo = false;
    bool Restringir = false;
    // The criterion text; the dialog appends the composed text to it.
    QString SQL;
    // 1: the criterion text starts with " where ".
    qint16 clauswhere = 0;
    qint16 CantCampos = 0;
    // The offered columns; the dialog writes the entries back into them.
    TListaCampos *Campos = nullptr;
    // Status letters are cut to this length when they come back.
    int MaxLongitudIndicador = 255;
    // Status letters, filter values and filter flags, in and out: they come
    // back updated whether or not the user accepted.
    TFiltrosAdicionales *Filtros = nullptr;
    // The first table's name or alias.
    QString Tabla;
    bool PermiteFiltro = false;
};

class IDialogoQBE
{
public:
    virtual ~IDialogoQBE() = default;
    // Shows the dialog; true when the user accepted.
    virtual bool FboGn_LlamarQBE(TLlamadaQBE &pLlamada) = 0;
};

// Makes a dialog owned by AOwner (the form that holds the button).
using TFabricaDialogoQBE = std::function<std::unique_ptr<IDialogoQBE>(QWidget *AOwner)>;

// The module-wide factory the buttons use when they have none of their own.
void RegistrarDialogoQBE(TFabricaDialogoQBE pFabrica);
const TFabricaDialogoQBE &FabricaDialogoQBE();
