#pragma once
// A notes window that finds no notes and shows nothing, for the process
// forms of tests that are not about notes.

#include "notes/IFrmNotas.h"

class FrmNotasVacia : public IFrmNotas
{
public:
    void PGenerarNotas(QObject *, SDCOMConnection *, const QString &, const QString &,
                       const QString &, const QString &, const QString &, const QString &) override
    {
    }
    bool PExistenNotas(QObject *, SDCOMConnection *, const QString &, const QString &,
                       const QString &, const QString &, const QString &) override
    {
        return false;
    }
};
