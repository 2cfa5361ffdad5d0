/*
 * Shows a book check's findings as rows of a three-column list and keeps a matching list of the
 * Finding values, so that the index stored in a row leads back to its finding. add appends rows
 * and findings together, and clear empties both along with the status line. summary counts errors
 * and warnings among the kept findings, and setRunning sets the Check and Stop buttons opposite
 * each other. Activating a row goes through opened, which looks the index up and emits
 * findingOpened.
 */
#include "checkpanel.h"

#include "icons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qs {

namespace {

// The empty icon after the switch covers a value outside the three listed cases.
QIcon severityIcon(Severity s) {
    switch (s) {
    case Severity::Error:
        return themeIcon(QStringLiteral("dialog-error"));
    case Severity::Warning:
        return themeIcon(QStringLiteral("dialog-warning"));
    case Severity::Note:
        return themeIcon(QStringLiteral("dialog-information"));
    }
    return {};
}

// For example, countText(1, "error", "errors") gives "1 error", and a count of 3 gives "3 errors".
QString countText(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

CheckPanel::CheckPanel(QWidget* parent) : QGroupBox(QStringLiteral("Book Check"), parent) {
    setObjectName(QStringLiteral("FrameCheck"));
    m_check = new QPushButton(QStringLiteral("&Check Book"));
    m_check->setObjectName(QStringLiteral("CommandCheckBook"));
    m_check->setIcon(themeIcon(QStringLiteral("system-search")));
    m_check->setToolTip(QStringLiteral("Looks for what a store or a printer would refuse in this book, and "
                                       "lists each finding with the place to mend; nothing is changed"));
    m_stop = new QPushButton(QStringLiteral("&Stop Check"));
    m_stop->setObjectName(QStringLiteral("CommandStopCheck"));
    m_stop->setToolTip(QStringLiteral("Stops the outside validators; what was found so far stays listed"));
    // Stop stays off until setRunning(true).
    m_stop->setEnabled(false);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("CheckStatus"));
    m_status->setWordWrap(true);
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("FindingsList"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Severity"), QStringLiteral("Place"), QStringLiteral("Message")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setWordWrap(false);
    m_list->header()->setStretchLastSection(true);
    m_list->setToolTip(QStringLiteral("Double-click a finding to open its place"));
    // Keeps room for about four lines of the list's font.
    m_list->setMinimumHeight(m_list->fontMetrics().height() * 4);

    auto* row = new QHBoxLayout;
    row->addWidget(m_check);
    row->addWidget(m_stop);
    row->addWidget(m_status, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(row);
    v->addWidget(m_list, 1);

    // Row activation is routed to opened, which finds the finding behind the row.
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { opened(item); });
}

void CheckPanel::clear() {
    m_list->clear();
    // Rows and findings are emptied together, so the indices that add stores stay in step with
    // m_findings.
    m_findings.clear();
    m_status->clear();
}

void CheckPanel::add(const QList<Finding>& findings) {
    for (const Finding& f : findings) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setIcon(0, severityIcon(f.severity));
        item->setText(0, severityText(f.severity));
        item->setText(1, placeText(f.place));
        const QString message = f.source.isEmpty() ? f.message : f.source + QStringLiteral(": ") + f.message;
        item->setText(2, message);
        item->setToolTip(2, message);
        // The row stores the position its finding is about to take: with two findings kept, the
        // next row gets 2.
        item->setData(0, Qt::UserRole, int(m_findings.size()));
        m_findings.append(f);
    }
    // Only the severity and place columns are fitted; the message column takes the rest through
    // the stretched last section.
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
}

void CheckPanel::setStatus(const QString& text) {
    m_status->setText(text);
}

QString CheckPanel::summary() const {
    int errors = 0, warnings = 0;
    for (const Finding& f : m_findings) {
        errors += f.severity == Severity::Error;
        warnings += f.severity == Severity::Warning;
    }
    // Notes count toward neither total, so a list holding only notes still gives this line.
    if (errors == 0 && warnings == 0)
        return QStringLiteral("No errors or warnings.");
    QStringList parts;
    if (errors)
        parts << countText(errors, "error", "errors");
    if (warnings)
        parts << countText(warnings, "warning", "warnings");
    // For example, 2 errors and 1 warning join to "2 errors, 1 warning.".
    return parts.join(QStringLiteral(", ")) + QLatin1Char('.');
}

void CheckPanel::setRunning(bool running) {
    m_check->setEnabled(!running);
    m_stop->setEnabled(running);
}

void CheckPanel::opened(QTreeWidgetItem* item) {
    if (!item)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    // The bounds check keeps an out-of-range stored index from reaching at().
    if (index >= 0 && index < m_findings.size())
        Q_EMIT findingOpened(m_findings.at(index));
}

} // namespace qs
