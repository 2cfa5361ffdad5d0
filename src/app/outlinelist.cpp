#include "outlinelist.h"

#include "project/chapteroutline.h"

#include <QPalette>

namespace qs {

namespace {

// Which line a list item is: a chapter number, or one of the two ends.
constexpr int kChapterRole = Qt::UserRole;
constexpr int kFrontMatter = 0;
constexpr int kEndMatter = -1;

} // namespace

OutlineList::OutlineList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true); // 101 lines at most, all of one height: no measuring each
    setTextElideMode(Qt::ElideRight);
    setToolTip(QStringLiteral("Click a chapter (or press Enter) to go there"));
    auto* front = new QListWidgetItem(QStringLiteral("Front Matter"), this);
    front->setData(kChapterRole, kFrontMatter);
    auto* end = new QListWidgetItem(QStringLiteral("End Matter"), this);
    end->setData(kChapterRole, kEndMatter);
    // A click or Enter chooses; moving through the list with the arrow keys only looks, so that
    // the chapter on screen is not saved and replaced at every step.
    connect(this, &QListWidget::itemClicked, this, &OutlineList::choose);
    connect(this, &QListWidget::itemActivated, this, &OutlineList::choose);
}

void OutlineList::choose(QListWidgetItem* item) {
    if (!item)
        return;
    const int n = item->data(kChapterRole).toInt();
    if (n == kFrontMatter)
        Q_EMIT frontMatterChosen();
    else if (n == kEndMatter)
        Q_EMIT endMatterChosen();
    else
        Q_EMIT chapterChosen(n);
}

void OutlineList::name(QListWidgetItem* item, int n, const QString& heading) {
    const QString label = outlineLabel(heading);
    item->setText(label.isEmpty() ? QString::number(n) : QStringLiteral("%1  %2").arg(n).arg(label));
    item->setToolTip(label);
    // An empty chapter can be chosen (to write it) but stands back.
    item->setForeground(heading.isEmpty() ? palette().brush(QPalette::Disabled, QPalette::Text)
                                          : palette().brush(QPalette::Active, QPalette::Text));
    item->setData(Qt::UserRole + 1, heading.isEmpty());
}

void OutlineList::growTo(int n) {
    while (chapterCount() < n) {
        const int added = chapterCount() + 1;
        auto* item = new QListWidgetItem;
        item->setData(kChapterRole, added);
        insertItem(added, item);
        name(item, added, QString());
    }
}

void OutlineList::setChapters(const QStringList& names) {
    // Rebuilt without a signal per line, and without the list jumping back to the top.
    setUpdatesEnabled(false);
    while (chapterCount() > names.size())
        delete takeItem(chapterCount());
    growTo(int(names.size()));
    for (int n = 1; n <= names.size(); ++n)
        name(chapterItem(n), n, names[n - 1]);
    setUpdatesEnabled(true);
    if (m_selected > 0)
        selectChapter(m_selected);
}

void OutlineList::setChapterName(int n, const QString& heading) {
    if (n < 1)
        return;
    growTo(n);
    name(chapterItem(n), n, heading);
}

void OutlineList::selectChapter(int n) {
    if (n < 1)
        return;
    growTo(n);
    m_selected = n;
    setCurrentItem(chapterItem(n));
    scrollToItem(chapterItem(n));
}

QString OutlineList::chapterLine(int n) const {
    return n >= 1 && n <= chapterCount() ? chapterItem(n)->text() : QString();
}

bool OutlineList::chapterShownEmpty(int n) const {
    return n >= 1 && n <= chapterCount() && chapterItem(n)->data(Qt::UserRole + 1).toBool();
}

} // namespace qs
