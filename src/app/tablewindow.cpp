/*
 * Shows one database table (print settings, font list or tags) as an editable grid in a fixed-size
 * modal dialog, with explanatory text below it. TableGridModel wraps QSqlTableModel with writes on
 * every field change and an optional trailing "*" row. Typing into that row inserts a record
 * carrying preset defaults. The model can also show a Yes/No column and mark columns read-only.
 * The window's constructor opens the table, hides columns not listed in gridColumns, sets captions
 * and GridDelegate's editors, then sizes the grid. If the table cannot be opened it stops early,
 * with isReady false and errorText set. Delete on the grid removes selected whole rows, and
 * closing commits an open editor before windowClosed is emitted.
 */
#include "tablewindow.h"

#include "store/store.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace qs {

// ---------------------------------------------------------------------------------------------
// The model

TableGridModel::TableGridModel(const QSqlDatabase& db, QObject* parent) : QSqlTableModel(parent, db) {
    // Every accepted cell edit is written to the table at once, so there is no separate save step.
    setEditStrategy(QSqlTableModel::OnFieldChange);
}

// A flat table with no child rows. The "*" row adds one row after the table's own rows.
int TableGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return tableRowCount() + (m_addRow ? 1 : 0);
}

// The "*" row shows empty cells in every column.
QVariant TableGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || isNewRow(index.row()))
        return {};
    const QVariant value = QSqlTableModel::data(index, role);
    // Only the displayed text becomes Yes/No. The edit role keeps the raw value that GridDelegate
    // reads.
    if (index.column() == m_yesNo && role == Qt::DisplayRole)
        return value.isNull() ? QString() : value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    return value;
}

// Existing rows are passed straight to QSqlTableModel. Only the "*" row takes the insert path
// below.
bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    if (!isNewRow(index.row()))
        return QSqlTableModel::setData(index, value, role);
    // Committing an empty value in the "*" row creates no record.
    if (value.isNull() || value.toString().isEmpty())
        return false;
    // Only the typed field and the defaults are written; the table assigns the row number.
    QSqlRecord row = record();
    for (int c = 0; c < row.count(); ++c)
        row.setGenerated(c, false);
    auto set = [&row](int column, const QVariant& v) {
        row.setValue(column, v);
        row.setGenerated(column, true);
    };
    // Defaults are applied first and the typed value last, so typing into a column that has a
    // default wins over it.
    for (auto it = m_defaults.cbegin(); it != m_defaults.cend(); ++it)
        set(it.key(), it.value());
    set(index.column(), value);
    // An explicit position: QSqlTableModel would otherwise append after our "*" row.
    return insertRecord(tableRowCount(), row);
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The "*" row is editable by itself, since the base model has no row there. Read-only columns
    // lose editability on every row, the "*" row included.
    Qt::ItemFlags f = isNewRow(index.row()) ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable)
                                            : QSqlTableModel::flags(index);
    if (m_readOnly.contains(index.column()))
        f &= ~Qt::ItemIsEditable;
    return f;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Rows are numbered from 1. For example, three table rows give the headers 1, 2, 3 and "*".
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return isNewRow(section) ? QStringLiteral("*") : QString::number(section + 1);
    return QSqlTableModel::headerData(section, orientation, role);
}

