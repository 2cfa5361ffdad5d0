#pragma once
// The find and replace bar below the tabs: what to find and what to put instead, the three
// options, the scope, and a line that says how the last search or replacement went. It only
// gathers and signals; the window searches (mainwindow_find.cpp).
#include "text/findreplace.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qs {

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Shows the bar, with the replace field and buttons or without, and puts the focus in the
    // find field. `seed` (a selection of the text box, when it is one line) becomes the text to find.
    void open(bool withReplace, const QString& seed);
    bool replaceShown() const;

    QString findText() const;
    QString replaceText() const;
    find::Options options() const;
    bool wholeBook() const;
    void setWholeBook(bool wholeBook);
    QLineEdit* findField() const { return m_find; }

    // The line beside the fields: "not found", the count of a Replace All, an invalid pattern.
    void say(const QString& text);
    QString said() const;

Q_SIGNALS:
    void nextWanted();
    void previousWanted();
    void replaceWanted();
    void replaceAllWanted();
    // Esc or the close button: the bar is hidden already.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dismiss();

    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    QLabel* m_replaceLabel = nullptr;
    QPushButton* m_replaceOne = nullptr;
    QPushButton* m_replaceAll = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_wholeWords = nullptr;
    QCheckBox* m_regex = nullptr;
    QRadioButton* m_thisText = nullptr;
    QRadioButton* m_wholeBook = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace qs
