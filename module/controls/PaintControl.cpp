/*
 * Copies the owner's editability, font and size only while building the box, so a later change in
 * the owner shows only after DestroyHandle.
 */
#include "controls/PaintControl.h"

#include <QComboBox>

TPaintControl::TPaintControl(QComboBox *pOwner) : FOwner(pOwner) {}

TPaintControl::~TPaintControl() = default;

QComboBox *TPaintControl::Handle()
{
    if (!FHandle) {
        FHandle = std::make_unique<QComboBox>();
        FHandle->setAttribute(Qt::WA_DontShowOnScreen);
        FHandle->setEditable(FOwner->isEditable());
        FHandle->setFont(FOwner->font());
        FHandle->resize(FOwner->size());
    }
    return FHandle.get();
}

void TPaintControl::DestroyHandle()
{
    FHandle.reset();
}
