#pragma once
// The Make Files tab's list of what a check of the book found: severity, place and message, one
// row a finding. Double-clicking a row (or Enter on it) asks the window to open its place.
#include "project/findings.h"

#include <QGroupBox>
#include <QList>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qs {

class CheckPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit CheckPanel(QWidget* parent = nullptr);

    QPushButton* checkButton() const { return m_check; }
    QPushButton* stopButton() const { return m_stop; }
    QTreeWidget* list() const { return m_list; }
    QLabel* status() const { return m_status; }

    // A new check: the list empties.
    void clear();
    // Findings of one part of the check, added below those before.
    void add(const QList<Finding>& findings);
    const QList<Finding>& findings() const { return m_findings; }
    // The line under the list: what runs, or what was found.
    void setStatus(const QString& text);
    // "2 errors, 1 warning." or "No errors or warnings." for the findings shown.
    QString summary() const;
    // While outside validators run: the Check button is off and Stop is on.
    void setRunning(bool running);

Q_SIGNALS:
    void findingOpened(const qs::Finding& finding);

private:
    void opened(QTreeWidgetItem* item);

    QPushButton* m_check = nullptr;
    QPushButton* m_stop = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_status = nullptr;
    QList<Finding> m_findings;
};

} // namespace qs
