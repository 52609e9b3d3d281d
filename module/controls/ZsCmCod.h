#pragma once
// TZsCmbCodigo: a combo box whose items are descriptions, with a parallel
// list of codes. The user picks a description; the program reads the code of
// the same position.

#include <QComboBox>
#include <QString>
#include <QStringList>

class TZsCmbCodigo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList Codigos READ Codigos WRITE setCodigos)

public:
    explicit TZsCmbCodigo(QWidget *AOwner = nullptr);

    // Code i belongs to item i. The codes are plain text, never interpreted.
    const QStringList &Codigos() const { return FCodigos; }
    void setCodigos(const QStringList &pArCodigos) { FCodigos = pArCodigos; }

    // The code of item pInIndice, and that of the current choice; an item
    // without a code (or no choice) raises "Índice de lista fuera de los límites (<i>)".
    QString Codigo(int pInIndice) const;
    QString CodigoActual() const { return Codigo(currentIndex()); }

private:
    QStringList FCodigos;
};
