#pragma once
// TDBCmbCodigoBox: the data-aware code combo. It edits a field that stores a
// code while its list shows descriptions: the field's code selects the item
// at the same position of Codigos, and the code of the chosen item is written
// into the field when the record is updated (on leaving the control, on
// posting). Like every data-aware control it changes nothing unless its data
// set can be put into edit state.

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QStyle>

#include <functional>
#include <memory>

class QPainter;
class QListView;
class TPaintControl;

namespace db
{
class DataSource;
class Field;
class FieldDataLink;
} // namespace db

class TDBCmbCodigoBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(TComboStyle Style READ Style WRITE setStyle)
    Q_PROPERTY(QStringList Items READ Items WRITE setItems)
    Q_PROPERTY(QStringList Codigos READ Codigos WRITE setCodigos)
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)

public:
    // DropDown: an edit part and a list; Simple: an edit part over a list
    // part that is always shown (the control is as tall as both); DropDownList: a list only; the
    // owner-drawn styles are lists whose items OnDrawItem paints (of one height, or of the height
    // OnMeasureItem gives each).
    enum class TComboStyle { DropDown, Simple, DropDownList, OwnerDrawFixed, OwnerDrawVariable };
    Q_ENUM(TComboStyle)

    using TDrawItemEvent = std::function<void(TDBCmbCodigoBox &, int pInIndice, QPainter &,
                                              const QRect &, QStyle::State)>;
    using TMeasureItemEvent = std::function<void(TDBCmbCodigoBox &, int pInIndice, int &pInAlto)>;

    explicit TDBCmbCodigoBox(QWidget *AOwner = nullptr);
    ~TDBCmbCodigoBox() override;

    TComboStyle Style() const { return FStyle; }
    // The simple style is refused ("Valor no asignado") while the data
    // source is fixed.
    void setStyle(TComboStyle pStyle);
    using QWidget::setStyle;
    QStringList Items() const;
    void setItems(const QStringList &pArItems);
    // Code i belongs to item i; assigning them shows the field's value again.
    const QStringList &Codigos() const { return FCodigos; }
    void setCodigos(const QStringList &pArCodigos);
    int ItemHeight() const { return FItemHeight; }
    // The height of the items of the owner-drawn fixed style (0: the style's).
    void setItemHeight(int pInAlto) { FItemHeight = pInAlto; }

    QString DataField() const;
    void setDataField(const QString &pStCampo);
    // The link drops a data source when the source is destroyed.
    db::DataSource *DataSource() const;
    void setDataSource(db::DataSource *pDataSource);
    bool ReadOnly() const;
    void setReadOnly(bool pBoReadOnly);
    // The linked field while its data set is open.
    db::Field *Field() const;
    // Set by a container that paints replicas of the control once per record
    // from its own data source.
    bool DataSourceFixed() const { return FDataSourceFixed; }
    void setDataSourceFixed(bool pBoFijo) { FDataSourceFixed = pBoFijo; }

    // The code of the current choice; empty when nothing is chosen. An item
    // without a code raises "Índice de lista fuera de los límites (<i>)".
    QString CodigoActual() const;

    // Paints the control as a replica showing the linked field's current
    // value, through the hidden box of ReplicaBox().
    void PintarReplica(QPainter &pPintor);
    // The hidden box of replica painting, or nullptr while there is none.
    QComboBox *ReplicaBox() const;

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    // An owner-drawn style with an OnDrawItem handler.
    bool DibujaItems() const;

    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The list part of the simple style, or nullptr in the other styles.
    QAbstractItemView *ListaSimple() const;

signals:
    void OnChange();
    void OnClick();
    void OnDropDown();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void DataChange();
    void EditingChange();
    void UpdateData();
    void SetComboText(const QString &pStValor);
    void Change();
    void Click();
    void ItemElegido();
    void TeclaPresionada(QKeyEvent *event);
    void SeleccionarTodo();
    void ConectarEdicion();
    bool EsEstiloLista() const;
    // The simple style: the list part below the edit part, and its height.
    void AcomodarListaSimple();
    int AltoEdicion() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    std::unique_ptr<db::FieldDataLink> FDataLink;
    std::unique_ptr<TPaintControl> FPaintControl;
    QStringList FCodigos;
    TComboStyle FStyle = TComboStyle::DropDown;
    int FItemHeight = 0;
    bool FDataSourceFixed = false;
    bool FSaliendo = false;
    QListView *FListaSimple = nullptr;
};
