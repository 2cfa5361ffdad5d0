#pragma once
// The three small windows that edit a whole settings table in a grid: the print settings
// per trim size, the font list of print projects and the HTML tag definitions. Every
// change in the grid is written to the table at once, on the store's shared connection.
#include <QDialog>
#include <QSqlTableModel>
#include <QStringList>

class QLabel;
class QTableView;

namespace qs {

class Store;

// The grid's model: the table in table order, written back field by field. A window that
// lets the user add rows shows an empty last row marked "*"; typing into it adds a row.
class TableGridModel : public QSqlTableModel {
    Q_OBJECT
public:
    TableGridModel(const QSqlDatabase& db, QObject* parent = nullptr);

    void setAddRow(bool on) { m_addRow = on; }
    void setReadOnlyColumn(int column) { m_readOnly << column; }
    void setYesNoColumn(int column) { m_yesNo = column; }
    // Values that a row added through the "*" row starts with, by column.
    void setNewRowDefault(int column, const QVariant& value) { m_defaults.insert(column, value); }

    int tableRowCount() const { return QSqlTableModel::rowCount(); }
    bool isNewRow(int row) const { return m_addRow && row == tableRowCount(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool select() override;

private:
    bool m_addRow = false;
    QList<int> m_readOnly;
    int m_yesNo = -1;
    QMap<int, QVariant> m_defaults;
};

class TableWindow : public QDialog {
    Q_OBJECT
public:
    enum class Kind { PrintSettings, FontList, Tags };

    TableWindow(Kind kind, Store& store, QWidget* parent = nullptr);

    // False when the table could not be read; errorText() then says why.
    bool isReady() const { return m_ready; }
    QString errorText() const { return m_error; }

    Kind kind() const { return m_kind; }
    QTableView* grid() const { return m_grid; }
    TableGridModel* model() const { return m_model; }

    static QString caption(Kind kind);
    static QString tableName(Kind kind);
    // The explanatory lines below the grid.
    static QStringList explanation(Kind kind);

Q_SIGNALS:
    // The window has closed (TableWindowClosed).
    void windowClosed();

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deleteSelectedRows();
    void fitToGrid();

    Kind m_kind;
    TableGridModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_explanation = nullptr;
    bool m_ready = false;
    bool m_canDelete = false;
    bool m_centred = false;
    QString m_error;
};

} // namespace qs
