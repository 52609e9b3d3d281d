#pragma once
// What the export data module needs of the form that shows its rows.

#include <QString>

class IFrmOrvalt
{
public:
    virtual ~IFrmOrvalt() = default;

    // The caption of the group box around the grid of rows (GrbDatos).
    virtual void AsignarCaptionGrbDatos(const QString &pStCaption) = 0;
};
