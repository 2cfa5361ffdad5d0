/*
 * Lays out its items left to right and wraps them onto further lines when the width runs out. One
 * routine, arrange, both measures for heightForWidth and places for setGeometry, so the height the
 * parent reserves and the lines actually drawn come from the same pass. The layout owns its items:
 * takeAt hands one back to the caller, and the destructor deletes whatever is left. Spacers made
 * by addSpacing add width between two items of one line, but a spacer that would open a line or
 * overflow one is dropped.
 */
#include "flowlayout.h"

#include <QWidget>

namespace qs {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_hSpacing(horizontalSpacing), m_vSpacing(verticalSpacing) {
    // Margins start at zero; arrange and both size hints still add whatever margins are set later.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt(0) returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addSpacing(int width) {
    addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Invalidating makes the parent ask for the size and the height again, now without this item.
    invalidate();
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const {
    // A height of 0 is enough here: arrange reads only the rectangle's left, top and width, and
    // with place false it only measures.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest button: every other one can go to a line of its own.
    QSize size;
    for (QLayoutItem* item : m_items) {
        // Spacers are left out because they can always be dropped. With buttons 80, 120 and 90
        // wide, the minimum width is 120, one button to a line.
        if (!item->isEmpty() && !item->spacerItem())
            size = size.expandedTo(item->sizeHint());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // All on one line.
    int width = 0;
    int height = 0;
    bool first = true;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Spacing goes only between items: three items 50, 60 and 70 wide with spacing 6 give 50 +
        // 6 + 60 + 6 + 70 = 192.
        width += hint.width() + (first ? 0 : m_hSpacing);
        height = qMax(height, hint.height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int right = area.x() + area.width();
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    bool lineStart = true;
    // A line's items share its height: they are placed once the line is complete, centred in it.
    QList<QPair<QLayoutItem*, QRect>> line;
    const auto endLine = [&] {
        if (place) {
            for (auto& [item, r] : line) {
                r.moveTop(y + (lineHeight - r.height()) / 2);
                item->setGeometry(r);
            }
        }
        line.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const bool gap = item->spacerItem() != nullptr;
        // A gap that would open a line is dropped, so no line starts indented.
        if (gap && lineStart)
            continue;
        const QSize hint = item->sizeHint();
        // The gap itself gets no spacing before it, but the item after a gap still gets the normal
        // spacing.
        const int spacing = lineStart || gap ? 0 : m_hSpacing;
        // The first item of a line is never moved on, even when it is wider than the area, so
        // every line holds at least one item. With right at 300, x at 250, spacing 6 and a width
        // of 60, 316 > 300 starts a new line.
        if (!lineStart && x + spacing + hint.width() > right) {
            if (gap)
                continue; // a gap at the end of a line is not carried onto the next one
            endLine();
            y += lineHeight + m_vSpacing;
            x = area.x();
            lineHeight = 0;
            lineStart = true;
        }
        const int left = x + (lineStart ? 0 : spacing);
        line.append({item, QRect(QPoint(left, y), hint)});
        x = left + hint.width();
        lineHeight = qMax(lineHeight, hint.height());
        lineStart = false;
    }
    endLine();
    const QMargins m = contentsMargins();
    // The height runs from the rectangle's top to the bottom of the last line. The top margin is
    // already in y through area, so only the bottom margin is added here.
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace qs