// Returns the result of the query itself. Fetching afterwards only loads the remaining rows.
bool TableGridModel::select() {
    const bool ok = QSqlTableModel::select();
    // The "*" row must come after every row of the table, so read them all now.
    while (canFetchMore())
        fetchMore();
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Editors: inch values take a decimal number with a point or a comma; Yes/No a choice of two.

namespace {

// Chooses the cell editors: a Yes/No combo box for the yes/no column, a checked decimal box for
// number columns, and the default editor elsewhere.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(QList<int> numberColumns, int yesNoColumn, QObject* parent)
        : QStyledItemDelegate(parent), m_numbers(std::move(numberColumns)), m_yesNo(yesNoColumn) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (index.column() == m_yesNo) {
            auto* box = new QComboBox(parent);
            box->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
            return box;
        }
        if (m_numbers.contains(index.column())) {
            auto* edit = new QLineEdit(parent);
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("^\\d{0,3}([.,]\\d{0,4})?$")), edit));
            return edit;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QVariant v = index.data(Qt::EditRole);
        if (index.column() == m_yesNo) {
            // A null value opens the combo box on Yes, the same value that a new print-settings
            // row gets by default.
            static_cast<QComboBox*>(editor)->setCurrentIndex(v.isNull() || v.toBool() ? 0 : 1);
            return;
        }
        if (m_numbers.contains(index.column())) {
            static_cast<QLineEdit*>(editor)->setText(v.isNull() ? QString() : QString::number(v.toDouble()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (index.column() == m_yesNo) {
            // Yes is stored as 1 and No as 0.
            model->setData(index, static_cast<QComboBox*>(editor)->currentIndex() == 0 ? 1 : 0);
            return;
        }
        if (m_numbers.contains(index.column())) {
            // A comma becomes a point, so "2,25" is stored as 2.25. An empty box stores a null
            // double, which clears the cell. Text that does not convert, such as ".", leaves the
            // cell unchanged.
            QString text = static_cast<QLineEdit*>(editor)->text().trimmed();
            text.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double value = text.toDouble(&ok);
            if (text.isEmpty())
                model->setData(index, QVariant(QMetaType(QMetaType::Double)));
            else if (ok)
                model->setData(index, value);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QList<int> m_numbers;
    int m_yesNo;
};

// A table column name paired with its grid caption.
struct GridColumn {
    const char* column;
    const char* caption;
};

// The constructor matches these names to the table's fields while ignoring case. Any field not
// listed here is hidden.
QList<GridColumn> gridColumns(TableWindow::Kind kind) {
    switch (kind) {
    case TableWindow::Kind::PrintSettings:
        return {{"TrimSize", "Trim Size"},          {"PageWidth", "Pg Width"},
                {"PageLength", "Pg Length"},        {"TopMargin", "Top Margin"},
                {"BottomMargin", "Bottom Margin"},  {"LeftMargin", "Left Margin"},
                {"RightMargin", "Right Margin"},    {"HeaderDistance", "Header Dist"},
                {"FooterDistance", "Footer Dist"},  {"Gutter", "Gutter"},
                {"MirrorMargins", "Mirror Margins"}};
    case TableWindow::Kind::FontList:
        return {{"Font Name", "Font Name"}};
    case TableWindow::Kind::Tags:
        return {{"Control Name", "Control Name"},
                {"Tag Name", "Tag Name"},
                {"Tag", "Tag"},
                {"End Tag", "End Tag"}};
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The window

QString TableWindow::caption(Kind kind) {
    switch (kind) {
    case Kind::PrintSettings:
        return QStringLiteral("Print Project Settings");
    case Kind::FontList:
        return QStringLiteral("Font List for Print Projects");
    case Kind::Tags:
        return QStringLiteral("Tags Form");
    }
    return {};
}

// The database table that each kind opens.
QString TableWindow::tableName(Kind kind) {
    switch (kind) {
    case Kind::PrintSettings:
        return QStringLiteral("Print Settings");
    case Kind::FontList:
        return QStringLiteral("Font List");
    case Kind::Tags:
        return QStringLiteral("HTML Tags");
    }
    return {};
}

QStringList TableWindow::explanation(Kind kind) {
    switch (kind) {
    case Kind::PrintSettings:
        return {
            QStringLiteral("Definitions (all dimensions expressed in inches)"),
            QStringLiteral("Trim Size - Finished Print Book dimensions (width x height)."),
            QStringLiteral("Width - Width of physical page, Height - Height of physical page."),
            QStringLiteral(
                "Top Margin - Distance from top edge of physical page to first line of main text."),
            QStringLiteral("Bottom Margin - Distance from bottom edge of physical page to bottom of last "
                           "line of main text."),
            QStringLiteral("Left Margin - Distance from left edge of page to text."),
            QStringLiteral("Right Margin - Distance from right edge of page to end of text line."),
            QStringLiteral("Header Dist - Distance from top edge of physical page to top of header text."),
            QStringLiteral(
                "Footer Dist - Distance from bottom edge of physical page to bottom of footer text."),
            QStringLiteral("Gutter - Additional margin added at the bound edge of each page."),
            QStringLiteral("Set according to total number of pages in your Print Project:"),
            QStringLiteral(
                "1-23 pgs: 0      24-150 pgs: 0.1      151-400 pgs: 0.3      401-600 pgs: 0.6      "
                "More than 600 pgs: 0.8"),
            QStringLiteral("\"Mirror Margins\" are used for all Bramblecote Quillstead Print Projects."),
        };
    case Kind::FontList:
        return {
            QStringLiteral("Fonts in this list are for use with Print Projects only. "),
            QStringLiteral("Add new font name in the * row. Delete a font by "),
            QStringLiteral("selecting row and press keyboard 'Delete-Key.' "),
            QStringLiteral("IMPORTANT: Font Name selected from the Make "),
            QStringLiteral("Files Tab will be used in your Print Project only if "),
            QStringLiteral("selected font is installed on this workstation."),
        };
    case Kind::Tags:
        return {
            QStringLiteral(
                "Behavior of the Tag Buttons that appear on Header, Front Matter, Chapters and End "
                "Matter Tabs is "),
            QStringLiteral("controlled by the contents of the Tag and End Tag fields on this form."),
            QString(),
            QStringLiteral(
                "Any of the tag entries appearing on the form may be modified by the user, but not "
                "recommended "),
            QStringLiteral("except for the two tags labeled as \"def1\" and \"def2\". These two tags are "
                           "user-definable: enter a "),
            QStringLiteral(
                "valid HTML opening tag in the \"Tag\" column and the closing tag in the \"End Tag\" "
                "column. "),
        };
    }
    return {};
}

// Each kind gets its own object name, which lets the window be found by name.
TableWindow::TableWindow(Kind kind, Store& store, QWidget* parent) : QDialog(parent), m_kind(kind) {
    switch (kind) {
    case Kind::PrintSettings:
        setObjectName(QStringLiteral("frmPrintSettings"));
        break;
    case Kind::FontList:
        setObjectName(QStringLiteral("frmFontList"));
        break;
    case Kind::Tags:
        setObjectName(QStringLiteral("TagForm"));
        break;
    }
    setWindowTitle(caption(kind));
    // A fixed-size dialog with a close box only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The window lives on the caller's stack (openTableWindow), so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Uses the store's database connection, and the model is deleted with the window.
    m_model = new TableGridModel(store.database(), this);
    m_model->setTable(tableName(kind));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DataGrid"));
    m_grid->setModel(m_model);
    m_grid->setAlternatingRowColors(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any key press starts an edit, so the user can type straight into the "*" row to add a
    // record.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // The row height is the font's line height plus 8 pixels. fitToGrid also uses it to size the
    // grid's height.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->installEventFilter(this);

    m_explanation = new QLabel(explanation(kind).join(QLatin1Char('\n')), this);
    m_explanation->setObjectName(QStringLiteral("Explanation"));
    // The explanation is shown literally and never interpreted as rich text.
    m_explanation->setTextFormat(Qt::PlainText);
    m_explanation->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_explanation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_explanation->setFrameShape(QFrame::StyledPanel);
    m_explanation->setMargin(8);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(m_explanation);
    // The dialog takes the layout's size and cannot be resized. fitToGrid sets that size through
    // the grid.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The error text falls back from the database's own message to the general error text, and
    // then to a fixed message. m_ready stays false, so the caller shows errorText instead of the
    // window.
    if (!m_model->select()) {
        m_error = m_model->lastError().databaseText();
        if (m_error.isEmpty())
            m_error = m_model->lastError().text();
        if (m_error.isEmpty())
            m_error = QStringLiteral("The table '%1' could not be opened.").arg(tableName(kind));
        return;
    }

    const QSqlRecord columns = m_model->record();
    const QList<GridColumn> shown = gridColumns(kind);
    QList<int> numberColumns;
    int yesNo = -1;
    // Hides every field not listed for this kind. In print settings, MirrorMargins becomes the
    // Yes/No column and each other shown field except TrimSize gets the decimal editor.
    for (int c = 0; c < columns.count(); ++c) {
        const QString name = columns.fieldName(c);
        auto it = std::find_if(shown.cbegin(), shown.cend(), [&](const GridColumn& g) {
            return name.compare(QLatin1String(g.column), Qt::CaseInsensitive) == 0;
        });
        if (it == shown.cend()) {
            m_grid->setColumnHidden(c, true);
            continue;
        }
        m_model->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(it->caption));
        if (kind == Kind::PrintSettings) {
            if (name.compare(QLatin1String("MirrorMargins"), Qt::CaseInsensitive) == 0)
                yesNo = c;
            else if (name.compare(QLatin1String("TrimSize"), Qt::CaseInsensitive) != 0)
                numberColumns << c;
        }
        // The control name is the key the tag buttons look their row up by.
        if (kind == Kind::Tags && name.compare(QLatin1String("Control Name"), Qt::CaseInsensitive) == 0)
            m_model->setReadOnlyColumn(c);
    }
    if (yesNo >= 0) {
        m_model->setYesNoColumn(yesNo);
        m_model->setNewRowDefault(yesNo, 1); // every print project uses mirror margins
    }
    // Parented to the grid and deleted with it. For font list and tags, numberColumns is empty and
    // yesNo is -1, so every cell uses the default editor.
    m_grid->setItemDelegate(new GridDelegate(numberColumns, yesNo, m_grid));

    // Rows are added and deleted for trim sizes and fonts; the tag rows belong to the buttons.
    m_canDelete = kind != Kind::Tags;
    m_model->setAddRow(kind != Kind::Tags);
    // Reads the rows again after the "*" row and column settings are in place, before the grid is
    // sized from the row count.
    m_model->select();
    m_ready = true;
    fitToGrid();
}

void TableWindow::fitToGrid() {
    m_grid->resizeColumnsToContents();
    // Each visible column is widened to fit its contents, plus 16 pixels, and then clamped. For
    // example, contents needing 20 pixels give 36, which rises to the minimum of 60 (300 for the
    // font list). Contents needing 400 pixels are cut to 320.
    const int minWidth = m_kind == Kind::FontList ? 300 : 60;
    int width = m_grid->verticalHeader()->sizeHint().width() + 2 * m_grid->frameWidth() + 4;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (m_grid->isColumnHidden(c))
            continue;
        const int w = qBound(minWidth, m_grid->columnWidth(c) + 16, 320);
        m_grid->setColumnWidth(c, w);
        width += w;
    }
    // The width leaves room for a vertical scroll bar and is never narrower than the explanation
    // text.
    width += m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    width = qMax(width, m_explanation->sizeHint().width());
    // Tall enough for every row of a short table, scrolling for a long one.
    const int rows = qBound(6, m_model->rowCount(), m_kind == Kind::FontList ? 12 : 14);
    const int height = m_grid->horizontalHeader()->sizeHint().height() +
                       rows * m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth();
    m_grid->setFixedSize(width, height);
    // The last column absorbs spare width, except in the font list, which keeps its single wide
    // column.
    if (m_kind != Kind::FontList)
        m_grid->horizontalHeader()->setStretchLastSection(true);
}

// Centres the window on its screen's available area, once, on the first normal showing. Later
// showings keep wherever the user moved it. If the window has no screen, the primary screen is
// used.
void TableWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_centred || isMaximized() || isMinimized())
        return;
    m_centred = true;
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
}

// Delete is consumed only on tables that allow row deletion, which the tags table does not.
bool TableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress && m_canDelete &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // While a cell is edited its editor has the keys, so this is a Delete on the grid itself.
        deleteSelectedRows();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TableWindow::deleteSelectedRows() {
    // Whole rows only (chosen by their row header), so that Delete on a single cell removes nothing.
    QList<int> rows;
    for (const QModelIndex& i : m_grid->selectionModel()->selectedRows())
        if (!m_model->isNewRow(i.row()))
            rows << i.row();
    // Rows are removed one at a time from the highest index down, so earlier removals do not shift
    // the rows still to remove. For example, rows 5 and 2 are removed in that order. Reselecting
    // afterwards refreshes the grid.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        m_model->removeRow(r);
    m_model->select();
}

// Commits an editor that still has focus inside the grid before the dialog closes. windowClosed is
// emitted after QDialog::done, so listeners see the window already closed.
void TableWindow::done(int result) {
    // A cell still being edited is written before the window goes.
    QWidget* editor = focusWidget();
    if (editor && editor != m_grid && m_grid->isAncestorOf(editor))
        Q_EMIT m_grid->itemDelegate()->commitData(editor);
    QDialog::done(result);
    Q_EMIT windowClosed();
}

} // namespace qs
