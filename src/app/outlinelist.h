#pragma once
// The chapter outline beside the chapter box: "Front Matter", the chapters by number and name,
// "End Matter". It only shows and reports choices; the window moves and saves.
#include <QListWidget>
#include <QStringList>

namespace qs {

class OutlineList : public QListWidget {
    Q_OBJECT
public:
    explicit OutlineList(QWidget* parent = nullptr);

    // Chapters 1..names.size(), each named by its heading (see chapteroutline.h; an empty name is
    // an empty chapter, shown greyed). The current chapter stays selected.
    void setChapters(const QStringList& names);
    // The name of chapter n (1..99); the list grows to n when it is shorter.
    void setChapterName(int n, const QString& name);
    // Marks chapter n as the one on screen (growing the list to it when needed).
    void selectChapter(int n);

    int chapterCount() const { return count() - 2; }
    // The line of chapter n as shown ("17  The Storm"); empty when there is no such line.
    QString chapterLine(int n) const;
    bool chapterShownEmpty(int n) const;
    int selectedChapter() const { return m_selected; }

Q_SIGNALS:
    void chapterChosen(int n);
    void frontMatterChosen();
    void endMatterChosen();

private:
    QListWidgetItem* chapterItem(int n) const { return item(n); }
    void growTo(int n);
    void name(QListWidgetItem* item, int n, const QString& heading);
    void choose(QListWidgetItem* item);

    int m_selected = 0;
};

} // namespace qs
