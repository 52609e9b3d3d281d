#pragma once
// What a long run reports about its progress, so that the same run can be
// followed in the progress window (TFrmInfoP50) or on a terminal.
//
// A run calls Iniciar once with the number of items, then for every item
// Item when it starts and ItemTerminado when it ends (with Error for each of
// its failures), Mensaje for texts about the run as a whole, and Finalizar at
// the end, also when it stopped early. Before each item it asks Continuar:
// false means the user asked to stop, and the run ends before that item.

#include <QString>

class IProgresoProceso
{
public:
    virtual ~IProgresoProceso() = default;

    // A run of pInTotal items starts (callers start no run without items).
    virtual void Iniciar(int pInTotal) = 0;
    // Item number pInItem (counted from 1) starts; pStTexto names it.
    virtual void Item(int pInItem, const QString &pStTexto) = 0;
    virtual void ItemTerminado() = 0;
    // A failure of the current item, counted; an empty text counts nothing
    // (the window clears its last error).
    virtual void Error(const QString &pStError) = 0;
    virtual void Mensaje(const QString &pStMensaje) = 0;
    virtual void Finalizar() = 0;
    virtual bool Continuar() = 0;
};
