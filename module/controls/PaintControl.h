#pragma once
// TPaintControl: the hidden combo box that paints a data-aware code combo
// when the combo is drawn as a replica of itself (for example once per record
// inside a container of repeated panels). The hidden box is made on first use
// with the owner's font, size and editability, and discarded whenever those
// may have changed, so the next replica makes it again.

#include <memory>

class QComboBox;

class TPaintControl
{
public:
    explicit TPaintControl(QComboBox *pOwner);
    ~TPaintControl();
    TPaintControl(const TPaintControl &) = delete;
    TPaintControl &operator=(const TPaintControl &) = delete;

    // The hidden box, made on demand.
    QComboBox *Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void DestroyHandle();

private:
    QComboBox *FOwner;
    std::unique_ptr<QComboBox> FHandle;
};
